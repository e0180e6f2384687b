/*
 * Restores a backup in two phases that share this object's state. prepare() either reads the
 * encrypted archive twice, first scan() to load the manifest and check every entry against it and
 * then extract() to unpack into a staging work folder while checking each file's size and
 * checksum, or runs a filler whose output checkStaged() holds to the same path rules; it then
 * re-encrypts the staged database and flushes the disk. commit() is refused until that has
 * succeeded: it writes a swap journal, moves the current items into an aside folder and the staged
 * ones into the program folder, and on any failure undoes the moves in reverse order. scan() fills
 * m_manifest and m_listed for extractFile(), makeStage() creates m_stage for every later step, and
 * commit() sets m_aside.
 */
#include "backup/restorejob.h"

#include "backup/archivereader.h"
#include "backup/asidefolders.h"
#include "backup/contenthash.h"
#include "backup/datascope.h"
#include "backup/dbsnapshot.h"
#include "base/clock.h"
#include "base/systemerror.h"
#include "base/textutil.h"
#include "storage/filecopy.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One read and write unit of 1 MiB; extract() sizes both m_blocks to it.
constexpr qint64 kBlock = 1 << 20;
// Upper bound of 64 MiB on the manifest that readWhole() will hold in memory.
constexpr qint64 kManifestLimit = 64 << 20;
// Window of 16 MiB after which extractFile() asks the kernel to start writing back.
constexpr qint64 kWriteBack = 16 << 20;

// The message for entries that break the archive's own rules (an unencrypted file, a duplicate
// path, a missing or oversized manifest), as opposed to a read error from the reader.
QString notOurs()
{
    return QStringLiteral("这不是Pipalu的备份文件，或者备份文件已被改动");
}

// Why an entry path that the name rule turns down cannot be restored.
QString refusal(DataScope::PathVerdict verdict, const QByteArray &path)
{
    switch (verdict) {
    case DataScope::PathVerdict::LeavesFolder:
        return QStringLiteral("备份文件中有指向程序文件夹以外的路径，不能恢复：%1").arg(DataScope::shownPath(path));
    case DataScope::PathVerdict::NotAFileName:
        return QStringLiteral("备份文件中有不能作为文件名的名字，不能恢复：%1").arg(DataScope::shownPath(path));
    case DataScope::PathVerdict::NotOurData:
    case DataScope::PathVerdict::Accepted:
        break;
    }
    // NotOurData, and Accepted if it is ever passed here, get the generic message.
    return notOurs();
}

// Writes all of data to fd; the errno of a failure otherwise.
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 would loop forever, so it is reported as ENOSPC; EINTR alone is
        // retried, and short writes advance through the loop.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

// "a/b/c" gives "a/b"; a top-level name such as the database gives an empty string, which commit()
// treats as the program folder itself.
QString parentOf(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    return slash < 0 ? QString() : relative.left(slash);
}

bool existsOrLink(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link reports false; isSymLink() makes such a name
    // count as taken too.
    return info.exists() || info.isSymLink();
}

// Flushes everything written to the disk that holds folder.
void syncDisk(const QString &folder)
{
    // If the folder cannot be opened, nothing is flushed and no error is reported.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// Reads a small entry (the manifest) into memory; false on an error or past the limit.
bool readWhole(ArchiveReader &reader, QByteArray *out)
{
    QByteArray chunk(64 << 10, Qt::Uninitialized);
    for (;;) {
        const qint64 n = reader.read(chunk.data(), chunk.size());
        // The limit is checked before appending, so out never grows past 64 MiB; the caller tells
        // this case from a read error by the reader's failure() being None.
        if (n < 0 || out->size() + n > kManifestLimit)
            return false;
        if (n == 0)
            return true;
        out->append(chunk.constData(), n);
    }
}

// What the current data is made of, in the order it is moved aside.
QStringList currentItems()
{
    // swapPlan() keeps only the items that exist, in this order: database, its sidecars, then the
    // media folders.
    return QStringList{DataScope::databaseName()} + DataScope::databaseSidecars() + DataScope::mediaFolders();
}

} // namespace

// The default mover renames without replacing; m_fill stays empty, so prepare() takes the archive
// path.
RestoreJob::RestoreJob(RestoreRequest request)
    : m_request(std::move(request))
    , m_move(&Media::renameNoReplace)
{}

// A non-empty m_fill makes prepare() use prepareFilled() instead of reading an archive.
RestoreJob::RestoreJob(RestoreRequest request, StageFiller fill)
    : RestoreJob(std::move(request))
{
    m_fill = std::move(fill);
}

