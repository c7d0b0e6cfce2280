#pragma once

#include <QRect>
#include <QSize>

class QFont;

// Dialog layouts are written in dialog units, so they grow with the dialog's font: an x unit is
// a quarter of the font's average character width, a y unit an eighth of its height.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFont& font);
    // Base units in pixels: the average character width and the character height.
    CDialogUnits(int baseWidth, int baseHeight);

    int BaseWidth() const { return m_baseWidth; }
    int BaseHeight() const { return m_baseHeight; }

    int ToPixelsX(int units) const;
    int ToPixelsY(int units) const;
    QSize ToPixels(QSize units) const;
    // Edges are converted, not the size, so rectangles that touch in units touch in pixels.
    QRect ToPixels(QRect units) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};
