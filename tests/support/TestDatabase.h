#pragma once

#include "db/SqlDialect.h"
#include "TestData.h"

#include <QString>

// Qt's SQL drivers are plugins, which load only inside a QCoreApplication.
void EnsureCoreApplication();

// The test server's connection string from LORVANE_TEST_PG (scripts/pg-test-server prints it);
// empty when unset, and the PostgreSQL variants of the tests skip.
QString TestServerConnectionString();

// A fresh, empty database of one engine for one test: an empty SQLite file in a temporary
// folder, or a new database on the test server, dropped again at the end.
class CTestDatabase {
public:
    explicit CTestDatabase(SqlEngine engine);
    ~CTestDatabase();
    CTestDatabase(const CTestDatabase&) = delete;
    CTestDatabase& operator=(const CTestDatabase&) = delete;

    // False when the engine's server is not configured or the database could not be made.
    bool Available() const { return !m_connectionString.isEmpty(); }
    const QString& ConnectionString() const { return m_connectionString; }
    const CTempDir& Folder() const { return m_folder; }

private:
    CTempDir m_folder;
    QString m_connectionString;
    QString m_serverDatabase;
};

// Runs one statement on a connection of its own; the rows as text, columns joined by "|".
QStringList QueryRows(const QString& connectionString, const QString& sql);
