#pragma once

#include "app/DialogTable.h"
#include "capture/CaptureLoop.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTargetScope.h"
#include "capture/LiveViewController.h"
#include "enroll/EnrolmentSeries.h"
#include "enroll/HandEnrollLayout.h"
#include "enroll/SeriesIndicator.h"
#include "image/ImageCanvas.h"
#include "match/EngineSettings.h"

#include <QDialog>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

class CFingerCombo;
class CHandCombo;
class HandEnrollResult;
class IParallelPort;
class QAbstractButton;
struct CAppContext;

// What the program gives the wizard besides the settings; tests replace each.
struct HandEnrollOptions {
    // The scanner's port; null: opened from the settings' port address (or the simulation).
    std::unique_ptr<IParallelPort> port;
    // The live view the wizard runs; null: the program's one.
    CaptureContext* capture = nullptr;
    // The pause after starting and after Exit, which gives the scanner time to settle.
    std::chrono::milliseconds pause{500};
};

// The hand enrolment wizard: captures the fingers first..last one after the other (finger
// numbers 1..10, see HandEnrollDialogs.h) with a picture of both hands and the current fingertip
// highlighted, from the parallel-port scanner's live view or the USB reader's deliveries, with
// a series of three samples per finger under quality control. It stores nothing: the fingers go
// into the result, whose count is the number captured when the wizard ends (OK after the last
// finger, Cancel by Exit). When the hand pictures cannot be read it ends at once with OK and
// nothing captured (Opened() is false: run it only when true).
class CHandEnrollDlg : public QDialog, public CImageSink, private ICaptureWizard {
    Q_OBJECT
public:
    CHandEnrollDlg(CAppContext& app, std::int32_t firstFinger, std::int32_t lastFinger, HandEnrollResult& result,
                   HandEnrollOptions options = {}, QWidget* parent = nullptr);
    ~CHandEnrollDlg() override;

    bool Opened() const { return m_opened; }
    // Runs the wizard modally; OK straight away when it could not open.
    int Run();

    // The buttons' commands.
    void ScanAction();
    void Next();
    void Skip();
    void Exit();
    void Defaults();
    void ShowSettings(bool shown);

    // What the operator sees, for tests.
    std::int32_t CurrentFinger() const { return m_current; }
    std::int32_t Captured() const { return m_captured; }
    WizardScales Scales() const { return m_scales; }
    const QImage& LeftPicture() const { return m_hands[0]; }
    const QImage& RightPicture() const { return m_hands[1]; }
    QPoint PicturePosition(int hand) const;
    // The hands and the picture box between them as they lie in the window: the whole block
    // moves to the right edge in a right-to-left window, as the controls do.
    int PictureShift() const;
    QRect Shown(const QRect& pictureArea) const { return pictureArea.translated(PictureShift(), 0); }
    const CImageCanvas& LiveCanvas() const { return m_liveView.Canvas(); }
    const CImageCanvas& CoverBox() const { return m_cover; }
    const CEnrolmentSeries& Series() const { return m_series; }
    bool LiveViewRunning() const;
    std::int32_t BrightnessPosition() const { return m_liveView.BrightnessPosition(); }
    std::int32_t ContrastPosition() const { return m_liveView.ContrastPosition(); }

    QObject* GetWindow() override { return this; }
    void ImageReady() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    // The capture thread's side (ICaptureWizard).
    void ClearEvaluation() override;
    void TakeSample(const CGIA& image) override;
    void SetEvaluationShown() override;
    CImageCanvas& CoverCanvas() override { return m_cover; }
    void RepaintAll() override;

    bool LoadHandPictures();
    void PlaceControls();
    void SetUpSliders();
    void Highlight();
    // The sample step on a picture; `counts`: it counts even without a minutia.
    void SampleStep(const CGIA& image, bool counts);
    void ShowSeries();
    void StoreCurrentFinger();
    void MoveToNextFinger(bool stored);
    bool StartLiveView();
    void StopLiveView();
    void SingleCapture();
    CaptureSetup Setup();
    void Pause() const;
    void Finish(int count, bool ok);
    bool UsesUareU() const;
    std::int32_t SourceKind() const;
    QAbstractButton* Button(const char* objectName) const;
    void SetButtonText(const char* objectName, std::int32_t text);

    CAppContext& m_app;
    CCaptureTargetScope m_captureHold;
    HandEnrollResult& m_result;
    HandEnrollOptions m_options;
    CaptureContext& m_capture;
    bool m_qualityControl;
    bool m_opened = false;
    QString m_unreadablePicture; // the first hand picture that could not be read
    CDialogControls m_controls;
    CHandCombo* m_handList = nullptr;
    CFingerCombo* m_fingerList = nullptr;
    WizardScales m_scales;

    std::int32_t m_first;
    std::int32_t m_last;
    std::int32_t m_current;
    std::int32_t m_previous;
    std::int32_t m_captured = 0;

    // The scanner, its live picture and its settings; the scanner's image is also where the
    // reader delivers.
    CLiveViewController m_liveView;
    CImageCanvas m_cover; // the black box over the picture between fingers
    QImage m_selected, m_on, m_off; // the three hand pictures, both hands each
    QImage m_hands[2];              // what the left and the right hand show now

    // The series of the current finger; the capture thread adds to it while a live view runs.
    CEnrolmentSeries m_series;
    CSeriesIndicator m_indicator;
    // What the capture thread extracts and merges with, taken when the live view starts.
    EngineSettings m_engine;
    std::int32_t m_threshold = 0;
    // The current finger has a picture (a live view ended, a frame or a delivery came).
    bool m_imageForFinger = false;
    std::atomic<bool> m_evaluationDone{false};
    std::atomic<bool> m_evaluationShown{false};
    bool m_painting = false;
};
