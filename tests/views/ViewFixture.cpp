/*
 * Builds a temporary database for the view tests and turns what a grid shows into string lists
 * that can be compared whole. The constructor takes the engine from ViewTestEngine, creates the
 * database and opens it; a failure leaves it closed, which a test sees through IsOpen. Rows then
 * go in through the same connection, and a failed insert is reported as -1 or false. The grid
 * helpers read the table's model, so they work on a view that was never shown on screen.
 */
#include "ViewFixture.h"

#include "TestDatabase.h"

#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "views/DataGrid.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QTableView>
#include <QVariant>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSkipCode = 77;

// A program run against a server that is not there skips as a whole, before any test starts.
const bool kServerChecked = [] {
    // The check sits in the initializer of a namespace-scope constant, so a test program gets it
    // by linking this code and has no call to make.
    if (ViewTestEngine() == SqlEngine::Postgres && TestServerConnectionString().isEmpty()) {
        std::fputs("LORVANE_TEST_PG is not set (scripts/pg-test-server start): skipped\n", stderr);
        std::exit(kSkipCode);
    }
    return true;
}();

} // namespace

SqlEngine ViewTestEngine()
{
    // The comparison is exact and case-sensitive: an unset variable, or "Postgres" with a capital,
    // selects SQLite.
    return qEnvironmentVariable("LORVANE_VIEW_ENGINE") == QLatin1String("postgres") ? SqlEngine::Postgres
                                                                                     : SqlEngine::Sqlite;
}

// app is declared last in the class, so database, settings, the column sets and services already
// exist when its initializer uses them. Moving it up would call services.Services() on an object
// not yet built.
CViewFixture::CViewFixture()
    : app{database, settings, eventColumns, managerColumns, services.Services(), false, QString(), {}, {}, {}, {}, {}, {}}
{
    QString connectionString;
    if (ViewTestEngine() == SqlEngine::Postgres) {
        server = std::make_unique<CTestDatabase>(SqlEngine::Postgres);
        connectionString = server->ConnectionString();
    } else {
        const QString path = folder.filePath(QString::fromLatin1(kDatabaseFileName));
        // If the file cannot be created, the connection string stays empty and the opening below
        // is skipped.
        if (CreateDatabaseFile(path))
            connectionString = SqliteConnectionString(path);
    }
    if (!connectionString.isEmpty() && database.OpenDatabase(connectionString) == kDatabaseOpen)
        app.connectionString = connectionString;
}

// This body runs before the members are destroyed, so the connection is closed by the time server,
// and after it folder, are destroyed.
CViewFixture::~CViewFixture()
{
    // The server drops a database only once nobody is connected to it.
    database.CloseDatabase();
}

std::int32_t CViewFixture::AddPerson(const QString& name, const QString& surname, const QString& description)
{
    // The record goes in with key 0, and the new key is read back from the same record after the
    // call.
    PersonRecord person{0, name, surname, description};
    return database.AddPerson(person) < 0 ? -1 : person.PERID;
}

std::int32_t CViewFixture::AddFingerprint(std::int32_t perid, const QString& description, int hand, int finger)
{
    QSqlQuery query(database.Connection());
    query.prepare(QStringLiteral("insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (?, ?, ?, ?)"));
    query.addBindValue(perid);
    query.addBindValue(description);
    query.addBindValue(hand);
    query.addBindValue(finger);
    // One query object runs both statements in turn, and next() has to step onto the result row
    // before its value can be read.
    if (!query.exec() || !query.exec(QStringLiteral("select max(FPID) from Fingerprints")) || !query.next())
        return -1;
    // The largest key is the new row's on both engines; PostgreSQL gives no last insert id.
    return query.value(0).toInt();
}

bool CViewFixture::AddEvent(std::int32_t perid, std::int32_t fpid, const QDateTime& date, int similarity)
{
    // The record takes the date and similarity before the fingerprint key, unlike the parameters
    // of this method.
    return database.AddEvent(EventRecord{perid, date, similarity, fpid}) == 0;
}

bool CViewFixture::AddManyPersons(int count)
{
    QSqlDatabase connection = database.Connection();
    if (!connection.transaction())
        return false;
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("insert into Persons (NAME, SURNAME, PERDESC) values (?, ?, ' ')"));
    for (int i = 0; i < count; ++i) {
        // Binding starts again at the first placeholder after each exec, so the statement is
        // prepared once. A count of 2 gives Name0 Surname0 and Name1 Surname1.
        query.addBindValue(QStringLiteral("Name%1").arg(i));
        query.addBindValue(QStringLiteral("Surname%1").arg(i));
        if (!query.exec()) {
            // Undoes the rows inserted so far, so a failing insert leaves no partial set of
            // persons.
            connection.rollback();
            return false;
        }
    }
    return connection.commit();
}

bool CViewFixture::Execute(const QString& sql)
{
    QSqlQuery query(database.Connection());
    return query.exec(sql);
}

// Members are initialized in declaration order, so smith and brown hold their keys before the
// fingerprints refer to them.
CManagerData::CManagerData(CViewFixture& fixture)
    : smith(fixture.AddPerson(QStringLiteral("John"), QStringLiteral("Smith"))),
      brown(fixture.AddPerson(QStringLiteral("Ann"), QStringLiteral("Brown"))),
      green(fixture.AddPerson(QStringLiteral("Eve"), QStringLiteral("Green"))),
      smithThumb(fixture.AddFingerprint(smith, QStringLiteral("thumb"), 1, 1)),
      brownIndex(fixture.AddFingerprint(brown, QStringLiteral("index"), 2, 2)),
      smithRing(fixture.AddFingerprint(smith, QStringLiteral("ring"), 1, 4))
{
}

QStringList GridHeaders(const CDataGrid& grid)
{
    QStringList names;
    const auto* model = grid.Table()->model();
    // A grid without a model ends the loop at once and gives an empty list.
    for (int column = 0; model && column < model->columnCount(); ++column)
        names << model->headerData(column, Qt::Horizontal).toString();
    return names;
}

QStringList GridRows(const CDataGrid& grid)
{
    QStringList rows;
    const auto* model = grid.Table()->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        // A fingerprint row with key 2 reads "2|index|2|2", the form the tests compare against.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
