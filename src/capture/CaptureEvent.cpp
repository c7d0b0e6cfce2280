#include "capture/CaptureEvent.h"

void CAutoResetEvent::Set()
{
    {
        const std::lock_guard lock(m_mutex);
        m_set = true;
    }
    m_changed.notify_one();
}

void CAutoResetEvent::Reset()
{
    const std::lock_guard lock(m_mutex);
    m_set = false;
}

bool CAutoResetEvent::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, timeout, [this] { return m_set; }))
        return false;
    m_set = false;
    return true;
}
