#include "enroll/FingerprintsDlg.h"

#include "app/AppContext.h"
#include "app/DialogTable.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/TextIds.h"
#include "app/TextLimits.h"
#include "app/WorkProgress.h"
#include "db/DatabaseRecords.h"
#include "enroll/HandEnrollDialogs.h"
#include "enroll/HandEnrollResult.h"
#include "enroll/ModifyFingerprintDlg.h"
#include "enroll/ServiceFunctions.h"
#include "image/ImagePanel.h"
#include "match/FingerSample.h"
#include "views/AddPerson.h"
#include "views/FingerCombo.h"
#include "views/HandCombo.h"
#include "views/HandFingerLists.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <algorithm>

namespace {

using namespace TextId;

// The window in dialog units, without and with the picture on its right.
constexpr int kNarrowWidth = 184;
constexpr int kWideWidth = 327;
constexpr int kHeight = 190;
// The picture, in dialog units; its pixel width is rounded down to a multiple of 8.
constexpr QRect kPictureRect = {187, 7, 128, 124};

// Rectangles in dialog units; table order is tab order. The features box sits under the
// picture, so it is out of the window with it.
constexpr ControlEntry kControls[] = {
    {ControlKind::ListBox, "entryList", 0, {7, 7, 170, 56}},
    {ControlKind::Button, "rescanButton", kRescan, {7, 67, 83, 14}},
    {ControlKind::Button, "qualityButton", kValidateQuality, {94, 67, 83, 14}},
    {ControlKind::Button, "duplicatesButton", kVerifyForDuplicates5262, {7, 85, 83, 14}},
    {ControlKind::PushCheckBox, "pictureBox", kPicture, {94, 85, 83, 14}},
    {ControlKind::Label, "personLabel", kPerson, {7, 107, 44, 8}, "personList"},
    {ControlKind::PersonChooser, "personList", 0, {52, 105, 88, 13}},
    {ControlKind::Button, "newPersonButton", kNew, {144, 104, 33, 14}},
    {ControlKind::Label, "handLabel", kHand5037, {7, 124, 44, 8}, "handList"},
    {ControlKind::DropList, "handList", 0, {52, 122, 125, 13}},
    {ControlKind::Label, "fingerLabel", kFinger5031, {7, 141, 44, 8}, "fingerList"},
    {ControlKind::DropList, "fingerList", 0, {52, 139, 125, 13}},
    {ControlKind::Label, "descriptionLabel", kDescription, {7, 158, 44, 8}, "descriptionEdit"},
    {ControlKind::Edit, "descriptionEdit", 0, {52, 156, 125, 12}},
    {ControlKind::DefaultButton, "okButton", kOK, {83, 172, 45, 14}},
    {ControlKind::Button, "cancelButton", kCancel, {132, 172, 45, 14}},
    {ControlKind::PushCheckBox, "featuresBox", kShowFingerprintFeatures5241, {187, 135, 128, 14}},
};
constexpr DialogLayout kLayout = {kFingerprints, {}, kControls};

constexpr TextLimit kLimits[] = {{"descriptionEdit", kFingerprintDescWidth}};

// The description of a code in a hand or finger list; empty for a code the table lacks.
QString CodeText(const CCodeCombo& list, std::int32_t code)
{
    const int index = list.FindCode(code);
    return index < 0 ? QString() : list.List().itemText(index);
}

} // namespace

