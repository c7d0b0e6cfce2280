#pragma once

#include "app/DialogTable.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTargetScope.h"

#include <QDialog>

class CGIA;

// Waits for one picture from the USB reader, written into the caller's image; closes with OK as
// soon as it has arrived. While it is open the reader's images go into the caller's image and
// only this dialog is told; afterwards the caller's own registration is back.
class CUareUCaptureDlg final : public QDialog, public CImageSink {
    Q_OBJECT
public:
    CUareUCaptureDlg(ICaptureTarget& capture, CGIA& target, QWidget* owner = nullptr);
    ~CUareUCaptureDlg() override;

    QObject* GetWindow() override { return this; }
    void ImageReady() override;
    void done(int result) override;

private:
    CCaptureTargetScope m_captureHold;
    CDialogControls m_controls;
};

// The capture dialog on `target`: true when a picture arrived.
bool RunUareUCapture(ICaptureTarget& capture, QWidget* owner, CGIA& target);
