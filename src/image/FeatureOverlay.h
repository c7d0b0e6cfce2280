#pragma once

#include <QRect>

#include <cstdint>

class CFingerSample;
class QPainter;

// Draws a sample's minutiae (red, 1 pixel) and singular points (red, 2 pixels) over the
// picture that fills `picture` on the screen, turned like the picture. A minutia is drawn only
// when its centre, its tail and its circle's box all lie in `picture` (edges included);
// singular points are not clipped. The painter's pen and brush are restored afterwards.
void DrawFeatures(QPainter& painter, const QRect& picture, std::int32_t imageWidth, std::int32_t imageHeight,
                  const CFingerSample& sample);
