#pragma once

#include <QString>

// Whether a connection string reaches a database, tried on a connection of its own that is
// closed again at once: the program's own connection is never touched, and nothing is created
// or changed (a missing SQLite file stays missing). False with a one-line reason in `problem`
// when given.
bool ProbeConnection(const QString& connectionString, QString* problem = nullptr);
