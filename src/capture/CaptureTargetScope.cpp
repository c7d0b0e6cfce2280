#include "capture/CaptureTargetScope.h"

void CCaptureTargetScope::Hold(CGIA* image, CImageSink* sink)
{
    if (!Holds()) {
        m_previousImage = m_capture.TargetImage();
        m_previousSink = m_capture.TargetSink();
    }
    m_sink = sink;
    m_capture.SetCaptureTarget(image, sink);
}

void CCaptureTargetScope::Release()
{
    if (!Holds())
        return;
    const bool registered = m_capture.TargetSink() == m_sink;
    m_sink = nullptr;
    if (registered)
        m_capture.SetCaptureTarget(m_previousImage, m_previousSink);
}
