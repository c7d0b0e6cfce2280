#pragma once

#include "db/SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <utility>

// The rows of one SQL text on the application's connection, for a grid to show. Rows are read
// as the grid needs them (the query model's batches), so a table of any size opens at once and
// nothing but what was scrolled past is held in memory. The text passes through EngineSql;
// operator values are bound, never written into the text.
class CRecordSource : public QSqlQueryModel {
    Q_OBJECT
public:
    explicit CRecordSource(QObject* parent = nullptr);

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

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    bool Run();

    QSqlDatabase m_connection;
    SqlEngine m_engine = SqlEngine::Sqlite;
    QString m_text;
    QVariantList m_values;
    bool m_open = false;
    QString m_table;
    QString m_keyColumn;
    // Values written by edits since the last read: the rows already read keep what they read,
    // so an edited cell shows its new value without reading every row again.
    QHash<std::pair<int, int>, QVariant> m_edited;
};
