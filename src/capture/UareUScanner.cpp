#include "capture/UareUScanner.h"

#include <atomic>
#include <cstring>

namespace {

// The library's callbacks carry no pointer of ours (the notification) or only a 32-bit value
// (the delivery), so they reach the scanner that is alive through this.
std::atomic<CUareUScanner*> s_receiver{nullptr};
std::atomic<IUareUHost*> s_host{nullptr};

std::uint32_t ReadUint32(const std::uint8_t* bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

} // namespace

CUareUScanner::CUareUScanner(IUareUHost& host, std::string libraryPath)
    : m_host(host), m_libraryPath(std::move(libraryPath))
{
    s_receiver = this;
    s_host = &m_host;
}

CUareUScanner::~CUareUScanner()
{
    StopUareU();
    if (s_receiver == this) {
        s_host = nullptr;
        s_receiver = nullptr;
    }
    m_library.Unload();
}

bool CUareUScanner::LibraryAvailable()
{
    if (!m_loadTried) {
        m_loadTried = true;
        m_library.Load(m_libraryPath);
    }
    return m_library.IsLoaded();
}

bool CUareUScanner::Initialize()
{
    if (m_initialized)
        return true;
    m_initialized = m_library.FT_init() >= 0;
    return m_initialized;
}

void CUareUScanner::Terminate()
{
    if (!m_initialized)
        return;
    m_library.FT_terminate();
    m_initialized = false;
}

bool CUareUScanner::ListSingleReader(UareUIdentity& identity)
{
    FtDeviceRecord record{};
    if (m_library.FT_getDeviceList(1, &record) < 0)
        return false;
    identity = UareUIdentity{ReadUint32(record.bytes, kFtIdentityOffset), ReadUint32(record.bytes, kFtIdentityOffset + 4)};
    FtContext context = nullptr;
    if (m_library.FT_createContext(&context) < 0)
        return false;
    // The descriptive strings are read while the reader is open and not used further.
    if (m_library.FT_connectDevice(context, identity.id1, identity.id2, 0) >= 0) {
        FtDeviceInfo info{};
        info.size = kFtDeviceInfoSize;
        m_library.FT_getDeviceInfo(identity.id1, identity.id2, &info);
        m_library.FT_disconnectDevice(context);
    }
    m_library.FT_closeContext(context);
    return true;
}

bool CUareUScanner::StartUareU()
{
    if (m_capturing)
        return true;
    if (!LibraryAvailable() || !Initialize())
        return false;
    std::int32_t count = 0;
    if (m_library.FT_getNumDevices(&count) < 0 || count < 1) {
        Terminate();
        return false;
    }
    if (count > 1) {
        Terminate();
        m_host.ShowWarning(IUareUHost::Warning::MoreThanOneScanner);
        return false;
    }
    UareUIdentity identity;
    if (!ListSingleReader(identity) || !m_monitors.StartMonitor(m_library, identity, OnDelivery, OnFailure, 0, false)) {
        m_host.ShowWarning(IUareUHost::Warning::CanNotAccess);
        Terminate();
        return false;
    }
    m_library.FT_setupPlugAndPlayMonitor(OnNotification);
    m_capturing = true;
    return true;
}

void CUareUScanner::StopUareU()
{
    if (!m_capturing)
        return;
    m_monitors.DestroyAll();
    Terminate();
    m_capturing = false;
}

void CUareUScanner::OnNotification(const std::uint8_t* eventRecord)
{
    IUareUHost* host = s_host;
    if (host == nullptr || eventRecord == nullptr)
        return;
    const std::uint32_t kind = ReadUint32(eventRecord, 0);
    const std::uint32_t message = kind == std::uint32_t(kFtReaderArrived)   ? kNoticeConnected
                                  : kind == std::uint32_t(kFtReaderRemoved) ? kNoticeDisconnected
                                                                           : kNoticeRemoved;
    host->PostNotice(message, ReadUint32(eventRecord, kFtIdentityOffset + 4), ReadUint32(eventRecord, kFtIdentityOffset));
}

void CUareUScanner::OnDelivery(const UareUDelivery& delivery, std::uint32_t)
{
    IUareUHost* host = s_host;
    if (host != nullptr)
        host->DeliverImage(delivery.rows, delivery.width, delivery.height);
}

void CUareUScanner::OnFailure(std::uint32_t)
{
    IUareUHost* host = s_host;
    if (host != nullptr)
        host->ReaderFailed();
}
