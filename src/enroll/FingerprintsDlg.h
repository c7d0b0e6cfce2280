#pragma once

#include "app/DialogTable.h"

#include <QDialog>

#include <cstdint>

class CFingerCombo;
class CHandCombo;
class CImagePanel;
class CPersonCombo;
class HandEnrollResult;
class QAbstractButton;
class QListWidget;
struct CAppContext;

// "Fingerprints": the fingers the hand wizard captured, one list entry each, where the operator
// gives each finger its person, hand, finger and description, takes a finger again, checks its
// quality and looks for it in the database before the manager stores them. The values shown
// are written into an entry when another entry is chosen and on OK; Cancel drops the shown
// entry's last edits only.
class CFingerprintsDlg : public QDialog {
    Q_OBJECT
public:
    // `managerPerid`: the manager's current person, which every entry starts with (0 for none).
    CFingerprintsDlg(CAppContext& app, std::int32_t managerPerid, HandEnrollResult& result,
                     QWidget* parent = nullptr);

    // The entry whose values the controls show; -1 before the first.
    int ShownEntry() const { return m_shown; }

    // The commands of the buttons, on the selected entry.
    void Rescan();
    void ValidateQualityOfEntry();
    void VerifyDuplicatesOfEntry();
    void NewPerson();
    void accept() override;

private:
    // The operator chose another list entry: the shown entry keeps the controls' values, unless
    // its person is not settled, when the choice is refused.
    void SelectionChanged(int row);
    void ShowEntry(int index);
    void StoreShownEntry();
    // True when the chooser names a person (found, or added on the operator's answer).
    bool CheckPerson();
    bool AddTypedPerson(const QString& text);
    bool AddPersonOnRequest();
    // The add-person routine of the manager; true when a person was added.
    bool RunNewPerson();
    void RefillPersons(std::int32_t select);
    QString EntryText(int index) const;
    void ShowPictureSide();
    void RedrawPicture();
    void PersonsAdded();
    QAbstractButton* Button(const char* objectName) const;

    CAppContext& m_app;
    HandEnrollResult& m_result;
    std::int32_t m_managerPerid;
    CDialogControls m_controls;
    QListWidget* m_list = nullptr;
    CPersonCombo* m_persons = nullptr;
    CHandCombo* m_hands = nullptr;
    CFingerCombo* m_fingers = nullptr;
    CImagePanel* m_panel = nullptr;
    int m_shown = -1;
    // Set from a refused change until the list is back on the shown entry, so that neither
    // the view's own changes meanwhile nor putting it back show anything.
    bool m_reselecting = false;
};
