#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <optional>

// What the event viewer narrows its rows to. Each part is optional; none lists every event.
struct EventFilter {
    std::optional<std::int32_t> perid; // -1 (no person chosen) matches no event
    std::optional<QDate> from;         // from the start of that day
    std::optional<QDate> to;           // up to the end of that day
};

// The event viewer's query under a filter, with the values to bind in order. Dates are bound
// as kEventDateFormat texts of local midnights, never written into the text, so every locale
// selects the same days; the to-day ends before the midnight that starts the next day.
struct EventQuery {
    QString text;
    QVariantList values;
};
EventQuery EventRowsQuery(const EventFilter& filter);
