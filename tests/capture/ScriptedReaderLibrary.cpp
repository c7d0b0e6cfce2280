// A reader library whose readers the tests script: how many are connected, what they deliver,
// when acquisition fails and when they come and go.
#include "ScriptedReaderLibrary.h"
#include "capture/UareUCalls.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr auto kStepWait = std::chrono::milliseconds(5);
constexpr std::int32_t kStatusWaiting = 1;
constexpr std::uint32_t kFirstIdentity = 0x1234;
constexpr std::uint32_t kSecondIdentity = 0x5678;

struct Reader {
    std::mutex mutex;
    std::condition_variable placed;
    std::int32_t readers = 1;
    std::int32_t grayMaximum = 255;
    std::int32_t dimensionA = 4;
    std::int32_t dimensionB = 3;
    std::int32_t orientation = 0;
    bool failing = false;
    std::deque<std::vector<std::uint8_t>> fingers;
    std::int32_t taken = 0;
    std::string calls;
    FtNotifyCallback notify = nullptr;
    const FtUiLink* link = nullptr;
    void* monitor = nullptr;
    int context = 0;
};

Reader& State()
{
    static Reader reader;
    return reader;
}

void Record(const char* name)
{
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    r.calls += name;
    r.calls += '\n';
}

} // namespace

EXPORT void Scripted_Reset(std::int32_t readers, std::int32_t grayMaximum, std::int32_t dimensionA,
                           std::int32_t dimensionB, std::int32_t orientation)
{
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    r.readers = readers;
    r.grayMaximum = grayMaximum;
    r.dimensionA = dimensionA;
    r.dimensionB = dimensionB;
    r.orientation = orientation;
    r.failing = false;
    r.fingers.clear();
    r.taken = 0;
    r.calls.clear();
    r.notify = nullptr;
}

EXPORT void Scripted_PlaceFinger(const std::uint8_t* pixels)
{
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    r.fingers.emplace_back(pixels, pixels + std::size_t(r.dimensionA) * std::size_t(r.dimensionB));
    r.placed.notify_all();
}

EXPORT void Scripted_FailAcquisition()
{
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    r.failing = true;
    r.placed.notify_all();
}

EXPORT void Scripted_SetReaders(std::int32_t readers, std::int32_t eventKind)
{
    FtNotifyCallback notify = nullptr;
    {
        Reader& r = State();
        const std::lock_guard lock(r.mutex);
        r.readers = readers;
        notify = r.notify;
    }
    if (notify == nullptr)
        return;
    std::uint8_t event[kFtEventRecordSize] = {};
    std::memcpy(event, &eventKind, sizeof eventKind);
    std::memcpy(event + kFtIdentityOffset, &kFirstIdentity, sizeof kFirstIdentity);
    std::memcpy(event + kFtIdentityOffset + 4, &kSecondIdentity, sizeof kSecondIdentity);
    notify(event);
}

EXPORT const char* Scripted_Calls()
{
    static std::string copy;
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    copy = r.calls;
    return copy.c_str();
}

EXPORT std::int32_t Scripted_Taken()
{
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    return r.taken;
}

EXPORT std::int32_t FT_getVersion(std::int32_t* major, std::int32_t* minor)
{
    *major = 1;
    *minor = 0;
    return 0;
}

EXPORT std::int32_t FT_init()
{
    Record("FT_init");
    return 0;
}

EXPORT std::int32_t FT_setupPlugAndPlayMonitor(FtNotifyCallback callback)
{
    Record("FT_setupPlugAndPlayMonitor");
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    r.notify = callback;
    return 0;
}

EXPORT std::int32_t FT_setupUIlink(FtContext, const FtUiLink* link, void* monitor)
{
    Record("FT_setupUIlink");
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    r.link = link;
    r.monitor = monitor;
    return 0;
}

EXPORT std::int32_t FT_getSettings(FtContext, void*) { return 0; }

EXPORT std::int32_t FT_terminate()
{
    Record("FT_terminate");
    return 0;
}

EXPORT std::int32_t FT_createContext(FtContext* context)
{
    Record("FT_createContext");
    *context = &State().context;
    return 0;
}

EXPORT std::int32_t FT_closeContext(FtContext)
{
    Record("FT_closeContext");
    return 0;
}

