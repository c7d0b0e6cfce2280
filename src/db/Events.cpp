// The events log of the fingerprint database.

#include "db/FingerprintDatabase.h"

#include "db/StoredText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr const char* kInsertEvent = "insert into Events (PERID, [DATE], SIMILARITY, FPID) values (?, ?, ?, ?)";
constexpr const char* kDeleteEvents = "delete from Events where ";
constexpr const char* kSelectEvents =
    "select Events.PERID,Events.[DATE],Persons.NAME,Persons.SURNAME,Events.SIMILARITY,Fingerprints.FPID,"
    "Fingerprints.FPDESC from Events,Persons,Fingerprints where Persons.PERID = Events.PERID and "
    "Events.FPID = Fingerprints.FPID order by Events.[DATE]";
// Both engines take this text as a date and time; SQLite keeps it as it is, which sorts and
// compares in time order.
constexpr const char* kEventDateFormat = "yyyy-MM-dd HH:mm:ss";

// PostgreSQL gives the timestamp, SQLite the text it keeps.
QDateTime ReadEventTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    return QDateTime::fromString(value.toString(), QString::fromLatin1(kEventDateFormat));
}

} // namespace

QDateTime CFingerprintDatabase::EventTime() const
{
    QDateTime now = m_eventClock ? m_eventClock() : QDateTime::currentDateTime();
    const QTime time = now.time();
    now.setTime(QTime(time.hour(), time.minute(), time.second()));
    return now;
}

int CFingerprintDatabase::AddEvent(const EventRecord& event)
{
    QSqlQuery query;
    if (!m_open || !Prepare(query, QString::fromLatin1(kInsertEvent)))
        return kRecordFailed;
    query.addBindValue(event.PERID);
    query.addBindValue(event.DATE.toString(QString::fromLatin1(kEventDateFormat)));
    query.addBindValue(event.SIMILARITY);
    query.addBindValue(event.FPID);
    return query.exec() ? 0 : kRecordFailed;
}

int CFingerprintDatabase::DeleteEvents(std::int32_t perid, std::int32_t fpid)
{
    QString criteria;
    if (fpid != 0)
        criteria = QString::asprintf("FPID = %d", fpid);
    else if (perid != 0)
        criteria = QString::asprintf("PERID = %d", perid);
    QSqlQuery query;
    if (!m_open || criteria.isEmpty() || !Prepare(query, QString::fromLatin1(kDeleteEvents) + criteria))
        return kRecordFailed;
    return query.exec() ? 0 : kRecordFailed;
}

int CFingerprintDatabase::EnumerateEvents(const EventRowSink& sink)
{
    QSqlQuery query;
    if (!m_open || !Prepare(query, QString::fromLatin1(kSelectEvents)) || !query.exec())
        return kRecordFailed;
    while (query.next()) {
        EventRow row;
        row.PERID = ReadNumber(query.value(0));
        row.DATE = ReadEventTime(query.value(1));
        row.NAME = ReadText(query.value(2));
        row.SURNAME = ReadText(query.value(3));
        row.SIMILARITY = ReadNumber(query.value(4));
        row.FPID = ReadNumber(query.value(5));
        row.FPDESC = ReadText(query.value(6));
        if (sink(row) < 0)
            return kRecordFailed;
    }
    return query.lastError().isValid() ? kRecordFailed : 0;
}
