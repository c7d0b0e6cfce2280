#include "search/FingerprintSearchDlg.h"

#include "app/AppContext.h"
#include "app/ChosenImage.h"
#include "app/FileChooser.h"
#include "app/ImageFileFilter.h"
#include "app/LangText.h"
#include "app/Prompter.h"
#include "app/TextIds.h"
#include "app/WorkProgress.h"
#include "image/ImageFile.h"
#include "image/ImagePanel.h"

#include <QAbstractButton>
#include <QFile>
#include <QPushButton>

namespace {

// The image panel, in dialog units; its pixel width is rounded down to a multiple of 8.
constexpr QRect kPanelRect{10, 13, 182, 143};

} // namespace

CFingerprintSearchDlg::CFingerprintSearchDlg(CAppContext& app, QWidget* parent, const DialogLayout& layout)
    : QDialog(parent), m_app(app), m_captureHold(app.services.capture)
{
    m_controls = BuildDialog(*this, layout);
    m_panel = new CImagePanel(this);
    m_panel->setGeometry(CImagePanel::PanelRect(*this, kPanelRect));
    // The table's controls widened and turned with the language; the panel goes with them.
    m_panel->move(WidenedForTexts(*this, m_panel->x()), m_panel->y());
    PlaceForLayoutDirection(*this, {m_panel});
    m_panel->lower();
}

CFingerprintSearchDlg::~CFingerprintSearchDlg()
{
    // Pictures placed on the reader after this dialog has gone must not reach it; they go to the
    // dialog that opened it, if it was their target.
    m_captureHold.Release();
}

void CFingerprintSearchDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_captureHold.Holds())
        m_captureHold.Hold(&m_capture, this);
}

void CFingerprintSearchDlg::StartPicture(QAbstractButton& features, QPushButton& scan)
{
    m_featuresBox = &features;
    features.setChecked(m_app.settings.showFeatures);
    // Toggled, not clicked: a screen reader's toggle action changes the box without a click.
    connect(&features, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != m_app.settings.showFeatures)
            ToggleFeatures();
    });
    UpdatePanel();
    // With the USB reader the pictures come by themselves when a finger is placed.
    if (m_app.settings.scannerType == kScannerUareU) {
        scan.setEnabled(false);
        SetControlText(scan, LangText(TextId::kPutFingerOnScanner));
    }
}

bool CFingerprintSearchDlg::LoadFromFile(std::int32_t title)
{
    const QString path = m_app.services.files.ChooseOpenFile(this, LangText(title), QString(), ImageFileFilter());
    if (path.isEmpty())
        return false;
    CWaitScope wait(m_app.services.progress);
    // A file that cannot be read leaves an empty picture; its empty features then match nobody.
    // One too large to work on is refused, and the picture before it stays.
    CGIA loaded;
    if (!LoadChosenImage(m_app.services.prompter, this, path, loaded))
        return false;
    loaded.CopyTo(&m_capture);
    return true;
}

bool CFingerprintSearchDlg::ScanFromScanner(bool autoAccept)
{
    return m_app.captureDialogs.scanFingerprint(this, m_capture, false, autoAccept);
}

void CFingerprintSearchDlg::ExtractLive(std::int32_t sourceKind)
{
    CWaitScope wait(m_app.services.progress);
    m_sourceKind = sourceKind;
    // A picture that gave no features has no features picture either: the last print's must
    // not stay on show beside the outcome of this one.
    if (!m_app.search.LiveSample.Extract(m_capture, sourceKind, m_app.engine, &m_display))
        m_display.SetSize(0, 0);
    UpdatePanel();
}

void CFingerprintSearchDlg::ToggleFeatures()
{
    m_app.settings.showFeatures = !m_app.settings.showFeatures;
    if (m_featuresBox)
        m_featuresBox->setChecked(m_app.settings.showFeatures);
    UpdatePanel();
}

void CFingerprintSearchDlg::UpdatePanel()
{
    const bool features = m_app.settings.showFeatures;
    m_panel->SetPicture(features ? &m_display : &m_capture, &m_app.search.LiveSample);
    // The Compaq picture's edges hold no print; files and the USB reader have none to hide.
    m_panel->SetStyle(features, m_sourceKind == kSourceCompaq);
    m_panel->repaint();
}
