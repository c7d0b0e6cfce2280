#include "enroll/FingerprintDlg.h"

#include "app/AppContext.h"
#include "app/ChosenImage.h"
#include "app/DialogTable.h"
#include "app/DialogUnits.h"
#include "app/FileChooser.h"
#include "app/ImageFileFilter.h"
#include "app/LangText.h"
#include "app/PersonCombo.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/TextLimits.h"
#include "app/WorkProgress.h"
#include "db/DatabaseSchema.h"
#include "db/FingerprintDatabase.h"
#include "enroll/ServiceFunctions.h"
#include "image/ImageFile.h"
#include "image/ImagePanel.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"
#include "search/TonePlayer.h"
#include "views/AddPerson.h"
#include "views/FingerCombo.h"
#include "views/HandCombo.h"
#include "views/HandFingerLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace TextId;

// The window in dialog units: the indicator column only shows with quality control.
constexpr int kNarrowWidth = 230;
constexpr int kWideWidth = 327;
constexpr int kNewHeight = 360;
constexpr int kModifyHeight = 367;
// The picture of the image area, in dialog units.
constexpr QRect kPictureRect = {23, 11, 178, 166};
// Edge of the indicator pictures, in dialog units of width.
constexpr int kIconUnits = 18;

// The source list's items, in order (ImageSource).
constexpr std::int32_t kSourceItems[] = {kFile, kScanner};

// Tones of an evaluation: a short high one for success, a long low one for failure.
constexpr std::int32_t kSuccessNote = 20;
constexpr std::int32_t kSuccessMs = 100;
constexpr std::int32_t kFailureNote = 12;
constexpr std::int32_t kFailureMs = 350;

// Rectangles in dialog units; table order is tab order.
constexpr ControlEntry kControls[] = {
    {ControlKind::Group, "imageGroup", 0, {7, 2, 216, 181}},
    {ControlKind::Button, "scanButton", kScanFingerprint, {7, 187, 106, 14}},
    {ControlKind::Button, "loadButton", kLoadFingerprintFromFile, {117, 187, 106, 14}},
    {ControlKind::CheckBox, "featuresCheck", kFeatures, {9, 205, 100, 10}},
    {ControlKind::Group, "serviceGroup", kServiceFunctions, {7, 217, 216, 53}},
    {ControlKind::Group, "sourceGroup", kFingerprintSource, {13, 228, 86, 36}},
    {ControlKind::DropList, "sourceList", 0, {19, 242, 74, 14}},
    {ControlKind::Button, "qualityButton", kValidateQuality, {105, 230, 112, 14}},
    {ControlKind::Button, "duplicatesButton", kVerifyForDuplicates, {105, 249, 112, 14}},
    {ControlKind::Label, "personLabel", kPerson, {7, 279, 44, 8}, "personList"},
    {ControlKind::PersonChooser, "personList", 0, {52, 277, 120, 13}},
    {ControlKind::Button, "addPersonButton", kAddNew, {176, 276, 47, 14}},
    {ControlKind::Label, "handLabel", kHand5037, {7, 296, 44, 8}, "handList"},
    {ControlKind::DropList, "handList", 0, {52, 294, 171, 13}},
    {ControlKind::Label, "fingerLabel", kFinger5031, {7, 313, 44, 8}, "fingerList"},
    {ControlKind::DropList, "fingerList", 0, {52, 311, 171, 13}},
    {ControlKind::Label, "descriptionLabel", kDescription, {7, 330, 44, 8}, "descriptionEdit"},
    {ControlKind::Edit, "descriptionEdit", 0, {52, 328, 171, 12}},
    {ControlKind::DefaultButton, "okButton", kOK, {117, 344, 50, 14}},
    {ControlKind::Button, "cancelButton", kCancel, {173, 344, 50, 14}},
    {ControlKind::Label, "currentSampleLabel", kCurrentSample, {233, 7, 88, 8}},
    {ControlKind::Label, "sample1Icon", 0, {266, 22, kIconUnits, 24}},
    {ControlKind::Label, "sample2Icon", 0, {266, 48, kIconUnits, 24}},
    {ControlKind::Label, "sample3Icon", 0, {266, 74, kIconUnits, 24}},
    {ControlKind::Label, "failedIcon", 0, {266, 106, kIconUnits, 24}},
    {ControlKind::Label, "successfulIcon", 0, {266, 106, kIconUnits, 24}},
    {ControlKind::Label, "statusText", 0, {233, 133, 88, 20}},
};
constexpr DialogLayout kLayout = {0, {}, kControls};

constexpr TextLimit kLimits[] = {{"descriptionEdit", kFingerprintDescWidth}};

// A button's text and the name a screen reader gives it change together.
void SetButtonText(QAbstractButton* button, std::int32_t text)
{
    SetControlText(*button, LangText(text));
}

} // namespace

