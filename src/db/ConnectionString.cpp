#include "db/ConnectionString.h"

#include <QStringList>

#include <vector>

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

constexpr QChar kSeparator = QLatin1Char(';');
constexpr QChar kQuote = QLatin1Char('"');

struct KeyValue {
    QString key;
    QString value;
};

// Splits Key=Value pairs at the semicolons outside quotes. A value in double quotes is taken as
// it stands between them, with "" for one quote, so that a path may hold any character.
std::vector<KeyValue> SplitPairs(const QString& text)
{
    std::vector<KeyValue> pairs;
    qsizetype at = 0;
    const qsizetype end = text.size();
    while (at < end) {
        const qsizetype equals = text.indexOf(QLatin1Char('='), at);
        const qsizetype separator = text.indexOf(kSeparator, at);
        if (equals < 0 || (separator >= 0 && separator < equals)) {
            // A part without '=' names nothing; it is skipped.
            if (separator < 0)
                break;
            at = separator + 1;
            continue;
        }
        KeyValue pair{text.mid(at, equals - at).trimmed().toLower(), QString()};
        qsizetype valueStart = equals + 1;
        while (valueStart < end && text[valueStart].isSpace())
            ++valueStart;
        if (valueStart < end && text[valueStart] == kQuote) {
            qsizetype i = valueStart + 1;
            for (; i < end; ++i) {
                if (text[i] != kQuote) {
                    pair.value += text[i];
                } else if (i + 1 < end && text[i + 1] == kQuote) {
                    pair.value += kQuote;
                    ++i;
                } else {
                    break;
                }
            }
            const qsizetype next = text.indexOf(kSeparator, i);
            at = next < 0 ? end : next + 1;
        } else {
            const qsizetype next = text.indexOf(kSeparator, valueStart);
            pair.value = text.mid(valueStart, (next < 0 ? end : next) - valueStart).trimmed();
            at = next < 0 ? end : next + 1;
        }
        pairs.push_back(pair);
    }
    return pairs;
}

// A value is quoted only where it must be, so that the strings of earlier runs read as before.
QString QuotedValue(const QString& value)
{
    const bool plain = !value.contains(kSeparator) && !value.contains(kQuote) && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(kQuote, QStringLiteral("\"\""));
    return kQuote + quoted + kQuote;
}

} // namespace

std::optional<ConnectionParameters> ParseConnectionString(const QString& text, QString* problem)
{
    ConnectionParameters parameters;
    QString driver;
    bool portGiven = false;
    QString port;
    for (const auto& [key, value] : SplitPairs(text)) {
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

    if (portGiven) {
        const auto number = ParsePort(port, problem);
        if (!number)
            return std::nullopt;
        parameters.port = *number;
    }
    return parameters;
}

std::optional<int> ParsePort(const QString& text, QString* problem)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        if (problem != nullptr)
            *problem = QStringLiteral("the port of the connection string is not a number from 1 to 65535");
        return std::nullopt;
    }
    return port;
}

QString ComposeConnectionString(const ConnectionParameters& parameters)
{
    if (parameters.engine == SqlEngine::Sqlite)
        return QStringLiteral("Driver=QSQLITE;Database=") + QuotedValue(parameters.database);
    QString text = QStringLiteral("Driver=QPSQL");
    // An empty part is left out: libpq then takes its own default for it.
    const auto add = [&text](const char* key, const QString& value) {
        if (!value.isEmpty())
            text += QStringLiteral(";%1=%2").arg(QLatin1String(key), QuotedValue(value));
    };
    add("Host", parameters.host);
    if (parameters.port > 0)
        add("Port", QString::number(parameters.port));
    add("Database", parameters.database);
    add("User", parameters.user);
    return text;
}

QString SqliteConnectionString(const QString& path)
{
    ConnectionParameters parameters;
    parameters.database = path;
    return ComposeConnectionString(parameters);
}
