#pragma once

#include "backup/datascope.h"
#include "backup/filesystem.h"
#include "backup/jobcontrol.h"
#include "storage/filecopy.h"

#include <QString>
#include <QStringList>

class Database;

/// What one backup needs: the data (the program folder and its open database), the
/// archive's path and its password.
struct BackupRequest
{
    QString programFolder;
    Database *database = nullptr; // the running connection; the snapshot is taken from it
    QString archivePath;          // a new file; an existing one is never replaced
    QString password;
    QString programVersion;

    BackupFs::FreeSpaceProbe freeSpace = &Media::systemFreeSpace;
    qint64 diskLimitForTesting = -1; // writes past this many bytes fail as on a full disk
};

/// What went into a finished backup, and what was left out and why.
struct BackupSummary
{
    QString archivePath;
    int files = 0;    // the database included
    qint64 bytes = 0; // of the files that went in
    QList<DataScope::Omission> omitted;

    /// "共 12 个文件，3.4 MB。"
    QString text() const;
    /// One line for each file left out: its path and the reason.
    QStringList omissionLines() const;
};

/// Writes a consistent snapshot of the database and every media folder into one
/// AES-256 encrypted ZIP, reads it back to check every entry against the checksums of
/// what went in, and only then gives it its name. A cancel or any failure leaves no
/// file behind. A file of the media folders that cannot be read (a pipe, a link, one
/// deleted meanwhile) is left out and named in the summary; the backup still succeeds. Runs on the caller's thread; see JobControl for progress and cancel.
JobOutcome RunBackup(const BackupRequest &request, JobControl &control, BackupSummary *summary = nullptr);

namespace BackupPassword {
constexpr int kMinimumLength = 8;
/// Whether password may protect a backup; a reason for the user when not.
bool acceptable(const QString &password, QString *reason);
} // namespace BackupPassword
