#include "capture/CaptureLoop.h"

#include "capture/CompaqScanner.h"
#include "capture/FreezeMeasure.h"
#include "image/DrawPicture.h"
#include "image/GIA.h"
#include "image/ImageCanvas.h"

#include <QMetaObject>

#include <chrono>

namespace {

// The scan dialog polls its stop event; the wizard gives the user interface a breath.
constexpr std::chrono::milliseconds kScanLoopPoll{0};
constexpr std::chrono::milliseconds kWizardLoopPoll{10};

// The live view of the scan dialog, in dialog units: the picture frame's inside; the frame is
// drawn from source column 10 on.
constexpr double kScanLeft = 15, kScanTop = 12, kScanRight = 215, kScanBottom = 170;
constexpr std::int32_t kScanFirstColumn = 10;
// The wizard's picture box, between the two hand pictures.
constexpr double kWizardLeft = 117, kWizardRight = 233, kWizardBottom = 123;

std::int32_t Pixels(double units, double scale)
{
    return static_cast<std::int32_t>(units * scale);
}

QRect RectOf(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// The equivalent of invalidating without erasing and posting a paint message: the update is
// queued into the window's thread and dropped there when the window has gone.
void Repaint(const CaptureWindow& view, const QRect& rect)
{
    if (view.repaint != nullptr)
        QMetaObject::invokeMethod(view.repaint, "Update", Qt::QueuedConnection, Q_ARG(QRect, rect));
}

bool Freezes(const CaptureSetup& setup, const CGIA& image)
{
    return setup.freezing && PictureFreezes(FreezeMeasure(image), setup.freezingThreshold);
}

} // namespace

void CLiveViewRepaint::Update(QRect rect)
{
    if (m_window)
        m_window->update(rect);
}

CLiveViewRepaint* LiveViewRepaint(QWidget* window)
{
    if (window == nullptr)
        return nullptr;
    // A child of the window: it goes with the window, which outlives every capture it shows
    // (the thread is joined first), and a later capture of the same window reuses it.
    if (auto* existing = window->findChild<CLiveViewRepaint*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CLiveViewRepaint(window);
}

QRect ScanLoopPaintRect(double scaleX, double scaleY)
{
    return RectOf(Pixels(kScanLeft, scaleX), Pixels(kScanTop, scaleY), Pixels(kScanRight, scaleX),
                  Pixels(kScanBottom, scaleY));
}

QRect WizardPictureBox(double scaleX, double scaleY)
{
    return QRect(Pixels(kWizardLeft, scaleX), 0, Pixels(kWizardLeft, scaleX), Pixels(kWizardBottom, scaleY));
}

QRect WizardLoopPaintRect(double scaleX, double scaleY)
{
    // The box is as wide as its left edge is far, which at some scales takes it one column past
    // the right edge: that column is painted too, or it keeps the cover's black.
    return WizardPictureBox(scaleX, scaleY)
        .united(RectOf(Pixels(kWizardLeft, scaleX), 0, Pixels(kWizardRight, scaleX), Pixels(kWizardBottom, scaleY)));
}

void ScanDialogLoop(CaptureContext& context, CaptureRun& run, const CaptureWindow& view)
{
    const double sx = run.setup.scaleX;
    const double sy = run.setup.scaleY;
    const QRect paint = ScanLoopPaintRect(sx, sy);
    CGIA& image = run.setup.scanner->Image();
    while (!run.stopEvent.Wait(kScanLoopPoll)) {
        if (!ReadLiveFrame(context, run))
            continue;
        // Back from a read the dialog stopped waiting for: the window may be another's now.
        if (run.abandoned)
            break;
        image.Invert();
        // The live view shows the frame as it came, before the correction and the stretch.
        if (view.canvas != nullptr)
            DrawGray(image, *view.canvas, Pixels(kScanLeft, sx), Pixels(kScanTop, sy),
                     Pixels(kScanRight - kScanLeft, sx), Pixels(kScanBottom - kScanTop, sy), kScanFirstColumn);
        CCompaqScanner::Correct(image);
        const bool frozen = Freezes(run.setup, image);
        if (frozen)
            context.frozen = true;
        image.Normalize();
        Repaint(view, paint);
        if (frozen)
            break;
    }
    run.finishedEvent.Set();
}

void WizardLoop(CaptureContext& context, CaptureRun& run, const CaptureWindow& view, ICaptureWizard& wizard)
{
    const double sx = run.setup.scaleX;
    const double sy = run.setup.scaleY;
    const QRect paint = WizardLoopPaintRect(sx, sy);
    const QRect box = WizardPictureBox(sx, sy);
    const PictureStyle style{false, true, QColor()};
    CGIA& image = run.setup.scanner->Image();
    wizard.ClearEvaluation();
    while (!run.stopEvent.Wait(kWizardLoopPoll)) {
        if (!ReadLiveFrame(context, run))
            continue;
        if (run.abandoned)
            break;
        image.Invert();
        CCompaqScanner::Correct(image);
        if (view.canvas != nullptr)
            DrawPicture(nullptr, box, nullptr, image, *view.canvas, style);
        const bool frozen = Freezes(run.setup, image);
        if (frozen) {
            if (run.setup.qualityControlEnrollment) {
                wizard.TakeSample(image);
                wizard.SetEvaluationShown();
            }
            context.frozen = true;
        }
        wizard.CoverCanvas().Hide();
        image.Normalize();
        Repaint(view, paint);
        if (frozen)
            break;
    }
    // A live view stopped by hand gives its last picture as the sample when it does not freeze.
    if (!run.abandoned && run.setup.qualityControlEnrollment && !run.setup.qualityControlFreezing) {
        wizard.TakeSample(image);
        wizard.SetEvaluationShown();
        wizard.RepaintAll();
    }
    run.finishedEvent.Set();
}

bool StartScanDialogLoop(CaptureContext& context, QWidget* dialog, CImageCanvas& canvas)
{
    const CaptureWindow view{LiveViewRepaint(dialog), &canvas};
    return StartCapture(context, [view](CaptureContext& c, CaptureRun& run) { ScanDialogLoop(c, run, view); });
}

bool StartWizardLoop(CaptureContext& context, QWidget* dialog, CImageCanvas& canvas, ICaptureWizard& wizard)
{
    const CaptureWindow view{LiveViewRepaint(dialog), &canvas};
    return StartCapture(context, [view, &wizard](CaptureContext& c, CaptureRun& run) {
        WizardLoop(c, run, view, wizard);
    });
}
