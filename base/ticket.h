#pragma once

#include <QtGlobal>

#include <atomic>

/// Drops answers to questions nobody asks any more. The owner takes a new ticket each
/// time it asks again (another record, another picture); an answer carries the ticket
/// it was asked under and counts only while that ticket is the current one. Workers
/// may look at the current ticket from any thread, to skip work that is already stale.
class Ticket
{
public:
    using Number = quint64; // next() never hands out 0: owners may keep 0 for "nothing asked"

    /// Starts a new question: every earlier ticket is stale from now on.
    Number next();
    /// Makes every ticket handed out so far stale without asking anything new.
    void dropAll();
    Number current() const { return m_current.load(); }
    bool isCurrent(Number ticket) const { return ticket == m_current.load(); }

private:
    std::atomic<Number> m_current{0};
};
