/*
 * Draws a sample's features over a picture that is already on the screen. DrawFeatures builds one
 * CScreenMap from the picture's rectangle, the image size and the sample's stored ratio, and both
 * drawing passes send their points through it. Mark shapes are laid out in feature units before
 * mapping, so they turn and scale with the picture; the circle of a type 0 singular point is the
 * exception, with a fixed radius in screen pixels.
 */
#include "image/FeatureOverlay.h"

#include "extract/FeatureSet.h"
#include "match/FingerSample.h"

#include <QPainter>
#include <QPen>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr QRgb kMarkColour = qRgb(255, 0, 0);
constexpr int kMinutiaPenWidth = 1;
constexpr int kSingularPenWidth = 2;
constexpr double kRadiansPerDegree = 0.017453292222222222;
constexpr double kMinutiaTail = 10.0;   // feature units
constexpr std::int64_t kMinutiaBoxHalf = 4; // feature units either side of the centre
// Delta triangles and core squares span 16 feature units: 8 before the point, 7 after.
constexpr std::int64_t kMarkBefore = 8;
constexpr std::int64_t kMarkAfter = 7;
constexpr double kCoreLine = 16.0;       // feature units
constexpr int kSingularCircleRadius = 8; // screen pixels

// Screen coordinates stay far inside int even for nonsense features.
constexpr double kScreenLimit = 1 << 28;

// Clamping comes before the cast because converting a double outside the integer's range is
// undefined; the fraction is dropped towards zero.
std::int64_t Truncate(double value)
{
    return static_cast<std::int64_t>(std::clamp(value, -kScreenLimit, kScreenLimit));
}

// Image point to screen: turned by 180 degrees inside the picture, scaled by the picture's
// size and the ratio the sample's coordinates were stored with.
class CScreenMap {
public:
    // The origin is the right and bottom edge, x + width and y + height, because image point (0,
    // 0) lands there. With a picture at x 10, 80 wide, an image 160 wide and ratio 1, the scale is
    // 0.5 and px 40 maps to 90 - 20 = 70.
    CScreenMap(const QRect& picture, std::int32_t imageWidth, std::int32_t imageHeight, float sourceRatio)
        : m_right(std::int64_t{picture.x()} + picture.width()),
          m_bottom(std::int64_t{picture.y()} + picture.height()),
          m_xScale(static_cast<float>(picture.width()) / static_cast<float>(imageWidth) * sourceRatio),
          m_yScale(static_cast<float>(picture.height()) / static_cast<float>(imageHeight) * sourceRatio)
    {
    }

    QPoint operator()(std::int64_t px, std::int64_t py) const
    {
        const float sx = m_xScale * static_cast<float>(px);
        const float sy = m_yScale * static_cast<float>(py);
        // The difference is limited a second time, since an edge minus a clamped offset can still
        // exceed the limit.
        return {static_cast<int>(Truncate(static_cast<double>(m_right - Truncate(sx)))),
                static_cast<int>(Truncate(static_cast<double>(m_bottom - Truncate(sy))))};
    }

private:
    std::int64_t m_right;
    std::int64_t m_bottom;
    float m_xScale;
    float m_yScale;
};

// The right and bottom edges count as inside: feature coordinate 0 maps exactly onto them, one
// past the last pixel.
bool Inside(const QRect& picture, const QPoint& point)
{
    const std::int64_t right = std::int64_t{picture.x()} + picture.width();
    const std::int64_t bottom = std::int64_t{picture.y()} + picture.height();
    return point.x() >= picture.x() && point.x() <= right && point.y() >= picture.y() && point.y() <= bottom;
}

// The 180 degree turn swaps the corners, so the smaller feature coordinates arrive as the lower
// right; normalizing restores a positive width and height.
QRectF Box(const QPoint& a, const QPoint& b)
{
    return QRectF(QPointF(a), QPointF(b)).normalized();
}

