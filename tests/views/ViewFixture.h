#pragma once

#include "ScriptedServices.h"
#include "app/AppContext.h"
#include "app/AppSettings.h"
#include "app/ColumnWidths.h"
#include "db/FingerprintDatabase.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

class CDataGrid;

// A fresh SQLite database opened as the program opens it, with the application context the
// views are given. Rows are written straight into the tables: the grids read tables, and
// fingerprints need no template to be listed.
class CViewFixture {
public:
    CViewFixture();
    bool IsOpen() const { return database.IsDatabaseOpen(); }

    std::int32_t AddPerson(const QString& name, const QString& surname, const QString& description = QString());
    std::int32_t AddFingerprint(std::int32_t perid, const QString& description, int hand = 1, int finger = 1);
    bool AddEvent(std::int32_t perid, std::int32_t fpid, const QDateTime& date, int similarity);
    // `count` persons named "Name<i>" / "Surname<i>", in one transaction.
    bool AddManyPersons(int count);
    bool Execute(const QString& sql);

    QTemporaryDir folder;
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
