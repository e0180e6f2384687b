/*
 * Reports a user's pick on a tab bar through one callback. The event filter reports a left-button
 * release that follows a press, and currentChanged reports only changes made while no press is
 * pending, so a click is reported once.
 */
#include "dailyphoto/ui/tabpicks.h"

#include <QMouseEvent>
#include <QTabBar>

TabPicks::TabPicks(QTabBar *bar, std::function<void()> picked)
    : QObject(bar)
    , m_picked(std::move(picked))
{
    bar->installEventFilter(this);
    // A press changes the tab before its release: the release is the pick then.
    connect(bar, &QTabBar::currentChanged, this, [this] {
        if (!m_pressed)
            m_picked();
    });
}

bool TabPicks::eventFilter(QObject *, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // Only left-button presses and releases go further. The cast is reached only for these two
    // mouse event types.
    if ((!press && !release) || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (press) {
        m_pressed = true;
    } else if (m_pressed) {
        m_pressed = false;
        m_picked();
    }
    // Returning false lets the bar handle the event too, so a press still switches the tab.
    return false;
}
