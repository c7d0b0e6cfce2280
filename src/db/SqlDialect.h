#pragma once

#include <QString>

// The database texts are kept as the system has always written them (a desktop SQL dialect with
// `counter` keys, `image` values and bracketed names). Each one passes through EngineSql on its
// way to the engine, so the texts stay readable and comparable while both engines get valid SQL.

enum class SqlEngine { Sqlite, Postgres };

// The engine's form of one text:
//   CREATE TABLE: `counter` becomes the engine's auto-increment key, `image` its binary type,
//                 `datetime` a timestamp where the engine lacks the name;
//   CREATE INDEX: the index is named after its table too ("Events_PERID"), because both engines
//                 keep one namespace of index names where the texts reuse a name per table;
//   everywhere:   a bracketed name such as [DATE] becomes a quoted identifier ("DATE");
//                 abs(c.g-57) becomes abs(cast(c.g as bigint)-57) (PostgreSQL) or
//                 abs(cast(c.g as real)-57) (SQLite), so that no stored value overflows.
// Everything else, bound-parameter marks included, passes unchanged.
QString EngineSql(const QString& text, SqlEngine engine);
