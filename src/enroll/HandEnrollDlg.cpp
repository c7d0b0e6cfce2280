#include "enroll/HandEnrollDlg.h"

#include "app/AppContext.h"
#include "app/DialogUnits.h"
#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "capture/CompaqPort.h"
#include "capture/ScannerSettingsFile.h"
#include "enroll/HandEnrollDialogs.h"
#include "enroll/HandEnrollResult.h"
#include "enroll/WizardHands.h"
#include "views/FingerCombo.h"
#include "views/HandCombo.h"
#include "views/HandFingerLists.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace {

using namespace TextId;

std::unique_ptr<IParallelPort> WizardPort(HandEnrollOptions& options, const AppSettings& settings)
{
    if (options.port)
        return std::move(options.port);
    // The reader needs no port; the parallel one stays free for others.
    if (settings.scannerType == kScannerUareU)
        return nullptr;
    return OpenCompaqPort(static_cast<std::uint16_t>(settings.lptPortAddress)).port;
}

} // namespace

CHandEnrollDlg::CHandEnrollDlg(CAppContext& app, std::int32_t firstFinger, std::int32_t lastFinger,
                               HandEnrollResult& result, HandEnrollOptions options, QWidget* parent)
    : QDialog(parent), m_app(app), m_captureHold(app.services.capture), m_result(result), m_options(std::move(options)),
      m_capture(m_options.capture != nullptr ? *m_options.capture : ProgramCaptureContext()),
      m_qualityControl(app.settings.qualityControlEnrollment), m_first(firstFinger), m_last(lastFinger),
      m_current(firstFinger), m_previous(firstFinger), m_liveView(m_capture, WizardPort(m_options, app.settings))
{
    m_controls = BuildWizardControls(*this);
    const HandFingerLists lists = StartHandFingerLists(m_controls, m_app.database);
    m_handList = lists.hands;
    m_fingerList = lists.fingers;
    m_handList->List().hide();
    m_fingerList->List().hide();
    m_controls.Get<QLabel>("maxLabel")->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_captureHold.Hold(&m_liveView.Scanner().Image(), this);
    if (UsesUareU()) {
        Button("scanButton")->hide();
        Button("settingsCheck")->hide();
    }
    m_scales = MeasureWizardScales(CDialogUnits(font()));
    PlaceControls();

    m_result.SetCount(0);
    if (!LoadHandPictures())
        return;
    m_opened = true;
    // The hand not enrolled is grey; the enrolled one gets its picture with the fingertip.
    m_hands[0] = HandHalf(m_first > kLastLeftFinger ? m_off : m_on, 0);
    m_hands[1] = HandHalf(m_last <= kLastLeftFinger ? m_off : m_on, 1);
    m_result.SetCount(m_last - m_first + 1);

    const QRect box = WizardPictureBox(m_scales.x, m_scales.y);
    m_cover.Resize(box.width(), box.height());
    m_cover.SetPosition(box.x(), box.y());
    m_cover.Clear();
    m_cover.Show();
    m_liveView.Canvas().SetPosition(box.x(), box.y());
    Highlight();

    SetUpSliders();
    Button("nextButton")->setEnabled(false);
    if (!UsesUareU())
        m_liveView.LoadSettings(ScannerSettingsPath());
    if (!m_qualityControl && !UsesUareU()) {
        m_liveView.ProgramScanner();
        StartLiveView();
        Pause();
    }
    m_series.Reset();

    connect(Button("scanButton"), &QAbstractButton::clicked, this, &CHandEnrollDlg::ScanAction);
    connect(Button("nextButton"), &QAbstractButton::clicked, this, &CHandEnrollDlg::Next);
    connect(Button("skipButton"), &QAbstractButton::clicked, this, &CHandEnrollDlg::Skip);
    connect(Button("exitButton"), &QAbstractButton::clicked, this, &CHandEnrollDlg::Exit);
    connect(Button("defaultsButton"), &QAbstractButton::clicked, this, &CHandEnrollDlg::Defaults);
    // Toggled, not clicked: a screen reader's toggle action changes the box without a click.
    connect(Button("settingsCheck"), &QAbstractButton::toggled, this, &CHandEnrollDlg::ShowSettings);
}

CHandEnrollDlg::~CHandEnrollDlg()
{
    m_liveView.StopOnClose();
    // No image may be delivered into a closed wizard.
    m_captureHold.Release();
    if (m_opened && !UsesUareU() && !m_liveView.SaveSettings(ScannerSettingsPath()))
        m_app.services.prompter.ShowMessage(nullptr, QString(), LangText(kCanNotSaveScannerSettingsOn));
}

int CHandEnrollDlg::Run()
{
    if (m_opened)
        return exec();
    // Closed at once; the operator learns which file keeps the wizard from opening.
    if (!m_unreadablePicture.isEmpty())
        m_app.services.prompter.ShowMessage(parentWidget(), LangText(TextId::kError),
                                            QStringLiteral("The hand picture %1 cannot be read (missing, damaged or "
                                                           "not a 24-bit picture of both hands).")
                                                .arg(m_unreadablePicture),
                                            IPrompter::Icon::Error);
    return int(QDialog::Accepted);
}

QAbstractButton* CHandEnrollDlg::Button(const char* objectName) const
{
    return m_controls.Get<QAbstractButton>(objectName);
}

void CHandEnrollDlg::SetButtonText(const char* objectName, std::int32_t text)
{
    SetControlText(*Button(objectName), LangText(text));
}

bool CHandEnrollDlg::UsesUareU() const
{
    return m_app.settings.scannerType == kScannerUareU;
}

std::int32_t CHandEnrollDlg::SourceKind() const
{
    return UsesUareU() ? kSourceUareU : kSourceCompaq;
}

void CHandEnrollDlg::PlaceControls()
{
    PlaceWizardControls(m_controls, m_scales);
    WidenControlsForTexts(*this, m_controls.All());
    m_indicator.Attach(m_controls, CDialogUnits(font()).ToPixelsX(kWizardIconUnits), m_qualityControl);
    m_indicator.Clear();
    // What lies outside the window is hidden, so that the keyboard does not reach it.
    ShowWizardIndicators(m_controls, m_qualityControl);
    ShowSettings(false);
}

void CHandEnrollDlg::SetUpSliders()
{
    auto* contrast = m_controls.Get<QSlider>("contrastSlider");
    m_liveView.AttachSliders(*m_controls.Get<QSlider>("brightnessSlider"), *contrast);
    m_liveView.AttachScanButton(*Button("scanButton"));
    // Here the contrast pages one position at a time, as it ticks.
    contrast->setPageStep(1);
}

void CHandEnrollDlg::Defaults()
{
    if (!UsesUareU())
        m_liveView.RestoreDefaults();
}

void CHandEnrollDlg::ShowSettings(bool shown)
{
    // The reader has no settings of its own.
    shown = shown && !UsesUareU();
    ShowWizardSettings(m_controls, shown);
    setFixedSize(WidenedForTexts(*this, WizardSize(m_scales, m_qualityControl, shown)));
    PlaceForLayoutDirection(*this, m_controls.All());
}

bool RunHandEnroll(CAppContext& app, QWidget* owner, std::int32_t firstFinger, std::int32_t lastFinger,
                   HandEnrollResult& result)
{
    CHandEnrollDlg wizard(app, firstFinger, lastFinger, result, {}, owner);
    return wizard.Run() == QDialog::Accepted;
}
