/*
 * Makes one encrypted backup archive through BackupRun. The run checks the request, lists the
 * media, takes a database snapshot encrypted with the backup password and checks free space. It
 * then writes the archive into a hidden .part file beside the target while an ArchiveCheck reads
 * the stream back through the writer's feed. checkListing then reopens the finished file and
 * compares its directory with m_written, and only after that does publish give the file its name
 * without replacing anything. Any failure returns early, and QTemporaryFile's default auto-remove
 * deletes the partial file.
 */
#include "backup/backupjob.h"

#include "backup/archivecheck.h"
#include "backup/archivereader.h"
#include "backup/archivewriter.h"
#include "backup/contenthash.h"
#include "backup/datascope.h"
#include "backup/dbsnapshot.h"
#include "backup/filesystem.h"
#include "backup/manifest.h"
#include "base/clock.h"
#include "base/systemerror.h"
#include "base/textutil.h"
#include "storage/database.h"
#include "storage/filecopy.h"
#include "storage/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BackupPassword {
bool acceptable(const QString &password, QString *reason)
{
    // Length counts QString UTF-16 units. reason is left untouched on success and may be null.
    if (password.size() >= kMinimumLength)
        return true;
    if (reason)
        *reason = QStringLiteral("备份密码至少需要 %1 个字符").arg(kMinimumLength);
    return false;
}
} // namespace BackupPassword

QString BackupSummary::text() const
{
    return QStringLiteral("共 %1 个文件，%2。").arg(files).arg(SizeText(bytes));
}

QStringList BackupSummary::omissionLines() const
{
    QStringList lines;
    for (const DataScope::Omission &o : omitted)
        lines.append(QStringLiteral("%1（%2）").arg(DataScope::shownPath(o.path), o.reason));
    return lines;
}

namespace {

// One read block is 1 MiB. The free-space estimate also reserves one block as a margin.
constexpr qint64 kBlock = 1 << 20;
// Each entry costs a local header, a central-directory record, the AES salt and
// check bytes; 512 bytes covers them with room to spare.
constexpr qint64 kEntryOverhead = 512;

// The state of one backup, used once by RunBackup. It holds references to the request and the
// control, so it must not outlive them.
class BackupRun
{
public:
    BackupRun(const BackupRequest &request, JobControl &control)
        : m_request(request)
        , m_control(control)
        , m_blocks{QByteArray(kBlock, Qt::Uninitialized), QByteArray(kBlock, Qt::Uninitialized)}
    {}

    JobOutcome run(BackupSummary *summary);

private:
    JobOutcome checkRequest() const;
    JobOutcome takeSnapshot();
    JobOutcome checkFreeSpace() const;
    JobOutcome writeAndCheck(int fd);
    JobOutcome writeArchive(ArchiveWriter &writer, int fd);
    JobOutcome writeFile(ArchiveWriter &writer, const QByteArray &source, const QByteArray &entry,
                         const QDateTime &modified, bool required);
    JobOutcome copyInto(ArchiveWriter &writer, int fd, qint64 size, const QByteArray &entry, const QDateTime &modified);
    void written(const WrittenEntry &entry);
    JobOutcome waitForCheck();
    JobOutcome checkListing(const QString &path);
    QByteArray sourcePath(const QByteArray &entry) const;
    JobOutcome publish(QTemporaryFile &file);
    void report(JobProgress::Phase phase, const QString &file, bool force = false);

