#pragma once

#include "db/SqlDialect.h"

#include <QString>

#include <optional>

// A connection string names the engine and where its database is, as Key=Value pairs joined by
// semicolons, keys in any case:
//   Driver=QSQLITE;Database=/path/dbf.sqlite
//   Driver=QPSQL;Host=/run/postgresql;Port=5432;Database=lorvane;User=operator
// A password is never part of it: libpq's password file supplies one where the server asks.
// A Password key is therefore ignored, as are keys this system does not know.
// A value that holds a semicolon or a double quote, or begins or ends with a space, is written in
// double quotes with each quote doubled ("/srv/a;b" for the path /srv/a;b), so that no folder
// name can add keys of its own to the string.

struct ConnectionParameters {
    SqlEngine engine = SqlEngine::Sqlite;
    QString database; // the file for SQLite, the database name for PostgreSQL
    QString host;     // PostgreSQL: a host name or a socket folder; empty: libpq's default
    int port = -1;    // PostgreSQL: -1 for libpq's default
    QString user;     // PostgreSQL: empty for libpq's default
};

// Empty when the driver is missing or unknown, when a SQLite string names no file (no name, or
// an in-memory database: ":memory:" or a file: URI with mode=memory, which would keep nothing
// past the command), or when the port is not a number from 1 to 65535. `problem`, when given,
// receives a one-line reason for the operator.
std::optional<ConnectionParameters> ParseConnectionString(const QString& text, QString* problem = nullptr);

// A port from 1 to 65535; empty otherwise, with the reason in `problem`.
std::optional<int> ParsePort(const QString& text, QString* problem = nullptr);

// The string of the given parts, each value quoted where it needs it; empty parts of a server
// connection are left out.
QString ComposeConnectionString(const ConnectionParameters& parameters);

QString SqliteConnectionString(const QString& path);
