#pragma once

class QThreadPool;

/// The pool that runs long one-shot jobs (a copy of videos, a backup, a restore check).
/// Apart from Qt's global pool, so that a job of minutes never holds a thread that
/// short work is waiting for; it grows when two long jobs run at once.
QThreadPool *LongJobPool();
