/*
 * Keeps a replaceable global clock; setAppClock(nullptr) restores the system clock's current local
 * time.
 */
#include "base/clock.h"

namespace {
SystemClock g_systemClock;
Clock *g_clock = &g_systemClock;
} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

Clock &appClock()
{
    return *g_clock;
}

void setAppClock(Clock *clock)
{
    g_clock = clock ? clock : &g_systemClock;
}
