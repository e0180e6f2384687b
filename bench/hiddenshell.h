#pragma once

#include "widgets/busywindow.h"
#include "widgets/recordpage.h"

// A main window that is never shown: nothing gets painted.
class HiddenShell final : public Shell
{
public:
    QWidget host;
    TForm13 busy;
    ShellHooks shellHooks;
    void showPage(const QString &) override {}
    void setStatusText(const QString &, const QString &) override {}
    TForm13 &busyWindow() override { return busy; }
    QWidget *window() override { return &host; }
    void exitProgram() override {}
    ShellHooks &hooks() override { return shellHooks; }
};
