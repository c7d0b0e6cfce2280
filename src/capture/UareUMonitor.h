#pragma once

#include "capture/UareUCalls.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CUareULibrary;

// A reader's identity as the device list gives it.
struct UareUIdentity {
    std::uint32_t id1 = 0;
    std::uint32_t id2 = 0;
    bool operator==(const UareUIdentity&) const = default;
};

// What an image is handed on with: the row starts of the scaled picture and its size.
struct UareUDelivery {
    UareUIdentity identity;
    const std::uint8_t* const* rows = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};
using UareUDeliveryCallback = void (*)(const UareUDelivery& delivery, std::uint32_t user);
// Called on the acquisition thread when the library fails an acquisition step: the thread ends.
using UareUFailureCallback = void (*)(std::uint32_t user);

// Every byte b of a reader whose largest value is grayMaximum, spread over 0..255:
// trunc(b × 255 / grayMaximum), clipped at 255 for bytes above the maximum.
void ScaleGray(std::uint8_t* pixels, std::size_t count, double scale);

// One connected reader kept open: its acquisition thread hands every placed finger on.
class CUareUMonitor {
public:
    CUareUMonitor(CUareULibrary& library, UareUIdentity identity, UareUDeliveryCallback deliver,
                  UareUFailureCallback failed, std::uint32_t user, bool keepImages);
    // Stops the thread (waiting for the library's acquisition step to return) and closes the reader.
    ~CUareUMonitor();
    CUareUMonitor(const CUareUMonitor&) = delete;
    CUareUMonitor& operator=(const CUareUMonitor&) = delete;

    // Opens the reader and starts the thread; false with everything released on failure.
    bool Start();
    const UareUIdentity& Identity() const { return m_identity; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    std::int32_t GrayMaximum() const { return m_grayMaximum; }
    // The thread has ended on a failed acquisition step, not on a stop.
    bool Failed() const { return m_failed; }

private:
    static std::int32_t OnStatus(const std::int32_t* statusRecord, void* monitor);
    static std::uint8_t* OnBuffer(void* monitor);
    static std::int32_t OnThird(void* monitor);
    void Acquire();
    bool StopRequested();

    CUareULibrary& m_library;
    UareUIdentity m_identity;
    UareUDeliveryCallback m_deliver;
    UareUFailureCallback m_onFailure;
    std::atomic<bool> m_failed{false};
    std::uint32_t m_user;
    bool m_keepImages;
    FtContext m_context = nullptr;
    FtConnectedDeviceInfo m_info{};
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_rowStride = 0;
    std::int32_t m_grayMaximum = 0;
    double m_scale = 1.0;
    std::vector<std::uint8_t> m_image;
    std::vector<const std::uint8_t*> m_rows;
    FtUiLink m_link{};
    std::atomic<bool> m_imageReady{false};
    std::mutex m_stopMutex;
    bool m_stopRequested = false;
    std::thread m_thread;
    bool m_running = false;
};

// The readers being monitored, found by identity; room for 50 at start.
class CUareUMonitorList {
public:
    CUareUMonitorList() { m_monitors.reserve(kInitialRoom); }
    CUareUMonitor* Find(const UareUIdentity& identity) const;
    // Starts a monitor unless the reader already has one. False when it cannot be started.
    bool StartMonitor(CUareULibrary& library, UareUIdentity identity, UareUDeliveryCallback deliver,
                      UareUFailureCallback failed, std::uint32_t user, bool keepImages);
    bool AnyFailed() const;
    void DestroyAll();

private:
    static constexpr std::size_t kInitialRoom = 50;
    std::vector<std::unique_ptr<CUareUMonitor>> m_monitors;
};
