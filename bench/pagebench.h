#pragma once

// What the page benchmarks share: a main window that is never shown, a prompter that is
// never asked anything, and a clock that stands still.

#include "base/clock.h"
#include "base/services.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/busywindow.h"
#include "widgets/recordpage.h"

#include <QtGlobal>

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

// Nothing in a load asks the user anything.
class SilentPrompter final : public Prompter
{
public:
    void show(QWidget *, const QString &, Icon) override {}
    bool ask(QWidget *, const QString &, Icon) override { return false; }
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime now)
        : m_now(std::move(now))
    {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

// What a page needs around it: the data module, a still clock (set as the program's
// clock), a silent prompter and a main window that is never shown.
struct PageBenchContext
{
    FixedClock clock;
    TDM dm;
    SilentPrompter prompter;
    HiddenShell shell;
    AppContext context{dm, Services{&prompter, nullptr, nullptr, nullptr, nullptr}, {}};

    explicit PageBenchContext(const QDateTime &now)
        : clock(now)
    {
        setAppClock(&clock);
    }

    /// Opens the data module on the database at path; a benchmark cannot go on without it.
    void openDatabase(const QString &path, const QString &key)
    {
        QString error;
        if (!dm.DataModuleCreate(path, key, &error))
            qFatal("%s", qPrintable(error));
    }
};
