#include "app/pagehost.h"

#include <QApplication>
#include <QScrollArea>
#include <QVBoxLayout>

PageHost::PageHost(const QString &name, PageFactory factory, AppContext &context, Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_context(context)
    , m_shell(shell)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A page taller or wider than the room left on a small screen scrolls inside it;
    // it never makes the main window grow past the screen.
    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(name + QStringLiteral("Scroller"));
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setWidgetResizable(true);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_scroller);
}

void PageHost::showPage()
{
    if (!m_page) {
        m_page = m_factory(m_context, m_shell, this);
        m_scroller->setWidget(m_page);
        // The page's dialogs are windows of their own, built with it.
        for (QWidget *window : QApplication::topLevelWidgets())
            NameControlsForAccessibility(window);
        NameControlsForAccessibility(m_page);
    }
    m_page->pageShown();
}
