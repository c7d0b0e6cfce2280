#include "db/TemplateColumns.h"

QString BoundedBlob(const char* column, int bytes)
{
    const QString name = QString::fromLatin1(column);
    return QStringLiteral("case when length(%1) <= %2 then %1 end").arg(name).arg(bytes);
}

QByteArray BlobValue(const Blob& blob)
{
    return QByteArray(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
}

Blob ReadBlob(const QVariant& value)
{
    const QByteArray bytes = value.toByteArray();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    return Blob(data, data + bytes.size());
}

bool ReadStoredTemplate(const QVariant& minutiae, const QVariant& singular, const QVariant& g,
                        StoredTemplate& stored)
{
    if (minutiae.isNull() || singular.isNull())
        return false;
    stored.minutiae = ReadBlob(minutiae);
    stored.singular = ReadBlob(singular);
    stored.g = g.isNull() ? std::nullopt : std::optional<std::int32_t>(g.toInt());
    return true;
}
