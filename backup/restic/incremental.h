#pragma once

#include "backup/datascope.h"
#include "backup/jobcontrol.h"
#include "backup/restic/resticprocess.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

// Incremental encrypted backups into a restic repository: each run stores only what
// changed since the run before; restic encrypts everything with the backup password.
namespace Incremental {

/// Every snapshot of a Pipalu carries this host name and tag, so that they are found
/// again whatever the machine is called.
QString hostName(); // "pipalu"
QString tag();      // "pipalu"

struct BackupRequest
{
    QString programFolder;
    Database *database = nullptr; // the running connection; the snapshot is taken from it
    Restic::Repository repository;
    QString password; // the backup password: the repository's and the database copy's
};

struct BackupSummary
{
    QString snapshotId;
    int files = 0;
    qint64 bytes = 0;
    qint64 bytesAdded = 0; // what this run stored (after de-duplication, before compression)
    double backupSeconds = 0; // restic's own time for the backup, without the snapshot and the thinning out
    QList<DataScope::Omission> omitted;
    QString warning; // the backup is done, but the old snapshots could not be thinned out

    /// "共 12 个文件，3.4 MB；这次新存入 120 KB。"
    QString text() const;
    QStringList omissionLines() const; // the files left out (not the warning)
};

/// Takes a snapshot of the database (encrypted with the backup password, as the ZIP
/// backup does) and backs it up with the media folders; a new repository is made when
/// the place holds none yet. Afterwards thins out the old snapshots (7 daily, 4 weekly,
/// 24 monthly). Blocking; progress and cancel through control.
JobOutcome RunBackup(const BackupRequest &request, JobControl &control, BackupSummary *summary = nullptr);

/// Makes a new repository at the place, or checks that the one there opens with password.
JobOutcome Prepare(const Restic::Repository &repository, const QString &password);

struct Snapshot
{
    QString id;      // the full id
    QString shortId; // the first 8 characters, as restic shows it
    QDateTime time;  // local time
    qint64 bytes = -1; // the restored size; -1 when not asked for
    qint64 files = -1; // files and folders, as restic counts them
};

/// This Pipalu's snapshots, newest first; withSizes asks restic for each one's size
/// and number of files as well (one run per snapshot).
JobOutcome ListSnapshots(const Restic::Repository &repository, const QString &password, bool withSizes,
                         QList<Snapshot> *snapshots, JobControl *control = nullptr);

/// restic check: a random twentieth of the data read back, or all of it (full).
/// report gets the outcome in words when it succeeds.
JobOutcome Check(const Restic::Repository &repository, const QString &password, bool full, JobControl &control,
                 QString *report = nullptr);

/// What fills a restore's staging folder with a snapshot: the snapshot's files, with
/// the database at its usual name. id may be "latest". Links and special files of the
/// media folders, which a ZIP backup leaves out, are left out too and named in omitted.
std::function<JobOutcome(const QString &stage, JobControl &control)>
SnapshotStage(const Restic::Repository &repository, const QString &password, const QString &id,
              QStringList *omitted = nullptr);

} // namespace Incremental
