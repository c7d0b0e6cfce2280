// The capture of the current finger: the scanner's live view or a single frame, the reader's
// deliveries, and under quality control the series of three samples the capture thread adds to.
#include "enroll/HandEnrollDlg.h"

#include "app/AppContext.h"
#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/WorkProgress.h"
#include "image/DrawPicture.h"
#include "search/TonePlayer.h"

#include <QAbstractButton>
#include <QMetaObject>

#include <thread>

namespace {

// Tones of an evaluation: a short high one for success, a long low one for failure.
constexpr std::int32_t kSuccessNote = 20;
constexpr std::int32_t kSuccessMs = 100;
constexpr std::int32_t kFailureNote = 12;
constexpr std::int32_t kFailureMs = 350;

} // namespace

using namespace TextId;

bool CHandEnrollDlg::LiveViewRunning() const
{
    return m_liveView.ThreadExists();
}

CaptureSetup CHandEnrollDlg::Setup()
{
    const AppSettings& settings = m_app.settings;
    CaptureSetup setup;
    setup.scaleX = m_scales.x;
    setup.scaleY = m_scales.y;
    setup.freezing = m_qualityControl ? settings.qualityControlFreezing : settings.automaticFreezing;
    setup.freezingThreshold = settings.freezingThreshold;
    setup.qualityControlEnrollment = m_qualityControl;
    setup.qualityControlFreezing = settings.qualityControlFreezing;
    return setup;
}

bool CHandEnrollDlg::StartLiveView()
{
    // The capture thread extracts with the settings of this moment.
    m_engine = m_app.engine;
    m_threshold = m_app.engine.sample.enrollmentThreshold;
    if (m_liveView.Start(Setup(), *this, this))
        return true;
    m_app.services.prompter.ShowMessage(this, QString(), LangText(kCanNotRunInVideoMode));
    return false;
}

void CHandEnrollDlg::StopLiveView()
{
    // At the time-out the thread keeps the scanner; the reader delivers into the fresh one.
    if (!m_liveView.Stop())
        m_captureHold.Hold(&m_liveView.Scanner().Image(), this);
}

void CHandEnrollDlg::Pause() const
{
    if (m_options.pause.count() > 0)
        std::this_thread::sleep_for(m_options.pause);
}

void CHandEnrollDlg::ScanAction()
{
    QAbstractButton* scan = Button("scanButton");
    QAbstractButton* next = Button("nextButton");
    // The series belongs to a running capture thread: it is read only when none runs (and
    // stopping one may add its last picture).
    bool incomplete = false;
    bool succeeded = false;
    const auto readSeries = [&] {
        const int count = m_series.Count();
        incomplete = m_qualityControl && (count == 1 || count == 2);
        succeeded = m_qualityControl && count == kSeriesLength && m_series.State() == SeriesState::Succeeded;
    };
    if (UsesUareU()) {
        readSeries();
        scan->setEnabled(false);
        if (incomplete) {
            next->setEnabled(false);
            return;
        }
        // Without quality control a finger is ready once the reader has given its picture.
        if (!m_qualityControl)
            next->setEnabled(!m_liveView.Scanner().Image().IsEmpty() && m_imageForFinger);
        next->setFocus();
        if (succeeded) {
            next->setEnabled(true);
            Next();
        }
        return;
    }
    if (m_liveView.SingleCaptureMode()) {
        SingleCapture();
        return;
    }
    if (LiveViewRunning()) {
        StopLiveView();
        readSeries();
        m_imageForFinger = true;
        scan->setEnabled(true);
        if (incomplete) {
            m_liveView.SetScanText(kNextSample);
            next->setEnabled(false);
            return;
        }
        m_liveView.SetScanText(kScan);
        scan->setFocus();
        if (!m_qualityControl)
            next->setEnabled(true);
        if (succeeded) {
            next->setEnabled(true);
            Next();
        }
        return;
    }
    readSeries();
    if (succeeded) {
        m_series.Reset();
        m_evaluationDone = false;
    }
    next->setEnabled(false);
    StartLiveView();
}

