#pragma once

#include <QDateTime>

// Where the time of a logged event comes from: the machine's local clock in the programs, a
// fixed one in the tests. The workflows take it from their caller so that no one of them reads
// the time on its own.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() const = 0;
};

// The machine's local time.
class CLocalClock final : public IClock {
public:
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};
