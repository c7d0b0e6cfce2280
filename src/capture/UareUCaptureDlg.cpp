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
    : QDialog(owner), m_captureHold(capture)
{
    m_controls = BuildDialog(*this, kLayout);
    // The picture comes from the reader only; OK is never the operator's to press.
    m_controls.Get<QPushButton>("okButton")->setEnabled(false);
    m_captureHold.Hold(&target, this);
}

CUareUCaptureDlg::~CUareUCaptureDlg() = default;

void CUareUCaptureDlg::ImageReady()
{
    if (m_captureHold.Holds())
        done(Accepted);
}

void CUareUCaptureDlg::done(int result)
{
    // The caller's own registration is back before anything else can place a picture.
    m_captureHold.Release();
    QDialog::done(result);
}

bool RunUareUCapture(ICaptureTarget& capture, QWidget* owner, CGIA& target)
{
    CUareUCaptureDlg dialog(capture, target, owner);
    return dialog.exec() == QDialog::Accepted;
}
