// The events log of the fingerprint database.

#include "db/FingerprintDatabase.h"

#include "db/IdentifierCriteria.h"
#include "db/RowListing.h"
#include "db/StoredText.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr const char* kInsertEvent = "insert into Events (PERID, [DATE], SIMILARITY, FPID) values (?, ?, ?, ?)";
// Incomplete until DeleteEvents appends its criteria, which must not be empty.
constexpr const char* kDeleteEvents = "delete from Events where ";
// PostgreSQL gives the timestamp, SQLite the text it keeps.
QDateTime ReadEventTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // Text in another format gives an invalid QDateTime, not an error.
    return QDateTime::fromString(value.toString(), QString::fromLatin1(kEventDateFormat));
}

} // namespace

QDateTime EventTimeOf(const QDateTime& now)
{
    QDateTime whole = now;
    const QTime time = now.time();
    // Milliseconds are cut, not rounded: 10:15:30.900 becomes 10:15:30. Changing a copy keeps the
    // time zone of the clock's value.
    whole.setTime(QTime(time.hour(), time.minute(), time.second()));
    return whole;
}

QDateTime CFingerprintDatabase::EventTime() const
{
    return EventTimeOf(m_eventClock ? m_eventClock() : QDateTime::currentDateTime());
}

int CFingerprintDatabase::AddEvent(const EventRecord& event)
{
    QSqlQuery query;
    // The open flag is tested first because CloseDatabase only clears it and leaves the connection
    // in place.
    if (!m_open || !Prepare(query, QString::fromLatin1(kInsertEvent)))
        return kRecordFailed;
    query.addBindValue(event.PERID);
    // Bound as text in the same format as the filter's bounds, so that SQLite compares the two in
    // time order.
    query.addBindValue(event.DATE.toString(QString::fromLatin1(kEventDateFormat)));
    query.addBindValue(event.SIMILARITY);
    query.addBindValue(event.FPID);
    return query.exec() ? 0 : kRecordFailed;
}

int CFingerprintDatabase::DeleteEvents(std::int32_t perid, std::int32_t fpid)
{
    QString criteria;
    // The fingerprint wins: with perid 7 and fpid 12 the events of fingerprint 12 go, and perid is
    // ignored.
    if (fpid != 0)
        criteria = FpidCriteria(fpid);
    else if (perid != 0)
        criteria = PeridCriteria(perid);
    QSqlQuery query;
    if (!m_open || criteria.isEmpty() || !Prepare(query, QString::fromLatin1(kDeleteEvents) + criteria))
        return kRecordFailed;
    // Criteria that match no event still succeed.
    return query.exec() ? 0 : kRecordFailed;
}

int CFingerprintDatabase::EnumerateEvents(const EventRowSink& sink)
{
    QSqlQuery query;
    if (!m_open || !Prepare(query, QString::fromLatin1(kSelectEvents)) || !query.exec())
        return kRecordFailed;
    return ForEachRow(query, [&](const QSqlQuery& row) {
        // The indexes follow the column order of kSelectEvents, so both must change together.
        return sink(EventRow{ReadNumber(row.value(0)), ReadEventTime(row.value(1)), ReadText(row.value(2)),
                             ReadText(row.value(3)), ReadNumber(row.value(4)), ReadNumber(row.value(5)),
                             ReadText(row.value(6))});
    });
}
