// The fingerprint operations of the fingerprint database: a fingerprint row and its template
// are added, replaced and deleted together.

#include "db/FingerprintDatabase.h"

#include "db/DatabaseTransaction.h"
#include "db/IdentifierCriteria.h"
#include "db/StoredText.h"
#include "match/FingerSample.h"

#include <QSqlQuery>
#include <QVariant>

#include <vector>

namespace {

constexpr const char* kInsertFingerprint =
    "insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (?, ?, ?, ?) returning FPID";
constexpr const char* kSelectFingerprint = "select FPID from Fingerprints where ";
constexpr const char* kSelectFingerprintsOrder = " order by FPID";
constexpr const char* kDeleteFingerprint = "delete from Fingerprints where ";
constexpr const char* kUpdateFingerprintDesc = "update Fingerprints set FPDESC = ?";
constexpr const char* kUpdateFingerprintOwner = ", PERID = ?";
constexpr const char* kUpdateFingerprintCodes = ", HAND = ?, FINGER = ? where ";
// A fingerprint names a hand and a finger of the code tables, and a person that exists.
constexpr const char* kKnownCodes =
    "select HANDS.HAND from HANDS, FINGERS where HANDS.HAND = %d and FINGERS.FINGER = %d";
constexpr const char* kKnownOwner = "select PERID from Persons where PERID = %d";

} // namespace

bool CFingerprintDatabase::FingerprintFieldsExist(const FingerprintRecord& fingerprint)
{
    // Inside the caller's transaction: on SQLite it holds the write lock, so what is checked
    // here still holds when the row is written; on PostgreSQL the foreign key to Persons
    // catches an owner deleted in between.
    return RowExists(QString::asprintf(kKnownCodes, fingerprint.HAND, fingerprint.FINGER)) &&
           (fingerprint.PERID == 0 || RowExists(QString::asprintf(kKnownOwner, fingerprint.PERID)));
}

int CFingerprintDatabase::AddFingerprint(FingerprintRecord& fingerprint, const CFingerSample& sample)
{
    if (!m_open)
        return kRecordFailed;
    // Declared first so that its statement is freed after the rollback, not inside the aborted
    // transaction, which PostgreSQL refuses.
    QSqlQuery query;
    // The row and its template commit together: a fingerprint never stays without its template.
    CDatabaseTransaction transaction(Connection(), m_engine);
    if (!transaction.Begun() || fingerprint.PERID == 0 || !FingerprintFieldsExist(fingerprint) ||
        !Prepare(query, QString::fromLatin1(kInsertFingerprint)))
        return kRecordFailed;
    query.addBindValue(fingerprint.PERID);
    query.addBindValue(StoredText(fingerprint.FPDESC, kFingerprintDescWidth));
    query.addBindValue(fingerprint.HAND);
    query.addBindValue(fingerprint.FINGER);
    if (!query.exec() || !query.next())
        return kRecordFailed;
    const std::int32_t fpid = ReadNumber(query.value(0));
    query.finish();
    if (!sample.Store(this, fpid) || !transaction.Commit())
        return kRecordFailed;
    fingerprint.FPID = fpid;
    MarkChanged(kFingerprintsChanged | kTemplatesChanged);
    return 0;
}

int CFingerprintDatabase::UpdateFingerprint(const FingerprintRecord& fingerprint, const CFingerSample* sample)
{
    const QString criteria = FpidCriteria(fingerprint.FPID);
    if (!m_open)
        return kRecordFailed;
    QSqlQuery query;
    {
        CDatabaseTransaction transaction(Connection(), m_engine);
        if (!transaction.Begun() || !RowExists(QString::fromLatin1(kSelectFingerprint) + criteria) ||
            !FingerprintFieldsExist(fingerprint) || !UpdateFingerprintRow(query, fingerprint, criteria) ||
            !transaction.Commit())
            return kRecordFailed;
    }
    MarkChanged(kFingerprintsChanged);
    if (sample == nullptr)
        return 0;

    // The old template goes only when the new one is in: a sample that cannot be stored keeps it.
    CDatabaseTransaction transaction(Connection(), m_engine);
    if (!transaction.Begun() || DeleteTemplates(fingerprint.FPID) < 0 ||
        !sample->Store(this, fingerprint.FPID) || !transaction.Commit())
        return kRecordFailed;
    MarkChanged(kTemplatesChanged);
    return 0;
}

bool CFingerprintDatabase::UpdateFingerprintRow(QSqlQuery& query, const FingerprintRecord& fingerprint,
                                                const QString& criteria)
{
    const bool newOwner = fingerprint.PERID != 0;
    QString statement = QString::fromLatin1(kUpdateFingerprintDesc);
    if (newOwner)
        statement += QString::fromLatin1(kUpdateFingerprintOwner);
    statement += QString::fromLatin1(kUpdateFingerprintCodes) + criteria;
    if (!Prepare(query, statement))
        return false;
    query.addBindValue(StoredText(fingerprint.FPDESC, kFingerprintDescWidth));
    if (newOwner)
        query.addBindValue(fingerprint.PERID);
    query.addBindValue(fingerprint.HAND);
    query.addBindValue(fingerprint.FINGER);
    return query.exec();
}

int CFingerprintDatabase::DeleteFingerprints(const FingerprintRecord& criteria)
{
    const QString where = IdentifierCriteria(criteria);
    if (!m_open || where.isEmpty())
        return kRecordFailed;
    QSqlQuery query;
    if (!Prepare(query, QString::fromLatin1(kSelectFingerprint) + where +
                            QString::fromLatin1(kSelectFingerprintsOrder)) ||
        !query.exec())
        return kRecordFailed;
    std::vector<std::int32_t> fpids;
    while (query.next())
        fpids.push_back(ReadNumber(query.value(0)));
    query.finish();
    if (fpids.empty())
        return 0;

    // Each fingerprint goes with its template; those deleted before a failure stay deleted.
    MarkChanged(kFingerprintsChanged | kTemplatesChanged);
    for (const std::int32_t fpid : fpids) {
        CDatabaseTransaction transaction(Connection(), m_engine);
        QSqlQuery remove;
        if (!transaction.Begun() || DeleteTemplates(fpid) < 0 ||
            !Prepare(remove, QString::fromLatin1(kDeleteFingerprint) + FpidCriteria(fpid)) ||
            !remove.exec() || !transaction.Commit())
            return kRecordFailed;
    }
    return 0;
}
