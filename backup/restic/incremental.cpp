/*
 * Runs incremental backups, checks, listings and restores against a restic repository through
 * Restic::Runner. A backup makes the repository when it is missing and takes the fixed work
 * folder's lock. It copies the live database there, encrypted with the backup password, and hands
 * that copy and the media folders to restic with the newest earlier snapshot as parent; old
 * snapshots are then thinned out. Every snapshot carries a fixed host and tag, which the listing,
 * the thinning and a "latest" restore select by. A restore lets restic write into a staging
 * folder, then moves the database copy to its usual name and removes links and special files.
 */
#include "backup/restic/incremental.h"

#include "backup/dbsnapshot.h"
#include "backup/filesystem.h"
#include "base/textutil.h"
#include "storage/database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>

namespace Incremental {
namespace {

// The unfinished copies a media folder may hold while a picture is copied in.
const char kUnfinishedCopies[] = ".pipalu-*.part";

QStringList ourSnapshots()
{
    // Appended to restic commands so that each one selects only the snapshots made with these
    // fixed host and tag values.
    return {QStringLiteral("--host"), hostName(), QStringLiteral("--tag"), tag()};
}

QString databaseCopyPath()
{
    // Relative, like every path backUp hands to restic; arrangeStage looks for the copy at this
    // same relative place inside the stage.
    return BackupFs::FixedWorkFolder::name() + u'/' + DataScope::databaseName();
}

QString shortPath(const QString &path)
{
    // A path starting with a slash loses it, so "/photos/a.jpg" becomes "photos/a.jpg".
    return path.startsWith(u'/') ? path.mid(1) : path;
}

// Where a folder repository stands: whether it must be made first, or why it cannot be used.
enum class Place { Ready, New, Unusable };
Place folderPlace(const QString &folder, QString *problem)
{
    const QFileInfo info(folder);
    if (info.isDir()) {
        // A folder holding restic's config file is taken as an existing repository.
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("config"))))
            return Place::Ready;
        // Only an empty folder may become a new repository; anything else in it makes the folder
        // unusable, so a repository is never made among other files.
        if (QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            return Place::New;
        *problem = QStringLiteral("文件夹 %1 里已经有别的文件，它不是增量备份库。请选一个空文件夹或已有的增量备份库。")
                       .arg(QDir::toNativeSeparators(folder));
        return Place::Unusable;
    }
    if (info.exists()) {
        *problem = QStringLiteral("%1 不是文件夹。").arg(QDir::toNativeSeparators(folder));
        return Place::Unusable;
    }
    // A missing disk must not turn into a new repository on the mount point's disk.
    if (!QFileInfo(info.absolutePath()).isDir()) {
        *problem = QStringLiteral("找不到备份位置 %1，请确认U盘或移动硬盘已经插好。").arg(QDir::toNativeSeparators(folder));
        return Place::Unusable;
    }
    // A missing folder whose parent folder exists counts as new, and initialise is run for it.
    return Place::New;
}

JobOutcome initialise(Restic::Runner &runner)
{
    const Restic::Result made = runner.run({QStringLiteral("init")});
    if (!made.ok())
        return JobOutcome::failure(QStringLiteral("无法建立增量备份库：%1").arg(Restic::explain(made)));
    return JobOutcome::success();
}

// Makes the repository when the place holds none yet.
JobOutcome makeIfMissing(const Restic::Repository &repository, Restic::Runner &runner)
{
    if (repository.isRemote()) {
        // A remote repository has no folder to inspect, so reading its config tells an existing
        // repository from a missing one.
        const Restic::Result opened = runner.run({QStringLiteral("cat"), QStringLiteral("config")});
        if (opened.ok())
            return JobOutcome::success();
        // Only an answer saying there is no repository leads to init; any other failure is
        // reported, and no new repository is made.
        if (!Restic::saysNoRepository(opened))
            return JobOutcome::failure(Restic::explain(opened));
        return initialise(runner);
    }
    QString problem;
    switch (folderPlace(repository.location, &problem)) {
    case Place::Ready:
        return JobOutcome::success();
    case Place::New:
        return initialise(runner);
    case Place::Unusable:
        break;
    }
    // Reached only for Unusable, with problem filled in by folderPlace.
    return JobOutcome::failure(problem);
}

