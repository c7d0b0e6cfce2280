/*
 * Keeps a picture, its position and a ready flag behind one recursive lock, so that one thread can
 * draw while another paints. Each operation locks for itself; a caller that needs several to
 * appear as one step keeps Hold() around them, which works because the same thread may lock again.
 * The ready flag is independent of the pixels: Paint needs both the flag and a picture that is not
 * null.
 */
#include "image/ImageCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

// 24 bits per pixel, as the display has always drawn.
constexpr QImage::Format kCanvasFormat = QImage::Format_RGB888;

} // namespace

// A newly made picture has undefined pixels and a kept one still shows the old frame, so the
// caller overwrites or clears it before showing. The ready flag stays as it was.
void CImageCanvas::Resize(std::int32_t width, std::int32_t height)
{
    const auto lock = Hold();
    if (width <= 0 || height <= 0) {
        m_picture = QImage();
        return;
    }
    // A live view resizes for every frame; the same size keeps the storage.
    if (m_picture.width() != width || m_picture.height() != height)
        m_picture = QImage(width, height, kCanvasFormat);
}

void CImageCanvas::SetPosition(std::int32_t x, std::int32_t y)
{
    const auto lock = Hold();
    m_position = QPoint(x, y);
}

void CImageCanvas::Clear()
{
    const auto lock = Hold();
    if (!m_picture.isNull())
        m_picture.fill(Qt::black);
}

void CImageCanvas::Show()
{
    const auto lock = Hold();
    m_ready = true;
}

void CImageCanvas::Hide()
{
    const auto lock = Hold();
    m_ready = false;
}

bool CImageCanvas::IsReady() const
{
    const auto lock = Hold();
    return m_ready;
}

QPoint CImageCanvas::Position() const
{
    const auto lock = Hold();
    return m_position;
}

std::int32_t CImageCanvas::Width() const
{
    const auto lock = Hold();
    return m_picture.width();
}

std::int32_t CImageCanvas::Height() const
{
    const auto lock = Hold();
    return m_picture.height();
}

void CImageCanvas::DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, QRgb colour)
{
    const auto lock = Hold();
    if (m_picture.isNull())
        return;
    const std::int32_t width = m_picture.width();
    const std::int32_t height = m_picture.height();
    // Integer steps along the longer axis; the display only draws horizontal and vertical
    // lines, for which this is exact. Products of two 33-bit values need 128 bits.
    using Wide = __int128;
    const std::int64_t dx = std::int64_t{x1} - x0;
    const std::int64_t dy = std::int64_t{y1} - y0;
    const std::int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    const uchar red = static_cast<uchar>(qRed(colour));
    const uchar green = static_cast<uchar>(qGreen(colour));
    const uchar blue = static_cast<uchar>(qBlue(colour));
    // Only the steps that can land inside are walked, so far-off end points cost nothing.
    std::int64_t first = 0;
    std::int64_t last = steps;
    // Narrows the step range for one axis. For x from -100 to 100 and width 50, steps is 200, a is
    // 100 and b is 149, giving steps 99 to 150. An axis that does not move sets no limit; the test
    // in the loop rejects it if it lies outside.
    const auto keepInside = [&](std::int64_t start, std::int64_t delta, std::int64_t size) {
        if (delta == 0)
            return;
        auto a = static_cast<std::int64_t>(Wide{0 - start} * steps / delta);
        auto b = static_cast<std::int64_t>(Wide{size - 1 - start} * steps / delta);
        if (a > b)
            std::swap(a, b);
        // The divisions truncate, so the range is widened by one step at each end rather than risk
        // losing an edge pixel.
        first = std::max(first, a - 1);
        last = std::min(last, b + 1);
    };
    keepInside(x0, dx, width);
    keepInside(y0, dy, height);
    for (std::int64_t k = first; k <= last; ++k) {
        // Multiplying before dividing keeps the fraction until the end; zero steps means a single
        // point and must not reach the division.
        const auto x = static_cast<std::int64_t>(steps == 0 ? x0 : x0 + Wide{dx} * k / steps);
        const auto y = static_cast<std::int64_t>(steps == 0 ? y0 : y0 + Wide{dy} * k / steps);
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        uchar* pixel = m_picture.scanLine(static_cast<int>(y)) + 3 * x;
        pixel[0] = red;
        pixel[1] = green;
        pixel[2] = blue;
    }
}

void CImageCanvas::Paint(QPainter& painter) const
{
    const auto lock = Hold();
    if (m_ready && !m_picture.isNull())
        painter.drawImage(m_position, m_picture);
}

const QImage& CImageCanvas::Picture() const
{
    return m_picture;
}

// The lock lasts as long as the returned object, so the caller has to store it; a discarded result
// unlocks at once.
std::unique_lock<std::recursive_mutex> CImageCanvas::Hold() const
{
    return std::unique_lock<std::recursive_mutex>(m_lock);
}

// Takes no lock: the reference is used after the return, so the caller keeps Hold() for as long as
// it writes, and calls Resize first because that may replace the storage.
QImage& CImageCanvas::Pixels()
{
    return m_picture;
}
