#pragma once

#include "db/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Rows written together or not at all: what is not committed is rolled back when the object
// goes, so a failure (or a database that vanishes) halfway leaves nothing half-written.
//
// On SQLite the transaction takes the write lock when it begins (BEGIN IMMEDIATE): what it reads
// before writing cannot change under it, and a second writer waits for it (busy timeout) instead
// of failing when it tries to write. On PostgreSQL the rows it writes are checked by the
// server's keys and locks.
class CDatabaseTransaction {
public:
    CDatabaseTransaction(QSqlDatabase db, SqlEngine engine) : m_db(std::move(db))
    {
        if (engine == SqlEngine::Sqlite) {
            QSqlQuery begin(m_db);
            m_begun = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
        } else {
            m_begun = m_db.transaction();
        }
    }
    ~CDatabaseTransaction()
    {
        if (m_begun && !m_committed)
            m_db.rollback();
    }
    CDatabaseTransaction(const CDatabaseTransaction&) = delete;
    CDatabaseTransaction& operator=(const CDatabaseTransaction&) = delete;

    bool Begun() const { return m_begun; }
    bool Commit()
    {
        m_committed = m_begun && m_db.commit();
        return m_committed;
    }

private:
    QSqlDatabase m_db;
    bool m_begun = false;
    bool m_committed = false;
};