// What the backup hands to restic, relative to the program folder: the database copy and
// the media folders there are. A media folder that is a link (photos on another disk)
// would be stored as the link alone, so it is named as left out instead.
QStringList backupPaths(const QString &programFolder, QList<DataScope::Omission> *omitted)
{
    // The database copy always comes first; media folders are added only when they are real
    // folders, and missing ones are skipped without a note.
    QStringList paths{databaseCopyPath()};
    const QDir program(programFolder);
    for (const QString &media : DataScope::mediaFolders()) {
        const QFileInfo info(program.filePath(media));
        // The link test comes before isDir because isDir follows links and would report a linked
        // folder as a folder.
        if (info.isSymLink()) {
            omitted->append({DataScope::entryPath(media),
                             QStringLiteral("这个媒体文件夹是指向别处的链接，增量备份不跟随链接；请用ZIP备份它")});
        } else if (info.isDir()) {
            paths.append(media);
        }
    }
    return paths;
}

JobProgress progressFrom(const QJsonObject &status)
{
    JobProgress progress;
    // Every status line maps to the Writing phase; an absent seconds_remaining gives -1, meaning
    // no estimate.
    progress.phase = JobProgress::Phase::Writing;
    progress.filesDone = status.value(QLatin1String("files_done")).toInt();
    progress.filesTotal = status.value(QLatin1String("total_files")).toInt();
    progress.bytesDone = qint64(status.value(QLatin1String("bytes_done")).toDouble());
    progress.bytesTotal = qint64(status.value(QLatin1String("total_bytes")).toDouble());
    progress.secondsRemaining = status.value(QLatin1String("seconds_remaining")).toInt(-1);
    const QJsonArray current = status.value(QLatin1String("current_files")).toArray();
    // Only the first of restic's current files is shown.
    if (!current.isEmpty())
        progress.currentFile = shortPath(current.first().toString());
    return progress;
}

void takeSummary(const QJsonObject &line, BackupSummary *summary)
{
    // backUp relies on snapshot_id being set here to tell a partial success from a failure.
    summary->snapshotId = line.value(QLatin1String("snapshot_id")).toString();
    summary->files = line.value(QLatin1String("total_files_processed")).toInt();
    summary->bytes = qint64(line.value(QLatin1String("total_bytes_processed")).toDouble());
    summary->bytesAdded = qint64(line.value(QLatin1String("data_added")).toDouble());
    summary->backupSeconds = line.value(QLatin1String("total_duration")).toDouble();
}

QList<DataScope::Omission> omissionsFrom(const QList<QJsonObject> &problems)
{
    QList<DataScope::Omission> omitted;
    for (const QJsonObject &problem : problems) {
        const QString item = shortPath(problem.value(QLatin1String("item")).toString());
        const QString message = problem.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
        // Each item restic could not read becomes an omission with its path and restic's message.
        omitted.append({DataScope::entryPath(item), QStringLiteral("无法读取（%1）").arg(message)});
    }
    return omitted;
}

// The newest snapshot of this Pipalu, named as the parent of the next: restic then reads
// only the files whose size, time or inode changed, even when the set of paths differs
// from the last run (a media folder made since, the program folder moved).
QString latestSnapshot(Restic::Runner &runner)
{
    const Restic::Result listed = runner.run(QStringList{QStringLiteral("snapshots"), QStringLiteral("--json"),
                                                         QStringLiteral("--latest"), QStringLiteral("1")}
                                             + ourSnapshots());
    // One for each set of paths: the newest of them.
    QString newest;
    QDateTime newestTime;
    // Output that is not a JSON array, as after a failed run, yields no entries and so an empty
    // id; backUp then runs without a parent.
    for (const QJsonValue &value : QJsonDocument::fromJson(listed.output).array()) {
        const QJsonObject o = value.toObject();
        const QDateTime time = QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
        // Times are compared rather than taking the last entry, so the result does not depend on
        // the order of the groups.
        if (newest.isEmpty() || time > newestTime) {
            newest = o.value(QLatin1String("id")).toString();
            newestTime = time;
        }
    }
    return newest;
}

