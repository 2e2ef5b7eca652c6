#pragma once
// The local time as the program sees it. One clock serves the whole
// process; a test puts a subclass in its place (tests/support/MockClock.h).
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    static QDateTime now();

protected:
    Clock() = default;
    virtual QDateTime currentDateTime() const;

    // Puts clock in the place of the process's clock until resetInstance;
    // the caller keeps ownership.
    static void setInstance(const Clock* clock);
    static void resetInstance();

private:
    static const Clock& systemClock();
    static const Clock*& instance();
};
