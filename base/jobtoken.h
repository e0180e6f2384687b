#pragma once

#include <atomic>
#include <functional>

/// Shared between a piece of background work and whoever shows it: the work reports
/// its progress through it and asks it, between steps, whether it should stop.
/// cancel() may be called from any thread; onProgress runs on the work's thread.
template <typename Progress>
class JobToken
{
public:
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

    std::function<void(const Progress &)> onProgress;

    void report(const Progress &progress) const
    {
        if (onProgress)
            onProgress(progress);
    }

private:
    std::atomic<bool> m_cancelled{false};
};
