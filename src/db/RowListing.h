#pragma once

#include "db/DatabaseRecords.h"

#include <QSqlError>
#include <QSqlQuery>

// Hands every row of an executed query to `visit`, which returns a status; a negative status
// ends the listing with failure. A connection lost halfway ends the rows early with an error,
// which fails the listing too, never a short success.
template <class Visit>
int ForEachRow(QSqlQuery& query, Visit visit)
{
    while (query.next())
        if (visit(query) < 0)
            return kRecordFailed;
    return query.lastError().isValid() ? kRecordFailed : 0;
}
