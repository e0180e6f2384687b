/*
 * Records what pages and dialogs ask of the main window, so tests can inspect it afterwards. It
 * keeps page names in the order shown, the last status text per pane, and a count of exit
 * requests. It also hands out its own host widget, busy window and hooks.
 */
#pragma once

#include "widgets/busywindow.h"
#include "widgets/recordpage.h"

#include <QHash>

// A main window stand-in for page and dialog tests.
class FakeShell final : public Shell
{
public:
    QWidget host;
    TForm13 busy;
    ShellHooks shellHooks;
    QStringList shownPages;
    QHash<QString, QString> status;
    int exitRequests = 0;

    void showPage(const QString &pageName) override { shownPages.append(pageName); }
    void setStatusText(const QString &paneName, const QString &text) override { status[paneName] = text; }
    TForm13 &busyWindow() override { return busy; }
    QWidget *window() override { return &host; }
    void exitProgram() override { ++exitRequests; }
    ShellHooks &hooks() override { return shellHooks; }
};