    const BackupRequest &m_request;
    JobControl &m_control;
    QByteArray m_blocks[2]; // one read while the other is hashed
    DataScope::Listing m_listing;
    QList<DataScope::Omission> m_omitted;
    std::unique_ptr<BackupFs::WorkFolder> m_snapshotDir;
    QString m_snapshot;
    qint64 m_snapshotSize = 0;
    QByteArray m_manifest;
    QList<WrittenEntry> m_written;
    qint64 m_bytesWritten = 0;
    // Not owned: it points at the ArchiveCheck local to writeAndCheck and is set only while that
    // function runs.
    ArchiveCheck *m_check = nullptr; // reads the archive back while it is written
    JobProgress m_progress;
    QElapsedTimer m_sinceReport;
};

void BackupRun::report(JobProgress::Phase phase, const QString &file, bool force)
{
    m_progress.phase = phase;
    m_progress.currentFile = file;
    // Reports go out at most once every 40 ms unless forced. Phase and file are updated on every
    // call, so the next report carries them.
    if (force || !m_sinceReport.isValid() || m_sinceReport.elapsed() >= 40) {
        m_control.report(m_progress);
        m_sinceReport.restart();
    }
}

JobOutcome BackupRun::checkRequest() const
{
    QString reason;
    if (!BackupPassword::acceptable(m_request.password, &reason))
        return JobOutcome::failure(reason);
    const QFileInfo target(m_request.archivePath);
    if (!target.absoluteDir().exists())
        return JobOutcome::failure(QStringLiteral("文件夹 %1 不存在").arg(target.absolutePath()));
    // exists() follows links, so a dangling link at the target would pass it; isSymLink catches
    // that case too.
    if (target.exists() || target.isSymLink())
        return JobOutcome::failure(QStringLiteral("%1 已经存在，不会覆盖它").arg(target.absoluteFilePath()));
    if (!m_request.database || !m_request.database->isOpen())
        return JobOutcome::failure(QStringLiteral("数据库未连接，无法备份"));
    return JobOutcome::success();
}

JobOutcome BackupRun::takeSnapshot()
{
    report(JobProgress::Phase::Database, DataScope::databaseName(), true);
    // The copy is encrypted with the backup password: the installation's key never
    // leaves the program folder. It is made beside the database, on a disk that has
    // room for one.
    m_snapshotDir = std::make_unique<BackupFs::WorkFolder>(m_request.programFolder, BackupFs::backupWorkFolderTemplate());
    if (!m_snapshotDir->isValid())
        return JobOutcome::failure(QStringLiteral("无法在程序文件夹中建立临时文件夹：%1").arg(m_snapshotDir->errorString()));
    m_snapshot = m_snapshotDir->filePath(DataScope::databaseName());
    QString error;
    if (!DbSnapshot::copyTo(m_request.database->handle(), m_snapshot, m_request.password, &error))
        return JobOutcome::failure(error);
    // The snapshot's size feeds both the free-space estimate and the byte total of the progress.
    m_snapshotSize = QFileInfo(m_snapshot).size();
    return JobOutcome::success();
}

JobOutcome BackupRun::checkFreeSpace() const
{
    // The +2 covers the database snapshot and the manifest, which are not in the listing.
    const qint64 entries = m_listing.files.size() + m_listing.folders.size() + 2;
    // Example: 100 MB of media, a 50 MB snapshot and 998 files and folders give 1000 entries. That
    // is 150 MB + 512,000 bytes + 1 MiB.
    const qint64 needed = m_listing.bytes + m_snapshotSize + entries * kEntryOverhead + kBlock;
    // Without a probe, free is -1, and any negative result skips the check.
    const qint64 free = m_request.freeSpace ? m_request.freeSpace(QFileInfo(m_request.archivePath).absolutePath()) : -1;
    if (free >= 0 && free < needed) {
        return JobOutcome::failure(QStringLiteral("目标磁盘的空间不够：备份需要 %1，只剩 %2")
                                       .arg(SizeText(needed), SizeText(free)));
    }
    return JobOutcome::success();
}

QByteArray BackupRun::sourcePath(const QByteArray &entry) const
{
    // Joined as bytes so that names that are not UTF-8 reach open() unchanged.
    return QFile::encodeName(m_request.programFolder) + '/' + entry;
}

JobOutcome BackupRun::writeFile(ArchiveWriter &writer, const QByteArray &source, const QByteArray &entry,
                                const QDateTime &modified, bool required)
{
    // Not blocking: a pipe put where the listing saw a file must not hang the backup.
    const int fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st{};
    // The errno of open(), else that of fstat(), else 0. The type check uses the opened
    // descriptor, so it describes exactly what will be read.
    const int openError = fd < 0 ? errno : (::fstat(fd, &st) != 0 ? errno : 0);
    if (openError == 0 && S_ISREG(st.st_mode)) {
        const JobOutcome copied = copyInto(writer, fd, qint64(st.st_size), entry, modified);
        ::close(fd);
        return copied;
    }
    if (fd >= 0)
        ::close(fd);
    // ENOENT means deleted since the listing. Any other error is shown with its text. No error
    // means it opened but is not a regular file; with O_NOFOLLOW, a link swapped in fails to open
    // instead.
    const QString reason = openError == ENOENT ? QStringLiteral("在备份时被删除了")
                           : openError != 0    ? QStringLiteral("无法读取：%1").arg(SystemErrorText(openError))
                                               : QStringLiteral("在备份时被换成了别的东西，不是普通文件");
    // Only the database snapshot is required; a media file that fails is recorded as omitted and
    // the backup goes on.
    if (required)
        return JobOutcome::failure(QStringLiteral("%1 %2").arg(DataScope::shownPath(entry), reason));
    m_omitted.append({entry, reason});
    return JobOutcome::success();
}

JobOutcome BackupRun::copyInto(ArchiveWriter &writer, int fd, qint64 size, const QByteArray &entry,
                               const QDateTime &modified)
{
    // The size declared to the writer is the one fstat gave. Compression is decided by the file's
    // suffix.
    if (!writer.beginFile(entry, size, modified, DataScope::worthCompressing(DataScope::shownPath(entry))))
        return JobOutcome::failure(writer.errorString());
    // The checksum of one block is taken on another core while it is encrypted and
    // written here and the next block is read. Every way out waits for it first.
    ContentHash hash;
    QFuture<void> hashing;
    const auto waitForHashing = qScopeGuard([&hashing] { hashing.waitForFinished(); });
    qint64 done = 0;
    // The buffers alternate. Block k is read into one buffer while block k-1 is hashed from the
    // other. Waiting before starting the next hash keeps one hash in flight, so a buffer is only
    // overwritten after its hash has finished.
    for (int turn = 0; done < size;) {
        if (m_control.cancelled())
            return JobOutcome::cancelledByUser();
        if (m_check->failed())
            return JobOutcome::failure(QString()); // the check's own message is the one shown
        char *block = m_blocks[turn].data();
        const ssize_t n = ::read(fd, block, size_t(std::min(kBlock, size - done)));
        // An interrupted read consumed nothing and is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return JobOutcome::failure(QStringLiteral("无法读取文件 %1：%2").arg(DataScope::shownPath(entry), SystemErrorText(errno)));
        // End of file before the fstat size means the file shrank. Growth is never read, because
        // each read is capped at size - done.
        if (n == 0)
            return JobOutcome::failure(QStringLiteral("文件 %1 在备份时变短了，请重新备份").arg(DataScope::shownPath(entry)));
        hashing.waitForFinished();
        hashing = QtConcurrent::run([&hash, block, n] { hash.add(block, n); });
        if (!writer.writeData(block, n))
            return JobOutcome::failure(writer.errorString());
        done += n;
        turn ^= 1;
        m_progress.bytesDone += n;
        report(JobProgress::Phase::Writing, DataScope::shownPath(entry));
    }
    hashing.waitForFinished();
    written({entry, false, size, hash.finish()});
    m_bytesWritten += size;
    ++m_progress.filesDone;
    return JobOutcome::success();
}

void BackupRun::written(const WrittenEntry &entry)
{
    // Each entry goes both into m_written, for the manifest and checkListing, and to the check, so
    // it can compare what it reads back.
    m_written.append(entry);
    m_check->expect(entry);
}

JobOutcome BackupRun::writeArchive(ArchiveWriter &writer, int fd)
{
    writer.setDiskLimitForTesting(m_request.diskLimitForTesting);
    if (!writer.open(fd))
        return JobOutcome::failure(writer.errorString());
    // The snapshot goes first, as a required file. Its outcome is checked at the top of the folder
    // loop, or after both loops when there are no folders.
    JobOutcome step = writeFile(writer, QFile::encodeName(m_snapshot), DataScope::entryPath(DataScope::databaseName()),
                                appClock().now(), true);
    for (const QByteArray &folder : std::as_const(m_listing.folders)) {
        if (!step.ok())
            return step;
        struct stat st{};
        // The folder's time has second precision and is read at write time; a failed stat gives an
        // invalid QDateTime.
        const QDateTime modified = ::stat(sourcePath(folder).constData(), &st) == 0
                                       ? QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec)
                                       : QDateTime();
        if (!writer.addFolder(folder, modified))
            return JobOutcome::failure(writer.errorString());
        written({folder, true, 0, {}});
    }
    for (const DataScope::File &file : std::as_const(m_listing.files)) {
        if (!step.ok())
            return step;
        // The loop stops at the first failing file, because step is checked before the next one.
        step = writeFile(writer, sourcePath(file.path), file.path, file.modified, false);
    }
    if (!step.ok())
        return step;

