/*
 * Shows the program's settings in one form and takes them back on OK. The dialog works on its own
 * copy, m_settings: CopyIn writes it into the controls and accept() reads the controls back into
 * it, so the settings object passed in is not changed here. Numbers are typed as text, and
 * accept() passes them through ReadWholeNumber before it stores anything. The control names tie
 * these steps together, so a control renamed in the table must be renamed in CopyIn and accept()
 * too.
 */
#include "views/PropertiesDlg.h"

#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "match/Thresholds.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

#include <array>
#include <cmath>

namespace {

using namespace TextId;

// Texts of the form that are not translated: the entries of the two false acceptance lists and
// the message of a refused number.
constexpr std::array<const char*, kFalseAcceptanceChoices> kFalseAcceptanceEntries = {"0.1%", "0.01%", "0.001%",
                                                                                      "0.0001%"};
// %1 and %2 take the bounds of the refused edit, so one text serves all six number edits; for the
// rotation it asks for an integer between 0 and 360.
constexpr const char* kWholeNumberMessage = "Please enter an integer between %1 and %2.";

// The upper bounds are inclusive and the lower one is 0 for each edit: a rotation of 360 is taken,
// 361 is refused.
constexpr int kMaxRotation = 360;
constexpr int kMaxFreezingThreshold = 255; // the label says 20; the scanner takes a byte
// The cast drops a fraction, if there is one, because the edits take whole numbers only.
constexpr int kMaxRatioPercent = static_cast<int>(kMaxRatio);
constexpr int kEnrollmentPositions = 4; // the enrollment and quality-control sliders: 0..3

// The port list in the order of its entries.
constexpr std::array<std::int32_t, 3> kLptPorts = {kLptPort278, kLptPort378, kLptPort3BC};
// Runs parallel to kLptPorts: the text at a position must describe the address at the same
// position, so both arrays are changed together.
constexpr std::array<std::int32_t, 3> kLptTexts = {kLPTPortAddress278, kLPTPortAddress378, kLPTPortAddress3BC};

// Two columns of groups; rectangles in dialog units of the 432 x 301 form.
constexpr ControlEntry kPropertiesControls[] = {
    // Left column.
    {ControlKind::Group, "worksBestGroup", kWorksBestWithSmallDatabasesLess, {7, 4, 218, 38}},
    {ControlKind::CheckBox, "checkNameCheck", kCheckPersonSNameWhileWriting, {14, 15, 206, 10}},
    {ControlKind::CheckBox, "autoRefreshCheck", kAutomaticallyRefreshFingerprintsDataWhenChanged, {14, 27, 206, 10}},
    {ControlKind::Group, "addEditGroup", kFingerprintAddEditDialogSettings, {7, 45, 218, 46}},
    {ControlKind::CheckBox, "directAddCheck", kUseOnlyDirectAddNewPerson, {14, 56, 206, 10}},
    {ControlKind::CheckBox, "returnAfterAddCheck", kReturnToTheDialogAfterAdding, {14, 68, 206, 19}},
    {ControlKind::Group, "enrollmentGroup", kFingerprintEnrollmentSettings, {7, 94, 218, 34}},
    {ControlKind::Label, "enrollmentSpeedLabel", kSpeed, {14, 110, 30, 8}},
    {ControlKind::Slider, "enrollmentSlider", 0, {46, 105, 130, 18}},
    {ControlKind::Label, "enrollmentQualityLabel", kQuality, {180, 110, 40, 8}},
    {ControlKind::Group, "qualityControlGroup", kFingerprintEnrollmentWithQualityControlSettings, {7, 131, 218, 66}},
    {ControlKind::CheckBox, "qualityControlCheck", kEnrolmentWithQualityControl, {14, 142, 206, 10}},
    {ControlKind::Label, "qualityControlSpeedLabel", kSpeed, {14, 159, 30, 8}},
    {ControlKind::Slider, "qualityControlSlider", 0, {46, 154, 130, 18}},
    {ControlKind::Label, "qualityControlQualityLabel", kQuality, {180, 159, 40, 8}},
    {ControlKind::Label, "qualityControlFarLabel", kFalseAcceptanceRateInPercents, {14, 180, 140, 8},
     "qualityControlFarList"},
    {ControlKind::DropList, "qualityControlFarList", 0, {160, 178, 60, 13}},
    {ControlKind::Group, "scannerGroup", kScanner, {7, 200, 218, 28}},
    {ControlKind::Radio, "compaqRadio", kCompaqScanner, {14, 212, 96, 10}},
    {ControlKind::Radio, "uareuRadio", kUAreUScanner, {116, 212, 104, 10}},
    {ControlKind::Group, "commonGroup", kCommonSettings, {7, 231, 218, 28}},
    {ControlKind::CheckBox, "showFeaturesCheck", kShowFingerprintFeatures, {14, 243, 206, 10}},
    // Right column.
    {ControlKind::Group, "matchingGroup", kFingerprintsMatchingSettings, {231, 4, 194, 104}},
    {ControlKind::Label, "matchingSpeedLabel", kSpeed, {238, 20, 30, 8}},
    {ControlKind::Slider, "matchingSlider", 0, {270, 15, 104, 18}},
    {ControlKind::Label, "matchingQualityLabel", kQuality, {378, 20, 40, 8}},
    {ControlKind::Label, "matchingFarLabel", kFalseAcceptanceRateInPercents5282, {238, 39, 130, 8},
     "matchingFarList"},
    {ControlKind::DropList, "matchingFarList", 0, {370, 37, 48, 13}},
    {ControlKind::Label, "rotationLabel", kAllowedFingerRotationInDegrees, {238, 55, 136, 8}, "rotationEdit"},
    {ControlKind::Edit, "rotationEdit", 0, {378, 53, 40, 12}},
    {ControlKind::CheckBox, "addUnidentifiedCheck", kAddUnidentifiedFingerprintsToTheDatabase, {238, 69, 180, 10}},
    {ControlKind::CheckBox, "automaticIdentificationCheck", kAutomaticIdentification, {238, 81, 180, 10}},
    {ControlKind::CheckBox, "fullSearchCheck", kFULLSearchSearchForDublicates, {238, 93, 180, 10}},
    {ControlKind::Group, "compaqGroup", kCOMPAQScannerSettings, {231, 111, 194, 82}},
    {ControlKind::CheckBox, "automaticFreezingCheck", kAutomaticFingerprintImageFreezing, {238, 122, 180, 10}},
    {ControlKind::CheckBox, "qualityControlFreezingCheck", kAutomaticFingerprintImageFreezingInEnrolment,
     {238, 134, 180, 19}},
    {ControlKind::Label, "freezingLabel", kFreezingThresholdFrom0To20, {238, 159, 136, 8}, "freezingEdit"},
    {ControlKind::Edit, "freezingEdit", 0, {378, 157, 40, 12}},
    {ControlKind::DropList, "lptList", 0, {238, 174, 180, 13}},
    {ControlKind::Group, "ratiosGroup", kRatiosInPercents, {231, 196, 194, 74}},
    {ControlKind::Label, "lineRatioLabel", kLineRatio, {238, 209, 136, 8}, "lineRatioEdit"},
    {ControlKind::Edit, "lineRatioEdit", 0, {378, 207, 40, 12}},
    {ControlKind::Label, "compaqRatioLabel", kCompaqStoringRatio, {238, 223, 136, 8}, "compaqRatioEdit"},
    {ControlKind::Edit, "compaqRatioEdit", 0, {378, 221, 40, 12}},
    {ControlKind::Label, "uareuRatioLabel", kUAreUStoringRatio, {238, 237, 136, 8}, "uareuRatioEdit"},
    {ControlKind::Edit, "uareuRatioEdit", 0, {378, 235, 40, 12}},
    {ControlKind::Label, "fileRatioLabel", kFileStoringRatio, {238, 251, 136, 8}, "fileRatioEdit"},
    {ControlKind::Edit, "fileRatioEdit", 0, {378, 249, 40, 12}},
    {ControlKind::DefaultButton, "okButton", kOK, {315, 280, 52, 14}},
    {ControlKind::Button, "cancelButton", kCancel, {373, 280, 52, 14}},
};

// The right column ends at 231 + 194 = 425 and the buttons at 280 + 14 = 294, which leaves a
// margin of 7 units on both sides.
constexpr DialogLayout kPropertiesDialog = {kProperties5210, {432, 301}, kPropertiesControls};

// The dialog shows a ratio cut to a whole number. A value that is no number at all shows
// nothing, so that OK asks for one instead of storing a made-up value.
QString RatioText(float ratio)
{
    if (!std::isfinite(ratio))
        return {};
    // Cuts towards zero instead of rounding, so 12.9 shows as 12, and an OK without any edit then
    // stores 12. The 'f' format with no decimals keeps large values free of an exponent, which the
    // whole-number check would refuse.
    return QString::number(std::trunc(static_cast<double>(ratio)), 'f', 0);
}

} // namespace

