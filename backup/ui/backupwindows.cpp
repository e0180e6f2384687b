/*
 * Connects the shell's backup hooks to the backup, restore, settings and check actions, and clears
 * them in the destructor so the shell cannot call into a destroyed object. Every long job goes
 * through the single BackupProgressWindow. A restore picks a source first (the aside-folder menu,
 * then snapshots when an incremental place is set, else a ZIP file), prepares it, asks the user,
 * closes the database, commits and restarts the program. The exit hook runs whichever automatic
 * ZIP and incremental backups are due.
 */
#include "backup/ui/backupwindows.h"

#include "backup/asidefolders.h"
#include "backup/autobackup.h"
#include "backup/backupjob.h"
#include "backup/datascope.h"
#include "backup/restic/incremental.h"
#include "backup/restic/incrementalsettings.h"
#include "backup/restorejob.h"
#include "backup/ui/autobackupdialog.h"
#include "backup/ui/restorewindow.h"
#include "backup/ui/snapshotwindow.h"
#include "base/clock.h"
#include "base/installation.h"
#include "base/textutil.h"
#include "storage/datamodule.h"
#include "widgets/appcontext.h"
#include "widgets/recordpage.h"
#include "widgets/uistate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

BackupWindows::BackupWindows(AppContext &context, Shell &shell, std::function<void()> restartProgram)
    : m_context(context)
    , m_shell(shell)
    , m_restart(std::move(restartProgram))
    , m_progress(new BackupProgressWindow(shell.window()))
{
    ShellHooks &hooks = shell.hooks();
    hooks.showBackup = [this] { BackupDataClick(); };
    hooks.showRestore = [this] { RestoreDataClick(); };
    hooks.showAutoBackup = [this] { AutoBackupClick(); };
    hooks.showCheckBackup = [this] { CheckBackupClick(); };
    hooks.beforeExit = [this] { RunAutoBackupIfDue(); };
}

BackupWindows::~BackupWindows()
{
    ShellHooks &hooks = m_shell.hooks();
    hooks.showBackup = nullptr;
    hooks.showRestore = nullptr;
    hooks.showAutoBackup = nullptr;
    hooks.showCheckBackup = nullptr;
    hooks.beforeExit = nullptr;
}

QString BackupWindows::programFolder() const
{
    return ProgramFolder();
}

QString BackupWindows::databasePath() const
{
    return QDir(programFolder()).filePath(DataScope::databaseName());
}

QString BackupWindows::summaryText(const QString &done, const BackupSummary &summary)
{
    // Example: 25 omission lines show the first 20 and then "……另外还有 5 个".
    constexpr int kShown = 20; // a message box holds no more; the rest are counted
    QString text = done + u'\n' + summary.text();
    if (summary.omitted.isEmpty())
        return text;
    const QStringList lines = summary.omissionLines();
    // The count shown is the number of omission lines, not the size of summary.omitted.
    text += QStringLiteral("\n有 %1 个文件没有备份：\n").arg(lines.size()) + lines.mid(0, kShown).join(u'\n');
    if (lines.size() > kShown)
        text += QStringLiteral("\n……另外还有 %1 个").arg(lines.size() - kShown);
    return text;
}

bool BackupWindows::backUpTo(const QString &archive, const QString &password, const QString &caption, QString *error,
                             BackupSummary *summary)
{
    // request and summary are captured by reference in the job lambda; they stay alive because run
    // blocks until the job ends.
    BackupRequest request;
    request.programFolder = programFolder();
    request.database = &m_context.dm.db();
    request.archivePath = archive;
    request.password = password;
    request.programVersion = QCoreApplication::applicationVersion();
    request.freeSpace = m_freeSpace;
    const JobOutcome outcome =
        m_progress->run(caption, [&](JobControl &control) { return RunBackup(request, control, summary); });
    // The error is copied even when empty; callers show nothing for a failure that has no text.
    if (error)
        *error = outcome.error;
    return outcome.ok();
}

