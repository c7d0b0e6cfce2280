// The templates of the fingerprint database: the datafp4 row of each fingerprint, and the
// minutia blobs of version 1.3 in table datafp, as the sample stores and loads them.

#include "db/FingerprintDatabase.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr const char* kInsertTemplate = "insert into datafp4 (fpid, fpdata, fpclass, g) values (?, ?, ?, ?)";
constexpr const char* kSelectTemplate = "select fpdata, fpclass, g from datafp4 where ";
constexpr const char* kDeleteTemplates = "delete from datafp4 where ";
constexpr const char* kSelectLegacyTemplate = "select fpdata from datafp where ";

QString TemplateCriteria(std::int32_t fpid) { return QString::asprintf("FPID = %d", fpid); }

QByteArray ToBytes(const Blob& blob)
{
    return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
}

Blob ToBlob(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return Blob(data, data + bytes.size());
}

} // namespace

bool CFingerprintDatabase::WriteTemplate(std::int32_t fpid, const StoredTemplate& stored)
{
    QSqlQuery query;
    if (!TemplatesWritable() || !Prepare(query, QString::fromLatin1(kInsertTemplate)))
        return false;
    query.addBindValue(fpid);
    query.addBindValue(ToBytes(stored.minutiae));
    query.addBindValue(ToBytes(stored.singular));
    query.addBindValue(stored.g.value_or(0));
    return query.exec();
}

bool CFingerprintDatabase::ReadTemplate(std::int32_t fpid, StoredTemplate& stored)
{
    QSqlQuery query;
    if (!m_open || !Prepare(query, QString::fromLatin1(kSelectTemplate) + TemplateCriteria(fpid)) ||
        !query.exec() || !query.next())
        return false;
    const QVariant minutiae = query.value(0);
    const QVariant singular = query.value(1);
    const QVariant g = query.value(2);
    if (minutiae.isNull() || singular.isNull())
        return false;
    stored.minutiae = ToBlob(minutiae.toByteArray());
    stored.singular = ToBlob(singular.toByteArray());
    stored.g = g.isNull() ? std::nullopt : std::optional<std::int32_t>(g.toInt());
    return true;
}

bool CFingerprintDatabase::ReadLegacyTemplate(std::int32_t fpid, Blob& minutiae)
{
    // No open flag: the automatic import reads these while the database is being opened.
    QSqlQuery query;
    if (!Prepare(query, QString::fromLatin1(kSelectLegacyTemplate) + TemplateCriteria(fpid)) ||
        !query.exec() || !query.next())
        return false;
    const QVariant blob = query.value(0);
    if (blob.isNull())
        return false;
    minutiae = ToBlob(blob.toByteArray());
    return true;
}

int CFingerprintDatabase::DeleteTemplates(std::int32_t fpid)
{
    QSqlQuery query;
    if (!TemplatesWritable() || !Prepare(query, QString::fromLatin1(kDeleteTemplates) + TemplateCriteria(fpid)) ||
        !query.exec())
        return kRecordFailed;
    if (query.numRowsAffected() > 0)
        MarkChanged(kTemplatesChanged);
    return 0;
}
