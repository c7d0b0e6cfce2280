#pragma once

#include "app/DialogTable.h"
#include "app/Services.h"

#include <QDialog>
#include <QString>

// The name, surname and description of a person, for a new person or a change. The texts
// start empty unless the opener sets them; OK refuses a text longer than its column.
class CPersonsDataDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPersonsDataDlg(CServices services, QWidget* parent = nullptr);

    void SetTexts(const QString& name, const QString& surname, const QString& description);
    QString Name() const;
    QString Surname() const;
    QString Description() const;

    void accept() override;

private:
    QString Text(const char* objectName) const;

    CServices m_services;
    CDialogControls m_controls;
};
