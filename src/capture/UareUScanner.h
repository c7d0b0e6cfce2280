#pragma once

#include "capture/UareULibrary.h"
#include "capture/UareUMonitor.h"

#include <cstdint>
#include <string>

// What the USB reader needs of the main window: its warnings, the plug-and-play notices and the
// delivered images. PostNotice and DeliverImage run on the library's and the acquisition
// threads; the receiver moves the work to its own thread.
class IUareUHost {
public:
    enum class Warning { MoreThanOneScanner, CanNotAccess };
    virtual ~IUareUHost() = default;
    virtual void ShowWarning(Warning warning) = 0;
    // message: kNoticeConnected, kNoticeDisconnected or kNoticeRemoved.
    virtual void PostNotice(std::uint32_t message, std::uint32_t first, std::uint32_t second) = 0;
    virtual void DeliverImage(const std::uint8_t* const* rows, std::int32_t width, std::int32_t height) = 0;
    // A reader's acquisition has failed for good; runs on its acquisition thread.
    virtual void ReaderFailed() = 0;
};

// The private messages of the main window for reader arrival and removal.
inline constexpr std::uint32_t kNoticeConnected = 0x401;
inline constexpr std::uint32_t kNoticeDisconnected = 0x402;
inline constexpr std::uint32_t kNoticeRemoved = 0x403;

// The USB reader as the main window drives it: the library (loaded on first use, never again
// after a failure), the one connected reader's monitor, and the capturing state. One at a time
// receives the library's plug-and-play and image callbacks.
class CUareUScanner {
public:
    CUareUScanner(IUareUHost& host, std::string libraryPath);
    ~CUareUScanner();
    CUareUScanner(const CUareUScanner&) = delete;
    CUareUScanner& operator=(const CUareUScanner&) = delete;

    // True when capture runs afterwards (also when it already ran).
    bool StartUareU();
    void StopUareU();
    bool IsCapturing() const { return m_capturing; }
    // False when the library is missing or lacks an entry point.
    bool LibraryAvailable();
    // A monitored reader has stopped on a failure (capture still counts as running).
    bool HasFailedReader() const { return m_monitors.AnyFailed(); }

private:
    static void OnNotification(const std::uint8_t* eventRecord);
    static void OnDelivery(const UareUDelivery& delivery, std::uint32_t user);
    static void OnFailure(std::uint32_t user);
    bool Initialize();
    void Terminate();
    bool ListSingleReader(UareUIdentity& identity);

    IUareUHost& m_host;
    std::string m_libraryPath;
    CUareULibrary m_library;
    bool m_loadTried = false;
    bool m_initialized = false;
    bool m_capturing = false;
    CUareUMonitorList m_monitors;
};
