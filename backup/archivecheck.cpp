/*
 * Verifies a backup archive while it is still being written. start runs a thread that reads the
 * growing file through ArchiveReader, fed by m_feed, and compares each entry in order against what
 * the writer reported through expect: path, folder or file, encryption, size and SHA-256.
 * writerDone closes the list, and the reader thread waits on m_changed until an expected entry or
 * that closure arrives. waitFor polls for the result; outcome joins the thread and returns it.
 */
#include "backup/archivecheck.h"

#include "backup/archivereader.h"
#include "backup/contenthash.h"
#include "backup/datascope.h"

#include <QByteArray>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

namespace {
// 1 MiB read and hash block.
constexpr qint64 kBlock = 1 << 20;

JobOutcome damaged(const QByteArray &path)
{
    return JobOutcome::failure(QStringLiteral("备份文件校验失败：%1 与原文件不一致").arg(DataScope::shownPath(path)));
}
} // namespace

ArchiveCheck::ArchiveCheck(const QString &password, JobControl &control)
    : m_password(password)
    , m_control(control)
{}

// Aborting the feed and closing the list wakes a thread blocked in a read or in expectedAt, so the
// join cannot hang; a std::thread still joinable when destroyed would call std::terminate.
ArchiveCheck::~ArchiveCheck()
{
    if (m_thread.joinable()) {
        m_feed.abort();
        writerDone(false);
        m_thread.join();
    }
}

void ArchiveCheck::start(int fd)
{
    // The thread captures this, so the object must outlive it; the destructor and outcome join it.
    m_thread = std::thread([this, fd] { run(fd); });
}

void ArchiveCheck::expect(const WrittenEntry &entry)
{
    {
        std::lock_guard lock(m_mutex);
        m_expected.append(entry);
    }
    m_changed.notify_all();
}

void ArchiveCheck::writerDone(bool ok)
{
    {
        std::lock_guard lock(m_mutex);
        m_writerDone = true;
    }
    // finish lets the reader reach the archive's end; abort makes a pending read fail.
    if (ok)
        m_feed.finish();
    else
        m_feed.abort();
    m_changed.notify_all();
}

bool ArchiveCheck::expectedAt(int index, WrittenEntry *entry)
{
    std::unique_lock lock(m_mutex);
    // Blocks until entry index has been reported or the writer is done; false means the writer
    // finished with fewer entries.
    m_changed.wait(lock, [&] { return m_writerDone || m_expected.size() > index; });
    if (m_expected.size() <= index)
        return false;
    *entry = m_expected.at(index);
    return true;
}

void ArchiveCheck::run(int fd)
{
    const JobOutcome result = checkAll(fd);
    {
        std::lock_guard lock(m_mutex);
        m_outcome = result;
        m_finished = true;
    }
    if (!result.ok())
        m_failed.store(true);
    m_changed.notify_all();
}

JobOutcome ArchiveCheck::checkAll(int fd)
{
    ArchiveReader reader(m_password);
    if (!reader.openGrowing(fd, m_feed))
        return JobOutcome::failure(QStringLiteral("备份文件校验失败：%1").arg(reader.errorString()));
    // While one block is decrypted here, the one before it is hashed on another core.
    QByteArray blocks[2] = {QByteArray(kBlock, Qt::Uninitialized), QByteArray(kBlock, Qt::Uninitialized)};
    ContentHash hash;
    QFuture<void> hashing;
    // Ensures no hash job still touches blocks or hash when the function returns, including
    // through the early returns.
    const auto waitForHashing = qScopeGuard([&hashing] { hashing.waitForFinished(); });
    int index = 0;
    for (;; ++index) {
        if (!reader.next()) {
            if (reader.atEnd())
                break;
            if (m_control.cancelled())
                return JobOutcome::cancelledByUser();
            return JobOutcome::failure(QStringLiteral("备份文件校验失败：%1").arg(reader.errorString()));
        }
        const bool isFolder = reader.kind() == ArchiveReader::Kind::Folder;
        qint64 size = 0;
        // turn alternates between the two buffers, so the block being filled is never the one the
        // pending hash job reads; folders skip reading.
        for (int turn = 0; !isFolder; turn ^= 1) {
            char *block = blocks[turn].data();
            const qint64 n = reader.read(block, kBlock);
            if (n < 0) {
                if (m_control.cancelled())
                    return JobOutcome::cancelledByUser();
                return JobOutcome::failure(QStringLiteral("备份文件校验失败：%1").arg(reader.errorString()));
            }
            // hash.add calls must not overlap and must run in order, and the hash must be complete
            // before finish on the entry's end (n == 0).
            hashing.waitForFinished();
            if (n == 0)
                break;
            hashing = QtConcurrent::run([&hash, block, n] { hash.add(block, n); });
            size += n;
            m_bytesChecked.fetch_add(n);
        }
        WrittenEntry expected;
        if (!expectedAt(index, &expected))
            return JobOutcome::failure(QStringLiteral("备份文件校验失败：有多余的内容"));
        // File entries must come back encrypted; the paths are compared as raw bytes.
        if (reader.rawPath() != expected.path || isFolder != expected.folder || (!isFolder && !reader.encrypted()))
            return damaged(expected.path);
        if (!isFolder && (size != expected.size || hash.finish() != expected.sha256))
            return damaged(expected.path);
    }
    // Every entry the writer put in must have come back.
    WrittenEntry missing;
    // The reader reached the end, yet the writer reported an entry at this index: it is missing
    // from the archive.
    if (expectedAt(index, &missing))
        return JobOutcome::failure(QStringLiteral("备份文件校验失败：缺少 %1").arg(DataScope::shownPath(missing.path)));
    return JobOutcome::success();
}

bool ArchiveCheck::waitFor(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    // True once the check has finished; false when the time runs out first.
    return m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_finished; });
}

JobOutcome ArchiveCheck::outcome()
{
    // Blocks until the check thread ends, so the outcome read below is final.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_outcome;
}