void BackupWindows::BackupDataClick()
{
    QWidget *parent = m_shell.window();
    if (!m_context.dm.isConnected())
        return m_context.prompter().show(parent, QStringLiteral("数据库未连接，无法备份"), Prompter::Icon::Error);
    const QString folder = m_context.files().folder(parent, QStringLiteral("选择保存备份的文件夹"));
    // Cancelling the folder or the password prompt below ends the action silently.
    if (folder.isEmpty())
        return;
    const std::optional<QString> password = m_context.services.passwords->newPassword(
        parent, QStringLiteral("设置备份密码"), BackupPassword::kMinimumLength);
    if (!password)
        return;
    // The archive name comes from the app clock, so it follows whatever clock appClock returns.
    const QString archive = QDir(folder).filePath(DataScope::archiveName(appClock().now()));
    QString error;
    BackupSummary summary;
    if (backUpTo(archive, *password, QStringLiteral("备份数据"), &error, &summary)) {
        m_context.prompter().show(
            parent, summaryText(QStringLiteral("数据已备份到 %1").arg(QDir::toNativeSeparators(archive)), summary),
            summary.omitted.isEmpty() ? Prompter::Icon::Information : Prompter::Icon::Warning);
    } else if (!error.isEmpty()) {
        m_context.prompter().show(parent, QStringLiteral("备份没有完成：%1").arg(error), Prompter::Icon::Error);
    }
}

void BackupWindows::RestoreDataClick()
{
    // The choice menu appears only when earlier aside folders exist; otherwise it goes straight to
    // choosing a source.
    if (!AsideFolders::list(programFolder()).isEmpty()) {
        switch (RestoreWindow(programFolder(), m_shell.window()).choose()) {
        case RestoreWindow::Choice::Cancel:
            return;
        case RestoreWindow::Choice::DeleteOldData:
            return deleteOldData();
        case RestoreWindow::Choice::ChooseArchive:
            break;
        }
    }
    // With an incremental place set the user starts from the snapshot list, which still offers a
    // ZIP file.
    if (IncrementalSettings::load(programFolder()).placeGiven())
        restoreFromSnapshots();
    else
        restoreFromArchive();
}

void BackupWindows::restoreFromSnapshots()
{
    const IncrementalSettings settings = IncrementalSettings::load(programFolder());
    QList<Incremental::Snapshot> snapshots;
    const JobOutcome listed = m_progress->run(QStringLiteral("读取增量备份列表"), [&](JobControl &control) {
        return Incremental::ListSnapshots(settings.repository(programFolder()), settings.password, true, &snapshots,
                                          &control);
    });
    // Only a cancelled listing stops here; a listing error goes to the snapshot window together
    // with whatever snapshots were read.
    if (listed.status == JobOutcome::Status::Cancelled)
        return;
    SnapshotWindow window(snapshots, listed.error, m_shell.window());
    switch (window.choose()) {
    case SnapshotWindow::Choice::Cancel:
        return;
    case SnapshotWindow::Choice::ZipFile:
        return restoreFromArchive();
    case SnapshotWindow::Choice::Snapshot:
        return restoreSnapshot(window.chosenId(), window.chosenText());
    }
}

void BackupWindows::restoreSnapshot(const QString &id, const QString &shown)
{
    const IncrementalSettings settings = IncrementalSettings::load(programFolder());
    QStringList omitted;
    // The archive path is empty because the snapshot stage supplies the files; omitted is read
    // after prepare has run.
    RestoreJob restore({programFolder(), {}, settings.password, m_context.installation.databasePassword, m_freeSpace},
                       Incremental::SnapshotStage(settings.repository(programFolder()), settings.password, id, &omitted));
    const JobOutcome checked =
        m_progress->run(QStringLiteral("恢复数据"), [&](JobControl &control) { return restore.prepare(control); });
    if (!checked.ok()) {
        if (!checked.error.isEmpty())
            m_context.prompter().show(m_shell.window(),
                                      QStringLiteral("不能恢复这个备份：%1\n现在的数据没有任何改动。").arg(checked.error),
                                      Prompter::Icon::Error);
        return;
    }
    QString question = QStringLiteral("%1 的增量备份已取出并检查无误。").arg(shown);
    if (!omitted.isEmpty())
        question += QStringLiteral("\n其中的链接和特殊文件不会恢复：\n%1").arg(omitted.mid(0, 10).join(u'\n'));
    commitRestore(restore, question);
}

