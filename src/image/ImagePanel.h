#pragma once

#include "image/ImageCanvas.h"

#include <QRect>
#include <QWidget>

class CFingerSample;
class CGIA;

// The image panel of a dialog: owns its canvas and draws the picture it is given in its own
// paintEvent (DrawPicture with the painter and its whole rect, background = palette's window colour).
// Without a picture it paints its canvas as a capture thread left it (nothing while hidden).
class CImagePanel : public QWidget {
    Q_OBJECT

public:
    explicit CImagePanel(QWidget* parent = nullptr);
    // Neither is owned; both must outlive the panel or be replaced. image null: nothing drawn
    // (the canvas is hidden until something draws into it again).
    void SetPicture(const CGIA* image, const CFingerSample* sample);
    void SetStyle(bool showFeatures, bool compaqBands);
    CImageCanvas& Canvas();
    // The panel's rectangle in a dialog: a rectangle in dialog units converted with the
    // dialog's units (src/app/DialogUnits.h), its pixel width rounded down to a multiple of 8.
    static QRect PanelRect(const QWidget& dialog, const QRect& dialogUnits);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CGIA* m_image = nullptr;
    const CFingerSample* m_sample = nullptr;
    bool m_showFeatures = false;
    bool m_compaqBands = false;
    CImageCanvas m_canvas;
};
