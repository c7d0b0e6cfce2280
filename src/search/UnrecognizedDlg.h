#pragma once

#include "app/DialogTable.h"

#include <QDialog>

// "Unrecognized fingerprint": what to do with a fingerprint that matched nobody. The answer is
// the dialog's result: one of the values below.
class CUnrecognizedDlg : public QDialog {
    Q_OBJECT
public:
    enum Answer { kDoNothing = QDialog::Accepted, kFullSearch = QDialog::Rejected, kAddNewPerson = 11,
                  kAddUnknownPerson = 12 };

    // The full search is offered only when the search that failed ran with a filter.
    CUnrecognizedDlg(bool fullSearchAllowed, QWidget* parent = nullptr);

    const CDialogControls& Controls() const { return m_controls; }

    // Esc asks for the full search only when it is offered; otherwise it does nothing.
    void reject() override;

private:
    CDialogControls m_controls;
};
