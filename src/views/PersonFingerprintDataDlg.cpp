/*
 * Asks for a new person together with the hand, finger and description of one fingerprint. The
 * constructor builds the form from the control table, then applies the text limits and starts the
 * two choosers, both of which need the built controls. Data() keeps its empty start until an OK
 * passes the length check.
 */
#include "views/PersonFingerprintDataDlg.h"

#include "app/AppContext.h"
#include "app/TextIds.h"
#include "app/TextLimits.h"
#include "views/FingerCombo.h"
#include "views/HandCombo.h"
#include "views/HandFingerLists.h"

#include <QLineEdit>

namespace {

using namespace TextId;

// Labels on the left, fields on the right; rectangles in dialog units.
constexpr ControlEntry kControls[] = {
    {ControlKind::Label, "nameLabel", kName, {7, 9, 92, 8}, "nameEdit"},
    {ControlKind::Edit, "nameEdit", 0, {102, 7, 155, 12}},
    {ControlKind::Label, "surnameLabel", kSurname, {7, 26, 92, 8}, "surnameEdit"},
    {ControlKind::Edit, "surnameEdit", 0, {102, 24, 155, 12}},
    {ControlKind::Label, "descriptionLabel", kDescription5025, {7, 43, 92, 8}, "descriptionEdit"},
    {ControlKind::Edit, "descriptionEdit", 0, {102, 41, 155, 12}},
    {ControlKind::Label, "handLabel", kHand5038, {7, 60, 92, 8}, "handList"},
    {ControlKind::DropList, "handList", 0, {102, 58, 155, 13}},
    {ControlKind::Label, "fingerLabel", kFinger5032, {7, 77, 92, 8}, "fingerList"},
    {ControlKind::DropList, "fingerList", 0, {102, 75, 155, 13}},
    {ControlKind::Label, "fingerprintDescriptionLabel", kFingerprintDescription5155, {7, 94, 92, 8},
     "fingerprintDescriptionEdit"},
    {ControlKind::Edit, "fingerprintDescriptionEdit", 0, {102, 92, 155, 12}},
    {ControlKind::DefaultButton, "okButton", kOK, {151, 113, 50, 14}},
    {ControlKind::Button, "cancelButton", kCancel, {207, 113, 50, 14}},
};

// The size leaves 7 units beside and below the outermost controls: 102 + 155 + 7 = 264 and 113 +
// 14 + 7 = 134.
constexpr DialogLayout kLayout = {kPersonAndFingerprintData, {264, 134}, kControls};

// Serves both the constructor and accept(), so the two cannot disagree; the names must match those
// in kControls.
constexpr TextLimit kLimits[] = {
    {"nameEdit", kPersonNameWidth},
    {"surnameEdit", kPersonNameWidth},
    {"descriptionEdit", kPersonDescWidth},
    {"fingerprintDescriptionEdit", kFingerprintDescWidth},
};

} // namespace

CPersonFingerprintDataDlg::CPersonFingerprintDataDlg(CAppContext& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    m_controls = BuildDialog(*this, kLayout);
    ApplyTextLimits(m_controls, kLimits);
    const HandFingerLists lists = StartHandFingerLists(m_controls, m_app.database);
    m_hands = lists.hands;
    m_fingers = lists.fingers;
}

// All fields are copied together after the check, so a refused OK leaves m_data as it was.
void CPersonFingerprintDataDlg::accept()
{
    if (!CheckTextLimits(m_controls, kLimits, m_app.services.prompter, this))
        return;
    const auto text = [this](const char* name) { return m_controls.Get<QLineEdit>(name)->text(); };
    m_data.person.NAME = text("nameEdit");
    m_data.person.SURNAME = text("surnameEdit");
    m_data.person.PERDESC = text("descriptionEdit");
    // The database code is stored, not the list position: the unknown hand stands at position 2
    // but has code 3.
    m_data.fingerprint.HAND = m_hands->SelectedCode();
    m_data.fingerprint.FINGER = m_fingers->SelectedCode();
    m_data.fingerprint.FPDESC = text("fingerprintDescriptionEdit");
    QDialog::accept();
}
