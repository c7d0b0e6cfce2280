#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

#include <cstdint>
#include <mutex>

class QPainter;

// The off-screen picture of a dialog: drawn into by the display routines (on a capture thread
// for live frames) and copied 1:1 to the window by the dialog's paint handler. Canvas
// coordinates count from the top-left (row 0 on top).
//
// A live view draws frames on its own thread while the dialog paints, so every operation holds
// the canvas's lock; a drawing routine that writes many pixels holds it for its whole run
// (Hold) so a half-resized picture is never painted.
class CImageCanvas {
public:
    void Resize(std::int32_t width, std::int32_t height); // contents undefined afterwards
    void SetPosition(std::int32_t x, std::int32_t y);
    void Clear();                                         // all black
    void Show();
    void Hide();
    bool IsReady() const;
    QPoint Position() const;
    std::int32_t Width() const;
    std::int32_t Height() const;
    // Clipped to the canvas.
    void DrawLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, QRgb colour);
    void Paint(QPainter& painter) const; // when ready: 1:1 at the position
    // The pixels (24-bit). Read them on the owning thread while no capture thread draws.
    const QImage& Picture() const;

    // For drawing routines: keep the lock while writing rows of Pixels().
    [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() const;
    QImage& Pixels();

private:
    mutable std::recursive_mutex m_lock;
    QImage m_picture;
    QPoint m_position;
    bool m_ready = false;
};
