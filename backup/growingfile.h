#pragma once

// Not on Qt Concurrent like the rest of the background work: the archive's read-back
// (ArchiveCheck) keeps a thread of its own blocked on this file for the whole backup,
// reading as the writer publishes bytes; a pool thread held that long would starve
// the pool's short jobs.

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

/// A file that one thread is writing while another reads it. The writer publishes how
/// many bytes are in the file; the reader waits until the bytes it wants are there, the
/// file is complete, or the writer gave up.
class GrowingFile
{
public:
    /// The file now holds length bytes (writer's side).
    void publish(qint64 length);
    /// The file is complete (writer's side).
    void finish();
    /// The writer gave up, or the reader should stop: waits end at once.
    void abort();

    /// Waits until the file holds more than offset bytes and returns how many it holds;
    /// returns offset when the file is complete and holds no more, and -1 once aborted.
    qint64 waitBeyond(qint64 offset);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_length = 0;
    bool m_finished = false;
    bool m_aborted = false;
};
