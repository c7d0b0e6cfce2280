#pragma once

#include <QSqlDatabase>

// Rows written together or not at all: what is not committed is rolled back when the object
// goes, so a failure (or a database that vanishes) halfway leaves nothing half-written.
class CDatabaseTransaction {
public:
    explicit CDatabaseTransaction(QSqlDatabase db) : m_db(std::move(db)), m_begun(m_db.transaction()) {}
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