CFingerprintsDlg::CFingerprintsDlg(CAppContext& app, std::int32_t managerPerid, HandEnrollResult& result,
                                   QWidget* parent)
    : QDialog(parent), m_app(app), m_result(result), m_managerPerid(std::max<std::int32_t>(managerPerid, 0))
{
    setObjectName(QStringLiteral("fingerprintsDialog"));
    m_controls = BuildDialog(*this, kLayout);
    ApplyTextLimits(m_controls, kLimits);
    m_list = m_controls.Get<QListWidget>("entryList");
    m_list->setAccessibleName(PlainControlText(LangText(kFingerprints)));
    m_panel = new CImagePanel(this);
    m_panel->setGeometry(CImagePanel::PanelRect(*this, kPictureRect));
    WidenControlsForTexts(*this, m_controls.All());
    m_panel->move(WidenedForTexts(*this, m_panel->x()), m_panel->y());

    Button("pictureBox")->setChecked(m_app.settings.pictureShown);
    Button("featuresBox")->setChecked(m_app.settings.showFeatures);

    const HandFingerLists lists = StartHandFingerLists(m_controls, m_app.database);
    m_hands = lists.hands;
    m_fingers = lists.fingers;
    m_persons = m_controls.Get<CPersonCombo>("personList");
    m_persons->FillPersons(m_app.database);
    m_persons->SetAutoCompletion(m_app.settings.checkNameWhileWriting);
    // The edit field inside the chooser is read out on its own: it takes the label's text too.
    m_persons->lineEdit()->setAccessibleName(PlainControlText(LangText(kPerson)));

    // Every finger belongs to the manager's person until the operator says otherwise.
    for (int i = 0; i < m_result.Count(); ++i) {
        m_result.attributes[std::size_t(i)].perid = m_managerPerid;
        auto* item = new QListWidgetItem(EntryText(i), m_list);
        item->setData(Qt::UserRole, i);
    }
    ShowPictureSide();

    connect(m_list, &QListWidget::currentRowChanged, this, &CFingerprintsDlg::SelectionChanged);
    connect(Button("rescanButton"), &QAbstractButton::clicked, this, &CFingerprintsDlg::Rescan);
    connect(Button("qualityButton"), &QAbstractButton::clicked, this, &CFingerprintsDlg::ValidateQualityOfEntry);
    connect(Button("duplicatesButton"), &QAbstractButton::clicked, this, &CFingerprintsDlg::VerifyDuplicatesOfEntry);
    connect(Button("newPersonButton"), &QAbstractButton::clicked, this, &CFingerprintsDlg::NewPerson);
    // Toggled, not clicked: a screen reader's toggle action changes the boxes without a click.
    connect(Button("pictureBox"), &QAbstractButton::toggled, this, [this](bool on) {
        m_app.settings.pictureShown = on;
        ShowPictureSide();
    });
    connect(Button("featuresBox"), &QAbstractButton::toggled, this, [this](bool on) {
        m_app.settings.showFeatures = on;
        RedrawPicture();
    });
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QAbstractButton* CFingerprintsDlg::Button(const char* objectName) const
{
    return m_controls.Get<QAbstractButton>(objectName);
}

QString CFingerprintsDlg::EntryText(int index) const
{
    const HandEnrollAttributes& entry = m_result.attributes[std::size_t(index)];
    return CodeText(*m_hands, entry.hand) + QLatin1Char(' ') + LangText(kHand) + QLatin1Char(' ') +
           CodeText(*m_fingers, entry.finger) + QLatin1Char(' ') + LangText(kFinger);
}

void CFingerprintsDlg::SelectionChanged(int row)
{
    if (m_reselecting || row < 0 || row >= m_result.Count() || row == m_shown)
        return;
    if (m_shown >= 0) {
        if (!CheckPerson()) {
            // The view is still handling the click or key that made this change and would
            // select the refused entry after it; the shown entry is put back once it is done,
            // and the changes the view makes until then show nothing.
            m_reselecting = true;
            QTimer::singleShot(0, this, [this] {
                m_list->setCurrentRow(m_shown, QItemSelectionModel::ClearAndSelect);
                m_reselecting = false;
            });
            return;
        }
        StoreShownEntry();
    }
    ShowEntry(row);
}

void CFingerprintsDlg::ShowEntry(int index)
{
    m_shown = index;
    const HandEnrollAttributes& entry = m_result.attributes[std::size_t(index)];
    const int person = m_persons->FindPersonById(entry.perid);
    m_persons->setCurrentIndex(person);
    if (person < 0)
        m_persons->setEditText(QString());
    m_hands->SelectIndex(m_hands->FindCode(entry.hand));
    m_hands->TakeSelection();
    m_fingers->SelectIndex(m_fingers->FindCode(entry.finger));
    m_fingers->TakeSelection();
    m_controls.Get<QLineEdit>("descriptionEdit")->setText(entry.description);
    RedrawPicture();
}

void CFingerprintsDlg::StoreShownEntry()
{
    HandEnrollAttributes& entry = m_result.attributes[std::size_t(m_shown)];
    entry.perid = m_persons->SelectedPerson();
    entry.hand = m_hands->SelectedCode();
    entry.finger = m_fingers->SelectedCode();
    entry.description = m_controls.Get<QLineEdit>("descriptionEdit")->text();
    // The list names the finger the entry now is.
    m_list->item(m_shown)->setText(EntryText(m_shown));
}

bool CFingerprintsDlg::CheckPerson()
{
    if (m_persons->SelectedPerson() >= 0)
        return true;
    QString text = m_persons->currentText();
    if (text.isEmpty()) {
        if (!AskToAddPerson(this, m_app))
            return false;
        if (RunNewPerson())
            return true;
        m_persons->setCurrentIndex(-1);
        m_persons->setEditText(QString());
        return false;
    }
    if (m_persons->FindPersonByText(text) >= 0)
        return true;
    const std::int32_t added = AddPersonFromText(this, m_app, m_persons->currentText());
    if (added < 0)
        return false;
    PersonsAdded();
    RefillPersons(added);
    return true;
}

bool CFingerprintsDlg::RunNewPerson()
{
    const std::int32_t added = AddPersonByDialog(this, m_app);
    if (added >= 0)
        PersonsAdded();
    const std::int32_t perid = added >= 0 ? added : m_managerPerid;
    RefillPersons(perid);
    for (HandEnrollAttributes& entry : m_result.attributes)
        entry.perid = perid;
    return added >= 0;
}

void CFingerprintsDlg::NewPerson()
{
    RunNewPerson();
}

void CFingerprintsDlg::PersonsAdded()
{
    if (m_app.refreshManagerViews)
        m_app.refreshManagerViews();
}

void CFingerprintsDlg::RefillPersons(std::int32_t select)
{
    m_persons->FillPersons(m_app.database);
    m_persons->setCurrentIndex(m_persons->FindPersonById(select));
}

void CFingerprintsDlg::Rescan()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    const auto at = std::size_t(row);
    if (m_app.settings.qualityControlEnrollment) {
        // A template from a series of three, made by the Modify dialog without a stored fingerprint.
        CModifyFingerprintDlg dialog(m_app, FingerprintStart{}, true, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.Image().CopyTo(&m_result.images[at]);
        dialog.FeaturesImage().CopyTo(&m_result.featuresImages[at]);
        m_result.samples[at]->CopyFrom(*dialog.Sample());
    } else {
        // A capture that does not end with OK leaves the finger's picture as it was.
        CGIA image;
        if (!CaptureScannerImage(this, m_app, image, true))
            return;
        m_result.images[at] = std::move(image);
        const CWaitScope wait(m_app.services.progress);
        // A picture that gives no sample shows no ridges of an earlier one.
        if (!m_result.samples[at]->Extract(m_result.images[at], ScannerSourceKind(m_app.settings), m_app.engine,
                                           &m_result.featuresImages[at]))
            m_result.featuresImages[at] = CGIA();
    }
    RedrawPicture();
}

void CFingerprintsDlg::ValidateQualityOfEntry()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    CFingerSample& sample = *m_result.samples[std::size_t(row)];
    ValidateQuality(this, m_app, sample, ImageSource::Scanner);
    sample.RequestRefresh();
}

