#pragma once

#include <QtGlobal>

#include <functional>
#include <memory>

// A repeating timer with a reading of the time since it started. Animations and the
// holds between slides take theirs from makeTickSource(), so that tests can install a
// timeline of their own and drive them without waiting.
class TickSource
{
public:
    using Handler = std::function<void()>;
    virtual ~TickSource() = default;

    /// (Re)starts: the first tick comes intervalMs from now, then every intervalMs;
    /// elapsedMs() counts from now.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    /// Milliseconds since the last start().
    virtual qint64 elapsedMs() const = 0;

    /// What runs on every tick; a one-shot user stops the source in it.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

protected:
    void tick()
    {
        // The handler may replace itself or destroy this source's owner's state.
        const Handler handler = m_handler;
        if (handler)
            handler();
    }

private:
    Handler m_handler;
};

class TickSourceFactory
{
public:
    virtual ~TickSourceFactory() = default;
    virtual std::unique_ptr<TickSource> create() = 0;
};

/// A new tick source: real timers unless a test installed its factory.
std::unique_ptr<TickSource> makeTickSource();
void setTickSourceFactory(TickSourceFactory *factory); // nullptr restores real timers
