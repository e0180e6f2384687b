#pragma once

#include "base/installation.h"
#include "base/services.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"

#include <QDateTime>
#include <QFuture>

#include <memory>

class AccountWindows;
class BackupWindows;
class PhotoImportWindows;
class ReminderWindows;
class TForm1;

// The composition root: builds the windows in their order, connects the data module
// and wires the windows of each subsystem into the main window.
class StartUp
{
public:
    explicit StartUp(Services services);
    ~StartUp();

    /// Creates TForm1, connects TDM, creates the dialogs. A connection failure is shown
    /// once and start-up goes on without a connection.
    void createWindows();
    TForm1 &mainWindow() { return *m_form1; }
    TDM &dataModule() { return m_dm; }
    AppContext &context() { return *m_context; }

    /// The message shown when the database cannot be opened: the cause, then the
    /// maker's web page.
    static QString connectionFailureText(const QString &cause, const QString &makerUrl);

private:
    void connectDatabase();
    void sweepUnfinishedCopies(const QDateTime &startedAt);
    void createDialogs();

    Services m_services;
    TDM m_dm;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<TForm1> m_form1;
    // Declared after the main window: destroyed before it.
    std::unique_ptr<AccountWindows> m_accounts;
    std::unique_ptr<ReminderWindows> m_reminders;
    std::unique_ptr<BackupWindows> m_backup;
    std::unique_ptr<PhotoImportWindows> m_photoImport;
    QFuture<void> m_sweep;
};

/// Maps the font names the interface asks for to an installed CJK font.
void InstallFontSubstitutions();

/// Makes Qt's own dialogs, menus and buttons (file choosers, print preview, calendar,
/// the text boxes' context menu) speak Simplified Chinese whatever the system locale,
/// from Qt's translations. False when the translation is not installed.
bool InstallQtChineseTranslation();

/// What every window of the program shares: the Chinese locale, the CJK font, Qt's
/// Chinese texts and the program's icon (windows without a parent, such as the entry and
/// alarm windows, take it from here).
void ApplyApplicationLook();
