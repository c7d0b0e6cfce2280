#include "views/FingerprintDescriptionDlg.h"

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
    {ControlKind::Label, "descriptionLabel", kFingerprintDescription, {7, 9, 92, 8}, "descriptionEdit"},
    {ControlKind::Edit, "descriptionEdit", 0, {102, 7, 155, 12}},
    {ControlKind::Label, "handLabel", kHand5038, {7, 26, 92, 8}, "handList"},
    {ControlKind::DropList, "handList", 0, {102, 24, 155, 13}},
    {ControlKind::Label, "fingerLabel", kFinger5032, {7, 43, 92, 8}, "fingerList"},
    {ControlKind::DropList, "fingerList", 0, {102, 41, 155, 13}},
    {ControlKind::DefaultButton, "okButton", kOK, {207, 62, 50, 14}},
};

constexpr DialogLayout kLayout = {kFingerprintDescription5156, {264, 83}, kControls};

constexpr TextLimit kLimits[] = {{"descriptionEdit", kFingerprintDescWidth}};

// The text the description starts with, as the store writes an empty one.
constexpr const char* kStartDescription = " ";

} // namespace

CFingerprintDescriptionDlg::CFingerprintDescriptionDlg(CAppContext& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    m_controls = BuildDialog(*this, kLayout);
    ApplyTextLimits(m_controls, kLimits);
    m_controls.Get<QLineEdit>("descriptionEdit")->setText(QString::fromLatin1(kStartDescription));
    const HandFingerLists lists = StartHandFingerLists(m_controls, m_app.database);
    m_hands = lists.hands;
    m_fingers = lists.fingers;
}

void CFingerprintDescriptionDlg::accept()
{
    if (!CheckTextLimits(m_controls, kLimits, m_app.services.prompter, this))
        return;
    m_fingerprint.HAND = m_hands->SelectedCode();
    m_fingerprint.FINGER = m_fingers->SelectedCode();
    m_fingerprint.FPDESC = m_controls.Get<QLineEdit>("descriptionEdit")->text();
    QDialog::accept();
}