void DrawMinutiae(QPainter& painter, const QRect& picture, const CScreenMap& map, const MinutiaSet& minutiae)
{
    painter.setPen(QPen(QColor(kMarkColour), kMinutiaPenWidth));
    // The stored count is not taken as it is: the clamp keeps the index below kMaxMinutiae and
    // turns a negative count into no marks.
    const std::int32_t count = std::clamp(minutiae.count, 0, kMaxMinutiae);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t x = minutiae.x[i];
        const std::int64_t y = minutiae.y[i];
        const double theta = minutiae.angle[i] * kRadiansPerDegree;
        const QPoint centre = map(x, y);
        // The offset is cut to whole feature units before scaling. At 60 degrees a minutia at
        // (100, 100) has its tail at (95, 108), which the turned picture shows to the right of and
        // above the centre.
        const QPoint tail = map(x - Truncate(kMinutiaTail * std::cos(theta)), y + Truncate(kMinutiaTail * std::sin(theta)));
        const QPoint corner = map(x - kMinutiaBoxHalf, y - kMinutiaBoxHalf);
        const QPoint opposite = map(x + kMinutiaBoxHalf, y + kMinutiaBoxHalf);
        // A mark cut by the picture's edge would point at nothing; it is left out whole.
        if (!Inside(picture, centre) || !Inside(picture, tail) || !Inside(picture, corner) || !Inside(picture, opposite))
            continue;
        painter.drawLine(centre, tail);
        painter.drawEllipse(Box(corner, opposite));
    }
}

void DrawSingularPoints(QPainter& painter, const CScreenMap& map, const SingularSet& singular)
{
    painter.setPen(QPen(QColor(kMarkColour), kSingularPenWidth));
    const std::int32_t count = std::clamp(singular.count, 0, kMaxSingularPoints);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int64_t x = singular.x[i];
        const std::int64_t y = singular.y[i];
        switch (singular.type[i]) {
        case kDelta: {
            // The first corner is repeated as the fourth point because a polyline does not close
            // itself. A delta at (50, 50) uses (42, 57), (50, 42) and (57, 57); after the turn the
            // single corner points down.
            const QPoint corners[] = {map(x - kMarkBefore, y + kMarkAfter), map(x, y - kMarkBefore),
                                      map(x + kMarkAfter, y + kMarkAfter), map(x - kMarkBefore, y + kMarkAfter)};
            painter.drawPolyline(corners, 4);
            break;
        }
        case 0:
            painter.drawEllipse(QPointF(map(x, y)), kSingularCircleRadius, kSingularCircleRadius);
            break;
        case kCore: {
            const double theta = singular.angle[i] * kRadiansPerDegree;
            painter.drawRect(Box(map(x - kMarkBefore, y - kMarkBefore), map(x + kMarkAfter, y + kMarkAfter)));
            // The line runs the same way as a minutia's tail for the same angle, but is 16 units
            // long and so reaches beyond the square.
            painter.drawLine(map(x, y), map(x + Truncate(-kCoreLine * std::cos(theta)), y + Truncate(kCoreLine * std::sin(theta))));
            break;
        }
        // Other types leave no mark and do not stop the loop.
        default:
            break;
        }
    }
}

} // namespace

void DrawFeatures(QPainter& painter, const QRect& picture, std::int32_t imageWidth, std::int32_t imageHeight,
                  const CFingerSample& sample)
{
    // Both sizes are divisors in CScreenMap, so this has to come before the map is built.
    if (imageWidth <= 0 || imageHeight <= 0)
        return;
    const CScreenMap map(picture, imageWidth, imageHeight, sample.SourceRatio());
    painter.save();
    // Without this, the ellipses and rectangles would be filled with whatever brush the painter
    // carried, hiding the ridges under them.
    painter.setBrush(Qt::NoBrush);
    DrawMinutiae(painter, picture, map, sample.Minutiae());
    DrawSingularPoints(painter, map, sample.Singular());
    painter.restore();
}
