#pragma once

#include "base/ticksource.h"

#include <algorithm>
#include <memory>
#include <vector>

// One made-up time line for every tick source created while it lives: advance(ms)
// moves time on and fires each due tick in time order, so animations and holds run
// in a test without waiting.
class FakeTimeline final : public TickSourceFactory
{
    struct State;

    class Source final : public TickSource
    {
    public:
        explicit Source(std::shared_ptr<State> state)
            : m_state(std::move(state))
        {
            m_state->sources.push_back(this);
        }
        ~Source() override { std::erase(m_state->sources, this); }

        void start(int intervalMs) override
        {
            m_interval = std::max(1, intervalMs);
            m_started = m_state->now;
            m_due = m_started + m_interval;
            m_order = ++m_state->starts;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        qint64 elapsedMs() const override { return m_state->now - m_started; }

        void fire()
        {
            m_due += m_interval;
            tick();
        }

        std::shared_ptr<State> m_state;
        qint64 m_interval = 1;
        qint64 m_started = 0;
        qint64 m_due = 0;
        quint64 m_order = 0;
        bool m_active = false;
    };

    struct State
    {
        qint64 now = 0;
        quint64 starts = 0;
        std::vector<Source *> sources;
    };

public:
    FakeTimeline() { setTickSourceFactory(this); }
    ~FakeTimeline() override { setTickSourceFactory(nullptr); }

    std::unique_ptr<TickSource> create() override { return std::make_unique<Source>(m_state); }

    qint64 now() const { return m_state->now; }

    /// Moves time on by ms, firing every tick that falls due on the way.
    void advance(qint64 ms)
    {
        const qint64 end = m_state->now + ms;
        while (Source *next = nextDue(end)) {
            m_state->now = next->m_due;
            next->fire();
        }
        m_state->now = end;
    }

private:
    Source *nextDue(qint64 end) const
    {
        Source *best = nullptr;
        for (Source *s : m_state->sources) {
            if (!s->m_active || s->m_due > end)
                continue;
            if (!best || s->m_due < best->m_due || (s->m_due == best->m_due && s->m_order < best->m_order))
                best = s;
        }
        return best;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
