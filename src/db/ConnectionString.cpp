#include "db/ConnectionString.h"

#include <QStringList>

std::optional<ConnectionParameters> ParseConnectionString(const QString& text)
{
    ConnectionParameters parameters;
    QString driver;
    bool portGiven = false;
    QString port;
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = pair.left(equals).trimmed().toLower();
        const QString value = pair.mid(equals + 1).trimmed();
        if (key == QLatin1String("driver"))
            driver = value.toUpper();
        else if (key == QLatin1String("database"))
            parameters.database = value;
        else if (key == QLatin1String("host"))
            parameters.host = value;
        else if (key == QLatin1String("user"))
            parameters.user = value;
        else if (key == QLatin1String("port")) {
            portGiven = true;
            port = value;
        }
    }

    if (driver == QLatin1String("QSQLITE")) {
        parameters.engine = SqlEngine::Sqlite;
        // An empty name would give Qt's private in-memory database, not a failure.
        if (parameters.database.isEmpty())
            return std::nullopt;
    } else if (driver == QLatin1String("QPSQL")) {
        parameters.engine = SqlEngine::Postgres;
    } else {
        return std::nullopt;
    }

    if (portGiven) {
        bool ok = false;
        parameters.port = port.toInt(&ok);
        if (!ok || parameters.port < 1 || parameters.port > 65535)
            return std::nullopt;
    }
    return parameters;
}

QString SqliteConnectionString(const QString& path)
{
    return QStringLiteral("Driver=QSQLITE;Database=") + path;
}
