#pragma once

#include <QString>

// The SQLite file of a program folder. Opening a database never creates its file, so that a
// mistyped path or a missing disk shows up as a failure instead of a new, empty database;
// creating the file belongs to installing a program folder.

inline constexpr const char* kDatabaseFileName = "DataBase/dbf.sqlite";

// Creates the folder of the file and the file itself, empty, unless it exists already (an
// existing database is never touched). False when the file is not there afterwards.
bool CreateDatabaseFile(const QString& path);

// Whether the file and its folder can be written (SQLite writes its journal files beside the
// database); a database that cannot is opened read-only.
bool DatabaseFileWritable(const QString& path);

// Below this much free space on its device a database is opened read-only: SQLite could not
// create the index of its write-ahead log (32 KiB), and every change would fail half-way.
inline constexpr long long kRoomToWriteBytes = 1024 * 1024;

// Whether the device of the file has room for SQLite's log files and a change.
bool RoomToWrite(const QString& path);

// The name by which SQLite opens an existing file and fails on a missing one (a file: URI, the
// path percent-encoded): for reading and writing (mode=rw), or read-only (mode=ro). A read-only
// file in a folder where SQLite cannot make the files of its write-ahead log is opened as
// unchanging (immutable=1), since nobody can be writing it there, unless a log is left over;
// likewise on a device without room to write.
QString SqliteOpenUri(const QString& path, bool readOnly = false);
