#pragma once

#include "image/ImageCanvas.h"

#include <QColor>
#include <QRect>
#include <QRgb>

#include <cstdint>

class CFingerSample;
class CGIA;
class QPainter;

// The picture of an image in a dialog is turned by 180 degrees: image row 0 at the bottom,
// image column 0 at the right. Its canvas width is always a multiple of 8.

// Resamples the image into the canvas at (x, y), `width` rounded down to a multiple of 8, from
// source column `firstColumn` on; a height of 0 keeps the aspect ratio. The canvas is shown;
// it is hidden instead when nothing can be drawn (empty image, no width, first column outside).
void DrawGray(const CGIA& image, CImageCanvas& canvas, std::int32_t x, std::int32_t y,
              std::int32_t width, std::int32_t height, std::int32_t firstColumn);
// As DrawGray from column 0, but a 0 byte becomes `colour` and any other byte white.
void DrawMask(const CGIA& image, CImageCanvas& canvas, std::int32_t x, std::int32_t y,
              std::int32_t width, std::int32_t height, QRgb colour);

struct PictureStyle {
    bool showFeatures = false; // the show-features flag of the settings
    bool compaqBands = false;  // the picture came from the Compaq scanner: white edge bands
    QColor background;         // the dialog face colour
};

// Fits the image into `rect` keeping its aspect ratio, draws it into the canvas and, with a
// painter, fills `rect` with the background, paints the canvas and, when features are shown,
// the sample's minutiae and singular points over it. With show-features on and a sample the
// image is the extractor's features image, drawn as a green mask.
// painter null: only the canvas is drawn (capture threads). sample null: no overlay, gray picture.
void DrawPicture(QPainter* painter, QRect rect, const CFingerSample* sample, const CGIA& image,
                 CImageCanvas& canvas, const PictureStyle& style);
