#pragma once

#include <QString>

// The SQLite file of a program folder. Opening a database never creates its file, so that a
// mistyped path or a missing disk shows up as a failure instead of a new, empty database;
// creating the file belongs to installing a program folder.

inline constexpr const char* kDatabaseFileName = "DataBase/dbf.sqlite";

// Creates the folder of the file and the file itself, empty, unless it exists already (an
// existing database is never touched). False when the file is not there afterwards.
bool CreateDatabaseFile(const QString& path);

// The name by which SQLite opens an existing file for reading and writing and fails on a
// missing one (a file: URI with mode=rw, the path percent-encoded).
QString SqliteOpenUri(const QString& path);
