// AboutWindow "关于 Pipalu" — the program's version, its licence and the libraries it runs on.
#pragma once

#include <QDialog>

struct AppContext;

// Opened by "关于...": the version, the licence notice and the linked libraries, with a
// button to the maker's web page.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    AboutWindow(AppContext &context, QWidget *parent = nullptr);

    /// Opens the maker's web page; without a browser its address is shown instead.
    void openMakersPage();

private:
    AppContext &m_context;
};