    Manifest manifest;
    manifest.created = appClock().now();
    manifest.programVersion = m_request.programVersion;
    // The schema version is read from the live database, not from the snapshot.
    manifest.schemaVersion = Schema::storedVersion(*m_request.database);
    // The manifest lists every written entry in write order; it does not list itself.
    for (const WrittenEntry &w : std::as_const(m_written)) {
        if (w.folder)
            manifest.folders.append(w.path);
        else
            manifest.files.append({w.path, w.size, w.sha256});
    }
    m_manifest = manifest.toJson();
    const QByteArray manifestEntry = DataScope::entryPath(DataScope::manifestName());
    if (!writer.beginFile(manifestEntry, m_manifest.size(), manifest.created, true)
        || !writer.writeData(m_manifest.constData(), m_manifest.size()))
        return JobOutcome::failure(writer.errorString());
    // The manifest is itself recorded and expected by the check, so checkListing finds it as the
    // last entry.
    written({manifestEntry, false, m_manifest.size(), ContentHash::of(m_manifest)});
    if (!writer.close())
        return JobOutcome::failure(writer.errorString());
    // Synced before the check ends and before the rename, so a named archive is already on disk.
    if (::fsync(fd) != 0)
        return JobOutcome::failure(QStringLiteral("无法把备份文件写到磁盘上"));
    return JobOutcome::success();
}

