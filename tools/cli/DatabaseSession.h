#pragma once

#include "CliSession.h"

#include "db/FingerprintDatabase.h"

#include <string>

// The database of the program folder (its location record, else the SQLite file), opened for
// one command with the folder's settings and texts.
class CCliDatabase {
public:
    CCliDatabase();

    // Loads the settings and the location record and opens the database; false with a one-line
    // message on stderr.
    bool Open();
    // Reads the location record into the database object (the default database when there is
    // none); false with a message when a record is there but cannot be read.
    bool LoadLocation();
    // Opens the connection string the database object holds, the settings being loaded.
    bool OpenConnection();
    // Open, then the modification password when one is set: for the commands that add, change
    // or delete persons and fingerprints. A read-only database is refused with a message that
    // says so.
    bool OpenForChanges();
    CFingerprintDatabase& Database() { return m_database; }
    CliSession& Session() { return m_session; }

    // What the connection string names, for messages: the SQLite file or the server database
    // (never the string itself, which the operator may have given more than it needs).
    std::string Describe() const;

private:
    CliSession& m_session;
    CFingerprintDatabase m_database;
};

// Prints "lorvane-cli: TEXT" on stderr and returns the exit code.
int Fail(const QString& text, int code = 2);

// A whole number written in full (no sign is a positive number).
bool ParseNumber(const std::string& text, int& value);

// The person with the PERID, or false (with a message) when there is none.
bool FindPerson(CFingerprintDatabase& database, std::int32_t perid, PersonRecord& person);

// Commands that add, change or delete persons and fingerprints ask for the modification
// password when one is set, as the desktop program does at its start: read from standard input
// (without echo on a terminal). False with a message when it is wrong, and when a record is
// there but cannot be read or is damaged (then no answer can be checked).
bool CheckModificationPassword();

// The one-line reason for refusing a change while the password record is unusable.
QString UnusablePasswordRecordText(const QString& problem);
