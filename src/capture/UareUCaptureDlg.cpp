#include "capture/UareUCaptureDlg.h"

#include "app/TextIds.h"

#include <QPushButton>

namespace {

constexpr ControlEntry kControls[] = {
    {ControlKind::Label, "promptLabel", TextId::kPutFingerOnUAreU, QRect(7, 10, 186, 10)},
    {ControlKind::DefaultButton, "okButton", TextId::kOK, QRect(44, 30, 50, 14)},
    {ControlKind::Button, "cancelButton", TextId::kCancel, QRect(106, 30, 50, 14)},
};
// Wide enough for the window frame to show the whole title.
constexpr DialogLayout kLayout{TextId::kGettingImageFromUAreU, QSize(200, 52), kControls};

} // namespace

CUareUCaptureDlg::CUareUCaptureDlg(ICaptureTarget& capture, CGIA& target, QWidget* owner)
    : QDialog(owner), m_capture(capture), m_image(&target), m_callerImage(capture.TargetImage()),
      m_callerSink(capture.TargetSink())
{
    m_controls = BuildDialog(*this, kLayout);
    // The picture comes from the reader only; OK is never the operator's to press.
    m_controls.Get<QPushButton>("okButton")->setEnabled(false);
    m_capture.SetCaptureTarget(m_image, this);
}

CUareUCaptureDlg::~CUareUCaptureDlg() { Unregister(); }

void CUareUCaptureDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // From here on the remembered pointer is what the dialog hands back when it closes: nothing,
    // so a picture arriving between its closing and the caller's registration is dropped.
    m_image = nullptr;
}

void CUareUCaptureDlg::ImageReady()
{
    if (m_registered)
        done(Accepted);
}

void CUareUCaptureDlg::done(int result)
{
    Unregister();
    QDialog::done(result);
}

void CUareUCaptureDlg::Unregister()
{
    if (!m_registered)
        return;
    m_registered = false;
    m_capture.SetCaptureTarget(m_image, this);
    // The caller registers itself again, as it was before the dialog.
    m_capture.SetCaptureTarget(m_callerImage, m_callerSink);
}

bool RunUareUCapture(ICaptureTarget& capture, QWidget* owner, CGIA& target)
{
    CUareUCaptureDlg dialog(capture, target, owner);
    return dialog.exec() == QDialog::Accepted;
}
