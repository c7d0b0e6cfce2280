#include "db/IdentificationReport.h"

#include "app/LangText.h"
#include "app/TextIds.h"
#include "match/ImportedTemplates.h"

namespace {

constexpr int kAnnouncedNameLength = 20;

} // namespace

QString IdentificationReportLine(const MatchList& list, std::int32_t i, std::int32_t threshold)
{
    const auto at = static_cast<std::size_t>(i);
    const std::int32_t heldAgainst = list.imported[at] ? ImportedMatchingThreshold(threshold) : threshold;
    return list.SURNAME[at] + QLatin1Char(' ') + list.NAME[at] +
           QString::asprintf(" (PERID = %d) ", static_cast<int>(list.PERID[at])) +
           LangText(TextId::kFingerprint5164) + QLatin1Char(' ') + list.FPDESC[at] +
           QString::asprintf("(FPID = %d), ", static_cast<int>(list.FPID[at])) +
           LangText(TextId::kSIMILARITY) +
           QString::asprintf(" = %d/%d ", static_cast<int>(list.similarity[at]), heldAgainst);
}

QString IdentificationReport(const MatchList& list, std::int32_t threshold)
{
    QString report;
    for (std::int32_t i = 0; i < list.count; ++i)
        report += IdentificationReportLine(list, i, threshold) + QLatin1Char('\n');
    return report;
}

QString PersonFoundText(const MatchList& list)
{
    const auto best = static_cast<std::size_t>(list.best);
    const QString person = list.SURNAME[best] + QLatin1Char(' ') + list.NAME[best];
    return LangText(TextId::kPersonFound) + QLatin1Char('\n') + person.left(kAnnouncedNameLength);
}