CFingerprintDlg::CFingerprintDlg(CAppContext& app, Kind kind, const FingerprintStart& start, bool rescanOnly,
                                 QWidget* parent)
    : QDialog(parent), m_app(app), m_captureHold(app.services.capture), m_kind(kind), m_rescanOnly(kind == Kind::Modify && rescanOnly),
      m_qualityControl(app.settings.qualityControlEnrollment), m_target(std::make_shared<CFingerSample>()),
      m_startPerson(start.PERID), m_fpid(start.FPID)
{
    m_controls = BuildDialog(*this, kLayout);
    setWindowTitle(LangText(kind == Kind::New ? kNewFingerprint : kModifyFingerprint));
    ApplyTextLimits(m_controls, kLimits);
    // The picture sits inside the image area's frame, drawn by the panel itself.
    m_panel = new CImagePanel(this);
    m_panel->setObjectName(QStringLiteral("imagePanel"));
    m_panel->setGeometry(CImagePanel::PanelRect(*this, kPictureRect));
    WidenControlsForTexts(*this, m_controls.All());
    m_panel->move(WidenedForTexts(*this, m_panel->x()), m_panel->y());
    m_persons = m_controls.Get<CPersonCombo>("personList");
    m_persons->SetAutoCompletion(app.settings.checkNameWhileWriting);
    // The edit field inside the chooser is read out on its own: it takes the label's text too.
    m_persons->lineEdit()->setAccessibleName(PlainControlText(LangText(kPerson)));

    auto* source = m_controls.Get<QComboBox>("sourceList");
    for (std::int32_t item : kSourceItems)
        source->addItem(LangText(item));
    source->setAccessibleName(PlainControlText(LangText(kFingerprintSource)));

    const CDialogUnits units(font());
    m_indicator.Attach(m_controls, units.ToPixelsX(kIconUnits), m_qualityControl);
    m_indicator.ShowCount(0);
    m_indicator.ShowEvaluation(false, false);

    StartPersonAndFingerLists(start);
    m_controls.Get<QLineEdit>("descriptionEdit")->setText(start.FPDESC);
    if (m_rescanOnly) {
        for (const char* name : {"personList", "addPersonButton", "handList", "fingerList", "descriptionEdit",
                                 "qualityButton", "duplicatesButton"})
            m_controls.Find(QString::fromLatin1(name))->setEnabled(false);
    }
    // A new fingerprint has nothing to store or check until it has an image. Modify starts on
    // the stored template, so its service functions work on it until a new image comes.
    if (kind == Kind::New) {
        Button("okButton")->setEnabled(false);
        SetServiceButtonsEnabled(false);
    } else if (m_fpid != 0) {
        m_target->Load(&m_app.database, m_fpid);
    }
    if (m_qualityControl && m_rescanOnly)
        Button("okButton")->setEnabled(false);
    const QSize size(m_qualityControl ? kWideWidth : kNarrowWidth, kind == Kind::New ? kNewHeight : kModifyHeight);
    setFixedSize(WidenedForTexts(*this, units.ToPixels(size)));
    PlaceForLayoutDirection(*this, m_controls.All() << m_panel);
    // The indicator column lies beside the narrow window: hidden, the keyboard does not reach it.
    for (const char* name : {"currentSampleLabel", "statusText"})
        m_controls.Find(QString::fromLatin1(name))->setVisible(m_qualityControl);

    auto* features = m_controls.Get<QCheckBox>("featuresCheck");
    features->setChecked(m_app.settings.showFeatures);
    m_captureHold.Hold(&m_image, this);
    if (UsesUareU()) {
        // Images come only by delivery when the operator puts a finger on the reader.
        Button("scanButton")->setEnabled(false);
        SetButtonText(Button("scanButton"), kPutFingerOnScanner);
    }

    connect(Button("scanButton"), &QAbstractButton::clicked, this, &CFingerprintDlg::Scan);
    connect(Button("loadButton"), &QAbstractButton::clicked, this, &CFingerprintDlg::LoadFromFile);
    connect(Button("qualityButton"), &QAbstractButton::clicked, this, &CFingerprintDlg::ValidateQualityOfSample);
    connect(Button("duplicatesButton"), &QAbstractButton::clicked, this, &CFingerprintDlg::VerifyDuplicatesOfSample);
    connect(Button("addPersonButton"), &QAbstractButton::clicked, this, &CFingerprintDlg::AddNewPerson);
    // Toggled, not clicked: a screen reader's toggle action changes the box without a click.
    connect(features, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != m_app.settings.showFeatures)
            ToggleFeatures();
    });
}

CFingerprintDlg::~CFingerprintDlg()
{
    // No image may be delivered into a closed dialog.
    m_captureHold.Release();
}

