#pragma once

#include "db/SqlDialect.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

class CRowReader;

// The rows of one SQL text on the application's connection, for a grid to show. Rows are read
// in batches as the grid needs them, so a table of any size opens at once and nothing but what
// was scrolled past is held in memory: SQLite steps through the statement; on PostgreSQL, whose
// client library would otherwise receive every row at once, the rows come from a cursor on a
// connection of the source's own. The text passes through EngineSql; operator values are
// bound, never written into the text.
class CRecordSource : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CRecordSource(QObject* parent = nullptr);
    ~CRecordSource() override;

    // Runs `text` with `values` bound in order; false (and no rows) when it fails.
    bool Open(const QSqlDatabase& connection, SqlEngine engine, const QString& text,
              const QVariantList& values = {});
    // The same text with other bound values (a filter to another person, say).
    bool Reopen(const QVariantList& values);
    // Reads the rows again with the text and values of the last Open.
    bool Requery();
    bool IsOpen() const { return m_open; }

    // Edit in place: cells become editable, and an edit updates `table`, setting the edited
    // column where `keyColumn` holds the row's key value. The key column itself stays read-only.
    void SetEditable(const QString& table, const QString& keyColumn);
    bool IsEditable() const { return !m_table.isEmpty(); }

    // The shown columns (without the removed ones), with the row's values; row -1 gives the
    // columns alone.
    QSqlRecord record(int row) const;
    QSqlRecord record() const { return record(-1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;
    // Columns removed are hidden until the rows are read again.
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool Run();
    void ReadBatch();

    QSqlDatabase m_connection;
    SqlEngine m_engine = SqlEngine::Sqlite;
    QString m_text;
    QVariantList m_values;
    bool m_open = false;
    std::unique_ptr<CRowReader> m_reader;
    QSqlRecord m_fields;      // every column of the result
    QList<int> m_columns;     // the shown columns, as indices of m_fields
    std::vector<QVariantList> m_rows;
    bool m_more = false;
    QString m_table;
    QString m_keyColumn;
    // Values written by edits since the last read: the rows already read keep what they read,
    // so an edited cell shows its new value without reading every row again.
    QHash<std::pair<int, int>, QVariant> m_edited;
};
