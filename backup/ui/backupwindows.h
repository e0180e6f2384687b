#pragma once

#include "backup/filesystem.h"
#include "backup/ui/backupprogresswindow.h"
#include "storage/filecopy.h"

#include <QPointer>

#include <functional>

struct AppContext;
struct BackupSummary;
class Shell;

// The handlers of the main window's backup menu items and of the automatic backup on
// exit. It fills the main window's hooks that reach them.
class BackupWindows
{
public:
    /// restartProgram ends the program and starts it again on the restored data.
    BackupWindows(AppContext &context, Shell &shell, std::function<void()> restartProgram);
    ~BackupWindows(); // the main window's hooks stop reaching it

    void BackupDataClick();  // 备份数据…
    void RestoreDataClick(); // 恢复数据…: the restore window first when old data is kept
    void AutoBackupClick();  // 备份设置…
    void CheckBackupClick(); // 检查备份: the incremental backup's repository
    /// Runs the automatic backups (ZIP, incremental) that are switched on and have not run today.
    void RunAutoBackupIfDue();

    BackupProgressWindow *progressWindow() const { return m_progress; }
    /// The free space the jobs see; tests stand in for a full disk.
    void setFreeSpaceProbe(BackupFs::FreeSpaceProbe probe) { m_freeSpace = std::move(probe); }

private:
    QString programFolder() const;
    QString databasePath() const;
    void restoreFromArchive();
    void restoreFromSnapshots(); // the incremental backup's list, with the way to a ZIP file
    void restoreSnapshot(const QString &id, const QString &shown);
    /// Asks, then swaps the prepared data in and restarts the program.
    void commitRestore(class RestoreJob &restore, const QString &question);
    void runAutoZipBackupIfDue();
    void runAutoIncrementalBackupIfDue();
    void deleteOldData(); // 删除恢复前的数据, after a confirmation
    bool backUpTo(const QString &archive, const QString &password, const QString &caption, QString *error,
                  BackupSummary *summary);
    /// done, then the files and bytes of the backup and the files it left out.
    static QString summaryText(const QString &done, const BackupSummary &summary);

    AppContext &m_context;
    Shell &m_shell;
    std::function<void()> m_restart;
    QPointer<BackupProgressWindow> m_progress;
    BackupFs::FreeSpaceProbe m_freeSpace = &Media::systemFreeSpace;
};
