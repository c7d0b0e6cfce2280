#include "views/EventReport.h"

#include "app/LangText.h"
#include "app/TextIds.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <limits>

namespace {

// Positions on the paper, in millimetres.
constexpr double kHeadsTop = 12;
constexpr double kDateLeft = 15;
constexpr double kSimilarityLeft = 65;
constexpr double kPersonLeft = 100;
constexpr double kColumnGap = 2; // between a cut text and the next column
constexpr double kFirstRowTop = 20;
constexpr double kRowStep = 7;
constexpr double kRowsEnd = 250; // a row starts above this
constexpr double kRuleMargin = 4;
constexpr double kUpperRule = 11;
constexpr double kLowerRule = 19;
constexpr double kFooterAboveBottom = 5;
constexpr double kPageNumberFromRight = 40;
constexpr double kPrintedLeft = 4;
constexpr double kRuleWidth = 0.25;
constexpr double kMillimetresPerInch = 25.4;

// Millimetres of the page in the device's pixels, each direction with its own resolution.
class CPageScale {
public:
    explicit CPageScale(const QPaintDevice& device)
        : m_x(device.logicalDpiX() / kMillimetresPerInch), m_y(device.logicalDpiY() / kMillimetresPerInch),
          m_width(device.width() / m_x), m_height(device.height() / m_y)
    {
    }
    double X(double mm) const { return mm * m_x; }
    double Y(double mm) const { return mm * m_y; }
    double WidthMm() const { return m_width; }
    double HeightMm() const { return m_height; }

private:
    double m_x, m_y, m_width, m_height;
};

// Texts are placed by their top edge, as the rows' positions are given.
void TextAt(QPainter& painter, const CPageScale& scale, double leftMm, double topMm, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.drawText(QPointF(scale.X(leftMm), scale.Y(topMm) + metrics.ascent()), text);
}

// A column's text, cut short with an ellipsis where it would reach the next column.
void CellAt(QPainter& painter, const CPageScale& scale, double leftMm, double rightMm, double topMm, const QString& text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    TextAt(painter, scale, leftMm, topMm, metrics.elidedText(text, Qt::ElideRight, scale.X(rightMm - leftMm)));
}

// "NAME SURNAME" within the width: the name gives way first, since the surname is what a
// reader looks a person up by; a surname too long on its own is cut itself.
QString PersonText(const QFontMetricsF& metrics, const QString& name, const QString& surname, qreal width)
{
    const QString whole = name + QLatin1Char(' ') + surname;
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    const QString tail = QLatin1Char(' ') + surname;
    const qreal left = width - metrics.horizontalAdvance(tail);
    if (left <= 0)
        return metrics.elidedText(surname, Qt::ElideRight, width);
    return metrics.elidedText(name, Qt::ElideRight, left) + tail;
}

void RuleAt(QPainter& painter, const CPageScale& scale, double topMm)
{
    painter.drawLine(QPointF(scale.X(kRuleMargin), scale.Y(topMm)),
                     QPointF(scale.X(scale.WidthMm() - kRuleMargin), scale.Y(topMm)));
}

} // namespace

bool PaintEventReportPage(QPainter& painter, const EventReportRows& rows, int page, const QDateTime& printed)
{
    const CPageScale scale(*painter.device());
    const QLocale locale;
    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(scale.Y(kRuleWidth));
    painter.setPen(pen);

    TextAt(painter, scale, kDateLeft, kHeadsTop, LangText(TextId::kDATETIME));
    TextAt(painter, scale, kSimilarityLeft, kHeadsTop, LangText(TextId::kSIMILARITY));
    TextAt(painter, scale, kPersonLeft, kHeadsTop, LangText(TextId::kPERSON));

    // The person column ends where the rules do.
    const double personRight = scale.WidthMm() - kRuleMargin;
    int rowsPerPage = 0;
    for (double top = kFirstRowTop; top < kRowsEnd; top += kRowStep)
        ++rowsPerPage;
    int index = (page - 1) * rowsPerPage;
    double top = kFirstRowTop;
    EventReportRow row;
    bool more = rows(index, row);
    for (; more && top < kRowsEnd; top += kRowStep) {
        CellAt(painter, scale, kDateLeft, kSimilarityLeft - kColumnGap, top, locale.toString(row.date, QLocale::ShortFormat));
        CellAt(painter, scale, kSimilarityLeft, kPersonLeft - kColumnGap, top, QString::number(row.similarity));
        const QFontMetricsF metrics(painter.font(), painter.device());
        TextAt(painter, scale, kPersonLeft, top,
               PersonText(metrics, row.name, row.surname, scale.X(personRight - kPersonLeft)));
        more = rows(++index, row);
    }

    const double footer = scale.HeightMm() - kFooterAboveBottom;
    TextAt(painter, scale, scale.WidthMm() - kPageNumberFromRight, footer,
           LangText(TextId::kPageNumber) + QStringLiteral(" %1.").arg(page));
    TextAt(painter, scale, kPrintedLeft, footer,
           LangText(TextId::kPrinted) + QStringLiteral(" %1.").arg(locale.toString(printed, QLocale::ShortFormat)));
    RuleAt(painter, scale, kUpperRule);
    RuleAt(painter, scale, kLowerRule);
    RuleAt(painter, scale, top);
    painter.restore();
    return more;
}

bool PrintEventReport(QPrinter& printer, const EventReportRows& rows, const QDateTime& printed)
{
    // Positions are measured from the paper's corner, not from the printable area's.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The pages the print dialog's range names (all when it names none), up to the last page.
    const int first = std::max(1, printer.fromPage());
    const int last = printer.toPage() > 0 ? printer.toPage() : std::numeric_limits<int>::max();
    for (int page = first; PaintEventReportPage(painter, rows, page, printed) && page < last; ++page)
        printer.newPage();
    return painter.end();
}
