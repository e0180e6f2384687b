#pragma once

#include <QDateTime>

// Every reading of the wall clock goes through a Clock so that reminders,
// time-stamp names and "today" can be driven from tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
};

// The clock the application reads. Tests install their own with setAppClock().
Clock &appClock();
void setAppClock(Clock *clock); // nullptr restores the system clock