void BackupWindows::deleteOldData()
{
    QWidget *parent = m_shell.window();
    const QStringList names = AsideFolders::deletable(programFolder());
    if (names.isEmpty())
        return;
    QStringList lines;
    for (const QString &name : names)
        lines.append(QStringLiteral("%1（%2）").arg(name, SizeText(AsideFolders::bytes(QDir(programFolder()).filePath(name)))));
    const QString question = QStringLiteral("要删除程序文件夹中的以下文件夹吗？\n%1\n它们保存的是以前恢复数据之前的数据，删除后不能找回。")
                                 .arg(lines.join(u'\n'));
    if (!m_context.prompter().ask(parent, question, Prompter::Icon::Warning))
        return;
    QString error;
    if (AsideFolders::remove(programFolder(), names, &error))
        m_context.prompter().show(parent, QStringLiteral("恢复前的数据已删除。"), Prompter::Icon::Information);
    else
        m_context.prompter().show(parent, QStringLiteral("恢复前的数据没有全部删除：%1").arg(error), Prompter::Icon::Error);
}

void BackupWindows::restoreFromArchive()
{
    QWidget *parent = m_shell.window();
    const QString archive = OpenFileRemembered(m_context.files(), parent, QStringLiteral("选择要恢复的备份文件"),
                                                QStringLiteral("Pipalu备份 (*.zip)"), QStringLiteral("open/backups"),
                                                FirstFolder::Documents);
    if (archive.isEmpty())
        return;
    const std::optional<QString> password = m_context.services.passwords->password(parent, QStringLiteral("输入备份密码"));
    if (!password)
        return;
    RestoreJob restore({programFolder(), archive, *password, m_context.installation.databasePassword, m_freeSpace});
    const JobOutcome checked =
        m_progress->run(QStringLiteral("恢复数据"), [&](JobControl &control) { return restore.prepare(control); });
    if (!checked.ok()) {
        if (!checked.error.isEmpty())
            m_context.prompter().show(parent, QStringLiteral("不能恢复这个备份：%1\n现在的数据没有任何改动。").arg(checked.error),
                                      Prompter::Icon::Error);
        return;
    }
    commitRestore(restore, QStringLiteral("备份文件检查无误：建立于 %1，共 %2 个文件。")
                               .arg(restore.manifest().created.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                               .arg(restore.manifest().files.size()));
}

// Only after the user agrees is anything changed; before this point the current data is untouched.
void BackupWindows::commitRestore(RestoreJob &restore, const QString &checked)
{
    QWidget *parent = m_shell.window();
    const QString question = checked
                             + QStringLiteral("\n恢复后，现在的全部数据将被备份中的数据代替；"
                                              "现在的数据会移到程序文件夹中一个以“恢复前的数据”开头的文件夹里保存。\n要恢复吗？");
    if (!m_context.prompter().ask(parent, question, Prompter::Icon::Warning))
        return;

    // Nothing may hold the database while it is moved; the program starts again on the
    // restored one, or reconnects to the old one if it stays.
    m_context.dm.db().close();
    const JobOutcome committed = restore.commit();
    if (!committed.ok()) {
        // Data left half-moved is settled by the next start, not opened now.
        QString error;
        // With no journal, the swap is taken to have not started, so the old database is opened
        // again. With a journal, the database stays closed and the next start settles the
        // half-moved data.
        if (!RestoreSwap::journalExists(programFolder()))
            m_context.dm.DataModuleCreate(databasePath(), m_context.installation.databasePassword, &error);
        m_context.prompter().show(parent, QStringLiteral("恢复没有完成：%1").arg(committed.error), Prompter::Icon::Error);
        return;
    }
    m_context.prompter().show(parent,
                              QStringLiteral("数据已恢复。原来的数据保存在程序文件夹的“%1”文件夹中。\n"
                                             "确认恢复的数据无误后，可以在“恢复数据…”里点“删除恢复前的数据”把它删除。\n"
                                             "程序将重新启动。")
                                  .arg(restore.asideFolder()),
                              Prompter::Icon::Information);
    // m_restart may be empty, and then the program simply does not restart.
    if (m_restart)
        m_restart();
}

void BackupWindows::AutoBackupClick()
{
    AutoBackupDialog dialog(m_context, programFolder(), m_shell.window());
    dialog.exec();
}

void BackupWindows::CheckBackupClick()
{
    QWidget *parent = m_shell.window();
    const IncrementalSettings settings = IncrementalSettings::load(programFolder());
    // Both a place and a password are needed before a check can run.
    if (!settings.placeGiven() || settings.password.isEmpty())
        return m_context.prompter().show(parent, QStringLiteral("还没有设置增量备份。请先在“备份设置…”的“增量备份”页中设置。"),
                                         Prompter::Icon::Information);
    // Yes gives a full check, No a structure check with a one-in-twenty sample of the data, and
    // Cancel does nothing.
    const Prompter::Answer answer = m_context.prompter().askOrCancel(
        parent,
        QStringLiteral("要读出全部备份数据做完整检查吗？\n选“是”：完整检查，备份越大越慢（云盘上的备份会全部下载一遍）；"
                       "选“否”：只检查备份库的结构并随机抽查二十分之一的数据。"),
        Prompter::Icon::Question);
    if (answer == Prompter::Answer::Cancel)
        return;
    const bool full = answer == Prompter::Answer::Yes;
    QString report;
    const JobOutcome checked = m_progress->run(QStringLiteral("检查备份"), [&](JobControl &control) {
        return Incremental::Check(settings.repository(programFolder()), settings.password, full, control, &report);
    });
    if (checked.ok())
        m_context.prompter().show(parent, report, Prompter::Icon::Information);
    else if (!checked.error.isEmpty())
        m_context.prompter().show(parent, checked.error, Prompter::Icon::Error);
}

void BackupWindows::RunAutoBackupIfDue()
{
    // The ZIP backup runs first; a failure in it does not stop the incremental one.
    runAutoZipBackupIfDue();
    runAutoIncrementalBackupIfDue();
}

void BackupWindows::runAutoIncrementalBackupIfDue()
{
    IncrementalSettings settings = IncrementalSettings::load(programFolder());
    const QDate today = appClock().today();
    // Nothing runs when the backup is not due today or the database is not connected.
    if (!settings.dueOn(today) || !m_context.dm.isConnected())
        return;
    QWidget *parent = m_shell.window();
    Incremental::BackupSummary summary;
    const Incremental::BackupRequest request{programFolder(), &m_context.dm.db(), settings.repository(programFolder()),
                                             settings.password};
    const JobOutcome outcome = m_progress->run(QStringLiteral("自动增量备份"), [&](JobControl &control) {
        return Incremental::RunBackup(request, control, &summary);
    });
    if (!outcome.ok()) {
        if (!outcome.error.isEmpty())
            m_context.prompter().show(parent, QStringLiteral("自动增量备份没有完成：%1").arg(outcome.error),
                                      Prompter::Icon::Warning);
        return;
    }
    // The summary's warning is listed with the omitted items, and at most 20 of these lines are
    // shown.
    const QStringList lines = summary.omissionLines() + (summary.warning.isEmpty() ? QStringList() : QStringList{summary.warning});
    if (!lines.isEmpty())
        m_context.prompter().show(parent,
                                  QStringLiteral("自动增量备份已完成。%1\n但有 %2 项需要注意：\n%3")
                                      .arg(summary.text())
                                      .arg(lines.size())
                                      .arg(lines.mid(0, 20).join(u'\n')),
                                  Prompter::Icon::Warning);
    // The day counts as done even with warnings; a failure to save the date is not reported.
    settings.lastDone = today;
    QString error;
    settings.save(programFolder(), &error);
}

void BackupWindows::runAutoZipBackupIfDue()
{
    AutoBackupSettings settings = AutoBackupSettings::load(programFolder());
    const QDate today = appClock().today();
    if (!settings.dueOn(today) || !m_context.dm.isConnected())
        return;
    QWidget *parent = m_shell.window();
    // A missing folder returns before lastDone is set, so the backup is due again at the next
    // exit.
    if (!QFileInfo(settings.folder).isDir()) {
        m_context.prompter().show(parent, QStringLiteral("自动备份没有完成：找不到文件夹 %1").arg(settings.folder),
                                  Prompter::Icon::Warning);
        return;
    }
    QString error;
    BackupSummary summary;
    const QString archive = AutoBackup::archivePath(settings.folder, appClock().now());
    // A failed backup leaves lastDone unchanged as well.
    if (!backUpTo(archive, settings.password, QStringLiteral("自动备份"), &error, &summary)) {
        if (!error.isEmpty())
            m_context.prompter().show(parent, QStringLiteral("自动备份没有完成：%1").arg(error), Prompter::Icon::Warning);
        return;
    }
    // A backup that did all it should needs no word on the way out; one that left
    // files out does.
    if (!summary.omitted.isEmpty()) {
        m_context.prompter().show(
            parent, summaryText(QStringLiteral("自动备份已保存到 %1").arg(QDir::toNativeSeparators(archive)), summary),
            Prompter::Icon::Warning);
    }
    settings.lastDone = today;
    settings.save(programFolder(), &error);
    // Runs only after a successful backup, so the folder keeps the newest AutoBackup::kKeep
    // archives.
    AutoBackup::keepNewest(settings.folder);
}
