#include "capture/ScanFingerprintDlg.h"

#include "app/AppSettings.h"
#include "app/DialogTable.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/WorkProgress.h"
#include "capture/CompaqPort.h"
#include "capture/FreezeMeasure.h"
#include "capture/ScannerSettingsFile.h"
#include "image/DrawPicture.h"
#include "image/GIA.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <array>
#include <thread>

namespace {

// The window's two widths: the picture alone, and the picture with the Control group.
constexpr std::int32_t kNarrowWidth = 230;
constexpr std::int32_t kWideWidth = 405;
constexpr std::int32_t kDialogHeight = 240;

// A single frame is shown where the live view shows its frames (dialog units), from the same
// source column.
constexpr QRect kLiveViewBox(15, 12, 200, 158);
constexpr std::int32_t kLiveViewFirstColumn = 10;

// Rectangles are in dialog units. The narrow window is 230 wide, so the Control group, from x =
// 236 to 396, lies outside it until ShowSettings widens the window to 405. The names are the keys
// for Find and Get, so a renamed control must be renamed in those lookups and in kSettingsControls
// too.
constexpr ControlEntry kControls[] = {
    {ControlKind::Group, "pictureFrame", 0, QRect(13, 7, 203, 163)},
    {ControlKind::Button, "scanButton", TextId::kScan, QRect(13, 178, 100, 18)},
    {ControlKind::DefaultButton, "okButton", TextId::kAccept, QRect(116, 178, 100, 18)},
    {ControlKind::PushCheckBox, "settingsCheck", TextId::kSettings5226, QRect(13, 202, 100, 14)},
    {ControlKind::Button, "cancelButton", TextId::kCancel, QRect(116, 202, 100, 14)},
    {ControlKind::Group, "controlGroup", TextId::kControl, QRect(236, 7, 160, 163)},
    {ControlKind::Label, "brightnessLabel", TextId::kBrightness, QRect(246, 30, 100, 8), "brightnessSlider"},
    {ControlKind::Slider, "brightnessSlider", 0, QRect(246, 41, 110, 16)},
    {ControlKind::Label, "brightnessMinLabel", TextId::kMin, QRect(246, 59, 40, 8)},
    {ControlKind::Label, "brightnessMaxLabel", TextId::kMax, QRect(316, 59, 40, 8)},
    {ControlKind::Label, "contrastLabel", TextId::kContrast, QRect(246, 110, 100, 8), "contrastSlider"},
    {ControlKind::Slider, "contrastSlider", 0, QRect(246, 121, 110, 16)},
    {ControlKind::Label, "contrastMinLabel", TextId::kMin, QRect(246, 139, 40, 8)},
    {ControlKind::Label, "contrastMaxLabel", TextId::kMax, QRect(316, 139, 40, 8)},
    {ControlKind::Button, "defaultsButton", TextId::kDEFAUL, QRect(366, 30, 20, 117)},
};
constexpr DialogLayout kLayout{TextId::kScanFingerprint5223, QSize(kNarrowWidth, kDialogHeight), kControls};

// The controls of the Control group: shown only with the settings.
constexpr std::array kSettingsControls = {"controlGroup",       "brightnessLabel", "brightnessSlider",
                                          "brightnessMinLabel", "brightnessMaxLabel", "contrastLabel",
                                          "contrastSlider",     "contrastMinLabel", "contrastMaxLabel",
                                          "defaultsButton"};

FreezingSettings FreezingSettingsOf(const AppSettings& settings)
{
    return FreezingSettings{settings.automaticFreezing, settings.qualityControlFreezing,
                            settings.qualityControlEnrollment, settings.freezingThreshold};
}

// Without a context in the options the dialog uses the one from ProgramCaptureContext(), so a
// capture found there need not be this dialog's; the methods compare its scanner with their own.
CaptureContext& ContextOf(const ScanDialogOptions& options)
{
    return options.context != nullptr ? *options.context : ProgramCaptureContext();
}

} // namespace

