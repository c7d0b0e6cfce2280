#pragma once

#include "app/DialogTable.h"
#include "db/DatabaseRecords.h"

#include <QDialog>

struct CAppContext;
class CFingerCombo;
class CHandCombo;

// What the operator entered for a new person and its first fingerprint: the person's texts and
// the fingerprint's hand, finger and description (no PERID or FPID yet).
struct PersonFingerprintData {
    PersonRecord person;
    FingerprintRecord fingerprint;
};

// "Person and fingerprint data": asks for a new person with the hand, finger and description of
// the fingerprint to store for it. The texts start empty, the unknown hand and finger are
// selected.
class CPersonFingerprintDataDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPersonFingerprintDataDlg(CAppContext& app, QWidget* parent = nullptr);

    // What OK took; empty texts and codes 0 before it.
    const PersonFingerprintData& Data() const { return m_data; }

    CHandCombo& Hands() const { return *m_hands; }
    CFingerCombo& Fingers() const { return *m_fingers; }

    // Refuses a text longer than its column and stays open.
    void accept() override;

private:
    CAppContext& m_app;
    CDialogControls m_controls;
    CHandCombo* m_hands = nullptr;
    CFingerCombo* m_fingers = nullptr;
    PersonFingerprintData m_data;
};
