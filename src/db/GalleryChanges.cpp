#include "db/GalleryChanges.h"

#include "db/DatabaseTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>

namespace {

constexpr const char* kVersionQuery = "select VERSION from GalleryVersion";
constexpr const char* kChangesQuery =
    "select VERSION, FPID, PERID from GalleryChanges where VERSION > %1 and VERSION <= %2";

// The logged tables: the fingerprints' rows and templates by FPID, the owners by PERID.
struct LoggedTable {
    const char* table;
    const char* key;
    bool person;
};
constexpr std::array<LoggedTable, 3> kLoggedTables = {{
    {"Fingerprints", "FPID", false},
    {"datafp4", "fpid", false},
    {"Persons", "PERID", true},
}};

constexpr const char* kVersionTable = "CREATE TABLE GalleryVersion (VERSION bigint NOT NULL)";
// SQLite logs row by row, one version each; its INTEGER key is the row's own number, so the
// log needs no index beside it. The server logs statement by statement, and the rows of one
// transaction share its version: the counter row is written once per transaction (a row
// written again and again in one transaction leaves a trail of versions that each next write
// walks).
constexpr const char* kFileChangesTable =
    "CREATE TABLE IF NOT EXISTS GalleryChanges (VERSION INTEGER NOT NULL PRIMARY KEY, FPID int NULL, PERID int NULL)";
constexpr const char* kServerChangesTable =
    "CREATE TABLE GalleryChanges (VERSION bigint NOT NULL, ENTRY bigserial, FPID int NULL, PERID int NULL, "
    "PRIMARY KEY (VERSION, ENTRY))";
// A statement that changes more rows than the log holds is logged as one row without FPID or
// PERID: every reader reads everything again.
constexpr std::int64_t kLargestLoggedStatement = kGalleryLogLength;
constexpr const char* kFirstVersion =
    "insert into GalleryVersion (VERSION) select 0 where not exists (select 1 from GalleryVersion)";
// Programs opening a new database on the server at the same moment would each find no counter
// row and each write one, and every logged change then fails ("query returned more than one
// row"), which refuses every new person and fingerprint. The table is locked against its own
// kind for the check and the insertion; a database given several rows that way is mended to
// the highest, so that no reader's version goes back.
constexpr const char* kOneVersionRow = "select count(*) from galleryversion having count(*) = 1";
constexpr const char* kLockVersion = "LOCK TABLE galleryversion IN SHARE ROW EXCLUSIVE MODE";
constexpr const char* kMendVersion =
    "delete from galleryversion where ctid <> (select ctid from galleryversion order by version desc limit 1)";

bool Run(QSqlDatabase& db, const QString& statement) { return QSqlQuery(db).exec(statement); }

bool Exists(QSqlDatabase& db, const QString& query)
{
    QSqlQuery exists(db);
    return exists.exec(query) && exists.next() && exists.value(0).toLongLong() > 0;
}

// ---- SQLite: one trigger per table and event, each logging the old and/or the new key --------

QString SqliteLogged(const QString& row, const LoggedTable& table)
{
    const QString key = row + QLatin1Char('.') + QLatin1String(table.key);
    const QString fpid = table.person ? QStringLiteral("NULL") : key;
    const QString perid = table.person ? key : QStringLiteral("NULL");
    return QStringLiteral("UPDATE GalleryVersion SET VERSION = VERSION + 1; "
                          "INSERT INTO GalleryChanges (VERSION, FPID, PERID) SELECT VERSION, %1, %2 FROM "
                          "GalleryVersion; ")
        .arg(fpid, perid);
}

QStringList SqliteTriggers()
{
    const QString prune = QStringLiteral("DELETE FROM GalleryChanges WHERE VERSION <= "
                                         "(SELECT VERSION FROM GalleryVersion) - %1; ")
                              .arg(kGalleryLogLength);
    QStringList triggers;
    for (const LoggedTable& table : kLoggedTables) {
        const QString name = QStringLiteral("Gallery_%1_").arg(QLatin1String(table.table));
        const QString on = QStringLiteral(" ON %1 FOR EACH ROW BEGIN ").arg(QLatin1String(table.table));
        triggers << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1insert AFTER INSERT").arg(name) + on +
                        SqliteLogged(QStringLiteral("NEW"), table) + prune + QStringLiteral("END");
        triggers << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1delete AFTER DELETE").arg(name) + on +
                        SqliteLogged(QStringLiteral("OLD"), table) + prune + QStringLiteral("END");
        triggers << QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1update AFTER UPDATE").arg(name) + on +
                        SqliteLogged(QStringLiteral("OLD"), table) + SqliteLogged(QStringLiteral("NEW"), table) +
                        prune + QStringLiteral("END");
    }
    return triggers;
}

// ---- PostgreSQL: one trigger per table and event, each logging its statement's rows ----------

constexpr std::array<const char*, 3> kEvents = {"insert", "update", "delete"};

QString ServerFunction(const char* key)
{
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION lorvane_gallery_%1() RETURNS trigger LANGUAGE plpgsql AS $$ "
               "DECLARE v bigint; n bigint := 0; m bigint := 0; BEGIN "
               "v := nullif(current_setting('lorvane.gallery_version', true), '')::bigint; "
               "IF v IS NULL THEN "
               "UPDATE galleryversion SET version = version + 1 RETURNING version INTO v; "
               "PERFORM set_config('lorvane.gallery_version', v::text, true); END IF; "
               "IF TG_OP <> 'INSERT' THEN INSERT INTO gallerychanges (version, %2) "
               "SELECT v, r.%1 FROM old_rows r; GET DIAGNOSTICS n = ROW_COUNT; END IF; "
               "IF TG_OP <> 'DELETE' THEN INSERT INTO gallerychanges (version, %2) "
               "SELECT v, r.%1 FROM new_rows r; GET DIAGNOSTICS m = ROW_COUNT; END IF; "
               "IF n + m > %3 THEN DELETE FROM gallerychanges WHERE version = v; "
               "INSERT INTO gallerychanges (version) VALUES (v); END IF; "
               "DELETE FROM gallerychanges WHERE version <= v - %4; "
               "RETURN NULL; END $$")
        .arg(QLatin1String(key), QLatin1String(key))
        .arg(kLargestLoggedStatement)
        .arg(kGalleryLogLength);
}

