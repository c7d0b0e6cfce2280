#pragma once

#include "ScriptedServices.h"
#include "app/AppContext.h"
#include "app/AppSettings.h"
#include "app/ColumnWidths.h"
#include "db/FingerprintDatabase.h"
#include "db/SqlDialect.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

class CDataGrid;
class CTestDatabase;

// The engine of the view tests: SQLite, or PostgreSQL when LORVANE_VIEW_ENGINE is "postgres"
// (a test program run that way ends with the skip code 77 at once when LORVANE_TEST_PG names
// no server).
SqlEngine ViewTestEngine();

// A fresh database of the tests' engine opened as the program opens it (SQLite in the program
// folder, or a new database on the test server), with the application context the views are
// given. Rows are written straight into the tables: the grids read tables, and
// fingerprints need no template to be listed.
class CViewFixture {
public:
    CViewFixture();
    ~CViewFixture();
    bool IsOpen() const { return database.IsDatabaseOpen(); }

    std::int32_t AddPerson(const QString& name, const QString& surname, const QString& description = QString());
    std::int32_t AddFingerprint(std::int32_t perid, const QString& description, int hand = 1, int finger = 1);
    bool AddEvent(std::int32_t perid, std::int32_t fpid, const QDateTime& date, int similarity);
    // `count` persons named "Name<i>" / "Surname<i>", in one transaction.
    bool AddManyPersons(int count);
    bool Execute(const QString& sql);

    QTemporaryDir folder;
    std::unique_ptr<CTestDatabase> server;
    CFingerprintDatabase database;
    AppSettings settings;
    EventColumns eventColumns;
    ManagerColumns managerColumns;
    CScriptedServices services;
    CAppContext app;
};

// What a grid shows: its column headings, and every row read so far with its cells joined by "|".
QStringList GridHeaders(const CDataGrid& grid);
QStringList GridRows(const CDataGrid& grid);

// Persons Smith (two fingerprints), Brown (one) and Green (none), in that order.
struct CManagerData {
    explicit CManagerData(CViewFixture& fixture);
    std::int32_t smith, brown, green;
    std::int32_t smithThumb, brownIndex, smithRing;
};