RestoreJob::~RestoreJob() = default;

JobOutcome RestoreJob::scan(JobControl &control)
{
    ArchiveReader reader(m_request.password);
    if (!reader.open(m_request.archivePath))
        return JobOutcome::failure(reader.errorString());
    // seen catches a path that appears twice; fileSizes records the size the reader reports for
    // each file entry other than the manifest.
    QSet<QByteArray> seen;
    QHash<QByteArray, qint64> fileSizes;
    QByteArray manifestJson;
    bool haveManifest = false;
    while (reader.next()) {
        if (control.cancelled())
            return JobOutcome::cancelledByUser();
        const QByteArray path = reader.rawPath();
        const ArchiveReader::Kind kind = reader.kind();
        if (kind == ArchiveReader::Kind::Link || kind == ArchiveReader::Kind::Other)
            return JobOutcome::failure(QStringLiteral("备份文件中有链接或特殊文件，不能恢复：%1").arg(reader.path()));
        const bool folder = kind == ArchiveReader::Kind::Folder;
        // Every file must be encrypted; folders are exempt because they carry no data.
        if (!folder && !reader.encrypted())
            return JobOutcome::failure(notOurs());
        const DataScope::PathVerdict verdict = DataScope::checkEntryPath(path, folder);
        if (verdict != DataScope::PathVerdict::Accepted)
            return JobOutcome::failure(refusal(verdict, path));
        if (seen.contains(path))
            return JobOutcome::failure(notOurs());
        seen.insert(path);
        // The manifest is kept out of fileSizes, so the counts compared below are of data files
        // only.
        if (path == DataScope::entryPath(DataScope::manifestName())) {
            if (!readWhole(reader, &manifestJson))
                return JobOutcome::failure(reader.failure() == ArchiveReader::Failure::None ? notOurs()
                                                                                            : reader.errorString());
            haveManifest = true;
        } else if (!folder) {
            // The size may be negative when the reader does not know it; the check at the end and
            // extractFile() allow for that.
            fileSizes.insert(path, reader.size());
            if (!reader.skip())
                return JobOutcome::failure(reader.errorString());
        }
    }
    // next() returns false both at the end and on an error; atEnd() tells the two apart.
    if (!reader.atEnd())
        return JobOutcome::failure(reader.errorString());
    QString error;
    if (!haveManifest || !Manifest::fromJson(manifestJson, &m_manifest, &error))
        return JobOutcome::failure(haveManifest ? error : notOurs());

    // Duplicate paths in the manifest collapse in the hash, so m_listed being smaller than the
    // list reveals them.
    for (const Manifest::Entry &e : std::as_const(m_manifest.files))
        m_listed.insert(e.path, e);
    // The archive holds exactly what its list names, and the database among it.
    if (m_listed.size() != m_manifest.files.size() || fileSizes.size() != m_manifest.files.size()
        || !fileSizes.contains(DataScope::entryPath(DataScope::databaseName())))
        return JobOutcome::failure(QStringLiteral("备份文件不完整：文件的数目与清单不符"));
    // With the counts equal and each distinct listed path found in fileSizes, archive and manifest
    // name exactly the same files; for example 3 listed and 3 stored, but one of them unlisted,
    // fails at the missing one.
    for (const Manifest::Entry &e : std::as_const(m_manifest.files)) {
        const DataScope::PathVerdict verdict = DataScope::checkEntryPath(e.path, false);
        if (verdict != DataScope::PathVerdict::Accepted)
            return JobOutcome::failure(refusal(verdict, e.path));
        if (!fileSizes.contains(e.path))
            return JobOutcome::failure(QStringLiteral("备份文件不完整：缺少 %1").arg(DataScope::shownPath(e.path)));
        // An unknown size (negative) is not compared here; extractFile() stops the entry once it
        // outgrows its listed size.
        if (fileSizes.value(e.path) >= 0 && fileSizes.value(e.path) != e.size)
            return JobOutcome::failure(QStringLiteral("备份文件已损坏：%1 的大小不对").arg(DataScope::shownPath(e.path)));
    }
    return JobOutcome::success();
}