// A table partitioned over foreign tables (the templates spread over several servers) gives
// its statements no transition tables: each of its statements is logged as a change too large
// to name its rows, which makes the next search read the gallery afresh.
QString WholeChangeFunction()
{
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION lorvane_gallery_whole() RETURNS trigger LANGUAGE plpgsql AS $$ "
               "DECLARE v bigint; BEGIN "
               "v := nullif(current_setting('lorvane.gallery_version', true), '')::bigint; "
               "IF v IS NULL THEN "
               "UPDATE galleryversion SET version = version + 1 RETURNING version INTO v; "
               "PERFORM set_config('lorvane.gallery_version', v::text, true); END IF; "
               "DELETE FROM gallerychanges WHERE version = v; "
               "INSERT INTO gallerychanges (version) VALUES (v); "
               "DELETE FROM gallerychanges WHERE version <= v - %1; "
               "RETURN NULL; END $$")
        .arg(kGalleryLogLength);
}

bool Partitioned(QSqlDatabase& db, const char* table)
{
    return Exists(db, QStringLiteral("select count(*) from pg_class where relname = '%1' and relkind = 'p'")
                          .arg(QString::fromLatin1(table).toLower()));
}

QString ServerTriggerName(const LoggedTable& table, const char* event)
{
    return QStringLiteral("lorvane_gallery_%1_%2").arg(QString::fromLatin1(table.table).toLower(), QLatin1String(event));
}

QString ServerTrigger(const LoggedTable& table, const char* event, bool partitioned)
{
    const QString e = QLatin1String(event);
    if (partitioned)
        return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH STATEMENT EXECUTE FUNCTION lorvane_gallery_whole()")
            .arg(ServerTriggerName(table, event), e.toUpper(), QLatin1String(table.table));
    const QString tables = e == QLatin1String("insert")   ? QStringLiteral("NEW TABLE AS new_rows")
                           : e == QLatin1String("delete") ? QStringLiteral("OLD TABLE AS old_rows")
                                                          : QStringLiteral("OLD TABLE AS old_rows NEW TABLE AS new_rows");
    return QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 REFERENCING %4 FOR EACH STATEMENT "
                          "EXECUTE FUNCTION lorvane_gallery_%5()")
        .arg(ServerTriggerName(table, event), e.toUpper(), QLatin1String(table.table), tables,
             QString::fromLatin1(table.key).toLower());
}

