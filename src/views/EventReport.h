#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

class QPainter;
class QPrinter;

// One printed line of the events report.
struct EventReportRow {
    QDateTime date;
    std::int32_t similarity = 0;
    QString name;
    QString surname;
};

// The rows to print by their index from the first; false past the last row.
using EventReportRows = std::function<bool(int index, EventReportRow& row)>;

// Paints page `page` (from 1) of the report onto the painter's device, whose origin is the
// paper's corner: column heads, the page's rows, the three rules and the footer with the page
// number and `printed` (in the user's locale). True when rows remain for a further page.
bool PaintEventReportPage(QPainter& painter, const EventReportRows& rows, int page, const QDateTime& printed);

// The report's pages on the printer: every page, or those of the printer's page range; false
// when the printer cannot be painted on (no such printer, a file that cannot be written).
bool PrintEventReport(QPrinter& printer, const EventReportRows& rows, const QDateTime& printed);
