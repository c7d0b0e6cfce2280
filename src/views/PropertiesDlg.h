#pragma once

#include "app/AppSettings.h"
#include "app/DialogTable.h"
#include "app/Services.h"

#include <QDialog>

class QLineEdit;

// The editor of the operator's options. The caller copies the settings in, runs the dialog and,
// after OK, takes Settings() and applies them; the dialog itself applies nothing, so Cancel
// leaves everything as it was.
class CPropertiesDlg : public QDialog {
    Q_OBJECT

public:
    CPropertiesDlg(const AppSettings& settings, CServices services, QWidget* parent = nullptr);

    // The settings given, with every field of the form as the operator left it at OK.
    AppSettings Settings() const { return m_settings; }

    // Checks the whole numbers of the edits; a wrong one keeps the dialog open with that edit
    // focused.
    void accept() override;

private:
    void CopyIn();
    // False (message shown, edit focused) when the edit holds no whole number within the range.
    bool ReadWholeNumber(QLineEdit* edit, int low, int high, int& value);

    AppSettings m_settings;
    CServices m_services;
    CDialogControls m_controls;
};
