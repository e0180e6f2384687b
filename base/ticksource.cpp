/*
 * Makes real tick sources, each pairing a QTimer for the ticks with a QElapsedTimer for the
 * reading. makeTickSource() asks whichever factory is installed, so a test's factory takes over
 * for every source made after setTickSourceFactory().
 */
#include "base/ticksource.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class QtTickSource final : public TickSource
{
public:
    QtTickSource()
    {
        // Asks Qt for millisecond accuracy instead of its default, looser timing.
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start(int intervalMs) override
    {
        m_elapsed.start();
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    // Before the first start() the elapsed timer is invalid, so the reading is 0.
    qint64 elapsedMs() const override { return m_elapsed.isValid() ? m_elapsed.elapsed() : 0; }

private:
    QTimer m_timer;
    QElapsedTimer m_elapsed;
};

class QtTickSourceFactory final : public TickSourceFactory
{
public:
    std::unique_ptr<TickSource> create() override { return std::make_unique<QtTickSource>(); }
};

QtTickSourceFactory g_realFactory;
TickSourceFactory *g_factory = &g_realFactory;

} // namespace

std::unique_ptr<TickSource> makeTickSource()
{
    return g_factory->create();
}

void setTickSourceFactory(TickSourceFactory *factory)
{
    g_factory = factory ? factory : &g_realFactory;
}
