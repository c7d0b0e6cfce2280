#include "image/ImagePanel.h"

#include "app/DialogUnits.h"
#include "image/DrawPicture.h"

#include <QPainter>

namespace {

constexpr int kPanelWidthStep = 8; // the canvas width is a multiple of 8

} // namespace

CImagePanel::CImagePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imagePanel"));
    setAccessibleName(QStringLiteral("Fingerprint picture"));
}

void CImagePanel::SetPicture(const CGIA* image, const CFingerSample* sample)
{
    m_image = image;
    m_sample = sample;
    if (image == nullptr)
        m_canvas.Hide();
    update();
}

void CImagePanel::SetStyle(bool showFeatures, bool compaqBands)
{
    m_showFeatures = showFeatures;
    m_compaqBands = compaqBands;
    update();
}

CImageCanvas& CImagePanel::Canvas()
{
    return m_canvas;
}

QRect CImagePanel::PanelRect(const QWidget& dialog, const QRect& dialogUnits)
{
    QRect pixels = CDialogUnits(dialog.font()).ToPixels(dialogUnits);
    pixels.setWidth(qMax(0, pixels.width()) / kPanelWidthStep * kPanelWidthStep);
    return pixels;
}

void CImagePanel::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_image == nullptr) {
        m_canvas.Paint(painter);
        return;
    }
    PictureStyle style;
    style.showFeatures = m_showFeatures;
    style.compaqBands = m_compaqBands;
    style.background = palette().color(QPalette::Window);
    DrawPicture(&painter, rect(), m_sample, *m_image, m_canvas, style);
}
