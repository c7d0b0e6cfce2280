#include "enroll/QualityTexts.h"

#include "app/LangText.h"
#include "app/TextIds.h"

QString QualityMessage(std::int32_t similarity, std::int32_t enrollmentThreshold)
{
    const bool good = similarity > enrollmentThreshold;
    return LangText(good ? TextId::kFingerprintImageQualityIsGood : TextId::kFingerprintImageQualityIsBad) +
           QLatin1Char('\n') + LangText(TextId::kSimilarityResultIs) +
           QString::asprintf(" %d.", static_cast<int>(similarity));
}

QString DuplicatesText(const MatchList& list, std::int32_t matchingThreshold)
{
    QString text;
    for (std::int32_t i = 0; i < list.count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        text += list.SURNAME[at] + QLatin1Char(' ') + list.NAME[at] +
                QString::asprintf(" (PERID = %d) ", static_cast<int>(list.PERID[at])) +
                QStringLiteral("fingerprint: ") + list.FPDESC[at] +
                QString::asprintf("(FPID = %d), ", static_cast<int>(list.FPID[at])) +
                LangText(TextId::kSIMILARITY) +
                QString::asprintf(" = %d/%d \n", static_cast<int>(list.similarity[at]), matchingThreshold);
    }
    return text;
}
