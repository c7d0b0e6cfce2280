#include "db/IdentifierCriteria.h"

QString PeridCriteria(std::int32_t perid) { return QString::asprintf("PERID = %d", perid); }

QString FpidCriteria(std::int32_t fpid) { return QString::asprintf("FPID = %d", fpid); }

QString IdentifierCriteria(const FingerprintRecord& criteria)
{
    QString text;
    if (criteria.PERID != 0)
        text = PeridCriteria(criteria.PERID);
    if (criteria.FPID != 0)
        text += (text.isEmpty() ? QString() : QStringLiteral(" and ")) + FpidCriteria(criteria.FPID);
    return text;
}