void CFingerprintsDlg::VerifyDuplicatesOfEntry()
{
    const int row = m_list->currentRow();
    if (row >= 0)
        VerifyDuplicates(this, m_app, *m_result.samples[std::size_t(row)]);
}

void CFingerprintsDlg::ShowPictureSide()
{
    const bool shown = m_app.settings.pictureShown;
    const CDialogUnits units(font());
    setFixedSize(WidenedForTexts(*this, units.ToPixels(QSize(shown ? kWideWidth : kNarrowWidth, kHeight))));
    PlaceForLayoutDirection(*this, m_controls.All() << m_panel);
    // Out of the window, they are out of the reach of the keyboard and screen readers too.
    m_panel->setVisible(shown);
    Button("featuresBox")->setVisible(shown);
}

void CFingerprintsDlg::RedrawPicture()
{
    if (m_shown < 0) {
        m_panel->SetPicture(nullptr, nullptr);
        return;
    }
    const auto at = std::size_t(m_shown);
    const bool features = m_app.settings.showFeatures;
    const CGIA& shown = features ? m_result.featuresImages[at] : m_result.images[at];
    const CFingerSample& sample = *m_result.samples[at];
    m_panel->SetPicture(shown.IsEmpty() ? nullptr : &shown, sample.IsValid() ? &sample : nullptr);
    // The wizard took its pictures from the selected scanner.
    m_panel->SetStyle(features, m_app.settings.scannerType == kScannerCompaq);
}

void CFingerprintsDlg::accept()
{
    if (!CheckTextLimits(m_controls, kLimits, m_app.services.prompter, this))
        return;
    if (m_shown >= 0) {
        if (!CheckPerson())
            return;
        StoreShownEntry();
    }
    QDialog::accept();
}

bool RunFingerprintsReview(CAppContext& app, QWidget* owner, std::int32_t currentPerid, HandEnrollResult& result)
{
    CFingerprintsDlg dialog(app, currentPerid, result, owner);
    return dialog.exec() == QDialog::Accepted;
}