JobOutcome RestoreJob::extractFile(ArchiveReader &reader, const QByteArray &path, JobControl &control)
{
    // Checked again, not trusted from the first pass: the archive file may have been
    // replaced in between.
    const auto listed = m_listed.constFind(path);
    const QString shown = DataScope::shownPath(path);
    if (listed == m_listed.cend() || DataScope::checkEntryPath(path, false) != DataScope::PathVerdict::Accepted
        || (reader.size() >= 0 && reader.size() != listed->size))
        return JobOutcome::failure(QStringLiteral("备份文件已损坏：%1 与备份时不一致").arg(shown));
    // No probe gives -1, which skips the check; otherwise each file is measured against the space
    // left on the staging folder's disk.
    const qint64 free = m_request.freeSpace ? m_request.freeSpace(m_stage->path()) : -1;
    if (free >= 0 && free < listed->size)
        return JobOutcome::failure(QStringLiteral("程序文件夹所在的磁盘空间不足：%1 需要 %2，只剩 %3")
                                       .arg(shown, SizeText(listed->size), SizeText(free)));
    // Built from raw bytes so the entry path is used exactly as the name rule checked it.
    const QByteArray target = QFile::encodeName(m_stage->path()) + '/' + path;
    if (!BackupFs::makePath(target.left(target.lastIndexOf('/'))))
        return JobOutcome::failure(QStringLiteral("无法建立 %1 的文件夹：%2").arg(shown, SystemErrorText(errno)));
    // O_EXCL and O_NOFOLLOW make the open fail if anything, a link included, is already at the
    // target, so nothing is written through an existing name.
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return JobOutcome::failure(QStringLiteral("无法写入 %1：%2").arg(shown, SystemErrorText(errno)));
    // Declared before waitForWriting, so it is destroyed after it: the pending write finishes
    // before fd is closed.
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    // While one block is decrypted, the one before it is hashed and written on the
    // other core. Every way out waits for that work first: it uses the blocks and fd.
    ContentHash hash;
    QFuture<int> writing;
    const auto waitForWriting = qScopeGuard([&writing] { writing.waitForFinished(); });
    // result() blocks until the previous write is done; 0 means no write yet or success.
    const auto written = [&writing]() { return writing.isValid() ? writing.result() : 0; };
    qint64 size = 0;
    QElapsedTimer sinceReport;
    sinceReport.start();
    // turn alternates 0, 1, 0…, so the block being read is never the one the pending write still
    // uses.
    for (int turn = 0;; turn ^= 1) {
        if (control.cancelled())
            return JobOutcome::cancelledByUser();
        char *block = m_blocks[turn].data();
        const qint64 n = reader.read(block, kBlock);
        if (n < 0)
            return JobOutcome::failure(reader.errorString());
        // Waiting here keeps at most one write in flight and reports its error one block later; at
        // n == 0 this is also the wait for the last write.
        if (const int error = written())
            return JobOutcome::failure(QStringLiteral("无法写入 %1：%2").arg(shown, SystemErrorText(error)));
        if (n == 0)
            break;
        // Stopped the moment it grows past its listed size: a crafted entry could unpack
        // to gigabytes from a few kilobytes.
        if (size + n > listed->size)
            return JobOutcome::failure(
                QStringLiteral("备份文件已损坏：%1 解压后比备份时记下的大小（%2）大，已停止恢复")
                    .arg(shown, SizeText(listed->size)));
        // Writes are serialised by the wait above, so hash.add sees the blocks in file order even
        // though it runs on another thread.
        writing = QtConcurrent::run([&hash, fd, block, n, end = size + n] {
            hash.add(block, n);
            const int error = writeAll(fd, block, n);
            // The disk starts on each 16 MB now rather than on all at the sync at the end.
            if (error == 0 && end % kWriteBack < n)
                ::sync_file_range(fd, end - end % kWriteBack - kWriteBack, kWriteBack, SYNC_FILE_RANGE_WRITE);
            return error;
        });
        size += n;
        m_progress.bytesDone += n;
        // Progress is reported at most every 40 ms, not per block.
        if (sinceReport.elapsed() >= 40) {
            control.report(m_progress);
            sinceReport.restart();
        }
    }
    // The full size catches a truncated entry; the checksum catches changed content.
    if (size != listed->size || hash.finish() != listed->sha256)
        return JobOutcome::failure(QStringLiteral("备份文件已损坏：%1 与备份时不一致").arg(shown));
    if (reader.modified().isValid()) {
        // UTIME_OMIT leaves the access time alone; the modification time is set to the archive's
        // whole seconds.
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(reader.modified().toSecsSinceEpoch()), 0}};
        ::futimens(fd, times);
    }
    ++m_progress.filesDone;
    return JobOutcome::success();
}

