#pragma once

#include <QString>

#include <functional>

// File-system steps the backup and the restore need beyond QFile: renames that never
// replace what is already there, flushing to the disk, and the free space of a disk.
namespace BackupFs {

/// Renames from to to on the same file system; fails (and changes nothing) when to
/// already exists. error gets a readable text.
bool renameNoReplace(const QString &from, const QString &to, QString *error);

/// Flushes a file's or a folder's contents to the disk.
bool syncPath(const QString &path);

/// Bytes a file system has free for this user, asked of the folder on it.
using FreeSpaceProbe = std::function<qint64(const QString &folder)>;
qint64 systemFreeSpace(const QString &folder);

/// A readable size: "512 KB", "3.4 MB", "1.20 GB".
QString sizeText(qint64 bytes);

/// The name patterns of the work folders a backup and a restore make in the program folder.
QString backupWorkFolderTemplate();
QString restoreWorkFolderTemplate();
/// Removes work folders that a backup or a restore stopped by a crash left in the program
/// folder (a database copy, gigabytes of staged files). Only the process holding the
/// program folder's lock works there, so any found when a job starts are stale.
void removeStaleWorkFolders(const QString &programFolder);

} // namespace BackupFs