CPropertiesDlg::CPropertiesDlg(const AppSettings& settings, CServices services, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_services(services)
{
    m_controls = BuildDialog(*this, kPropertiesDialog);
    // The sliders have no text of their own; a screen reader names them by their group.
    for (const auto& [slider, group] : {std::pair{"enrollmentSlider", kFingerprintEnrollmentSettings},
                                        std::pair{"qualityControlSlider", kFingerprintEnrollmentWithQualityControlSettings},
                                        std::pair{"matchingSlider", kFingerprintsMatchingSettings}})
        m_controls.Get<QSlider>(slider)->setAccessibleName(PlainControlText(LangText(group)));
    // The port list has no label in the table either, so it borrows the title of the group it
    // stands in.
    m_controls.Get<QComboBox>("lptList")->setAccessibleName(PlainControlText(LangText(kCOMPAQScannerSettings)));
    CopyIn();
}

// Fills the controls from m_settings. It also appends the entries of the port list and the two
// false acceptance lists, so it may run only once for a dialog; a second call would double the
// entries.
void CPropertiesDlg::CopyIn()
{
    const AppSettings& s = m_settings;
    const auto check = [this](const char* name, bool on) { m_controls.Get<QCheckBox>(name)->setChecked(on); };
    check("checkNameCheck", s.checkNameWhileWriting);
    check("autoRefreshCheck", s.autoRefresh);
    check("directAddCheck", s.directAddOnly);
    check("returnAfterAddCheck", s.returnAfterAdd);
    check("qualityControlCheck", s.qualityControlEnrollment);
    check("addUnidentifiedCheck", s.addUnidentified);
    check("automaticIdentificationCheck", s.automaticIdentification);
    check("fullSearchCheck", s.fullSearch);
    check("automaticFreezingCheck", s.automaticFreezing);
    check("qualityControlFreezingCheck", s.qualityControlFreezing);
    check("showFeaturesCheck", s.showFeatures);

    // Another scanner type than the two checks neither button.
    m_controls.Get<QRadioButton>("compaqRadio")->setChecked(s.scannerType == kScannerCompaq);
    m_controls.Get<QRadioButton>("uareuRadio")->setChecked(s.scannerType == kScannerUareU);

    const auto edit = [this](const char* name, const QString& text) { m_controls.Get<QLineEdit>(name)->setText(text); };
    // Numbers are shown as stored, even outside their range: a rotation of 400 appears as 400, and
    // OK then asks for a value up to 360.
    edit("rotationEdit", QString::number(s.allowedRotation));
    edit("freezingEdit", QString::number(s.freezingThreshold));
    edit("lineRatioEdit", RatioText(s.lineRatio));
    edit("compaqRatioEdit", RatioText(s.compaqRatio));
    edit("uareuRatioEdit", RatioText(s.uareuRatio));
    edit("fileRatioEdit", RatioText(s.fileRatio));

    // An address other than the three listed selects nothing.
    auto* ports = m_controls.Get<QComboBox>("lptList");
    // The entries are added in the order of kLptTexts, which makes the list position usable as an
    // index into kLptPorts.
    for (const std::int32_t text : kLptTexts)
        ports->addItem(LangText(text));
    // A combo box selects its first entry by itself when that is added to an empty list. Without
    // this reset an unlisted address would look like the first port.
    ports->setCurrentIndex(-1);
    for (int i = 0; i < int(kLptPorts.size()); ++i)
        if (kLptPorts[i] == s.lptPortAddress)
            ports->setCurrentIndex(i);

    // Positions count from 0, so four positions give the range 0 to 3. The slider holds its value
    // within that range: a stored 7 shows as 3, and OK then stores 3.
    const auto slider = [this](const char* name, int positions, int value) {
        auto* control = m_controls.Get<QSlider>(name);
        control->setRange(0, positions - 1);
        control->setValue(value);
    };
    slider("enrollmentSlider", kEnrollmentPositions, s.enrollmentSlider);
    slider("qualityControlSlider", kEnrollmentPositions, s.qualityControlSlider);
    // The matching slider has its own number of positions, separate from that of the two
    // enrollment sliders.
    slider("matchingSlider", kSpeedQualityPositions, s.matchingSlider);

    // The settings hold the position of the entry, not the rate itself: 0 stands for 0.1% and 2
    // for 0.001%. Reordering the entries would change the meaning of settings already stored.
    const auto choices = [this](const char* name, int index) {
        auto* list = m_controls.Get<QComboBox>(name);
        for (const char* entry : kFalseAcceptanceEntries)
            list->addItem(QString::fromLatin1(entry));
        // A position outside the list selects nothing. The explicit -1 is needed here as well,
        // because adding the first entry has already selected it.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    choices("qualityControlFarList", s.qualityControlFalseAcceptance);
    choices("matchingFarList", s.matchingFalseAcceptance);
}

// Reads one edit as a decimal number from low to high, both included. On success it sets value and
// returns true; otherwise value stays untouched, the operator gets a message with the bounds, and
// the result is false.
bool CPropertiesDlg::ReadWholeNumber(QLineEdit* edit, int low, int high, int& value)
{
    bool whole = false;
    // Spaces around the number are ignored, so " 90 " reads as 90. Empty text, "12.5" and a number
    // too large for an int all leave whole false and are refused like a value out of range.
    const int number = edit->text().trimmed().toInt(&whole, 10);
    if (whole && number >= low && number <= high) {
        value = number;
        return true;
    }
    m_services.prompter.ShowMessage(this, windowTitle(),
                                    QString::fromLatin1(kWholeNumberMessage).arg(low).arg(high),
                                    IPrompter::Icon::Warning);
    // Focus and selection come after the message is shown, so the operator can type the new number
    // straight over the refused one.
    edit->setFocus();
    edit->selectAll();
    return false;
}

void CPropertiesDlg::accept()
{
    // Nothing is copied until every edit holds a number within its range, so a refused OK
    // changes no setting.
    int rotation = 0;
    // The numbers wait in locals until the last check has passed; writing them to m_settings
    // directly would leave it half changed when a later edit is refused.
    int freezing = 0;
    int line = 0;
    int compaq = 0;
    int uareu = 0;
    int file = 0;
    // The || chain stops at the first refused edit, so one OK brings up at most one message, and
    // the edits are checked in the order written here.
    if (!ReadWholeNumber(m_controls.Get<QLineEdit>("rotationEdit"), 0, kMaxRotation, rotation) ||
        !ReadWholeNumber(m_controls.Get<QLineEdit>("freezingEdit"), 0, kMaxFreezingThreshold, freezing) ||
        !ReadWholeNumber(m_controls.Get<QLineEdit>("lineRatioEdit"), 0, kMaxRatioPercent, line) ||
        !ReadWholeNumber(m_controls.Get<QLineEdit>("compaqRatioEdit"), 0, kMaxRatioPercent, compaq) ||
        !ReadWholeNumber(m_controls.Get<QLineEdit>("uareuRatioEdit"), 0, kMaxRatioPercent, uareu) ||
        !ReadWholeNumber(m_controls.Get<QLineEdit>("fileRatioEdit"), 0, kMaxRatioPercent, file))
        return;

    AppSettings& s = m_settings;
    // -1 when no port is selected, which is the case after an unlisted address came in.
    const int port = m_controls.Get<QComboBox>("lptList")->currentIndex();
    // Turns the position back into an address: 2 stores kLptPort3BC. Position 0 and no selection
    // both store kLptPort278, so an unlisted address does not survive an OK.
    s.lptPortAddress = port > 0 && port < int(kLptPorts.size()) ? kLptPorts[port] : kLptPort278;
    // With nothing selected the position is -1 and is stored as such; CopyIn shows it as an empty
    // choice again.
    s.qualityControlFalseAcceptance = m_controls.Get<QComboBox>("qualityControlFarList")->currentIndex();
    s.matchingFalseAcceptance = m_controls.Get<QComboBox>("matchingFarList")->currentIndex();
    s.enrollmentSlider = m_controls.Get<QSlider>("enrollmentSlider")->value();
    s.qualityControlSlider = m_controls.Get<QSlider>("qualityControlSlider")->value();
    s.matchingSlider = m_controls.Get<QSlider>("matchingSlider")->value();

    // QAbstractButton is the common base of check boxes and radio buttons, so this one helper
    // reads both kinds.
    const auto checked = [this](const char* name) { return m_controls.Get<QAbstractButton>(name)->isChecked(); };
    s.checkNameWhileWriting = checked("checkNameCheck");
    s.autoRefresh = checked("autoRefreshCheck");
    s.directAddOnly = checked("directAddCheck");
    s.returnAfterAdd = checked("returnAfterAddCheck");
    s.qualityControlEnrollment = checked("qualityControlCheck");
    s.addUnidentified = checked("addUnidentifiedCheck");
    s.automaticIdentification = checked("automaticIdentificationCheck");
    s.fullSearch = checked("fullSearchCheck");
    s.automaticFreezing = checked("automaticFreezingCheck");
    s.qualityControlFreezing = checked("qualityControlFreezingCheck");
    s.showFeatures = checked("showFeaturesCheck");
    // With neither button checked (an unknown type came in) the type stays as it was.
    if (checked("compaqRadio"))
        s.scannerType = kScannerCompaq;
    else if (checked("uareuRadio"))
        s.scannerType = kScannerUareU;

    // From here on the checked locals are stored; none of these steps can be refused any more.
    s.allowedRotation = rotation;
    s.freezingThreshold = freezing;
    // The ratios are kept as floats but come back as whole numbers, so a fraction that RatioText
    // cut off is gone after OK.
    s.lineRatio = static_cast<float>(line);
    s.compaqRatio = static_cast<float>(compaq);
    s.uareuRatio = static_cast<float>(uareu);
    s.fileRatio = static_cast<float>(file);
    // Closes the dialog as accepted, and comes last so that m_settings is complete by the time the
    // opener learns of the OK.
    QDialog::accept();
}
