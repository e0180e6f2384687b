#pragma once

#include "base/jobtoken.h"

#include <QString>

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
    int secondsRemaining = -1; // an estimate, when the job has one
};

/// The backup's and the restore's cancel-and-progress token: the job reports progress
/// through it at most every few milliseconds and at each phase, and asks it between
/// blocks whether the user has cancelled.
using JobControl = JobToken<JobProgress>;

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
