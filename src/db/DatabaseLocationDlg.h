#pragma once

#include "app/DialogTable.h"
#include "app/Services.h"

#include <QDialog>
#include <QString>

struct CAppContext;

// Shows the connection string of the database in an edit the operator may change by hand or
// with "&Change" (the data-source dialog).
class CDatabaseLocationDlg : public QDialog {
    Q_OBJECT

public:
    CDatabaseLocationDlg(const QString& connectionString, CServices services, QWidget* parent = nullptr);

    // The text of the edit.
    QString ConnectionString() const;

private:
    void ChangeDataSource();

    CServices m_services;
    CDialogControls m_controls;
};

// The "Database location" command: closes the database, lets the operator point the program at
// another one (OK keeps the new string, saved in the location record; Cancel the old one) and
// opens the database again either way, then refreshes the views.
void RunDatabaseLocation(QWidget* owner, CAppContext& app);