JobOutcome backUp(const BackupRequest &request, Restic::Runner &runner, JobControl &control, BackupSummary *summary)
{
    QStringList args{QStringLiteral("backup"), QStringLiteral("--json"), QStringLiteral("--host"), hostName(),
                     QStringLiteral("--tag"), tag(), QStringLiteral("--exclude"), QLatin1String(kUnfinishedCopies)};
    if (const QString parent = latestSnapshot(runner); !parent.isEmpty())
        args << QStringLiteral("--parent") << parent;
    args += backupPaths(request.programFolder, &summary->omitted);
    const Restic::Result result = runner.run(
        args, &control,
        [&](const QJsonObject &line) {
            const QString type = line.value(QLatin1String("message_type")).toString();
            if (type == QLatin1String("status"))
                control.report(progressFrom(line));
            else if (type == QLatin1String("summary"))
                takeSummary(line, summary);
        },
        request.programFolder);
    if (result.cancelled)
        return JobOutcome::cancelledByUser();
    // Status 3: the snapshot is made, but some files could not be read.
    if (result.exitCode == 3 && !summary->snapshotId.isEmpty()) {
        // The unreadable files join the omissions already collected for linked media folders.
        summary->omitted += omissionsFrom(result.problems);
        return JobOutcome::success();
    }
    // Exit status 3 without a snapshot id falls through to here and counts as a failure.
    if (!result.ok())
        return JobOutcome::failure(Restic::explain(result));
    return JobOutcome::success();
}

// Keeps a week of days, a month of weeks and two years of months of all this Pipalu's
// snapshots, whatever paths they hold; restic removes the data no kept snapshot needs
// only when it forgot one.
QString thinOut(Restic::Runner &runner)
{
    // Grouping by host and tags makes the keep rules count the snapshots of every path set
    // together; --prune then deletes the data no kept snapshot needs.
    const Restic::Result result = runner.run(QStringList{QStringLiteral("forget")} + ourSnapshots()
                                             + QStringList{QStringLiteral("--group-by"), QStringLiteral("host,tags"),
                                                           QStringLiteral("--keep-daily"), QStringLiteral("7"),
                                                           QStringLiteral("--keep-weekly"), QStringLiteral("4"),
                                                           QStringLiteral("--keep-monthly"), QStringLiteral("24"),
                                                           QStringLiteral("--prune")});
    // A failed thinning does not fail the backup: it gives a warning text instead, empty on
    // success.
    return result.ok() ? QString() : QStringLiteral("备份已完成，但清理旧的备份时出错：%1").arg(Restic::explain(result));
}

JobOutcome tools(const Restic::Repository &repository)
{
    // An empty problem means the tools this kind of repository needs are available.
    const QString problem = Restic::toolProblem(repository.isRemote());
    return problem.isEmpty() ? JobOutcome::success() : JobOutcome::failure(problem);
}

JobOutcome runnerProblem(const Restic::Runner &runner)
{
    // A runner that is not valid stops every job before restic runs, with the same message each
    // time.
    return runner.isValid() ? JobOutcome::success()
                            : JobOutcome::failure(QStringLiteral("无法在临时文件夹中写入文件，备份没有开始。"));
}

// Snapshot files as this program lays them out: the database copy at its usual name.
JobOutcome arrangeStage(const QString &stage)
{
    const QDir dir(stage);
    const QString copied = dir.filePath(databaseCopyPath());
    // A snapshot without the database copy is refused, since a restore cannot do without it.
    if (!QFileInfo(copied).isFile())
        return JobOutcome::failure(QStringLiteral("这个备份中没有数据库，不能恢复。"));
    if (!QFile::rename(copied, dir.filePath(DataScope::databaseName())))
        return JobOutcome::failure(QStringLiteral("无法整理恢复出的数据库。"));
    // The leftover work-folder path inside the stage is removed, so nothing of it reaches the
    // program folder.
    QDir(dir.filePath(BackupFs::FixedWorkFolder::name())).removeRecursively();
    return JobOutcome::success();
}

// Removes the links and special files restic brought back: a ZIP backup leaves them
// out, and a restore never puts one into the program folder.
void dropLinks(const QString &stage, QStringList *omitted)
{
    QDirIterator it(stage, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList dropped;
    // Paths are collected first and removed afterwards, so the iterator never walks a tree that
    // changes under it.
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        // lstat sees a link itself; only regular files and folders stay, and everything else
        // (links, devices, pipes, sockets) is dropped.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))
            continue;
        dropped.append(path);
    }
    for (const QString &path : std::as_const(dropped)) {
        QFile::remove(path);
        if (omitted)
            omitted->append(QStringLiteral("%1：链接或特殊文件，没有恢复").arg(QDir(stage).relativeFilePath(path)));
    }
}

} // namespace

QString hostName()
{
    // A fixed value, the same on every machine, so selecting by host finds the same snapshots
    // wherever the program runs.
    return QStringLiteral("pipalu");
}

