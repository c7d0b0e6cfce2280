// The events log of the fingerprint database.

#include "db/FingerprintDatabase.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr const char* kInsertEvent = "insert into Events (PERID, [DATE], SIMILARITY, FPID) values (?, ?, ?, ?)";
constexpr const char* kDeleteEvents = "delete from Events where ";
// Both engines take this text as a date and time; SQLite keeps it as it is, which sorts and
// compares in time order.
constexpr const char* kEventDateFormat = "yyyy-MM-dd HH:mm:ss";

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