QAbstractButton* CFingerprintDlg::Button(const char* objectName) const
{
    return m_controls.Get<QAbstractButton>(objectName);
}

bool CFingerprintDlg::UsesUareU() const
{
    return m_app.settings.scannerType == kScannerUareU;
}

void CFingerprintDlg::StartPersonAndFingerLists(const FingerprintStart& start)
{
    const HandFingerLists lists = StartHandFingerLists(m_controls, m_app.database);
    m_hands = lists.hands;
    m_fingers = lists.fingers;
    if (m_rescanOnly)
        return;
    RefillPersons(start.PERID);
    if (m_kind == Kind::Modify) {
        // A fingerprint without a hand or finger counts as the unknown one.
        const auto select = [](CCodeCombo& list, std::int32_t code, std::int32_t unknown) {
            list.SelectIndex(list.FindCode(code > 0 ? code : unknown));
            list.TakeSelection();
        };
        select(*m_hands, start.HAND, kUnknownHand);
        select(*m_fingers, start.FINGER, kUnknownFinger);
    }
}

void CFingerprintDlg::RefillPersons(std::int32_t select)
{
    m_persons->FillPersons(m_app.database);
    m_persons->setCurrentIndex(select < 0 ? -1 : m_persons->FindPersonById(select));
}

std::int32_t CFingerprintDlg::Hand() const
{
    return m_hands->SelectedCode();
}

std::int32_t CFingerprintDlg::Finger() const
{
    return m_fingers->SelectedCode();
}

QString CFingerprintDlg::Description() const
{
    return m_controls.Get<QLineEdit>("descriptionEdit")->text();
}

void CFingerprintDlg::Scan()
{
    if (!m_app.captureDialogs.scanFingerprint(this, m_image, true, false))
        return;
    m_imageChanged = true;
    SampleStep(kSourceCompaq);
}

void CFingerprintDlg::LoadFromFile()
{
    const QString path =
        m_app.services.files.ChooseOpenFile(this, LangText(kOpenFingerprintFile), QString(), ImageFileFilter());
    if (path.isEmpty())
        return;
    // A file that cannot be read leaves the image empty; the step then gives an invalid sample.
    // One too large to work on is refused and the sample stays as it was.
    CGIA loaded;
    if (!LoadChosenImage(m_app.services.prompter, this, path, loaded))
        return;
    loaded.CopyTo(&m_image);
    m_imageChanged = true;
    SampleStep(kSourceFile);
}

void CFingerprintDlg::ImageReady()
{
    m_imageChanged = true;
    SampleStep(kSourceUareU);
}

void CFingerprintDlg::SampleStep(std::int32_t sourceKind)
{
    const CWaitScope wait(m_app.services.progress);
    // A picture that gives no sample shows no ridges of an earlier one.
    if (!m_target->Extract(m_image, sourceKind, m_app.engine, &m_features))
        m_features = CGIA();
    m_fromScanner = sourceKind != kSourceFile;
    m_controls.Get<QComboBox>("sourceList")
        ->setCurrentIndex(static_cast<int>(m_fromScanner ? ImageSource::Scanner : ImageSource::File));
    if (!m_qualityControl) {
        Button("okButton")->setEnabled(true);
        SetServiceButtonsEnabled(!m_rescanOnly);
    } else {
        SetServiceButtonsEnabled(false);
        if (m_kind == Kind::New || m_rescanOnly)
            Button("okButton")->setEnabled(false);
        m_indicator.ShowEvaluation(false, false);
        ShowSeries(m_series.Add(*m_target, m_image, m_features, m_app.engine.sample.enrollmentThreshold,
                                m_app.engine.params));
    }
    // Modify's OK also keeps changed attributes without a new template.
    if (m_kind == Kind::Modify && !m_rescanOnly)
        Button("okButton")->setEnabled(true);
    Redraw();
}

void CFingerprintDlg::ShowSeries(SeriesState state)
{
    QAbstractButton* scan = Button("scanButton");
    QAbstractButton* load = Button("loadButton");
    if (state == SeriesState::Collecting) {
        // A series is made from one source only.
        if (m_fromScanner) {
            if (!UsesUareU())
                SetButtonText(scan, kNextSample);
            load->setEnabled(false);
        } else {
            SetButtonText(load, kNextSampleFromFile);
            scan->setEnabled(false);
        }
    } else {
        const bool succeeded = state == SeriesState::Succeeded;
        m_indicator.ShowEvaluation(true, succeeded);
        if (succeeded) {
            m_target->CopyFrom(m_series.Template());
            m_series.Image(m_series.Best()).CopyTo(&m_image);
            m_series.Features(m_series.Best()).CopyTo(&m_features);
            if (m_kind == Kind::New || m_rescanOnly)
                Button("okButton")->setEnabled(true);
            SetServiceButtonsEnabled(!m_rescanOnly);
            m_app.services.tone.PlayTone(kSuccessNote, kSuccessMs);
        } else {
            m_app.services.tone.PlayTone(kFailureNote, kFailureMs);
        }
        if (!UsesUareU()) {
            SetButtonText(scan, kScanFingerprint5223);
            scan->setEnabled(true);
        }
        SetButtonText(load, kLoadFingerprintFromFile);
        load->setEnabled(true);
    }
    m_indicator.ShowCount(m_series.Count());
}

