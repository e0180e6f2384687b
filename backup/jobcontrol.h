#pragma once

#include <QString>

#include <atomic>
#include <functional>

/// Where a long backup or restore stands, for a progress display.
struct JobProgress
{
    enum class Phase { Preparing, Database, Writing, Verifying, Checking, Extracting, Done };
    Phase phase = Phase::Preparing;
    QString currentFile; // relative to the program folder
    int filesDone = 0;
    int filesTotal = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

/// Shared between a job and whoever shows it: the job reports progress through it and
/// asks it, between blocks, whether the user has cancelled. Jobs run on a thread of
/// their own; cancel() may be called from any thread.
class JobControl
{
public:
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

    /// Called on the job's thread, at most every few milliseconds and at each phase.
    std::function<void(const JobProgress &)> onProgress;

    void report(const JobProgress &progress) const
    {
        if (onProgress)
            onProgress(progress);
    }

private:
    std::atomic<bool> m_cancelled{false};
};

/// How a job ended. A cancelled job is not a failure the user must be told about.
struct JobOutcome
{
    enum class Status { Succeeded, Cancelled, Failed };
    Status status = Status::Failed;
    QString error; // readable, for the user, when Failed

    bool ok() const { return status == Status::Succeeded; }
    static JobOutcome success() { return {Status::Succeeded, {}}; }
    static JobOutcome cancelledByUser() { return {Status::Cancelled, {}}; }
    static JobOutcome failure(const QString &text) { return {Status::Failed, text}; }
};
