#pragma once

#include <QDateTime>

// Where event dates come from: local time in the program, a fixed time in tests.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
};

class CLocalClock final : public IClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