JobOutcome BackupRun::writeAndCheck(int fd)
{
    ArchiveCheck check(m_request.password, m_control);
    m_check = &check;
    ArchiveWriter writer(m_request.password);
    // The feed is attached and the check started before any byte is written, so the check sees the
    // whole stream.
    writer.setFeed(&check.feed());
    check.start(fd);
    const JobOutcome wrote = writeArchive(writer, fd);
    check.writerDone(wrote.ok());
    // After a failed write the check has been told so, and its outcome is taken without polling.
    const JobOutcome checked = wrote.ok() ? waitForCheck() : check.outcome();
    m_check = nullptr;
    // A writer that stopped because the reading back found a fault has no message of
    // its own; any other failure of the writing (a full disk, a cancel) is the cause.
    const bool stoppedForCheck = wrote.status == JobOutcome::Status::Failed && wrote.error.isEmpty();
    // Example: a full disk gives a failure with a message, which is returned; a check fault gives
    // a failure with an empty message, so the check's own outcome is returned.
    return wrote.ok() || stoppedForCheck ? checked : wrote;
}

JobOutcome BackupRun::waitForCheck()
{
    // The writing is done; the reading back may still be behind by a few blocks.
    m_progress.filesDone = m_progress.filesTotal;
    // Polls every 40 ms and forces a report each time, so the progress shows bytes checked rather
    // than bytes written.
    while (!m_check->waitFor(40)) {
        m_progress.bytesDone = m_check->bytesChecked();
        report(JobProgress::Phase::Verifying, QString(), true);
    }
    return m_check->outcome();
}

