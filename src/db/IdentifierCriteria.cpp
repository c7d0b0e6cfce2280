#include "db/IdentifierCriteria.h"

QString IdentifierCriteria(const FingerprintRecord& criteria)
{
    QString text;
    if (criteria.PERID != 0)
        text = QString::asprintf("PERID = %d", criteria.PERID);
    if (criteria.FPID != 0)
        text += text.isEmpty() ? QString::asprintf("FPID = %d", criteria.FPID)
                               : QString::asprintf(" and FPID = %d", criteria.FPID);
    return text;
}
