#pragma once

#include "backup/filesystem.h"
#include "backup/jobcontrol.h"
#include "backup/manifest.h"
#include "backup/restoreswap.h"
#include "storage/filecopy.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

struct RestoreRequest
{
    QString programFolder;
    QString archivePath;
    QString password;        // the backup's
    QString installationKey; // the restored database is encrypted with it again
    BackupFs::FreeSpaceProbe freeSpace = &Media::systemFreeSpace;
};

/// Brings a backup back in two steps. prepare() checks the whole archive and unpacks
/// it into a staging folder inside the program folder, changing nothing of the current
/// data. commit() then moves the current database and media folders aside into a dated
/// folder (never deleting them) and puts the restored ones in their place; if any step
/// fails, everything is put back as it was. The swap is journalled, so that a start
/// after a kill finishes it (RestoreSwap::settleInterrupted).
class RestoreJob
{
public:
    explicit RestoreJob(RestoreRequest request);
    /// Brings back data that fill puts into the staging folder (the database at its
    /// name, the media folders) instead of an archive; the checks after it and the
    /// commit are the same. request.archivePath is not used.
    using StageFiller = std::function<JobOutcome(const QString &stage, JobControl &control)>;
    RestoreJob(RestoreRequest request, StageFiller fill);
    ~RestoreJob(); // removes the staging folder and what is left in it

    /// Why path cannot be a backup file to read (missing, a folder, a pipe or a device),
    /// or nothing: checked before anything opens it, which could wait forever.
    static QString archiveFileProblem(const QString &path);

    /// Runs on any thread: the password, the database (it opens with the password and
    /// passes its integrity check, and is then encrypted with the installation's key),
    /// every listed file with its size and checksum, no path that leaves the program
    /// folder, no links, and room on the disk.
    JobOutcome prepare(JobControl &control);
    /// Nobody may have the database open. Runs on one thread, without pausing.
    JobOutcome commit();

    /// The folder the previous data was moved into, relative to the program folder.
    QString asideFolder() const { return m_aside; }
    const Manifest &manifest() const { return m_manifest; }

    /// The step that moves one file or folder; tests make it fail part-way.
    using Mover = std::function<bool(const QString &from, const QString &to, QString *error)>;
    void setMover(Mover mover) { m_move = std::move(mover); }

private:
    JobOutcome prepareArchive(JobControl &control);
    JobOutcome prepareFilled(JobControl &control);
    JobOutcome makeStage();
    JobOutcome checkStaged() const;
    JobOutcome scan(JobControl &control);
    JobOutcome extract(JobControl &control);
    JobOutcome extractFile(class ArchiveReader &reader, const QByteArray &path, JobControl &control);
    JobOutcome rekeyDatabase();
    QString chooseAsideFolder() const;
    RestoreSwap::Plan swapPlan() const;
    QString rollBack(const RestoreSwap::Plan &plan, const QStringList &moved, const QStringList &placed);

    RestoreRequest m_request;
    Manifest m_manifest;
    QHash<QByteArray, Manifest::Entry> m_listed; // by entry path
    std::unique_ptr<BackupFs::WorkFolder> m_stage;
    QString m_aside;
    Mover m_move;
    StageFiller m_fill;
    JobProgress m_progress;
    QByteArray m_blocks[2]; // one decrypted while the other is written
    bool m_prepared = false;
};