QString tag()
{
    return QStringLiteral("pipalu");
}

QString BackupSummary::text() const
{
    return QStringLiteral("共 %1 个文件，%2；这次新存入 %3。")
        .arg(QString::number(files), SizeText(bytes), SizeText(bytesAdded));
}

QStringList BackupSummary::omissionLines() const
{
    QStringList lines;
    for (const DataScope::Omission &o : omitted)
        lines.append(QStringLiteral("%1：%2").arg(DataScope::shownPath(o.path), o.reason));
    return lines;
}

JobOutcome RunBackup(const BackupRequest &request, JobControl &control, BackupSummary *summary)
{
    BackupSummary ignored;
    // A null summary is redirected to a local, so the steps below never have to test for null.
    BackupSummary &done = summary ? *summary : ignored;
    // Reset so that nothing from an earlier run shows up in this run's summary.
    done = {};
    if (JobOutcome step = tools(request.repository); !step.ok())
        return step;
    if (!request.database)
        return JobOutcome::failure(QStringLiteral("数据库未连接，无法备份"));
    // The runner carries the repository and its password; runnerProblem checks it before any
    // command runs.
    Restic::Runner runner(request.repository, request.password);
    if (JobOutcome step = runnerProblem(runner); !step.ok())
        return step;
    JobProgress start;
    start.phase = JobProgress::Phase::Preparing;
    control.report(start);
    if (JobOutcome step = makeIfMissing(request.repository, runner); !step.ok())
        return step;
    // Cancellation is polled once before the database copy; later the runner receives control and
    // reports a cancel through its result.
    if (control.cancelled())
        return JobOutcome::cancelledByUser();

    BackupFs::FixedWorkFolder work(request.programFolder);
    // Another job holds the folder's lock, so this run stops without touching that job's files.
    if (!work.isValid())
        return JobOutcome::failure(QStringLiteral("另一个增量备份正在进行，请等它结束后再试。"));
    start.phase = JobProgress::Phase::Database;
    start.currentFile = DataScope::databaseName();
    control.report(start);
    QString error;
    QFile::remove(work.filePath(DataScope::databaseName())); // the copy of a killed run
    // Encrypted with the backup password: the installation's key never leaves the program folder.
    if (!DbSnapshot::copyTo(request.database->handle(), work.filePath(DataScope::databaseName()), request.password,
                            &error))
        return JobOutcome::failure(error);

    // work stays alive until the function returns, so the database copy exists while restic reads
    // it; its destructor then removes the folder.
    if (JobOutcome step = backUp(request, runner, control, &done); !step.ok())
        return step;
    // Thinning runs only after a successful backup, and its failure only sets a warning.
    done.warning = thinOut(runner);
    return JobOutcome::success();
}

// Sets up a repository before use: it is made when missing, then opened with the password, so a
// wrong password shows before any backup.
JobOutcome Prepare(const Restic::Repository &repository, const QString &password)
{
    if (JobOutcome step = tools(repository); !step.ok())
        return step;
    Restic::Runner runner(repository, password);
    if (JobOutcome step = runnerProblem(runner); !step.ok())
        return step;
    if (JobOutcome step = makeIfMissing(repository, runner); !step.ok())
        return step;
    // An existing repository must open with this password.
    const Restic::Result opened = runner.run({QStringLiteral("cat"), QStringLiteral("config")});
    return opened.ok() ? JobOutcome::success() : JobOutcome::failure(Restic::explain(opened));
}

