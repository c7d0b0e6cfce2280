#include "TestDatabase.h"

#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <unistd.h>

#include <atomic>
#include <functional>

namespace {

QString ServerString(const ConnectionParameters& p, const QString& database)
{
    QString text = QStringLiteral("Driver=QPSQL;Database=") + database;
    if (!p.host.isEmpty())
        text += QStringLiteral(";Host=") + p.host;
    if (p.port > 0)
        text += QStringLiteral(";Port=%1").arg(p.port);
    if (!p.user.isEmpty())
        text += QStringLiteral(";User=") + p.user;
    return text;
}

// Runs work on a connection of its own, opened for this call and removed afterwards.
bool WithConnection(const QString& connectionString, const std::function<void(QSqlDatabase&)>& work)
{
    static std::atomic<int> next{0};
    const auto p = ParseConnectionString(connectionString);
    if (!p)
        return false;
    const QString name = QStringLiteral("lorvane-test-%1").arg(next++);
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            p->engine == SqlEngine::Sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
        db.setDatabaseName(p->database);
        db.setHostName(p->host);
        db.setPort(p->port);
        db.setUserName(p->user);
        opened = db.open();
        if (opened)
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

} // namespace

void EnsureCoreApplication()
{
    // Widget tests have their own application object already.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "db_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

QString TestServerConnectionString()
{
    return qEnvironmentVariable("LORVANE_TEST_PG");
}

CTestDatabase::CTestDatabase(SqlEngine engine)
{
    EnsureCoreApplication();
    if (engine == SqlEngine::Sqlite) {
        const QString path = QString::fromStdString((m_folder / "dbf.sqlite").string());
        if (CreateDatabaseFile(path))
            m_connectionString = SqliteConnectionString(path);
        return;
    }
    const auto server = ParseConnectionString(TestServerConnectionString());
    if (!server || server->engine != SqlEngine::Postgres)
        return;
    static std::atomic<int> next{0};
    const QString name = QStringLiteral("lorvane_test_%1_%2").arg(getpid()).arg(next++);
    bool created = false;
    WithConnection(TestServerConnectionString(), [&](QSqlDatabase& db) {
        created = QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE ") + name);
    });
    if (created) {
        m_serverDatabase = name;
        m_connectionString = ServerString(*server, name);
    }
}

CTestDatabase::~CTestDatabase()
{
    if (m_serverDatabase.isEmpty())
        return;
    WithConnection(TestServerConnectionString(), [&](QSqlDatabase& db) {
        QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
    });
}

QStringList QueryRows(const QString& connectionString, const QString& sql)
{
    QStringList rows;
    WithConnection(connectionString, [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (!query.exec(sql)) {
            rows << QStringLiteral("error");
            return;
        }
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i)
                columns << query.value(i).toString();
            rows << columns.join(QLatin1Char('|'));
        }
    });
    return rows;
}
