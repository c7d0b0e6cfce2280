/*
 * Reads a semicolon-separated text into ConnectionParameters, and builds the SQLite form of such a
 * text from a path. Parsing first collects the values of all pairs, then lets the driver pick the
 * engine, and checks the port last, so the order of the keys makes no difference. A text that
 * fails a check ends in one helper that hands back both the reason and the empty result.
 */
#include "db/ConnectionString.h"

#include <QStringList>

namespace {

// SQLite's names for a database held in memory; the name is taken as a file path otherwise.
bool NamesMemoryDatabase(const QString& database)
{
    if (database == QLatin1String(":memory:"))
        return true;
    // Without the file: prefix, "mode=memory" is just part of an ordinary file name, so only a URI
    // is searched for it.
    if (!database.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return false;
    return database.contains(QLatin1String(":memory:"), Qt::CaseInsensitive) ||
           database.contains(QLatin1String("mode=memory"), Qt::CaseInsensitive);
}

std::optional<ConnectionParameters> Refused(QString* problem, const QString& reason)
{
    if (problem != nullptr)
        *problem = reason;
    return std::nullopt;
}

} // namespace

std::optional<ConnectionParameters> ParseConnectionString(const QString& text, QString* problem)
{
    ConnectionParameters parameters;
    QString driver;
    bool portGiven = false;
    QString port;
    // Empty parts are skipped, so a trailing semicolon does no harm; when a key is repeated, the
    // last one wins.
    for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = pair.left(equals).trimmed().toLower();
        // Only the first equals sign separates key and value: "Database=/data/a=b.sqlite" names
        // the file "/data/a=b.sqlite".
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
            // Remembered apart from the text: "Port=" is refused because an empty text is no
            // number, while a string without the key keeps port at -1.
            portGiven = true;
            port = value;
        }
    }

    if (driver == QLatin1String("QSQLITE")) {
        parameters.engine = SqlEngine::Sqlite;
        // An empty name would give SQLite's private in-memory database, not a failure.
        if (parameters.database.isEmpty())
            return Refused(problem, QStringLiteral("the connection string names no database file"));
        if (NamesMemoryDatabase(parameters.database))
            return Refused(problem, QStringLiteral("an in-memory database keeps nothing: the connection "
                                                   "string must name a database file"));
    } else if (driver == QLatin1String("QPSQL")) {
        parameters.engine = SqlEngine::Postgres;
    } else {
        return Refused(problem, QStringLiteral("the connection string names no driver this system can use "
                                               "(QSQLITE or QPSQL)"));
    }

    // Checked for either engine, so a bad port refuses a SQLite string too.
    if (portGiven) {
        bool ok = false;
        parameters.port = port.toInt(&ok);
        if (!ok || parameters.port < 1 || parameters.port > 65535)
            return Refused(problem, QStringLiteral("the port of the connection string is not a number "
                                                   "from 1 to 65535"));
    }
    return parameters;
}

QString SqliteConnectionString(const QString& path)
{
    // The path is joined as it stands, so it must hold no semicolon: "/data/a;b" would be read
    // back as "/data/a".
    return QStringLiteral("Driver=QSQLITE;Database=") + path;
}
