/*
 * Runs one SQL text and offers its rows to a grid as a table model that grows as the view scrolls.
 * Open, Reopen and Requery all end in Run, which resets the model, starts the reader and takes a
 * first batch; later batches arrive through fetchMore while the reader reports more. Rows are
 * stored with every column of the result, and a list of shown columns maps a view's column to a
 * stored one. An edit goes straight to the database and is then laid over the stored row.
 */
#include "views/RecordSource.h"

#include "db/EventRecords.h"
#include "views/RowReader.h"

#include <QSqlField>
#include <QSqlQuery>

namespace {

// Rows read at a time, as the grid scrolls to them.
constexpr int kBatchRows = 256;

} // namespace

CRecordSource::CRecordSource(QObject* parent) : QAbstractTableModel(parent) {}

CRecordSource::~CRecordSource() = default;

bool CRecordSource::Open(const QSqlDatabase& connection, SqlEngine engine, const QString& text,
                         const QVariantList& values)
{
    m_connection = connection;
    m_engine = engine;
    m_text = text;
    m_values = values;
    m_reader = CRowReader::Make(connection, engine);
    return Run();
}

// Needs an earlier Open, which makes the reader and sets the text; without one Run finds no reader
// and returns false.
bool CRecordSource::Reopen(const QVariantList& values)
{
    m_values = values;
    return Run();
}

bool CRecordSource::Requery()
{
    return Run();
}

bool CRecordSource::Run()
{
    // The reset brackets the whole change, so a view never sees half of it. Edits go with the rows
    // because they are keyed by row and column position, which may mean another cell after a new
    // read. When the start fails, the model stays empty.
    beginResetModel();
    m_edited.clear();
    m_rows.clear();
    m_fields.clear();
    m_columns.clear();
    m_more = false;
    m_open = m_reader != nullptr && m_reader->Start(EngineSql(m_text, m_engine), m_values);
    if (m_open) {
        m_more = m_reader->Read(kBatchRows, m_rows);
        m_fields = m_reader->Fields();
        for (int column = 0; column < m_fields.count(); ++column)
            m_columns.append(column);
    }
    endResetModel();
    return m_open;
}

void CRecordSource::ReadBatch()
{
    // Read aside first, because beginInsertRows must be told the range before the rows are in
    // m_rows: with 256 rows held and 100 read, it announces 256 to 355.
    std::vector<QVariantList> batch;
    m_more = m_reader->Read(kBatchRows, batch);
    // A result of exactly 256 rows still counts as having more after the first batch; the next
    // read then brings nothing, and there is no range to announce.
    if (batch.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(batch.size()) - 1);
    for (QVariantList& row : batch)
        m_rows.push_back(std::move(row));
    endInsertRows();
}

QSqlRecord CRecordSource::record(int row) const
{
    QSqlRecord result;
    for (const int column : m_columns) {
        QSqlField field = m_fields.field(column);
        if (row >= 0 && row < int(m_rows.size()))
            field.setValue(m_rows[row].at(column));
        result.append(field);
    }
    return result;
}

int CRecordSource::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CRecordSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool CRecordSource::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void CRecordSource::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        ReadBatch();
}

bool CRecordSource::removeColumns(int column, int count, const QModelIndex& parent)
{
    if (parent.isValid() || column < 0 || count < 1 || column + count > int(m_columns.size()))
        return false;
    beginRemoveColumns(parent, column, column + count - 1);
    // Only the list of shown columns shrinks. With three columns, removing column 0 turns 0, 1, 2
    // into 1, 2, so shown column 0 now reads entry 1 of each stored row.
    m_columns.remove(column, count);
    endRemoveColumns();
    return true;
}

void CRecordSource::SetEditable(const QString& table, const QString& keyColumn)
{
    m_table = table;
    m_keyColumn = keyColumn;
}

Qt::ItemFlags CRecordSource::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // Compared without regard to case, since PostgreSQL reports unquoted names in lower case
    // whatever the caller's spelling.
    if (IsEditable() && index.isValid() &&
        record().fieldName(index.column()).compare(m_keyColumn, Qt::CaseInsensitive) != 0)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant CRecordSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= int(m_columns.size()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    if (!m_edited.isEmpty()) {
        const auto edited = m_edited.constFind({index.row(), index.column()});
        if (edited != m_edited.cend())
            return *edited;
    }
    const QVariant value = m_rows[index.row()].at(m_columns.at(index.column()));
    // PostgreSQL delivers dates as dates; they read as SQLite keeps them, to the second.
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QString::fromLatin1(kEventDateFormat));
    return value;
}

bool CRecordSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The key is looked up among the shown columns, so no edit succeeds once the key column has
    // been removed.
    const QVariant key = record(index.row()).value(m_keyColumn);
    if (!key.isValid())
        return false;
    const QString column = record().fieldName(index.column());
    QSqlQuery update(m_connection);
    // Table and column names come from the program and the query's own columns, never from
    // the operator; the value and the key are bound.
    // Unquoted, so that each engine folds the names as it folded them in the schema.
    const QString text = QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(m_table, column, m_keyColumn);
    if (!update.prepare(EngineSql(text, m_engine)))
        return false;
    update.addBindValue(value);
    update.addBindValue(key);
    // An update that touched no row, as when the key's row is gone, counts as a failure, and the
    // cell keeps showing what it showed.
    if (!update.exec() || update.numRowsAffected() < 1)
        return false;
    m_edited.insert({index.row(), index.column()}, value);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant CRecordSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    // PostgreSQL folds the unquoted column names of the schema to lower case; the headings
    // read as the schema writes them, on both engines.
    const QString name = m_fields.fieldName(m_columns.at(section));
    return m_engine == SqlEngine::Postgres ? name.toUpper() : name;
}
