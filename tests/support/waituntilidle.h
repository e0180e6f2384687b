#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

/// Lets background work finish: serves the event loop (so that answers posted back to
/// this thread arrive) until busy() says false or timeoutMs has passed. Returns whether
/// the work ended in time.
inline bool WaitUntilIdle(const std::function<bool()> &busy, int timeoutMs = 10000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (busy()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
