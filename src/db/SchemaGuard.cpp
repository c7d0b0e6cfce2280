// What is checked of a database before anything is written into it: that it is one of this
// system (or empty), that its tables have the columns the operations use, and that no later
// version of the program made it. A database refused here is left exactly as it was found.

#include "db/FingerprintDatabase.h"

#include "db/DatabaseSchema.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

namespace {

// PostgreSQL keeps the version in a table of its own; SQLite in the file's header.
constexpr const char* kServerVersionTable = "lorvaneschema";
constexpr const char* kServerVersionQuery = "select max(VERSION) from LorvaneSchema";

} // namespace

std::optional<int> CFingerprintDatabase::StoredSchemaVersion()
{
    QSqlQuery query(Connection());
    query.setForwardOnly(true);
    if (m_engine == SqlEngine::Sqlite) {
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
            return std::nullopt;
        return query.value(0).toInt();
    }
    // A database made before the version was kept has no version table: version 0.
    if (!RowExists(QString::fromLatin1(kServerRelationQuery).arg(QLatin1String(kServerVersionTable))))
        return 0;
    if (!query.exec(QString::fromLatin1(kServerVersionQuery)) || !query.next())
        return std::nullopt;
    return query.value(0).toInt();
}

void CFingerprintDatabase::RecordSchemaVersion()
{
    if (m_engine == SqlEngine::Sqlite) {
        Execute(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        return;
    }
    Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS LorvaneSchema (VERSION int NOT NULL)"));
    Execute(QStringLiteral("delete from LorvaneSchema"));
    Execute(QStringLiteral("insert into LorvaneSchema (VERSION) values (%1)").arg(kSchemaVersion));
}

bool CFingerprintDatabase::CheckBeforeChanges()
{
    // SQLite opens any file; the first read shows whether it is a database at all.
    QSqlQuery tables(Connection());
    tables.setForwardOnly(true);
    QSet<QString> present;
    if (m_engine == SqlEngine::Sqlite) {
        if (!tables.exec(QStringLiteral("select name from sqlite_master where type = 'table'")))
            return Refuse(QStringLiteral("the file is not a SQLite database"));
        while (tables.next())
            present.insert(tables.value(0).toString().toLower());
    }

    const std::optional<int> version = StoredSchemaVersion();
    if (!version)
        return Refuse(QStringLiteral("its schema version cannot be read"));
    if (*version > kSchemaVersion)
        return Refuse(QStringLiteral("it was made by a later version of this program (schema version %1, this "
                                     "program knows %2)")
                          .arg(*version)
                          .arg(kSchemaVersion));

    if (m_engine == SqlEngine::Sqlite && !present.isEmpty()) {
        // A file with tables of which none is ours belongs to another program: nothing is
        // added to it.
        bool ours = false;
        for (const char* table : kCheckedTables)
            ours = ours || present.contains(QString::fromLatin1(table).toLower());
        if (!ours)
            return Refuse(QStringLiteral("the file is a database of another program"));
        // A table of ours that lacks a column would be refused after the schema statements
        // had run: found first, nothing is written.
        for (const WorkingSet& set : kWorkingSets) {
            if (!present.contains(QString::fromLatin1(set.table).toLower()))
                continue;
            QSqlQuery query(Connection());
            query.setForwardOnly(true);
            const QString sql = QStringLiteral("select %1 from %2 limit 0")
                                    .arg(QString::fromLatin1(set.columns), QString::fromLatin1(set.table));
            if (!query.exec(EngineSql(sql, m_engine)))
                return Refuse(QStringLiteral("its table %1 lacks columns this system uses").arg(QLatin1String(set.table)));
        }
    }
    return true;
}

bool CFingerprintDatabase::Refuse(const QString& problem)
{
    m_problem = problem;
    return false;
}
