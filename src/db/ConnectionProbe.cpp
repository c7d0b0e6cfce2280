#include "db/ConnectionProbe.h"

#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// A probe waits no longer than this for a server that does not answer.
constexpr int kProbeTimeoutS = 10;

QString NextProbeName()
{
    static std::atomic<int> next{0};
    return QStringLiteral("lorvane-connection-probe-%1").arg(next++);
}

bool Fail(QString* problem, const QString& reason)
{
    if (problem != nullptr)
        *problem = reason;
    return false;
}

bool Probe(QSqlDatabase& db, const ConnectionParameters& parameters, QString* problem)
{
    if (parameters.engine == SqlEngine::Sqlite) {
        // Read-only, so that probing neither creates a missing file nor leaves a journal.
        db.setDatabaseName(SqliteOpenUri(parameters.database, true));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
    } else {
        db.setDatabaseName(parameters.database);
        db.setHostName(parameters.host);
        db.setPort(parameters.port);
        db.setUserName(parameters.user);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(kProbeTimeoutS));
    }
    if (!db.open())
        return Fail(problem, db.lastError().text());
    // SQLite opens any file; only reading it shows whether it is a database.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select 1")) ||
        (parameters.engine == SqlEngine::Sqlite && !query.exec(QStringLiteral("select count(*) from sqlite_master"))))
        return Fail(problem, query.lastError().text());
    return true;
}

} // namespace

bool ProbeConnection(const QString& connectionString, QString* problem)
{
    const auto parameters = ParseConnectionString(connectionString, problem);
    if (!parameters)
        return false;
    const QString driver =
        parameters->engine == SqlEngine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return Fail(problem, QStringLiteral("the %1 driver of Qt is not installed").arg(driver));
    const QString name = NextProbeName();
    bool reached = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        reached = Probe(db, *parameters, problem);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return reached;
}
