#include "image/DrawPicture.h"

#include "image/FeatureOverlay.h"
#include "image/GIA.h"
#include "image/ImageLimits.h"
#include "match/FingerSample.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Canvas rows of 3-byte pixels stay 4-byte aligned when the width is a multiple of 8.
constexpr std::int32_t kCanvasWidthStep = 8;
constexpr QRgb kFeaturesColour = qRgb(0, 255, 0);
constexpr QRgb kBandColour = qRgb(255, 255, 255);
// The Compaq picture's edge rows and columns hold no print, only the scanner's frame.
constexpr float kCompaqEdgeRows = 15.0f;
constexpr float kCompaqEdgeColumns = 25.0f;

// Resamples the image into the canvas, turned by 180 degrees; `shade` writes the 3 bytes of a
// canvas pixel for one source byte. Steps are single precision and advance by repeated
// addition, as the pictures have always been drawn.
template <class Shade>
void Resample(const CGIA& image, CImageCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, std::int32_t firstColumn, Shade shade)
{
    const auto hold = canvas.Hold();
    const std::int32_t imageWidth = image.GetWidth();
    const std::int32_t imageHeight = image.GetHeight();
    const std::int32_t width8 = width / kCanvasWidthStep * kCanvasWidthStep;
    if (image.IsEmpty() || width8 <= 0 || height < 0 || firstColumn < 0 || firstColumn >= imageWidth) {
        canvas.Hide();
        return;
    }
    const float fx = static_cast<float>(imageWidth - firstColumn) / static_cast<float>(width8);
    float fy = fx;
    if (height == 0) {
        const float derived = static_cast<float>(imageHeight) / fx;
        height = derived < static_cast<float>(kMaxImagePixels) ? static_cast<std::int32_t>(derived) : 0;
    } else {
        fy = static_cast<float>(imageHeight) / static_cast<float>(height);
    }
    if (height <= 0 || std::int64_t{width8} * height > kMaxImagePixels) {
        canvas.Hide();
        return;
    }

    canvas.Resize(width8, height);
    canvas.SetPosition(x, y);
    QImage& pixels = canvas.Pixels();
    if (pixels.isNull()) {
        canvas.Hide();
        return;
    }

    // Every row takes the same columns. The float sums may creep past the last row or column
    // when a picture is enlarged many times; they are held at the edge.
    std::vector<std::int32_t> columns(static_cast<std::size_t>(width8));
    float column = static_cast<float>(firstColumn);
    for (std::int32_t q = 0; q < width8; ++q) {
        columns[static_cast<std::size_t>(width8 - 1 - q)] = std::min(static_cast<std::int32_t>(column), imageWidth - 1);
        column += fx;
    }
    const auto rows = image.GetRows();
    float row = 0.0f;
    for (std::int32_t j = 0; j < height; ++j) {
        const std::uint8_t* source = rows[static_cast<std::size_t>(std::min(static_cast<std::int32_t>(row), imageHeight - 1))];
        uchar* out = pixels.scanLine(height - 1 - j);
        for (std::int32_t c = 0; c < width8; ++c, out += 3)
            shade(source[columns[static_cast<std::size_t>(c)]], out);
        row += fy;
    }
    canvas.Show();
}

struct Fit {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    float scale;
};

// The largest rectangle of the image's aspect ratio inside `rect`, centred along the spare axis.
Fit FitPicture(const QRect& rect, std::int32_t imageWidth, std::int32_t imageHeight)
{
    Fit fit{rect.x(), rect.y(), rect.width(), rect.height(), 0.0f};
    const float width = static_cast<float>(rect.width());
    const float height = static_cast<float>(rect.height());
    fit.scale = height / static_cast<float>(imageHeight);
    if (width <= static_cast<float>(imageWidth) * fit.scale) {
        fit.scale = width / static_cast<float>(imageWidth);
        const float fitted = static_cast<float>(imageHeight) * fit.scale;
        if (height > fitted) {
            fit.y += static_cast<std::int32_t>((height - fitted) / 2.0f);
            fit.height = static_cast<std::int32_t>(fitted);
        }
    } else {
        const float fitted = static_cast<float>(imageWidth) * fit.scale;
        fit.x += static_cast<std::int32_t>((width - fitted) / 2.0f);
        fit.width = static_cast<std::int32_t>(fitted);
    }
    return fit;
}

void CoverCompaqEdges(CImageCanvas& canvas, float scale)
{
    const std::int32_t width = canvas.Width();
    const std::int32_t height = canvas.Height();
    for (std::int32_t i = 0; static_cast<float>(i) < kCompaqEdgeRows * scale && i < height; ++i) {
        canvas.DrawLine(0, i, width - 1, i, kBandColour);
        canvas.DrawLine(0, height - 1 - i, width - 1, height - 1 - i, kBandColour);
    }
    for (std::int32_t i = 0; static_cast<float>(i) < kCompaqEdgeColumns * scale && i < width; ++i) {
        canvas.DrawLine(i, 0, i, height - 1, kBandColour);
        canvas.DrawLine(width - 1 - i, 0, width - 1 - i, height - 1, kBandColour);
    }
}

} // namespace

void DrawGray(const CGIA& image, CImageCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, std::int32_t firstColumn)
{
    Resample(image, canvas, x, y, width, height, firstColumn, [](std::uint8_t g, uchar* out) {
        out[0] = g;
        out[1] = g;
        out[2] = g;
    });
}

void DrawMask(const CGIA& image, CImageCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width,
              std::int32_t height, QRgb colour)
{
    const uchar ridge[3] = {static_cast<uchar>(qRed(colour)), static_cast<uchar>(qGreen(colour)),
                            static_cast<uchar>(qBlue(colour))};
    Resample(image, canvas, x, y, width, height, 0, [&ridge](std::uint8_t g, uchar* out) {
        const uchar* shade = g == 0 ? ridge : nullptr;
        out[0] = shade ? shade[0] : 255;
        out[1] = shade ? shade[1] : 255;
        out[2] = shade ? shade[2] : 255;
    });
}

void DrawPicture(QPainter* painter, QRect rect, const CFingerSample* sample, const CGIA& image,
                 CImageCanvas& canvas, const PictureStyle& style)
{
    if (image.IsEmpty())
        return;
    if (painter != nullptr)
        painter->fillRect(rect, style.background);

    // A live frame is painted whole: the bands never show late.
    const auto hold = canvas.Hold();
    const Fit fit = FitPicture(rect, image.GetWidth(), image.GetHeight());
    const bool features = style.showFeatures && sample != nullptr;
    if (features) {
        DrawMask(image, canvas, fit.x, fit.y, fit.width, fit.height, kFeaturesColour);
    } else {
        DrawGray(image, canvas, fit.x, fit.y, fit.width, fit.height, 0);
        if (style.compaqBands && canvas.IsReady())
            CoverCompaqEdges(canvas, fit.scale);
    }
    if (painter == nullptr)
        return;
    canvas.Paint(*painter);
    // The marks are placed on the picture as drawn: its width is the fitted width cut down to
    // a multiple of 8, and scaling by the fitted width would put them up to 8 pixels beside
    // their ridges.
    if (features && canvas.IsReady())
        DrawFeatures(*painter, QRect(canvas.Position(), QSize(canvas.Width(), canvas.Height())), image.GetWidth(),
                     image.GetHeight(), *sample);
}
