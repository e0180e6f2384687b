#pragma once

#include "widgets/recordpage.h"

#include <functional>

struct AppContext;

using PageFactory = std::function<RecordPage *(AppContext &context, Shell &shell, QWidget *parent)>;

// One page of the main window's page stack, named after its tab sheet ("tsNev3"). The
// page itself is built the first time it is shown, so start-up stays light.
class PageHost : public QWidget
{
    Q_OBJECT

public:
    PageHost(const QString &name, PageFactory factory, AppContext &context, Shell &shell, QWidget *parent = nullptr);

    RecordPage *page() const { return m_page; }
    /// Builds the page if needed, then runs its show handler.
    void showPage();

private:
    PageFactory m_factory;
    AppContext &m_context;
    Shell &m_shell;
    RecordPage *m_page = nullptr;
};
