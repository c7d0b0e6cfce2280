/*
 * Turns a filter into the event viewer's statement, starting from kSelectEvents and adding one
 * condition with one bound value for each part that is set.
 */
#include "db/EventFilter.h"

#include "db/EventRecords.h"

#include <QDateTime>
#include <QStringList>

namespace {

QString StartOfDay(const QDate& day)
{
    return QDateTime(day, QTime(0, 0)).toString(QString::fromLatin1(kEventDateFormat));
}

} // namespace

EventQuery EventRowsQuery(const EventFilter& filter)
{
    EventQuery query;
    QStringList conditions;
    if (filter.perid) {
        conditions << QStringLiteral("Events.PERID = ?");
        // Placeholders are positional, so each condition and its value are appended together.
        query.values << *filter.perid;
    }
    if (filter.from) {
        conditions << QStringLiteral("Events.[DATE] >= ?");
        query.values << StartOfDay(*filter.from);
    }
    if (filter.to) {
        // A to-day of the 31st binds midnight of the 1st, so an event at 23:59:59 still matches.
        conditions << QStringLiteral("Events.[DATE] < ?");
        query.values << StartOfDay(filter.to->addDays(1));
    }
    // The conditions join those of the listing, before its ordering.
    const QString all = QString::fromLatin1(kSelectEvents);
    const qsizetype order = all.lastIndexOf(QLatin1String(" order by "));
    query.text = all;
    if (!conditions.isEmpty())
        query.text.insert(order, QStringLiteral(" and ") + conditions.join(QStringLiteral(" and ")));
    return query;
}
