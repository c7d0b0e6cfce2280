/*
 * Reads a query's rows forwards in batches, in one of two ways that Make chooses by the engine.
 * For PostgreSQL the reader clones the application's connection, opens a read-only transaction
 * with a cursor in it and fetches from that; otherwise it steps a prepared statement on the
 * application's connection. In both, Start must succeed before Read, and when Read gives false the
 * statement or the transaction has already been let go.
 */
#include "views/RowReader.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>

#include <atomic>

CRowReader::~CRowReader() = default;

namespace {

// Appends the current row of `query`.
void TakeRow(const QSqlQuery& query, int columns, std::vector<QVariantList>& rows)
{
    QVariantList row;
    row.reserve(columns);
    for (int column = 0; column < columns; ++column)
        row.append(query.value(column));
    rows.push_back(std::move(row));
}

class CStatementReader final : public CRowReader {
public:
    explicit CStatementReader(const QSqlDatabase& connection) : m_connection(connection) {}

    bool Start(const QString& text, const QVariantList& values) override
    {
        m_query = QSqlQuery(m_connection);
        // Set before the statement runs: a forward-only query keeps no rows already passed, so a
        // long result can be stepped through without growing in memory.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(text))
            return false;
        for (const QVariant& value : values)
            m_query.addBindValue(value);
        if (!m_query.exec())
            return false;
        m_fields = m_query.record();
        return true;
    }

    bool Read(int count, std::vector<QVariantList>& rows) override
    {
        // A result of exactly the count asked for gives true here, and the next call gives false
        // with nothing appended.
        for (int i = 0; i < count; ++i) {
            if (!m_query.next()) {
                // The statement is let go as soon as its last row is read.
                m_query.finish();
                return false;
            }
            TakeRow(m_query, m_fields.count(), rows);
        }
        return true;
    }

    QSqlRecord Fields() const override { return m_fields; }

private:
    QSqlDatabase m_connection;
    QSqlQuery m_query;
    QSqlRecord m_fields;
};

class CCursorReader final : public CRowReader {
public:
    explicit CCursorReader(const QSqlDatabase& connection) : m_application(connection) {}

    ~CCursorReader() override { Disconnect(); }

    bool Start(const QString& text, const QVariantList& values) override
    {
        if (!Connect())
            return false;
        // A cursor left from an earlier Start on this connection goes first, with its transaction,
        // which frees the fixed cursor name for use again.
        End();
        QSqlQuery query(m_own);
        if (!query.exec(QStringLiteral("begin read only")))
            return false;
        // Set before the cursor is declared, because from here a failure has to be rolled back:
        // PostgreSQL refuses further statements in a transaction that has failed.
        m_inTransaction = true;
        if (!query.exec(QStringLiteral("declare lorvane_rows no scroll cursor for ") + WithValues(text, values))) {
            End();
            return false;
        }
        // The columns come with the first fetch; an empty one gives them without rows.
        if (!query.exec(QStringLiteral("fetch forward 0 from lorvane_rows"))) {
            End();
            return false;
        }
        m_fields = query.record();
        return true;
    }

    bool Read(int count, std::vector<QVariantList>& rows) override
    {
        if (!m_inTransaction)
            return false;
        QSqlQuery query(m_own);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("fetch forward %1 from lorvane_rows").arg(count))) {
            End();
            return false;
        }
        int read = 0;
        while (query.next()) {
            TakeRow(query, m_fields.count(), rows);
            ++read;
        }
        // Asked for 256 rows and given 100, the cursor is at its end. A full batch leaves the
        // transaction open for the next one.
        if (read < count) {
            // The cursor and its snapshot are let go once the last row is read.
            query.finish();
            End();
            return false;
        }
        return true;
    }

    QSqlRecord Fields() const override { return m_fields; }

private:
    // The reader's own connection, to the database the application's connection names now.
    bool Connect()
    {
        // Compared on every Start, since the application's connection may have been pointed at
        // another database meanwhile.
        const bool same = m_own.isValid() && m_own.databaseName() == m_application.databaseName() &&
                          m_own.hostName() == m_application.hostName() && m_own.port() == m_application.port() &&
                          m_own.userName() == m_application.userName();
        if (same && m_own.isOpen())
            return true;
        Disconnect();
        static std::atomic<int> next{0};
        // Qt knows connections by name and replaces one whose name is used again, so the counter
        // gives each clone its own.
        m_name = QStringLiteral("lorvane-rows-%1").arg(next++);
        m_own = QSqlDatabase::cloneDatabase(m_application, m_name);
        return m_own.open();
    }

    void Disconnect()
    {
        if (m_name.isEmpty())
            return;
        // The order matters: the rollback needs the open connection, and removeDatabase expects no
        // handle to the connection to be left, so m_own is emptied before it.
        End();
        m_own.close();
        m_own = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
    }

    void End()
    {
        if (!m_inTransaction)
            return;
        // Rolling back closes the cursor too, as it lives only inside its transaction; a read-only
        // transaction has no changes to lose.
        QSqlQuery(m_own).exec(QStringLiteral("rollback"));
        m_inTransaction = false;
    }

    // A cursor's query cannot take bound values through the driver, so each ? outside a quoted
    // literal becomes the value as the driver itself writes a bound value: an escaped literal.
    QString WithValues(const QString& text, const QVariantList& values) const
    {
        // With the value 5, the text a = ? and b = '?' becomes a = 5 and b = '?'. A doubled
        // apostrophe inside a literal flips the flag twice and so leaves it as it was. A ? beyond
        // the values given becomes null.
        QString result;
        qsizetype next = 0;
        bool quoted = false;
        for (const QChar c : text) {
            if (c == QLatin1Char('\''))
                quoted = !quoted;
            if (c != QLatin1Char('?') || quoted) {
                result += c;
                continue;
            }
            const QVariant value = next < values.size() ? values.at(next) : QVariant();
            ++next;
            QSqlField field(QString(), value.metaType());
            field.setValue(value);
            result += m_own.driver()->formatValue(field);
        }
        return result;
    }

    QSqlDatabase m_application;
    QSqlDatabase m_own;
    QString m_name;
    bool m_inTransaction = false;
    QSqlRecord m_fields;
};

} // namespace

std::unique_ptr<CRowReader> CRowReader::Make(const QSqlDatabase& connection, SqlEngine engine)
{
    if (engine == SqlEngine::Postgres)
        return std::make_unique<CCursorReader>(connection);
    return std::make_unique<CStatementReader>(connection);
}
