#pragma once

#include "app/DialogTable.h"
#include "db/DatabaseRecords.h"

#include <QDialog>

struct CAppContext;
class CFingerCombo;
class CHandCombo;

// "Fingerprint description": the hand, finger and description of a fingerprint to store for the
// unknown person. The description starts as a single space, the unknown hand and finger are
// selected. There is only OK; Esc and the close box cancel.
class CFingerprintDescriptionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFingerprintDescriptionDlg(CAppContext& app, QWidget* parent = nullptr);

    // HAND, FINGER and FPDESC as OK took them (codes 0 and an empty text before it).
    const FingerprintRecord& Fingerprint() const { return m_fingerprint; }

    CHandCombo& Hands() const { return *m_hands; }
    CFingerCombo& Fingers() const { return *m_fingers; }

    // Refuses a description longer than its column and stays open.
    void accept() override;

private:
    CAppContext& m_app;
    CDialogControls m_controls;
    CHandCombo* m_hands = nullptr;
    CFingerCombo* m_fingers = nullptr;
    FingerprintRecord m_fingerprint;
};
