#pragma once

#include <QObject>

#include <functional>

class QTabBar;

// Calls back when the user picks on a tab bar: the left button released over it (also
// over the tab already active, which shows that tab again), or another tab chosen
// from the keyboard or the wheel. Changes made by the program block the bar's signals
// and call nothing. It lives as long as the bar.
class TabPicks : public QObject
{
public:
    TabPicks(QTabBar *bar, std::function<void()> picked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_picked;
    bool m_pressed = false; // a press on the bar waits for its release
};
