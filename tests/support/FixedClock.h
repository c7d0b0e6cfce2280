#pragma once

#include "app/Clock.h"

// A clock that shows the time it was set to, for tests that check the logged event time.
class CFixedClock final : public IClock {
public:
    explicit CFixedClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime Now() const override { return m_now; }
    void Set(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
};