CScanFingerprintDlg::CScanFingerprintDlg(const CServices& services, const AppSettings& settings,
                                         std::unique_ptr<IParallelPort> port, const ScanDialogOptions& options,
                                         QWidget* owner)
    : QDialog(owner), m_services(services), m_settings(settings), m_options(options),
      m_liveView(ContextOf(options), std::move(port))
{
    if (m_options.settingsFile.isEmpty())
        m_options.settingsFile = ScannerSettingsPath();
    m_controls = BuildDialog(*this, kLayout);
    // The picture frame has no title; a screen reader names it after the window.
    m_controls.Find(QStringLiteral("pictureFrame"))->setAccessibleName(PlainControlText(windowTitle()));
    // One letter a line is for the eye; a screen reader says the word.
    auto* defaults = m_controls.Get<QPushButton>("defaultsButton");
    defaults->setAccessibleName(PlainControlText(defaults->text().remove(QLatin1Char('\n'))));
    for (const char* name : {"brightnessMaxLabel", "contrastMaxLabel"})
        m_controls.Get<QLabel>(name)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_liveView.AttachSliders(*m_controls.Get<QSlider>("brightnessSlider"), *m_controls.Get<QSlider>("contrastSlider"));
    m_liveView.AttachScanButton(*m_controls.Get<QPushButton>("scanButton"));
    m_controls.Get<QPushButton>("okButton")->setEnabled(false);

    connect(defaults, &QPushButton::clicked, this, [this] { m_liveView.RestoreDefaults(); });
    connect(m_controls.Get<QPushButton>("settingsCheck"), &QPushButton::toggled, this,
            &CScanFingerprintDlg::ShowSettings);
    connect(m_controls.Get<QPushButton>("scanButton"), &QPushButton::clicked, this, &CScanFingerprintDlg::ScanAction);

    // The saved positions are taken before the scanner is looked for, so that a dialog closed
    // for a missing scanner writes back what it read, not the defaults.
    m_liveView.LoadSettings(m_options.settingsFile);
    ShowSettings(false);
}

CScanFingerprintDlg::~CScanFingerprintDlg()
{
    // The dialog can go without being closed (its owner went): the live view ends first.
    m_liveView.StopOnClose();
    SaveScannerSettings();
}

bool CScanFingerprintDlg::Open()
{
    const CDialogUnits units(font());
    m_scaleX = double(units.ToPixelsX(kNarrowWidth)) / kNarrowWidth;
    m_scaleY = double(units.ToPixelsY(kDialogHeight)) / kDialogHeight;
    if (!m_liveView.Scanner().Detect()) {
        ShowMessage(TextId::kCanNotDetectScannerOnSpecified, LangText(TextId::kError));
        setResult(Rejected);
        return false;
    }
    StartLiveView();
    std::this_thread::sleep_for(m_options.pause);
    return true;
}

CaptureSetup CScanFingerprintDlg::Setup()
{
    CaptureSetup setup;
    setup.scaleX = m_scaleX;
    setup.scaleY = m_scaleY;
    setup.freezing = FreezingOn(FreezingSettingsOf(m_settings), CaptureLoopKind::ScanDialog, m_options.enrollment);
    setup.freezingThreshold = m_settings.freezingThreshold;
    return setup;
}

bool CScanFingerprintDlg::StartLiveView()
{
    if (m_liveView.Start(Setup(), *this))
        return true;
    ShowMessage(TextId::kCanNotRunInVideoMode);
    return false;
}

void CScanFingerprintDlg::ScanAction()
{
    auto* scan = m_controls.Get<QPushButton>("scanButton");
    auto* ok = m_controls.Get<QPushButton>("okButton");
    scan->setEnabled(false);
    if (m_liveView.SingleCaptureMode()) {
        SingleCapture();
    } else if (m_liveView.Runs()) {
        if (!m_liveView.Stop())
            ShowMessage(TextId::kFatalErrorCanNotCloseVideo);
        m_liveView.SetScanText(TextId::kScan);
        ok->setEnabled(true);
        if (m_options.autoAccept && m_settings.automaticIdentification) {
            accept();
            return;
        }
    } else {
        ok->setEnabled(false);
        StartLiveView();
    }
    scan->setEnabled(true);
    scan->setFocus();
}