EXPORT std::int32_t FT_setSecurityLevel(FtContext, std::int32_t) { return 0; }
EXPORT std::int32_t FT_getSecurityLevel(FtContext, std::int32_t* level)
{
    *level = 0;
    return 0;
}

EXPORT std::int32_t FT_getNumDevices(std::int32_t* count)
{
    Record("FT_getNumDevices");
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    *count = r.readers;
    return 0;
}

EXPORT std::int32_t FT_getDeviceList(std::int32_t count, FtDeviceRecord* records)
{
    Record("FT_getDeviceList");
    for (std::int32_t i = 0; i < count; ++i) {
        std::memset(records[i].bytes, 0, kFtDeviceRecordSize);
        std::memcpy(records[i].bytes + kFtIdentityOffset, &kFirstIdentity, sizeof kFirstIdentity);
        std::memcpy(records[i].bytes + kFtIdentityOffset + 4, &kSecondIdentity, sizeof kSecondIdentity);
    }
    return 0;
}

EXPORT std::int32_t FT_getConnectedDeviceInfo(FtContext, FtConnectedDeviceInfo* info)
{
    Record("FT_getConnectedDeviceInfo");
    Reader& r = State();
    const std::lock_guard lock(r.mutex);
    *info = FtConnectedDeviceInfo{};
    info->grayMaximum = r.grayMaximum;
    info->dimensionA = r.dimensionA;
    info->dimensionB = r.dimensionB;
    info->orientation = r.orientation;
    return 0;
}

EXPORT std::int32_t FT_getDeviceInfo(std::uint32_t id1, std::uint32_t id2, FtDeviceInfo* info)
{
    Record("FT_getDeviceInfo");
    if (info->size != kFtDeviceInfoSize || id1 != kFirstIdentity || id2 != kSecondIdentity)
        return -1;
    std::strcpy(info->product, "scripted reader");
    return 0;
}

EXPORT std::int32_t FT_connectDevice(FtContext, std::uint32_t id1, std::uint32_t id2, std::int32_t)
{
    Record("FT_connectDevice");
    return id1 == kFirstIdentity && id2 == kSecondIdentity ? 0 : -1;
}

EXPORT std::int32_t FT_disconnectDevice(FtContext)
{
    Record("FT_disconnectDevice");
    return 0;
}

EXPORT std::int32_t FT_startMonitoringDevice(FtContext) { return 0; }

EXPORT std::int32_t FT_flushFpImages(FtContext)
{
    Record("FT_flushFpImages");
    return 0;
}

EXPORT std::int32_t FT_getFeaturesLen(std::int32_t, std::int32_t* length)
{
    *length = 0;
    return 0;
}

// One acquisition step: a placed finger is written into the program's buffer and reported with
// status 5; without one the step ends after a short wait with a waiting status.
EXPORT std::int32_t FT_acquireImage(FtContext, std::int32_t, std::int32_t size, std::uint8_t*, std::int32_t*,
                                    std::int32_t*)
{
    Reader& r = State();
    std::unique_lock lock(r.mutex);
    if (r.failing)
        return -1;
    r.placed.wait_for(lock, kStepWait, [&] { return !r.fingers.empty() || r.failing; });
    if (r.failing)
        return -1;
    std::int32_t status = kStatusWaiting;
    if (!r.fingers.empty() && std::int32_t(r.fingers.front().size()) == size) {
        std::memcpy(r.link->buffer(r.monitor), r.fingers.front().data(), r.fingers.front().size());
        r.fingers.pop_front();
        ++r.taken;
        status = kFtStatusImageReady;
    }
    const FtUiLink* link = r.link;
    void* monitor = r.monitor;
    lock.unlock();
    link->status(&status, monitor);
    return 0;
}

EXPORT std::int32_t FT_acquireFeatures(FtContext, std::int32_t, std::uint8_t*, std::int32_t*) { return -1; }
EXPORT std::int32_t FT_register(FtContext, std::uint8_t*, std::int32_t*) { return -1; }
EXPORT std::int32_t FT_verify(FtContext, const std::uint8_t*, const std::uint8_t*, std::int32_t*) { return -1; }
#ifndef SCRIPTED_WITHOUT_VERIFY_EX
EXPORT std::int32_t FT_verifyEx(FtContext, const std::uint8_t*, const std::uint8_t*, std::int32_t*, std::int32_t*)
{
    return -1;
}
#endif
