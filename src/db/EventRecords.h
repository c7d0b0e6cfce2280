#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

// One row of the log of verifications and identifications.
struct EventRecord {
    std::int32_t PERID = 0;
    QDateTime DATE; // local time, whole seconds
    std::int32_t SIMILARITY = 0;
    std::int32_t FPID = 0;
};

// How an event's time is written: both engines take this text as a date and time; SQLite keeps
// it as it is, which sorts and compares in time order.
inline constexpr const char* kEventDateFormat = "yyyy-MM-dd HH:mm:ss";

// Where the time of a new event comes from; the tests fix it.
using EventClock = std::function<QDateTime()>;

// A clock's time as an event keeps it: to whole seconds.
QDateTime EventTimeOf(const QDateTime& now);

// One event as the event viewer lists it: joined with its person and its fingerprint.
struct EventRow {
    std::int32_t PERID = 0;
    QDateTime DATE;
    QString NAME;
    QString SURNAME;
    std::int32_t SIMILARITY = 0;
    std::int32_t FPID = 0;
    QString FPDESC;
};
using EventRowSink = std::function<int(const EventRow& row)>;

// The rows of the event viewer and of EnumerateEvents, in this column order.
inline constexpr const char* kSelectEvents =
    "select Events.PERID,Events.[DATE],Persons.NAME,Persons.SURNAME,Events.SIMILARITY,Fingerprints.FPID,"
    "Fingerprints.FPDESC from Events,Persons,Fingerprints where Persons.PERID = Events.PERID and "
    "Events.FPID = Fingerprints.FPID order by Events.[DATE]";
