#pragma once

#include "base/clock.h"

// A clock that reads whatever the test sets, and installs itself while it lives.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 12, 16), QTime(9, 30, 0)))
        : m_now(std::move(start))
    {
        setAppClock(this);
    }
    ~FakeClock() override { setAppClock(nullptr); }

    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void advanceSeconds(qint64 seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};