JobOutcome ListSnapshots(const Restic::Repository &repository, const QString &password, bool withSizes,
                         QList<Snapshot> *snapshots, JobControl *control)
{
    // Cleared first, so a failed call leaves an empty list.
    snapshots->clear();
    if (JobOutcome step = tools(repository); !step.ok())
        return step;
    Restic::Runner runner(repository, password);
    if (JobOutcome step = runnerProblem(runner); !step.ok())
        return step;
    const Restic::Result listed =
        runner.run(QStringList{QStringLiteral("snapshots"), QStringLiteral("--json")} + ourSnapshots(), control);
    if (listed.cancelled)
        return JobOutcome::cancelledByUser();
    if (!listed.ok())
        return JobOutcome::failure(Restic::explain(listed));
    const QJsonArray all = QJsonDocument::fromJson(listed.output).array();
    for (const QJsonValue &value : all) {
        const QJsonObject o = value.toObject();
        Snapshot s;
        s.id = o.value(QLatin1String("id")).toString();
        s.shortId = o.value(QLatin1String("short_id")).toString();
        if (s.shortId.isEmpty())
            s.shortId = s.id.left(8);
        s.time = QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODateWithMs).toLocalTime();
        snapshots->prepend(s); // restic lists the oldest first
    }
    if (!withSizes)
        return JobOutcome::success();
    for (Snapshot &s : *snapshots) {
        if (control && control->cancelled())
            return JobOutcome::cancelledByUser();
        // Sizes cost one stats run per snapshot, so cancellation is also checked between them.
        const Restic::Result stats = runner.run({QStringLiteral("stats"), QStringLiteral("--json"), s.id}, control);
        if (!stats.ok())
            continue; // the list is still of use without this one's size
        const QJsonObject o = QJsonDocument::fromJson(stats.output).object();
        s.bytes = qint64(o.value(QLatin1String("total_size")).toDouble());
        s.files = qint64(o.value(QLatin1String("total_file_count")).toDouble());
    }
    return JobOutcome::success();
}

JobOutcome Check(const Restic::Repository &repository, const QString &password, bool full, JobControl &control,
                 QString *report)
{
    if (JobOutcome step = tools(repository); !step.ok())
        return step;
    Restic::Runner runner(repository, password);
    if (JobOutcome step = runnerProblem(runner); !step.ok())
        return step;
    JobProgress progress;
    progress.phase = JobProgress::Phase::Verifying;
    control.report(progress);
    // A quick check reads a random 5% of the data; a full check reads all of it.
    const QString reading = full ? QStringLiteral("--read-data") : QStringLiteral("--read-data-subset=5%");
    const Restic::Result checked = runner.run({QStringLiteral("check"), reading}, &control);
    if (checked.cancelled)
        return JobOutcome::cancelledByUser();
    if (checked.ok()) {
        if (report)
            *report = full ? QStringLiteral("备份完好：所有数据都已读出并核对无误。")
                           : QStringLiteral("备份完好：备份库的结构无误，随机抽查的二十分之一数据也核对无误。");
        return JobOutcome::success();
    }
    // These failures concern access rather than damage (restic did not start, there is no
    // repository, the password is wrong), so restic's own explanation is passed on.
    if (!checked.started || Restic::saysNoRepository(checked)
        || checked.errors.toLower().contains("wrong password"))
        return JobOutcome::failure(Restic::explain(checked));
    // A locked repository is not reported as damage either.
    if (Restic::isLocked(checked))
        return JobOutcome::failure(Restic::explain(checked));
    return JobOutcome::failure(QStringLiteral("检查发现备份库有损坏：%1\n请尽快做一次新的备份（最好换一个位置），"
                                              "损坏的备份可能无法完整恢复。")
                                   .arg(QString::fromUtf8(checked.errors.trimmed().split('\n').last())));
}

std::function<JobOutcome(const QString &, JobControl &)> SnapshotStage(const Restic::Repository &repository,
                                                                        const QString &password, const QString &id,
                                                                        QStringList *omitted)
{
    // Captures by value so the stage function can run after this call returns; omitted stays a
    // pointer, which the caller must keep alive until then.
    return [repository, password, id, omitted](const QString &stage, JobControl &control) {
        if (JobOutcome step = tools(repository); !step.ok())
            return step;
        Restic::Runner runner(repository, password);
        if (JobOutcome step = runnerProblem(runner); !step.ok())
            return step;
        QStringList args{QStringLiteral("restore"), id, QStringLiteral("--target"), stage, QStringLiteral("--verify")};
        // Without the fixed host and tag, "latest" would pick the newest snapshot of any host and
        // tag.
        if (id == QLatin1String("latest"))
            args += ourSnapshots();
        const Restic::Result restored = runner.run(args, &control);
        if (restored.cancelled)
            return JobOutcome::cancelledByUser();
        if (!restored.ok()) {
            // A snapshot id restic cannot find gets its own message naming the id.
            if (restored.errors.contains("no matching ID found") || restored.errors.contains("no snapshot found"))
                return JobOutcome::failure(QStringLiteral("备份库中没有这个备份（%1）。").arg(id));
            return JobOutcome::failure(Restic::explain(restored));
        }
        // dropLinks runs only once the database copy has been moved to its usual name.
        if (JobOutcome step = arrangeStage(stage); !step.ok())
            return step;
        dropLinks(stage, omitted);
        return JobOutcome::success();
    };
}

} // namespace Incremental
