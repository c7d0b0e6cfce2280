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
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

QString SqliteOpenUri(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           QStringLiteral("?mode=rw");
}
