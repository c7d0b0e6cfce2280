#include "capture/CaptureTarget.h"

#include <QMetaObject>

#include <algorithm>

CCaptureTarget::CCaptureTarget() : m_handOverPoint([this] { HandOver(); }) {}

void CCaptureTarget::SetCaptureTarget(CGIA* image, CImageSink* sink)
{
    const std::lock_guard lock(m_mutex);
    m_image = image;
    m_sink = sink;
    m_window = sink != nullptr ? sink->GetWindow() : nullptr;
    m_frameWaiting = false;
}

CGIA* CCaptureTarget::TargetImage() const
{
    const std::lock_guard lock(m_mutex);
    return m_image;
}

CImageSink* CCaptureTarget::TargetSink() const
{
    const std::lock_guard lock(m_mutex);
    return m_sink;
}

bool CCaptureTarget::DeliverImage(const std::uint8_t* rows, std::int32_t width, std::int32_t height)
{
    const std::lock_guard lock(m_mutex);
    if (m_image == nullptr || m_sink == nullptr || rows == nullptr || width <= 0 || height <= 0 ||
        !m_frame.SetSize(width, height))
        return false;
    for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(rows + std::size_t(y) * std::size_t(width), width, m_frame.GetRows()[std::size_t(y)]);
    if (m_frameWaiting)
        return true;
    m_frameWaiting = true;
    // Posted to an object of the target's own: the dialog's window may be going away on the GUI
    // thread while this runs, and is only looked at there.
    QMetaObject::invokeMethod(&m_handOverPoint, "Run", Qt::QueuedConnection);
    return true;
}

void CCaptureTarget::HandOver()
{
    CImageSink* sink = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_frameWaiting)
            return;
        m_frameWaiting = false;
        if (m_image == nullptr || m_sink == nullptr || !m_window || !m_frame.CopyTo(m_image))
            return;
        sink = m_sink;
    }
    // Told without the lock: the dialog may register another target or read the picture.
    sink->ImageReady();
}
