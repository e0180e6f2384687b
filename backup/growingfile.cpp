/*
 * Shares a written length and end-or-abort flags between one writer and one reader under a single
 * mutex; each change wakes every waiter.
 */
#include "backup/growingfile.h"

void GrowingFile::publish(qint64 length)
{
    {
        std::lock_guard lock(m_mutex);
        m_length = length;
    }
    m_changed.notify_all();
}

void GrowingFile::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_changed.notify_all();
}

void GrowingFile::abort()
{
    {
        std::lock_guard lock(m_mutex);
        m_aborted = true;
    }
    m_changed.notify_all();
}

qint64 GrowingFile::waitBeyond(qint64 offset)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_aborted || m_finished || m_length > offset; });
    if (m_aborted)
        return -1;
    // std::max returns offset when the file finished without passing it: offset 100 with a final
    // length of 80 gives 100.
    return std::max(m_length, offset);
}