void CScanFingerprintDlg::SingleCapture()
{
    SingleFrame frame = SingleFrame::Unread;
    {
        const CWaitScope wait(m_services.progress);
        frame = m_liveView.ReadSingleFrame();
        if (frame == SingleFrame::Decoded) {
            CGIA& image = m_liveView.Scanner().Image();
            image.Invert();
            const QRect box = CDialogUnits(font()).ToPixels(kLiveViewBox);
            DrawGray(image, m_liveView.Canvas(), box.x(), box.y(), box.width(), box.height(), kLiveViewFirstColumn);
            image.Normalize();
            update();
            m_controls.Get<QPushButton>("okButton")->setEnabled(true);
            return;
        }
    }
    ShowMessage(frame == SingleFrame::Undecodable ? TextId::kDataConversionFailedTryAgainIf
                                                  : TextId::kTransferringOfDataFailedTryAgain);
}

void CScanFingerprintDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    {
        QPainter painter(this);
        m_liveView.Canvas().Paint(painter);
    }
    // The paint must not close the window it paints: the stop comes queued.
    m_liveView.ActOnFreeze(*this, [this] { ScanAction(); });
}

void CScanFingerprintDlg::accept()
{
    if (m_liveView.Runs())
        return;
    if (m_options.target != nullptr)
        m_liveView.Scanner().Image().CopyTo(m_options.target);
    QDialog::accept();
}

void CScanFingerprintDlg::reject()
{
    if (m_liveView.ThreadExists() && m_liveView.Runs()) {
        m_liveView.Stop();
        std::this_thread::sleep_for(m_options.pause);
    }
    QDialog::reject();
}

void CScanFingerprintDlg::ShowSettings(bool shown)
{
    for (const char* name : kSettingsControls)
        m_controls.Find(QString::fromLatin1(name))->setVisible(shown);
    setFixedSize(WidenedForTexts(*this, CDialogUnits(font()).ToPixels(QSize(shown ? kWideWidth : kNarrowWidth, kDialogHeight))));
    PlaceForLayoutDirection(*this, m_controls.All());
}

void CScanFingerprintDlg::SaveScannerSettings()
{
    if (!m_liveView.SaveSettings(m_options.settingsFile))
        m_services.prompter.ShowMessage(parentWidget(), QString(), LangText(TextId::kCanNotSaveScannerSettingsOn));
}

void CScanFingerprintDlg::ShowMessage(std::int32_t text, const QString& caption)
{
    // A dialog not yet shown has no place on the screen: its message goes over the window that
    // opened it (or the middle of the screen), not over the screen's corner.
    m_services.prompter.ShowMessage(isVisible() ? this : parentWidget(), caption, LangText(text),
                                    caption.isEmpty() ? IPrompter::Icon::None : IPrompter::Icon::Error);
}

std::uint8_t CScanFingerprintDlg::BrightnessByte() const { return m_liveView.BrightnessByte(); }

std::uint8_t CScanFingerprintDlg::ContrastCode() const { return m_liveView.ContrastCode(); }

const CGIA& CScanFingerprintDlg::Picture() const { return m_liveView.Scanner().Image(); }

// The target is written only when the user accepts. If no port could be opened, the dialog gets a
// null one, Detect fails, and Open shows the message and returns false. The dialog's destructor
// saves the slider positions on either return.
bool RunScanFingerprint(const CServices& services, const AppSettings& settings, QWidget* owner, CGIA& target,
                        bool enrollment, bool autoAccept)
{
    CompaqPortOpening port = OpenCompaqPort(static_cast<std::uint16_t>(settings.lptPortAddress));
    ScanDialogOptions options;
    options.target = &target;
    options.enrollment = enrollment;
    options.autoAccept = autoAccept;
    CScanFingerprintDlg dialog(services, settings, std::move(port.port), options, owner);
    if (!dialog.Open())
        return false;
    return dialog.exec() == QDialog::Accepted;
}
