#pragma once

#include "db/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Receives the progress texts of long database work ("Checking database..."); the desktop
// program writes them into its status bar, the command line may print or drop them.
using DatabaseProgress = std::function<void(const QString& text)>;

// The location record "dtbl" of the program folder: a 4-byte little-endian count, then the
// connection string in that many bytes of UTF-8 (Linux's 8-bit code), without terminator.
inline constexpr const char* kLocationRecordName = "dtbl";

// Results of OpenDatabase.
inline constexpr int kDatabaseOpen = 0;
inline constexpr int kSchemaCheckFailed = 1;   // connected, but the tables cannot be used
inline constexpr int kConnectFailed = -1;      // bad string, missing driver, no such database
inline constexpr int kWorkingSetsFailed = -2;  // a table lacks a column the operations use

// The fingerprint database: its connection, the schema check with the code rows, and the
// connection string with its location record. Operations return their failure and show nothing.
class CFingerprintDatabase {
public:
    CFingerprintDatabase();
    ~CFingerprintDatabase();
    CFingerprintDatabase(const CFingerprintDatabase&) = delete;
    CFingerprintDatabase& operator=(const CFingerprintDatabase&) = delete;

    void SetProgress(DatabaseProgress progress) { m_progress = std::move(progress); }

    const QString& ConnectionString() const { return m_connectionString; }
    void SetConnectionString(const QString& text) { m_connectionString = text; }

    // From the location record; a missing, short or empty record gives the default instead.
    // True when the record was used.
    bool LoadConnectionString();
    // Writes the location record; false when it cannot be created or written.
    bool SaveConnectionString() const;
    // The SQLite database of the program folder; with no folder set the string names no file
    // and opening it fails.
    void MakeDefaultConnectionString();

    // Connects, creates what is missing of the schema, seeds the code tables and checks the
    // working tables: kDatabaseOpen, kSchemaCheckFailed or a negative result.
    int OpenDatabase(const QString& connectionString);
    // Clears the open flag; the connection stays until the next OpenDatabase. Always 0.
    int CloseDatabase();
    bool IsDatabaseOpen() const { return m_open; }

    SqlEngine Engine() const { return m_engine; }
    // The connection of the last OpenDatabase (invalid before the first one).
    QSqlDatabase Connection() const;

    // Converts the templates of a version 1.3 database into the current table. Automatic mode
    // (from OpenDatabase) does nothing once the current table has rows.
    void ImportVersion13(bool automatic);

private:
    bool Connect(const QString& connectionString);
    void Disconnect();
    bool CheckSchema();
    void SeedCodes(bool handsEmpty, bool fingersEmpty);
    bool OpenWorkingSets();
    bool Execute(const QString& text);
    void Progress(int textNumber) const;

    DatabaseProgress m_progress;
    QString m_connectionString;
    QString m_connectionName;
    SqlEngine m_engine = SqlEngine::Sqlite;
    bool m_open = false;
};
