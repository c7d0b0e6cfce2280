#include "ViewFixture.h"

#include "db/ConnectionString.h"
#include "db/DatabaseFile.h"
#include "views/DataGrid.h"

#include <QAbstractItemModel>
#include <QSqlQuery>
#include <QTableView>
#include <QVariant>

CViewFixture::CViewFixture()
    : app{database, settings, eventColumns, managerColumns, services.Services(), false, QString(), {}, {}, {}}
{
    const QString path = folder.filePath(QString::fromLatin1(kDatabaseFileName));
    if (CreateDatabaseFile(path))
        database.OpenDatabase(SqliteConnectionString(path));
}

std::int32_t CViewFixture::AddPerson(const QString& name, const QString& surname, const QString& description)
{
    PersonRecord person{0, name, surname, description};
    return database.AddPerson(person) < 0 ? -1 : person.PERID;
}

std::int32_t CViewFixture::AddFingerprint(std::int32_t perid, const QString& description, int hand, int finger)
{
    QSqlQuery query(database.Connection());
    query.prepare(QStringLiteral("insert into Fingerprints (PERID, FPDESC, HAND, FINGER) values (?, ?, ?, ?)"));
    query.addBindValue(perid);
    query.addBindValue(description);
    query.addBindValue(hand);
    query.addBindValue(finger);
    if (!query.exec())
        return -1;
    return query.lastInsertId().toInt();
}

bool CViewFixture::AddEvent(std::int32_t perid, std::int32_t fpid, const QDateTime& date, int similarity)
{
    return database.AddEvent(EventRecord{perid, date, similarity, fpid}) == 0;
}

bool CViewFixture::AddManyPersons(int count)
{
    QSqlDatabase connection = database.Connection();
    if (!connection.transaction())
        return false;
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("insert into Persons (NAME, SURNAME, PERDESC) values (?, ?, ' ')"));
    for (int i = 0; i < count; ++i) {
        query.addBindValue(QStringLiteral("Name%1").arg(i));
        query.addBindValue(QStringLiteral("Surname%1").arg(i));
        if (!query.exec()) {
            connection.rollback();
            return false;
        }
    }
    return connection.commit();
}

bool CViewFixture::Execute(const QString& sql)
{
    QSqlQuery query(database.Connection());
    return query.exec(sql);
}

QStringList GridHeaders(const CDataGrid& grid)
{
    QStringList names;
    const auto* model = grid.Table()->model();
    for (int column = 0; model && column < model->columnCount(); ++column)
        names << model->headerData(column, Qt::Horizontal).toString();
    return names;
}

QStringList GridRows(const CDataGrid& grid)
{
    QStringList rows;
    const auto* model = grid.Table()->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