void CHandEnrollDlg::SingleCapture()
{
    const CWaitScope wait(m_app.services.progress);
    // A frame that does not decode is shown as it came.
    if (m_liveView.ReadSingleFrame() == SingleFrame::Unread) {
        m_app.services.prompter.ShowMessage(this, QString(), LangText(kTransferringOfDataFailedTryAgain));
        return;
    }
    CGIA& image = m_liveView.Scanner().Image();
    image.Invert();
    // The picture goes where the live view would show it, between the hands.
    CImageCanvas& live = m_liveView.Canvas();
    DrawPicture(nullptr, QRect(live.Position(), m_cover.Picture().size()), nullptr, image, live,
                PictureStyle{false, true, QColor()});
    image.Normalize();
    m_cover.Hide();
    m_imageForFinger = true;
    update();
    Button("nextButton")->setEnabled(true);
}

void CHandEnrollDlg::ImageReady()
{
    m_imageForFinger = true;
    CImageCanvas& live = m_liveView.Canvas();
    const CGIA& image = m_liveView.Scanner().Image();
    DrawPicture(nullptr, QRect(live.Position(), m_cover.Picture().size()), nullptr, image, live,
                PictureStyle{false, false, QColor()});
    m_cover.Hide();
    live.Show();
    if (m_qualityControl) {
        m_engine = m_app.engine;
        m_threshold = m_app.engine.sample.enrollmentThreshold;
        SampleStep(image, true);
    }
    update(Shown(WizardLoopPaintRect(m_scales.x, m_scales.y)));
    // What the painting does after a delivered picture.
    ScanAction();
}

void CHandEnrollDlg::SampleStep(const CGIA& image, bool counts)
{
    CGIA picture;
    image.CopyTo(&picture);
    CFingerSample sample;
    CGIA features;
    const bool valid = sample.Extract(picture, SourceKind(), m_engine, &features);
    // A live view stopped by hand may have shown an empty glass last.
    if (!counts && (!valid || sample.Minutiae().count < 1))
        return;
    const SeriesState state =
        m_series.Add(sample, picture, features, m_threshold, m_engine.params);
    const bool evaluated = state != SeriesState::Collecting;
    if (evaluated)
        m_evaluationDone = true;
    m_evaluationShown = true;
    // Widgets and the speaker belong to the wizard's thread.
    QMetaObject::invokeMethod(
        this,
        [this, evaluated, state] {
            ShowSeries();
            if (evaluated) {
                const bool ok = state == SeriesState::Succeeded;
                m_app.services.tone.PlayTone(ok ? kSuccessNote : kFailureNote, ok ? kSuccessMs : kFailureMs);
            }
        },
        Qt::AutoConnection);
}

void CHandEnrollDlg::ShowSeries()
{
    if (!m_qualityControl)
        return;
    m_evaluationShown = false;
    const SeriesState state = m_series.State();
    const bool evaluated = m_evaluationDone && state != SeriesState::Collecting;
    const bool succeeded = state == SeriesState::Succeeded;
    m_indicator.ShowEvaluation(evaluated, succeeded);
    m_indicator.ShowCount(m_series.Count());
}

void CHandEnrollDlg::ClearEvaluation()
{
    m_evaluationShown = false;
    QMetaObject::invokeMethod(this, [this] { m_indicator.ClearEvaluation(); }, Qt::AutoConnection);
}

void CHandEnrollDlg::TakeSample(const CGIA& image)
{
    // A frozen picture counts in any case; the last picture of a live view stopped by hand only
    // when it shows a finger.
    SampleStep(image, m_capture.setup.qualityControlFreezing);
}

void CHandEnrollDlg::SetEvaluationShown()
{
    m_evaluationShown = true;
}

void CHandEnrollDlg::RepaintAll()
{
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}
