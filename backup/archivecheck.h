#pragma once

#include "backup/growingfile.h"
#include "backup/jobcontrol.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

/// One archive entry as it was written: what reading the archive back must find.
struct WrittenEntry
{
    QByteArray path; // the entry path's bytes
    bool folder = false;
    qint64 size = 0;
    QString sha256;
};

/// Reads a backup archive back, on a thread of its own, while it is being written:
/// every entry must come back decrypted, in order, with the path, size and SHA-256 of
/// what went in. The reading runs beside the writing, so checking costs the other core
/// instead of a second pass over the whole archive.
class ArchiveCheck
{
public:
    ArchiveCheck(const QString &password, JobControl &control);
    ~ArchiveCheck();
    ArchiveCheck(const ArchiveCheck &) = delete;
    ArchiveCheck &operator=(const ArchiveCheck &) = delete;

    /// What the writer tells about the file it writes into fd.
    GrowingFile &feed() { return m_feed; }
    /// Starts reading fd from its start.
    void start(int fd);
    /// Writer's side: entry was handed to the archive whole.
    void expect(const WrittenEntry &entry);
    /// Writer's side: the archive is complete (ok) or the writing gave up.
    void writerDone(bool ok);

    /// True once the reading back has found a fault; the writer may stop early.
    bool failed() const { return m_failed.load(); }
    qint64 bytesChecked() const { return m_bytesChecked.load(); }
    /// Waits up to milliseconds for the reading to end; true when it has.
    bool waitFor(int milliseconds);
    /// The outcome, once the reading has ended (waits for it).
    JobOutcome outcome();

private:
    void run(int fd);
    JobOutcome checkAll(int fd);
    bool expectedAt(int index, WrittenEntry *entry);

    QString m_password;
    JobControl &m_control;
    GrowingFile m_feed;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<WrittenEntry> m_expected;
    bool m_writerDone = false;
    bool m_finished = false;
    JobOutcome m_outcome;

    std::atomic<bool> m_failed{false};
    std::atomic<qint64> m_bytesChecked{0};
};
