#include "app/pagehost.h"

#include <QApplication>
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
        m_page = m_factory(m_context, m_shell, this);
        layout()->addWidget(m_page);
        // The page's dialogs are windows of their own, built with it.
        for (QWidget *window : QApplication::topLevelWidgets())
            NameControlsForAccessibility(window);
        NameControlsForAccessibility(m_page);
    }
    m_page->pageShown();
}
