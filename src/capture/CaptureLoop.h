#pragma once

#include "capture/CaptureContext.h"

#include <QPointer>
#include <QRect>
#include <QWidget>


class CGIA;
class CImageCanvas;

// Repaints a live view's window on the GUI thread. The capture thread calls Update by name
// through Qt's queue, so that it reads nothing the GUI thread owns: the window is looked at
// only there, and a window gone by then is not repainted.
class CLiveViewRepaint final : public QObject {
    Q_OBJECT
public:
    // A child of `window`, made on the GUI thread.
    explicit CLiveViewRepaint(QWidget* window) : QObject(window), m_window(window) {}
    Q_INVOKABLE void Update(QRect rect);
    // The window it repaints; null once that has gone.
    QWidget* Window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};

// The dialog's side of a live view: the window that is repainted after every frame and the
// canvas the frames are drawn into. The window is repainted by a queued call into its own
// thread (update of the paint rectangle); its paint handler paints the canvas and, when the
// context's `frozen` is set, stops the capture as its scan button does and clears the flag.
struct CaptureWindow {
    // Null: nothing is repainted.
    CLiveViewRepaint* repaint = nullptr;
    CImageCanvas* canvas = nullptr;
};

// The window's repaint for a loop (null without a window); called on the GUI thread.
CLiveViewRepaint* LiveViewRepaint(QWidget* window);

// What the hand wizard's loop needs of the wizard. Every call comes from the capture thread:
// anything that touches widgets must be queued into the wizard's thread.
class ICaptureWizard {
public:
    virtual ~ICaptureWizard() = default;
    // At the start of every loop: clear the status text, hide both evaluation icons and clear
    // the evaluation-shown flag.
    virtual void ClearEvaluation() = 0;
    // The sample step on the picture at hand (a frozen one, or the last one of a live view
    // stopped by hand).
    virtual void TakeSample(const CGIA& image) = 0;
    virtual void SetEvaluationShown() = 0;
    // The wizard's second canvas, the black box that covers the picture between fingers.
    virtual CImageCanvas& CoverCanvas() = 0;
    // Repaint the whole wizard once the loop has ended (queued).
    virtual void RepaintAll() = 0;
};

// The rectangles (pixels) each loop repaints after a frame.
QRect ScanLoopPaintRect(double scaleX, double scaleY);
QRect WizardLoopPaintRect(double scaleX, double scaleY);
// The wizard's picture box between the hands, where the live view and its cover are drawn.
QRect WizardPictureBox(double scaleX, double scaleY);

// The loops themselves; they run on the capture thread until the stop event or a frozen
// picture, then set the finished event.
void ScanDialogLoop(CaptureContext& context, CaptureRun& run, const CaptureWindow& view);
void WizardLoop(CaptureContext& context, CaptureRun& run, const CaptureWindow& view, ICaptureWizard& wizard);

// StartCapture with the scan dialog's loop or the wizard's loop; false when no thread could be
// created. `dialog`, `canvas` and `wizard` must outlive the capture (StopCapture).
bool StartScanDialogLoop(CaptureContext& context, QWidget* dialog, CImageCanvas& canvas);
bool StartWizardLoop(CaptureContext& context, QWidget* dialog, CImageCanvas& canvas, ICaptureWizard& wizard);
