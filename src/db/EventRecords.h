#pragma once

#include <QDateTime>

#include <cstdint>
#include <functional>

// One row of the log of verifications and identifications.
struct EventRecord {
    std::int32_t PERID = 0;
    QDateTime DATE; // local time, whole seconds
    std::int32_t SIMILARITY = 0;
    std::int32_t FPID = 0;
};

// Where the time of a new event comes from; the tests fix it.
using EventClock = std::function<QDateTime()>;