bool SeedVersionOnServer(QSqlDatabase& db)
{
    if (Exists(db, QString::fromLatin1(kOneVersionRow)))
        return true;
    CDatabaseTransaction transaction(db, SqlEngine::Postgres);
    return transaction.Begun() && Run(db, QString::fromLatin1(kLockVersion)) &&
           Run(db, QString::fromLatin1(kMendVersion)) && Run(db, QString::fromLatin1(kFirstVersion)) &&
           transaction.Commit();
}

bool CreateOnServer(QSqlDatabase& db)
{
    // Only what is missing is made: a trigger takes a lock on its table even when it exists.
    if (Exists(db, QStringLiteral("select count(*) from pg_trigger where tgname like 'lorvane_gallery_%' "
                                  "having count(*) = %1")
                       .arg(kLoggedTables.size() * kEvents.size())))
        return SeedVersionOnServer(db);
    bool made = true;
    const auto table = [&](const char* name, const char* statement) {
        if (!Exists(db, QStringLiteral("select count(*) from pg_class where relname = '%1'").arg(QLatin1String(name))))
            made = Run(db, QString::fromLatin1(statement)) && made;
    };
    table("galleryversion", kVersionTable);
    table("gallerychanges", kServerChangesTable);
    made = SeedVersionOnServer(db) && made;
    for (const char* key : {"fpid", "perid"})
        made = Run(db, ServerFunction(key)) && made;
    made = Run(db, WholeChangeFunction()) && made;
    for (const LoggedTable& logged : kLoggedTables) {
        const bool partitioned = Partitioned(db, logged.table);
        for (const char* event : kEvents) {
            if (Exists(db, QStringLiteral("select count(*) from pg_trigger where tgname = '%1'")
                               .arg(ServerTriggerName(logged, event))))
                continue;
            made = Run(db, ServerTrigger(logged, event, partitioned)) && made;
        }
    }
    return made;
}

bool CreateInFile(QSqlDatabase& db)
{
    bool made = Run(db, QString::fromLatin1(kVersionTable).replace(QStringLiteral("CREATE TABLE"),
                                                                  QStringLiteral("CREATE TABLE IF NOT EXISTS")));
    made = Run(db, QString::fromLatin1(kFileChangesTable)) && made;
    made = Run(db, QString::fromLatin1(kFirstVersion)) && made;
    for (const QString& trigger : SqliteTriggers())
        made = Run(db, trigger) && made;
    return made;
}

} // namespace

bool CreateGalleryChangeLog(QSqlDatabase db, SqlEngine engine)
{
    return engine == SqlEngine::Postgres ? CreateOnServer(db) : CreateInFile(db);
}

std::optional<std::int64_t> ReadGalleryVersion(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QString::fromLatin1(kVersionQuery)) || !query.next())
        return std::nullopt;
    return query.value(0).toLongLong();
}

std::optional<GalleryChangeSet> ReadGalleryChanges(QSqlDatabase db, std::int64_t after, std::int64_t upTo)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(kChangesQuery).arg(after).arg(upTo)))
        return std::nullopt;
    GalleryChangeSet changes;
    std::vector<std::int64_t> versions;
    while (query.next()) {
        versions.push_back(query.value(0).toLongLong());
        const bool fpid = !query.value(1).isNull();
        const bool perid = !query.value(2).isNull();
        if (!fpid && !perid)
            return std::nullopt; // a change too large to be logged
        if (fpid)
            changes.fpids.push_back(query.value(1).toInt());
        if (perid)
            changes.perids.push_back(query.value(2).toInt());
    }
    if (query.lastError().isValid())
        return std::nullopt;
    // The versions run without gaps (each is a committed count), so a missing one was pruned.
    std::sort(versions.begin(), versions.end());
    versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
    if (static_cast<std::int64_t>(versions.size()) != upTo - after)
        return std::nullopt;
    for (auto* list : {&changes.fpids, &changes.perids}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    return changes;
}
