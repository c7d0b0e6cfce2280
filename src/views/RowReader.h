#pragma once

#include "db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

// Reads the rows of one query forwards, a batch at a time: on SQLite by stepping through the
// statement on the application's connection; on PostgreSQL through a cursor on a connection of
// the reader's own, since the client library would otherwise receive every row of the result
// as soon as the query runs.
class CRowReader {
public:
    virtual ~CRowReader();

    // Starts `text` (in the engine's dialect) with `values` bound in order, ending what was
    // started before; false when the query fails.
    virtual bool Start(const QString& text, const QVariantList& values) = 0;
    // Appends up to `count` rows; false when the result has no rows left after them (or the
    // reading failed).
    virtual bool Read(int count, std::vector<QVariantList>& rows) = 0;
    // The columns of the result started last.
    virtual QSqlRecord Fields() const = 0;

    static std::unique_ptr<CRowReader> Make(const QSqlDatabase& connection, SqlEngine engine);
};