JobOutcome RestoreJob::extract(JobControl &control)
{
    // Allocated once: fresh blocks for every file would fault in two megabytes each time.
    for (QByteArray &block : m_blocks)
        block.resize(kBlock);
    // A second, independent pass over the archive; everything learned in scan() is checked again.
    ArchiveReader reader(m_request.password);
    if (!reader.open(m_request.archivePath))
        return JobOutcome::failure(reader.errorString());
    const QByteArray manifest = DataScope::entryPath(DataScope::manifestName());
    while (reader.next()) {
        const QByteArray path = reader.rawPath();
        m_progress.currentFile = reader.path();
        control.report(m_progress);
        JobOutcome step = JobOutcome::success();
        // Folder entries are checked with the name rule and created; the manifest is skipped, and
        // every other entry must be in m_listed or extractFile() fails.
        if (reader.kind() == ArchiveReader::Kind::Folder) {
            if (DataScope::checkEntryPath(path, true) != DataScope::PathVerdict::Accepted)
                step = JobOutcome::failure(QStringLiteral("备份文件已损坏：%1 与备份时不一致").arg(reader.path()));
            else if (!BackupFs::makePath(QFile::encodeName(m_stage->path()) + '/' + path))
                step = JobOutcome::failure(
                    QStringLiteral("无法建立文件夹 %1：%2").arg(reader.path(), SystemErrorText(errno)));
        } else if (path != manifest) {
            step = extractFile(reader, path, control);
        }
        if (!step.ok())
            return step;
    }
    if (!reader.atEnd())
        return JobOutcome::failure(reader.errorString());
    // Every media folder exists in the stage afterwards, even when the backup held none of it,
    // because swapPlan() moves each of them into place.
    for (const QString &top : DataScope::mediaFolders())
        QDir().mkpath(m_stage->filePath(top));
    return JobOutcome::success();
}

JobOutcome RestoreJob::rekeyDatabase()
{
    const QString archived = m_stage->filePath(DataScope::databaseName());
    const QString rekeyed = archived + QStringLiteral(".rekeyed");
    QString error;
    // Checked with the backup password first, so a wrong password or damaged database is reported
    // before any copy is made.
    if (!DbSnapshot::check(archived, m_request.password, &error))
        return JobOutcome::failure(QStringLiteral("备份中的数据库不能使用：%1").arg(error));
    // The copy under the installation key is checked again before it replaces the archived file.
    if (!DbSnapshot::copyFile(archived, m_request.password, rekeyed, m_request.installationKey, &error)
        || !DbSnapshot::check(rekeyed, m_request.installationKey, &error))
        return JobOutcome::failure(QStringLiteral("无法转换备份中的数据库：%1").arg(error));
    // Between remove and rename the database is absent from the stage; a failure here fails the
    // whole prepare.
    if (!QFile::remove(archived) || !QFile::rename(rekeyed, archived))
        return JobOutcome::failure(QStringLiteral("无法转换备份中的数据库"));
    return JobOutcome::success();
}

QString RestoreJob::archiveFileProblem(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a link to a regular file is accepted by isFile().
    if (!info.exists())
        return QStringLiteral("找不到备份文件 %1").arg(QDir::toNativeSeparators(path));
    if (!info.isFile())
        return QStringLiteral("%1 不是备份文件（它是文件夹、管道或设备，不是普通文件）").arg(QDir::toNativeSeparators(path));
    return QString();
}

JobOutcome RestoreJob::prepare(JobControl &control)
{
    // Reset so that a repeated prepare() reports from zero.
    m_progress = {};
    m_progress.phase = JobProgress::Phase::Checking;
    control.report(m_progress);
    // Runs before this run's stage is made, so it cannot touch it.
    BackupFs::removeStaleWorkFolders(m_request.programFolder);
    JobOutcome step = m_fill ? prepareFilled(control) : prepareArchive(control);
    // Re-keying runs only after a successful fill or extraction.
    if (step.ok())
        step = rekeyDatabase();
    if (!step.ok())
        return step;
    // Flushed before m_prepared is set, so commit() only moves data that is on disk.
    syncDisk(m_stage->path());
    m_prepared = true;
    m_progress.phase = JobProgress::Phase::Done;
    control.report(m_progress);
    return JobOutcome::success();
}

JobOutcome RestoreJob::makeStage()
{
    // Assigning replaces any stage from an earlier prepare(), which the old WorkFolder's
    // destruction removes.
    m_stage = std::make_unique<BackupFs::WorkFolder>(m_request.programFolder, BackupFs::restoreWorkFolderTemplate());
    if (!m_stage->isValid())
        return JobOutcome::failure(QStringLiteral("无法在程序文件夹中建立临时文件夹：%1").arg(m_stage->errorString()));
    return JobOutcome::success();
}

