#include "enroll/FingerprintDialogs.h"

#include "app/AppContext.h"
#include "db/FingerprintDatabase.h"
#include "enroll/ModifyFingerprintDlg.h"
#include "enroll/NewFingerprintDlg.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr const char* kSelectFingerprint = "select PERID, HAND, FINGER from Fingerprints where FPID = ?";

EnrolledFingerprint Result(const CFingerprintDlg& dialog, std::int32_t fpid, bool withSample)
{
    EnrolledFingerprint result;
    result.fingerprint.PERID = dialog.Person();
    result.fingerprint.HAND = dialog.Hand();
    result.fingerprint.FINGER = dialog.Finger();
    result.fingerprint.FPID = fpid;
    result.fingerprint.FPDESC = dialog.Description();
    if (withSample)
        result.sample = dialog.Sample();
    return result;
}

} // namespace

bool ReadFingerprintStart(CFingerprintDatabase& database, std::int32_t fpid, FingerprintStart& start)
{
    QSqlQuery query(database.Connection());
    if (!query.prepare(QString::fromLatin1(kSelectFingerprint)))
        return false;
    query.addBindValue(fpid);
    if (!query.exec() || !query.next())
        return false;
    start.FPID = fpid;
    start.PERID = query.value(0).toInt();
    start.HAND = query.value(1).toInt();
    start.FINGER = query.value(2).toInt();
    return true;
}

std::optional<EnrolledFingerprint> RunNewFingerprint(CAppContext& app, QWidget* owner, std::int32_t perid)
{
    CNewFingerprintDlg dialog(app, perid, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Result(dialog, 0, true);
}

std::optional<EnrolledFingerprint> RunModifyFingerprint(CAppContext& app, QWidget* owner, std::int32_t fpid,
                                                        const QString& fpdesc)
{
    FingerprintStart start;
    start.FPID = fpid;
    ReadFingerprintStart(app.database, fpid, start);
    start.FPDESC = fpdesc;
    CModifyFingerprintDlg dialog(app, start, false, owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Result(dialog, fpid, dialog.ImageChanged());
}