JobOutcome BackupRun::checkListing(const QString &path)
{
    // The entries were read back as they were written; this reads the finished file's
    // directory from the disk, which a reader of the stream never needs.
    ArchiveReader reader(m_request.password);
    if (!reader.open(path))
        return JobOutcome::failure(QStringLiteral("备份文件校验失败：%1").arg(reader.errorString()));
    for (const WrittenEntry &w : std::as_const(m_written)) {
        if (!reader.next())
            return JobOutcome::failure(QStringLiteral("备份文件校验失败：缺少 %1").arg(DataScope::shownPath(w.path)));
        const bool isFolder = reader.kind() == ArchiveReader::Kind::Folder;
        // Order, raw path, kind and, for files, size must all match what was written.
        if (reader.rawPath() != w.path || isFolder != w.folder || (!isFolder && reader.size() != w.size))
            return JobOutcome::failure(
                QStringLiteral("备份文件校验失败：%1 与原文件不一致").arg(DataScope::shownPath(w.path)));
    }
    if (reader.next() || !reader.atEnd())
        return JobOutcome::failure(QStringLiteral("备份文件校验失败：有多余的内容"));
    return JobOutcome::success();
}

JobOutcome BackupRun::publish(QTemporaryFile &file)
{
    QString error;
    // The rename refuses an existing target, so a file that appeared after checkRequest is still
    // not overwritten.
    if (!Media::renameNoReplace(file.fileName(), m_request.archivePath, &error))
        return JobOutcome::failure(QStringLiteral("无法保存备份文件：%1").arg(error));
    // Only after a successful rename does auto-remove stop, so destroying the QTemporaryFile keeps
    // the archive.
    file.setAutoRemove(false);
    // Syncing the folder makes the rename itself durable.
    Media::syncToDisk(QFileInfo(m_request.archivePath).absolutePath());
    return JobOutcome::success();
}

JobOutcome BackupRun::run(BackupSummary *summary)
{
    JobOutcome step = checkRequest();
    if (!step.ok())
        return step;
    report(JobProgress::Phase::Preparing, QString(), true);
    // Leftovers of earlier runs are cleared before a new work folder is made.
    BackupFs::removeStaleWorkFolders(m_request.programFolder);
    m_listing = DataScope::listMedia(m_request.programFolder);
    m_omitted = m_listing.omitted;
    step = takeSnapshot();
    if (!step.ok())
        return step;
    step = checkFreeSpace();
    if (!step.ok())
        return step;
    // The +1 counts the snapshot; folders are not counted as files.
    m_progress.filesTotal = int(m_listing.files.size()) + 1;
    m_progress.bytesTotal = m_listing.bytes + m_snapshotSize;

    // Written under a temporary name beside the target and renamed only once read back
    // whole: whatever stops the backup before that leaves nothing behind.
    const QFileInfo target(m_request.archivePath);
    BackupFs::removeOrphanArchives(target.absolutePath());
    // Example: a target of /d/backup.zip gives /d/.backup-XXXXXX.part, with the Xs filled in by
    // QTemporaryFile.
    QTemporaryFile file(target.absoluteDir().filePath(QStringLiteral(".") + target.completeBaseName()
                                                      + QStringLiteral("-XXXXXX.part")));
    if (!file.open())
        return JobOutcome::failure(QStringLiteral("无法在 %1 中建立文件：%2").arg(target.absolutePath(), file.errorString()));
    BackupFs::holdWhileWriting(int(file.handle()));
    step = writeAndCheck(int(file.handle()));
    if (step.ok())
        step = checkListing(file.fileName());
    if (step.ok())
        step = publish(file);
    if (!step.ok())
        return step;
    report(JobProgress::Phase::Done, QString(), true);
    if (summary) {
        const qsizetype folders = std::count_if(m_written.cbegin(), m_written.cend(), [](const WrittenEntry &w) { return w.folder; });
        // The list of contents is the archive's own, not a file of the family's.
        *summary = {m_request.archivePath, int(m_written.size() - folders - 1), m_bytesWritten, m_omitted};
    }
    return JobOutcome::success();
}

} // namespace

JobOutcome RunBackup(const BackupRequest &request, JobControl &control, BackupSummary *summary)
{
    // A fresh BackupRun for each call, so no state carries over between backups.
    return BackupRun(request, control).run(summary);
}
