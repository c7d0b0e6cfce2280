#include "capture/UareUMonitor.h"

#include "capture/UareULibrary.h"

#include <algorithm>

namespace {
constexpr std::int32_t kAcquireMode = 2;
constexpr std::int32_t kLinkThousand = 1000;
constexpr double kFullGray = 255.0;
} // namespace

void ScaleGray(std::uint8_t* pixels, std::size_t count, double scale)
{
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = std::uint8_t(std::min(kFullGray, double(pixels[i]) * scale));
}

CUareUMonitor::CUareUMonitor(CUareULibrary& library, UareUIdentity identity, UareUDeliveryCallback deliver,
                             UareUFailureCallback failed, std::uint32_t user, bool keepImages)
    : m_library(library), m_identity(identity), m_deliver(deliver), m_onFailure(failed), m_user(user),
      m_keepImages(keepImages)
{
}

CUareUMonitor::~CUareUMonitor()
{
    if (!m_running)
        return;
    {
        const std::lock_guard lock(m_stopMutex);
        m_stopRequested = true;
    }
    m_thread.join();
    m_library.FT_disconnectDevice(m_context);
    m_library.FT_closeContext(m_context);
}

bool CUareUMonitor::Start()
{
    if (m_library.FT_createContext(&m_context) < 0)
        return false;
    if (m_library.FT_connectDevice(m_context, m_identity.id1, m_identity.id2, 0) < 0) {
        m_library.FT_closeContext(m_context);
        return false;
    }
    const auto closeReader = [this] {
        m_library.FT_disconnectDevice(m_context);
        m_library.FT_closeContext(m_context);
    };
    if (m_library.FT_getConnectedDeviceInfo(m_context, &m_info) < 0) {
        closeReader();
        return false;
    }
    m_width = m_info.orientation == 0 ? m_info.dimensionA : m_info.dimensionB;
    m_height = m_info.orientation == 0 ? m_info.dimensionB : m_info.dimensionA;
    m_grayMaximum = m_info.grayMaximum;
    // A reader that reports no usable size or gray maximum cannot be read.
    if (m_width <= 0 || m_height <= 0 || m_grayMaximum <= 0) {
        closeReader();
        return false;
    }
    m_rowStride = (m_width + 3) / 4 * 4;
    m_scale = kFullGray / double(m_grayMaximum);
    m_image.assign(std::size_t(m_width) * std::size_t(m_height), 0);
    m_rows.resize(std::size_t(m_height));
    for (std::int32_t r = 0; r < m_height; ++r)
        m_rows[std::size_t(r)] = m_image.data() + std::size_t(r) * std::size_t(m_width);
    m_link = FtUiLink{OnStatus, OnBuffer, OnThird, m_width, m_height, 0, m_grayMaximum, kLinkThousand, 0};
    if (m_library.FT_setupUIlink(m_context, &m_link, this) < 0) {
        m_image.clear();
        m_rows.clear();
        closeReader();
        return false;
    }
    m_thread = std::thread([this] { Acquire(); });
    m_running = true;
    return true;
}

std::int32_t CUareUMonitor::OnStatus(const std::int32_t* statusRecord, void* monitor)
{
    auto* self = static_cast<CUareUMonitor*>(monitor);
    if (self->StopRequested())
        return 0;
    if (statusRecord != nullptr && statusRecord[0] == kFtStatusImageReady)
        self->m_imageReady = true;
    return 1;
}

std::uint8_t* CUareUMonitor::OnBuffer(void* monitor) { return static_cast<CUareUMonitor*>(monitor)->m_image.data(); }

std::int32_t CUareUMonitor::OnThird(void*) { return 0; }

bool CUareUMonitor::StopRequested()
{
    const std::lock_guard lock(m_stopMutex);
    return m_stopRequested;
}

void CUareUMonitor::Acquire()
{
    const std::int32_t size = m_width * m_height;
    std::vector<std::uint8_t> scratch(std::size_t(size), 0);
    while (!StopRequested()) {
        std::int32_t out1 = 0;
        std::int32_t out2 = 0;
        if (m_library.FT_acquireImage(m_context, kAcquireMode, size, scratch.data(), &out1, &out2) < 0) {
            // A reader that stops answering must not leave the desk waiting for a finger.
            if (!StopRequested()) {
                m_failed = true;
                if (m_onFailure != nullptr)
                    m_onFailure(m_user);
            }
            return;
        }
        if (StopRequested())
            return;
        if (!m_imageReady)
            continue;
        ScaleGray(m_image.data(), m_image.size(), m_scale);
        m_deliver(UareUDelivery{m_identity, m_rows.data(), m_width, m_height, m_info.value1, m_info.value2}, m_user);
        if (!m_keepImages)
            m_library.FT_flushFpImages(m_context);
        m_imageReady = false;
    }
}

CUareUMonitor* CUareUMonitorList::Find(const UareUIdentity& identity) const
{
    for (const auto& monitor : m_monitors)
        if (monitor->Identity() == identity)
            return monitor.get();
    return nullptr;
}

bool CUareUMonitorList::StartMonitor(CUareULibrary& library, UareUIdentity identity, UareUDeliveryCallback deliver,
                                     UareUFailureCallback failed, std::uint32_t user, bool keepImages)
{
    if (Find(identity) != nullptr)
        return true;
    auto monitor = std::make_unique<CUareUMonitor>(library, identity, deliver, failed, user, keepImages);
    if (!monitor->Start())
        return false;
    m_monitors.push_back(std::move(monitor));
    return true;
}

bool CUareUMonitorList::AnyFailed() const
{
    return std::any_of(m_monitors.begin(), m_monitors.end(), [](const auto& monitor) { return monitor->Failed(); });
}

void CUareUMonitorList::DestroyAll()
{
    // Each monitor's thread is joined before the next is touched.
    while (!m_monitors.empty())
        m_monitors.pop_back();
}
