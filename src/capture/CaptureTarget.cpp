#include "capture/CaptureTarget.h"

#include "image/GIA.h"

#include <QMetaObject>

#include <algorithm>

void CCaptureTarget::SetCaptureTarget(CGIA* image, CImageSink* sink)
{
    const std::lock_guard lock(m_mutex);
    m_image = image;
    m_sink = sink;
    m_window = sink != nullptr ? sink->GetWindow() : nullptr;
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
    if (m_image == nullptr || m_sink == nullptr || !m_window || rows == nullptr || width <= 0 || height <= 0 ||
        !m_image->SetSize(width, height))
        return false;
    for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(rows + std::size_t(y) * std::size_t(width), width, m_image->GetRows()[std::size_t(y)]);
    // The sink may have been replaced by the time the call runs: only the registered one is told.
    CImageSink* sink = m_sink;
    QMetaObject::invokeMethod(
        m_window.data(),
        [this, sink] {
            if (TargetSink() == sink)
                sink->ImageReady();
        },
        Qt::QueuedConnection);
    return true;
}