JobOutcome RestoreJob::prepareArchive(JobControl &control)
{
    // Checked before the reader opens the path, since a pipe or device could block forever.
    if (const QString problem = archiveFileProblem(m_request.archivePath); !problem.isEmpty())
        return JobOutcome::failure(problem);
    JobOutcome step = scan(control);
    if (!step.ok())
        return step;

    // For 1 GiB of listed files, 2 GiB + 16 MiB must be free.
    const qint64 needed = m_manifest.totalBytes() * 2 + (16 << 20); // the database is copied once more to re-key it
    const qint64 free = m_request.freeSpace ? m_request.freeSpace(m_request.programFolder) : -1;
    if (free >= 0 && free < needed)
        return JobOutcome::failure(QStringLiteral("程序文件夹所在的磁盘空间不够：恢复需要 %1，只剩 %2")
                                       .arg(SizeText(needed), SizeText(free)));
    if (step = makeStage(); !step.ok())
        return step;
    m_progress.phase = JobProgress::Phase::Extracting;
    m_progress.filesTotal = int(m_manifest.files.size());
    m_progress.bytesTotal = m_manifest.totalBytes();
    control.report(m_progress);
    return extract(control);
}

JobOutcome RestoreJob::prepareFilled(JobControl &control)
{
    JobOutcome step = makeStage();
    if (!step.ok())
        return step;
    m_progress.phase = JobProgress::Phase::Extracting;
    control.report(m_progress);
    // The filler's output is not checked while it writes; checkStaged() does that afterwards.
    step = m_fill(m_stage->path(), control);
    if (!step.ok())
        return step;
    // A cancel is honoured even when the filler itself returned success.
    if (control.cancelled())
        return JobOutcome::cancelledByUser();
    for (const QString &top : DataScope::mediaFolders())
        QDir().mkpath(m_stage->filePath(top));
    return checkStaged();
}

// What a filler put into the staging folder passes the rules an archive's entries pass:
// only the database and the media folders, names that stay inside, no links or special files.
JobOutcome RestoreJob::checkStaged() const
{
    // The trailing slash lets mid() turn each iterated path into a relative one like "media/x".
    const QByteArray stage = QFile::encodeName(m_stage->path()) + '/';
    const QByteArray ownLock = ".job.lock";
    if (!QFileInfo(m_stage->filePath(DataScope::databaseName())).isFile())
        return JobOutcome::failure(QStringLiteral("恢复出的数据中没有数据库"));
    // Hidden and System include dot files, dangling links and special files, so none escapes the
    // check below.
    QDirIterator it(m_stage->path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QByteArray path = QFile::encodeName(it.next()).mid(stage.size());
        // Anything whose relative path begins with this name, such as ".job.lock.tmp", is skipped.
        if (path.startsWith(ownLock))
            continue; // the work folder's own lock
        struct stat st {};
        // lstat() does not follow links, so a link shows up as one rather than as its target.
        if (::lstat((stage + path).constData(), &st) != 0)
            return JobOutcome::failure(QStringLiteral("无法读取恢复出的 %1").arg(DataScope::shownPath(path)));
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
            return JobOutcome::failure(
                QStringLiteral("恢复出的数据中有链接或特殊文件，不能恢复：%1").arg(DataScope::shownPath(path)));
        const DataScope::PathVerdict verdict = DataScope::checkEntryPath(path, S_ISDIR(st.st_mode));
        if (verdict != DataScope::PathVerdict::Accepted)
            return JobOutcome::failure(refusal(verdict, path));
    }
    return JobOutcome::success();
}

