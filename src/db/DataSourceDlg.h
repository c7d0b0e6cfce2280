#pragma once

#include "app/DialogTable.h"
#include "app/Services.h"

#include <QDialog>
#include <QString>

#include <optional>

// The choice of a data source: a SQLite database file, or a database of a PostgreSQL server.
// It asks for no password: libpq takes one from the operator's password file (~/.pgpass), so
// none is ever shown or stored. OK turns the choice into a connection string; a choice that
// makes no usable string keeps the dialog open with the reason.
class CDataSourceDlg : public QDialog {
    Q_OBJECT

public:
    // Opens on the given string's choice; a string that cannot be used opens on an empty SQLite
    // choice.
    CDataSourceDlg(const QString& connectionString, CServices services, QWidget* parent = nullptr);

    // The string of the choice at OK.
    QString ConnectionString() const { return m_connectionString; }

    void accept() override;

private:
    void ShowEngine();
    void Browse();
    void TestConnection();
    // The string of the current choice, or none after showing why there is none.
    std::optional<QString> MakeConnectionString();

    CServices m_services;
    CDialogControls m_controls;
    QString m_connectionString;
};
