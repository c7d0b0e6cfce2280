/*
 * Creates an empty database file, tells whether it can be written, and builds the URI that opens
 * it without ever creating it.
 */
#include "db/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

bool CreateDatabaseFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile();
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // An empty file is a valid SQLite database with no tables; the first open adds them.
    QFile file(path);
    // NewOnly fails if the file has appeared since the check above, so existing content is never
    // truncated.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

bool DatabaseFileWritable(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

QString SqliteOpenUri(const QString& path, bool readOnly)
{
    const QFileInfo info(path);
    QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (!readOnly)
        return uri + QStringLiteral("?mode=rw");
    uri += QStringLiteral("?mode=ro");
    if (!QFileInfo(info.absolutePath()).isWritable() && !QFileInfo::exists(path + QStringLiteral("-wal")))
        uri += QStringLiteral("&immutable=1");
    return uri;
}