QString RestoreJob::chooseAsideFolder() const
{
    // With one-second resolution two restores can collide; the loop then tries base_2, base_3 and
    // so on.
    const QString base = QStringLiteral("恢复前的数据_") + appClock().now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = base;
    for (int n = 2; existsOrLink(QDir(m_request.programFolder).filePath(name)); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

QString RestoreJob::rollBack(const RestoreSwap::Plan &plan, const QStringList &moved, const QStringList &placed)
{
    const QDir program(m_request.programFolder);
    const QDir aside(program.filePath(m_aside));
    QStringList stuck;
    QString ignored;
    // Placed items go back to the stage, then moved items come back from the aside folder, each in
    // reverse order; a rename that fails is recorded and the rest still run.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        if (!Media::renameNoReplace(program.filePath(*it), m_stage->filePath(*it), &ignored))
            stuck.append(*it);
    }
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (!Media::renameNoReplace(aside.filePath(*it), program.filePath(*it), &ignored))
            stuck.append(*it);
    }
    RestoreSwap::syncSwapFolders(m_request.programFolder, plan);
    // Only a complete return lets the journal and the aside folder go.
    if (!stuck.isEmpty()) {
        // The journal stays, and with it the staging folder: the next start settles the swap.
        m_stage->keep();
        return QStringLiteral("无法把原来的数据全部放回原处。请重新启动 Pipalu（或再运行一次这个命令），它会先把数据整理好；"
                              "在此之前，请不要移动或删除文件夹 %1 和 %2。")
            .arg(aside.path(), m_stage->path());
    }
    RestoreSwap::removeJournal(m_request.programFolder);
    // Only the folders made for the move are left, and they hold no data.
    QDir(aside).removeRecursively();
    return QString();
}

JobOutcome RestoreJob::commit()
{
    // Also refused after a successful commit(), which clears this flag.
    if (!m_prepared)
        return JobOutcome::failure(QStringLiteral("备份文件还没有检查过"));
    const QDir program(m_request.programFolder);
    m_aside = chooseAsideFolder();
    const QDir aside(program.filePath(m_aside));
    if (!program.mkpath(m_aside))
        return JobOutcome::failure(QStringLiteral("无法建立文件夹 %1").arg(aside.path()));
    // The plan is built after m_aside is named, because the plan and journal hold it.
    const RestoreSwap::Plan plan = swapPlan();
    QString error;
    // The journal exists before the first move, so an interrupted swap can be found later; if it
    // cannot be written, nothing has moved and the empty aside folder is removed.
    if (!RestoreSwap::writeJournal(m_request.programFolder, plan, &error)) {
        QDir(aside).removeRecursively();
        m_aside.clear();
        return JobOutcome::failure(QStringLiteral("无法在程序文件夹中写入文件：%1").arg(error));
    }

    QStringList moved;
    QStringList placed;
    // Rolls back using moved and placed as they stand at the failure and joins both messages.
    auto fail = [&](const QString &text) {
        const QString rollBackError = rollBack(plan, moved, placed);
        m_aside.clear();
        return JobOutcome::failure(rollBackError.isEmpty() ? text : text + u'\n' + rollBackError);
    };
    // An item is added to moved only after its move succeeds, so a rollback never touches one that
    // stayed put; "." creates the aside folder's top level.
    for (const QString &item : plan.current) {
        if (!aside.mkpath(parentOf(item).isEmpty() ? QStringLiteral(".") : parentOf(item))
            || !m_move(program.filePath(item), aside.filePath(item), &error))
            return fail(QStringLiteral("无法把原来的数据移开：%1").arg(error));
        moved.append(item);
    }
    for (const QString &item : plan.restored) {
        const QString parent = parentOf(item);
        // Parent folders are created only for nested items.
        if ((!parent.isEmpty() && !program.mkpath(parent)) || !m_move(m_stage->filePath(item), program.filePath(item), &error))
            return fail(QStringLiteral("无法放入恢复的数据：%1").arg(error));
        placed.append(item);
    }
    // The restored database is made owner-only; the result is not checked.
    QFile::setPermissions(program.filePath(DataScope::databaseName()), QFile::ReadOwner | QFile::WriteOwner);
    // Synced before the journal is removed, so the moves are on disk before the record of them
    // goes.
    RestoreSwap::syncSwapFolders(m_request.programFolder, plan);
    AsideFolders::markNotYetUsed(m_request.programFolder, m_aside);
    RestoreSwap::removeJournal(m_request.programFolder);
    m_prepared = false;
    return JobOutcome::success();
}

RestoreSwap::Plan RestoreJob::swapPlan() const
{
    const QDir program(m_request.programFolder);
    // Fields are the aside folder, the staging folder's own name, then the current and restored
    // item lists.
    RestoreSwap::Plan plan{m_aside, QFileInfo(m_stage->path()).fileName(), {}, {}};
    for (const QString &item : currentItems()) {
        if (existsOrLink(program.filePath(item)))
            plan.current.append(item);
    }
    // Always the database and every media folder, which prepare() guarantees exist in the stage.
    plan.restored = QStringList{DataScope::databaseName()} + DataScope::mediaFolders();
    return plan;
}
