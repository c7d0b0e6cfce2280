#pragma once

#include "app/DialogTable.h"
#include "app/Services.h"

#include <QDialog>

#include <cstdint>

class CFingerprintDatabase;
class CPersonCombo;

// A small window without caption in which the operator picks a person by name; its result is
// the person's PERID.
class CPersonPickerDlg : public QDialog {
    Q_OBJECT
public:
    CPersonPickerDlg(CFingerprintDatabase& database, CServices services, QWidget* parent = nullptr);

    // The chosen person after OK.
    std::int32_t Perid() const { return m_perid; }
    CPersonCombo& Chooser() const;

    // A typed text is taken when it names a person; otherwise the dialog stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CFingerprintDatabase& m_database;
    CServices m_services;
    CDialogControls m_controls;
    std::int32_t m_perid = -1;
    bool m_filled = false;
};
