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
}

void PageHost::showPage()
{
    if (!m_page) {
        // A page taller or wider than the room left on a small screen scrolls inside it;
        // it never makes the main window grow past the screen. Built with its page: ten
        // scroll areas cost the start time for pages that may never be opened.
        auto *scroller = new QScrollArea(this);
        scroller->setObjectName(objectName() + QStringLiteral("Scroller"));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(true);
        scroller->setFocusPolicy(Qt::NoFocus);
        layout()->addWidget(scroller);
        scroller->show(); // at once: the host may be on screen already
        m_page = m_factory(m_context, m_shell, this);
        scroller->setWidget(m_page);
        // The page's dialogs are windows of their own, built with it.
        for (QWidget *window : QApplication::topLevelWidgets())
            NameControlsForAccessibility(window);
        NameControlsForAccessibility(m_page);
    }
    m_page->pageShown();
}
