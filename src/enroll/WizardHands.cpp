#include "enroll/WizardHands.h"

#include "app/ProgramFolder.h"
#include "app/SmallFile.h"
#include "enroll/HandEnrollDialogs.h"
#include "image/RgbBitmap.h"

#include <QPainter>

namespace {

// Both hands in one bitmap.
constexpr int kPictureWidth = 2 * kHandPictureWidth;
constexpr int kPictureHeight = 200;

// Where a fingertip lies in the bitmaps (x0, y0, x1, y1, rows counted from the bottom as
// stored, ends excluded) and where it goes on its hand's picture (x, y the same way).
struct FingerHighlight {
    int x0, y0, x1, y1;
    int toX, toY;
};
constexpr FingerHighlight kHighlights[] = {
    {102, 60, 160, 117, 102, 60}, {83, 150, 121, 200, 83, 150}, {55, 150, 83, 200, 55, 150},
    {29, 150, 55, 200, 29, 150},  {0, 150, 29, 200, 0, 150},    {184, 60, 236, 117, 9, 60},
    {222, 150, 259, 200, 47, 150}, {259, 150, 289, 200, 84, 150}, {289, 150, 317, 200, 114, 150},
    {317, 150, 348, 200, 142, 150},
};

// The picture of a bitmap with rows top first, as the painter wants it.
QImage ToImage(const RgbBitmap& bitmap)
{
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(bitmap.height - 1 - y));
        for (int x = 0; x < bitmap.width; ++x)
            row[x] = 0xFF000000u | bitmap.Pixel(x, y);
    }
    return image;
}

} // namespace

QImage ReadHandPicture(const char* name)
{
    const SmallFileContent file = ReadSmallFile(ProgramFile(QString::fromLatin1(name)));
    RgbBitmap bitmap;
    if (file.state != SmallFileState::Read ||
        !ReadRgbBitmap({reinterpret_cast<const std::uint8_t*>(file.bytes.constData()), std::size_t(file.bytes.size())},
                       bitmap) ||
        bitmap.width != kPictureWidth || bitmap.height != kPictureHeight)
        return {};
    return ToImage(bitmap);
}

QImage HandHalf(const QImage& both, int hand)
{
    return both.copy(hand * kHandPictureWidth, 0, kHandPictureWidth, kPictureHeight);
}

int HandOf(std::int32_t finger)
{
    return finger <= kLastLeftFinger ? 0 : 1;
}

QImage HighlightedHand(const QImage& on, const QImage& selected, std::int32_t finger)
{
    const FingerHighlight& area = kHighlights[finger - 1];
    QImage picture = HandHalf(on, HandOf(finger));
    // Rows of the table count from the bottom; the painter's from the top.
    const QRect from(area.x0, kPictureHeight - area.y1, area.x1 - area.x0, area.y1 - area.y0);
    QPainter painter(&picture);
    painter.drawImage(QPoint(area.toX, kPictureHeight - area.toY - from.height()), selected, from);
    painter.end();
    return picture;
}
