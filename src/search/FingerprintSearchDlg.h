#pragma once

#include "app/DialogTable.h"
#include "capture/CaptureTarget.h"
#include "capture/CaptureTargetScope.h"
#include "image/GIA.h"

#include <QDialog>

#include <cstdint>

struct CAppContext;
class CImagePanel;
class QAbstractButton;
class QPushButton;

// What the verification and identification dialogs share: the picture taken by the scanner, a
// file or the USB reader, its features in the application's live sample, the image panel that
// shows it (gray, or the features picture with the marks), and the dialog's place as the
// reader's capture target while it is open. Enter never closes such a dialog; Esc, the Exit
// button and the close box do.
class CFingerprintSearchDlg : public QDialog, public CImageSink {
    Q_OBJECT
public:
    ~CFingerprintSearchDlg() override;

    // The dialog's picture, as the reader fills it.
    CGIA& CaptureImage() { return m_capture; }
    const CGIA& DisplayImage() const { return m_display; }
    const CDialogControls& Controls() const { return m_controls; }
    CImagePanel& ImagePanel() const { return *m_panel; }

    // Enter presses no hidden OK: the dialog stays open.
    void accept() override {}

    QObject* GetWindow() override { return this; }

protected:
    // The reader's pictures come here from the moment the dialog is shown.
    void showEvent(QShowEvent* event) override;

    CFingerprintSearchDlg(CAppContext& app, QWidget* parent, const DialogLayout& layout);

    // The Features box set from the settings and wired; the scan button handed to the reader
    // when it is selected.
    void StartPicture(QAbstractButton& features, QPushButton& scan);
    // The open-file dialog with the dialog's title: the chosen file's picture in the capture
    // image (an unreadable file leaves it empty, unreported). False when cancelled.
    bool LoadFromFile(std::int32_t title);
    // The scan dialog on the capture image. False when it did not end with OK or is not part
    // of this build.
    bool ScanFromScanner(bool autoAccept);
    // The features of the capture image into the live sample, with the display picture, and
    // the panel repainted at once.
    void ExtractLive(std::int32_t sourceKind);
    // Inverts the program's show-features flag and shows the picture the new way at once.
    void ToggleFeatures();
    void UpdatePanel();

    CAppContext& m_app;
    CDialogControls m_controls;

private:
    CGIA m_capture;
    CGIA m_display;
    std::int32_t m_sourceKind = -1;
    CImagePanel* m_panel = nullptr;
    QAbstractButton* m_featuresBox = nullptr;
    // The target this dialog took over (the dialog that opened it), given back when it closes.
    CCaptureTargetScope m_captureHold;
};
