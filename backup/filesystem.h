#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QLockFile;

// File-system steps the backup and the restore need beyond QFile and the copy engine:
// the free space of a disk, trees removed and made by the bytes of
// their names, and the work folders of the jobs. (Renames that never replace and flushing
// to the disk come from the copy engine's Media::renameNoReplace and Media::syncToDisk,
// sizes in words from SizeText.)
namespace BackupFs {

/// Bytes a file system has free for this user, asked of the folder on it.
/// (The real probe is Media::systemFreeSpace.)
using FreeSpaceProbe = std::function<qint64(const QString &folder)>;

/// Makes folder (the bytes of its path) and the folders above it that are missing.
bool makePath(const QByteArray &folder);
/// Removes folder with everything in it, by the bytes of the names, so that names that
/// are not UTF-8 go too; links are removed, never followed.
bool removeTree(const QByteArray &folder);
bool removeTree(const QString &folder);

/// The words for a system error number that means trouble with a disk or a file
/// (a full disk, no permission, a file gone); empty for any other number, such as the
/// ones libarchive uses for a damaged archive.
QString diskFaultText(int code);

/// The name patterns of the work folders a backup and a restore make in the program folder.
QString backupWorkFolderTemplate();
QString restoreWorkFolderTemplate();
/// A work folder of a backup or a restore inside the program folder, removed with its
/// contents when the job ends. A lock inside says that a live job uses it, so that a job
/// of another process (a scheduled backup beside the running program) leaves it alone.
class WorkFolder
{
public:
    WorkFolder(const QString &programFolder, const QString &nameTemplate);
    ~WorkFolder();
    bool isValid() const;
    QString errorString() const { return m_dir.errorString(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    /// Leaves the folder in place when the job ends: a journal still needs what is in it.
    void keep() { m_dir.setAutoRemove(false); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QLockFile> m_lock; // released before the folder goes
};

/// The work folder of the incremental backup, of a name that stays the same from run to
/// run ("<program folder>/.pipalu-backup-dbcopy"): the backup engine finds the previous
/// run by the paths it backs up. A lock inside marks it as in use, like WorkFolder's; a
/// second job finds it busy. Removed with its contents when the job ends.
class FixedWorkFolder
{
public:
    explicit FixedWorkFolder(const QString &programFolder);
    ~FixedWorkFolder();
    bool isValid() const;
    /// Relative to the program folder.
    static QString name();
    QString path() const { return m_path; }
    QString filePath(const QString &file) const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

/// Removes the work folders that a backup or a restore stopped by a crash left in the
/// program folder (a database copy, gigabytes of staged files): those whose lock no live
/// process holds, and never the one an interrupted restore still needs.
void removeStaleWorkFolders(const QString &programFolder);

/// Marks an archive being written (its descriptor) as held by a live job, for as long
/// as the descriptor stays open.
void holdWhileWriting(int fd);
/// Removes the unfinished archives ".Pipalu备份_…-XXXXXX.part" (and of the automatic
/// backups) that a killed backup left in folder: those of our naming pattern that no
/// live job holds. The number removed.
int removeOrphanArchives(const QString &folder);

} // namespace BackupFs
