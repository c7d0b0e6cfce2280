#include "db/DatabaseFile.h"

#include "app/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

bool CreateDatabaseFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile();
    if (!MakePrivateFolder(info.absolutePath()))
        return false;
    // An empty file is a valid SQLite database with no tables; the first open adds them. It is
    // the user's only (SQLite gives its log files the same mode).
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
}

bool DatabaseFileWritable(const QString& path)
{
    const QFileInfo info(path);
    return info.isWritable() && QFileInfo(info.absolutePath()).isWritable();
}

bool RoomToWrite(const QString& path)
{
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    // A device that cannot tell is taken at its word that writes will work.
    return !storage.isValid() || storage.bytesAvailable() < 0 || storage.bytesAvailable() >= kRoomToWriteBytes;
}

QString SqliteOpenUri(const QString& path, bool readOnly)
{
    const QFileInfo info(path);
    QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded);
    if (!readOnly)
        return uri + QStringLiteral("?mode=rw");
    uri += QStringLiteral("?mode=ro");
    // Without a log to read, SQLite reads the file alone where it could not create the index of
    // the log: in a folder it may not write, or on a full device.
    const bool cannotWrite = !QFileInfo(info.absolutePath()).isWritable() || !RoomToWrite(path);
    if (cannotWrite && QFileInfo(path + QStringLiteral("-wal")).size() == 0)
        uri += QStringLiteral("&immutable=1");
    return uri;
}