void CFingerprintDlg::SetServiceButtonsEnabled(bool enabled)
{
    Button("qualityButton")->setEnabled(enabled);
    Button("duplicatesButton")->setEnabled(enabled);
}

void CFingerprintDlg::Redraw()
{
    const bool features = m_app.settings.showFeatures;
    const CGIA& shown = features ? m_features : m_image;
    m_panel->SetPicture(shown.IsEmpty() ? nullptr : &shown, m_target->IsValid() ? m_target.get() : nullptr);
    m_panel->SetStyle(features, m_fromScanner && !UsesUareU());
    m_panel->update();
}

void CFingerprintDlg::ToggleFeatures()
{
    m_app.settings.showFeatures = !m_app.settings.showFeatures;
    m_controls.Get<QCheckBox>("featuresCheck")->setChecked(m_app.settings.showFeatures);
    Redraw();
}

void CFingerprintDlg::ValidateQualityOfSample()
{
    const auto source = static_cast<ImageSource>(m_controls.Get<QComboBox>("sourceList")->currentIndex());
    ValidateQuality(this, m_app, *m_target, source == ImageSource::Scanner ? source : ImageSource::File);
    // The reader's capture dialog took the images while it was open; they are ours again.
    m_captureHold.Hold(&m_image, this);
}

void CFingerprintDlg::VerifyDuplicatesOfSample()
{
    VerifyDuplicates(this, m_app, *m_target, m_kind == Kind::Modify ? m_fpid : 0);
}

void CFingerprintDlg::AddNewPerson()
{
    const std::int32_t added = AddPersonByDialog(this, m_app);
    if (added >= 0 && m_app.refreshManagerViews)
        m_app.refreshManagerViews();
    RefillPersons(added >= 0 ? added : m_startPerson);
}

void CFingerprintDlg::accept()
{
    if (!CheckTextLimits(m_controls, kLimits, m_app.services.prompter, this))
        return;
    if (!m_rescanOnly) {
        if (!ChoosePerson())
            return;
        m_person = m_persons->SelectedPerson();
        if (m_kind == Kind::Modify && !ConfirmPersonChange())
            return;
    }
    QDialog::accept();
}

bool CFingerprintDlg::ChoosePerson()
{
    if (m_persons->SelectedPerson() >= 0)
        return true;
    QString text = m_persons->currentText();
    if (text.isEmpty())
        return AddPersonOnRequest();
    if (m_persons->FindPersonByText(text) >= 0)
        return true;
    return AddTypedPerson(m_persons->currentText());
}

bool CFingerprintDlg::AddTypedPerson(const QString& text)
{
    const std::int32_t added = AddPersonFromText(this, m_app, text);
    if (added < 0)
        return false;
    if (m_app.refreshManagerViews)
        m_app.refreshManagerViews();
    RefillPersons(added);
    return !m_app.settings.returnAfterAdd;
}

bool CFingerprintDlg::AddPersonOnRequest()
{
    if (!AskToAddPerson(this, m_app))
        return false;
    const std::int32_t added = AddPersonByDialog(this, m_app);
    if (added < 0) {
        m_persons->setCurrentIndex(-1);
        m_persons->setEditText(QString());
        return false;
    }
    if (m_app.refreshManagerViews)
        m_app.refreshManagerViews();
    RefillPersons(added);
    return !m_app.settings.returnAfterAdd;
}

bool CFingerprintDlg::ConfirmPersonChange()
{
    if (m_person == m_startPerson)
        return true;
    IPrompter& prompter = m_app.services.prompter;
    // Asked without an owner window, as the question has always been.
    if (prompter.AskYesNo(nullptr, LangText(kDeleteCurrentPerson), LangText(kChangingPersonCausesAssociatedEventsTo),
                          IPrompter::Icon::Error, IPrompter::Answer::No) != IPrompter::Answer::Yes)
        return false;
    if (m_app.database.DeleteEvents(m_startPerson, m_fpid) < 0)
        prompter.ShowMessage(this, LangText(kError), LangText(kFailedToDeleteEvents), IPrompter::Icon::Error);
    else if (m_app.refreshEventViews)
        m_app.refreshEventViews();
    return true;
}
