#pragma once
// A clock fixed at a moment the test chooses. While a MockClock exists it is
// the process's clock; the real one comes back when it goes.
#include "app/Clock.h"

#include <QDateTime>

class MockClock : public Clock {
public:
    explicit MockClock(const QDateTime& moment) : m_moment(moment) { setInstance(this); }
    ~MockClock() override { resetInstance(); }

    void set(const QDateTime& moment) { m_moment = moment; }

protected:
    QDateTime currentDateTime() const override { return m_moment; }

private:
    QDateTime m_moment;
};
