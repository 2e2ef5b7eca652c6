/*
 * Clock::now asks whichever clock instance() points to: the system clock until setInstance puts
 * another in its place, and again after resetInstance.
 */
#include "app/Clock.h"

QDateTime Clock::now()
{
    return instance()->currentDateTime();
}

QDateTime Clock::currentDateTime() const
{
    return QDateTime::currentDateTime();
}

const Clock& Clock::systemClock()
{
    static const Clock system;
    return system;
}

const Clock*& Clock::instance()
{
    static const Clock* current = &systemClock();
    return current;
}

void Clock::setInstance(const Clock* clock)
{
    instance() = clock;
}

void Clock::resetInstance()
{
    instance() = &systemClock();
}
