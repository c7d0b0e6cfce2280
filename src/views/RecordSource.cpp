#include "views/RecordSource.h"

#include "db/EventRecords.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

CRecordSource::CRecordSource(QObject* parent) : QSqlQueryModel(parent) {}

bool CRecordSource::Open(const QSqlDatabase& connection, SqlEngine engine, const QString& text,
                         const QVariantList& values)
{
    m_connection = connection;
    m_engine = engine;
    m_text = text;
    m_values = values;
    return Run();
}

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
    m_edited.clear();
    QSqlQuery query(m_connection);
    // The model moves back and forth over the rows it has read.
    query.setForwardOnly(false);
    m_open = query.prepare(EngineSql(m_text, m_engine));
    if (m_open) {
        for (const QVariant& value : m_values)
            query.addBindValue(value);
        m_open = query.exec();
    }
    if (!m_open) {
        clear();
        return false;
    }
    setQuery(std::move(query));
    m_open = !lastError().isValid();
    return m_open;
}

void CRecordSource::SetEditable(const QString& table, const QString& keyColumn)
{
    m_table = table;
    m_keyColumn = keyColumn;
}

Qt::ItemFlags CRecordSource::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QSqlQueryModel::flags(index);
    if (IsEditable() && index.isValid() &&
        record().fieldName(index.column()).compare(m_keyColumn, Qt::CaseInsensitive) != 0)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant CRecordSource::data(const QModelIndex& index, int role) const
{
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && !m_edited.isEmpty()) {
        const auto edited = m_edited.constFind({index.row(), index.column()});
        if (edited != m_edited.cend())
            return *edited;
    }
    const QVariant value = QSqlQueryModel::data(index, role);
    // PostgreSQL delivers dates as dates; they read as SQLite keeps them, to the second.
    if (role == Qt::DisplayRole && value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QString::fromLatin1(kEventDateFormat));
    return value;
}

bool CRecordSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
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
    if (!update.exec() || update.numRowsAffected() < 1)
        return false;
    m_edited.insert({index.row(), index.column()}, value);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant CRecordSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant heading = QSqlQueryModel::headerData(section, orientation, role);
    // PostgreSQL folds the unquoted column names of the schema to lower case; the headings
    // read as the schema writes them, on both engines.
    if (m_engine == SqlEngine::Postgres && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return heading.toString().toUpper();
    return heading;
}
