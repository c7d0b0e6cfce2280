#pragma once

#include "app/DialogTable.h"

#include <QDialog>

struct CAppContext;
class CDataGrid;
class CRecordSource;

// "Fingerprints types": the FINGERS and HANDS tables side by side, whose descriptions the
// operator renames in place, each change written to the database at once. Without the right to
// modify the database (or on a read-only one) the grids only show the tables.
class CFingerprintTypesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFingerprintTypesDlg(CAppContext& app, QWidget* parent = nullptr);

    CDataGrid& FingersGrid() const { return *m_fingersGrid; }
    CDataGrid& HandsGrid() const { return *m_handsGrid; }
    // Whether the grids take edits.
    bool Editable() const { return m_editable; }
    // Whether a description was written to the database since the dialog opened.
    bool Edited() const { return m_edited; }

private:
    CDataGrid* AddGrid(int index);

    CAppContext& m_app;
    CDialogControls m_controls;
    bool m_editable = false;
    bool m_edited = false;
    CDataGrid* m_fingersGrid = nullptr;
    CDataGrid* m_handsGrid = nullptr;
};

// The "&Fingerprint types" command: runs the dialog and, when a description changed, refreshes
// the event viewers and the database managers.
void RunFingerprintTypes(QWidget* owner, CAppContext& app);
