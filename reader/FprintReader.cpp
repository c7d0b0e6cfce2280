// liblorvane-reader: the reader library of the program over libfprint. Every reader libfprint
// can take images from is offered as a U.are.U reader; libfprint runs on a GLib main loop of this
// library's own thread, and every call into it is made there. libfprint and GLib are bound at
// run time (only their headers are needed to build), so the library loads wherever the program
// runs, and offers no reader where libfprint is missing.
#include "capture/UareUCalls.h"

#include <dlfcn.h>
#include <fprint.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The entry points of GLib and libfprint used here, bound by name when the library is first used;
// their types are those of libfprint's own headers.
struct Glib {
    void* handle = nullptr;
#define LORVANE_ENTRY(name) decltype(&::name) name = nullptr;
    LORVANE_ENTRY(g_main_context_default)
    LORVANE_ENTRY(g_main_context_iteration)
    LORVANE_ENTRY(g_main_loop_new)
    LORVANE_ENTRY(g_main_loop_run)
    LORVANE_ENTRY(g_main_loop_quit)
    LORVANE_ENTRY(g_main_context_invoke)
    LORVANE_ENTRY(g_object_ref)
    LORVANE_ENTRY(g_object_unref)
    LORVANE_ENTRY(g_cancellable_new)
    LORVANE_ENTRY(g_cancellable_cancel)
    LORVANE_ENTRY(g_error_free)
    LORVANE_ENTRY(g_io_error_quark)
    LORVANE_ENTRY(fp_device_retry_quark)
    LORVANE_ENTRY(g_signal_connect_data)
    LORVANE_ENTRY(fp_context_new)
    LORVANE_ENTRY(fp_context_get_devices)
    LORVANE_ENTRY(fp_device_has_feature)
    LORVANE_ENTRY(fp_device_get_name)
    LORVANE_ENTRY(fp_device_get_driver)
    LORVANE_ENTRY(fp_device_get_device_id)
    LORVANE_ENTRY(fp_device_open_sync)
    LORVANE_ENTRY(fp_device_close_sync)
    LORVANE_ENTRY(fp_device_capture)
    LORVANE_ENTRY(fp_device_capture_finish)
    LORVANE_ENTRY(fp_image_get_width)
    LORVANE_ENTRY(fp_image_get_height)
    LORVANE_ENTRY(fp_image_get_data)
#undef LORVANE_ENTRY

    bool Load()
    {
        handle = dlopen("libfprint-2.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return false;
        bool complete = true;
        const auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            complete = complete && function != nullptr;
        };
#define BIND(name) bind(name, #name);
        BIND(g_main_context_default) BIND(g_main_context_iteration) BIND(g_main_loop_new)
        BIND(g_main_loop_run) BIND(g_main_loop_quit) BIND(g_main_context_invoke) BIND(g_object_ref)
        BIND(g_object_unref) BIND(g_cancellable_new) BIND(g_cancellable_cancel) BIND(g_error_free)
        BIND(g_io_error_quark) BIND(fp_device_retry_quark)
        BIND(g_signal_connect_data) BIND(fp_context_new) BIND(fp_context_get_devices) BIND(fp_device_has_feature)
        BIND(fp_device_get_name) BIND(fp_device_get_driver) BIND(fp_device_get_device_id) BIND(fp_device_open_sync)
        BIND(fp_device_close_sync) BIND(fp_device_capture) BIND(fp_device_capture_finish) BIND(fp_image_get_width)
        BIND(fp_image_get_height) BIND(fp_image_get_data)
#undef BIND
        return complete;
    }
};

// The frame every image is delivered in: libfprint's images vary in size, the reader's does not.
// A smaller image is centred on white, a larger one cut to its centre.
constexpr std::int32_t kFrameWidth = 400;
constexpr std::int32_t kFrameHeight = 400;
constexpr std::uint8_t kWhite = 255;
constexpr std::int32_t kGrayMaximum = 255;
constexpr std::int32_t kResolution = 500;
constexpr std::uint32_t kIdentityTag = 0x4C52;
constexpr auto kStepWait = std::chrono::milliseconds(100);
constexpr std::int32_t kStatusWaiting = 1;

// A reader as libfprint reports it, with the reference taken when it arrived. Its identity
// never changes and is never given to another reader.
struct Device {
    FpDevice* device = nullptr; // referenced
    std::uint32_t id = 0;
};

struct Connection {
    FpDevice* device = nullptr; // referenced while the connection holds it
    GCancellable* cancellable = nullptr;
    bool open = false;
    bool capturing = false;
    // The reader failed for good: acquisition answers failure until it is connected again.
    bool failed = false;
    const FtUiLink* link = nullptr;
    void* monitor = nullptr;
    std::deque<std::vector<std::uint8_t>> images;
};

struct State {
    Glib glib;
    bool loaded = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread loopThread;
    GMainContext* mainContext = nullptr;
    GMainLoop* loop = nullptr;
    FpContext* fpContext = nullptr;
    // Owned one by one, so that a reader arriving or leaving moves no other reader's record.
    std::vector<std::unique_ptr<Device>> devices;
    std::uint32_t nextId = 1;
    FtNotifyCallback notify = nullptr;
    std::vector<Connection*> connections;

    // The library is unloaded with the program: the loop thread ends first.
    ~State()
    {
        if (loop != nullptr) {
            glib.g_main_loop_quit(loop);
            loopThread.join();
        }
    }
};

State& S()
{
    static State state;
    return state;
}

void Notify(std::int32_t kind, std::uint32_t id)
{
    FtNotifyCallback notify = nullptr;
    {
        const std::lock_guard lock(S().mutex);
        notify = S().notify;
    }
    if (notify == nullptr)
        return;
    std::uint8_t event[kFtEventRecordSize] = {};
    std::memcpy(event, &kind, sizeof kind);
    std::memcpy(event + kFtIdentityOffset, &id, sizeof id);
    std::memcpy(event + kFtIdentityOffset + 4, &kIdentityTag, sizeof kIdentityTag);
    notify(event);
}

// Runs on the loop thread (callers hold no lock). The identity of a reader new to the list, else
// 0: enumeration reports each reader both by signal and in its list.
std::uint32_t AddDevice(FpDevice* device)
{
    State& s = S();
    if (!s.glib.fp_device_has_feature(device, FP_DEVICE_FEATURE_CAPTURE))
        return 0;
    const std::lock_guard lock(s.mutex);
    for (const auto& d : s.devices)
        if (d->device == device)
            return 0;
    (s.glib.g_object_ref)(device); // bracketed: GLib defines a macro of that name
    const std::uint32_t id = s.nextId++;
    s.devices.push_back(std::make_unique<Device>(Device{device, id}));
    return id;
}

void OnDeviceAdded(FpContext*, FpDevice* device, gpointer)
{
    if (const std::uint32_t id = AddDevice(device); id != 0)
        Notify(kFtReaderArrived, id);
}

void OnDeviceRemoved(FpContext*, FpDevice* device, gpointer)
{
    State& s = S();
    std::unique_ptr<Device> gone;
    {
        const std::lock_guard lock(s.mutex);
        const auto found = std::find_if(s.devices.begin(), s.devices.end(),
                                        [&](const auto& d) { return d->device == device; });
        if (found == s.devices.end())
            return;
        gone = std::move(*found);
        s.devices.erase(found);
    }
    // A connection on it holds a reference of its own; it fails its captures from now on.
    s.glib.g_object_unref(gone->device);
    Notify(kFtReaderRemoved, gone->id);
}

// Runs `work` on the loop thread and waits for it.
void OnLoop(const std::function<void()>& work)
{
    State& s = S();
    if (std::this_thread::get_id() == s.loopThread.get_id()) {
        work();
        return;
    }
    struct Call {
        const std::function<void()>* work;
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        // GLib's queue hands the call over under a lock of its own; this makes the hand-over
        // one that a thread checker sees as well.
        std::atomic<bool> handedOver{false};
    } call{&work, {}, {}, false, {}};
    call.handedOver.store(true, std::memory_order_release);
    s.glib.g_main_context_invoke(
        s.mainContext,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            c->handedOver.load(std::memory_order_acquire);
            (*c->work)();
            const std::lock_guard lock(c->mutex);
            c->finished = true;
            c->done.notify_all();
            return G_SOURCE_REMOVE;
        },
        &call);
    std::unique_lock lock(call.mutex);
    call.done.wait(lock, [&] { return call.finished; });
}

bool StartLoop()
{
    State& s = S();
    if (s.loop != nullptr)
        return true;
    if (!s.loaded && !(s.loaded = s.glib.Load()))
        return false;
    std::mutex ready;
    std::condition_variable started;
    bool up = false;
    // libfprint waits on GLib's default context while it enumerates and opens readers, so that
    // context is the one this thread runs; the program's own event loop does not use GLib.
    s.mainContext = s.glib.g_main_context_default();
    s.loopThread = std::thread([&] {
        GMainLoop* loop = s.glib.g_main_loop_new(s.mainContext, FALSE);
        s.fpContext = s.glib.fp_context_new();
        s.glib.g_signal_connect_data(s.fpContext, "device-added", G_CALLBACK(OnDeviceAdded), nullptr, nullptr,
                                     GConnectFlags{});
        s.glib.g_signal_connect_data(s.fpContext, "device-removed", G_CALLBACK(OnDeviceRemoved), nullptr,
                                     nullptr, GConnectFlags{});
        GPtrArray* present = s.glib.fp_context_get_devices(s.fpContext);
        for (unsigned i = 0; present != nullptr && i < present->len; ++i)
            AddDevice(static_cast<FpDevice*>(present->pdata[i]));
        {
            const std::lock_guard lock(ready);
            s.loop = loop;
            up = true;
            started.notify_all();
        }
        s.glib.g_main_loop_run(loop);
    });
    std::unique_lock lock(ready);
    started.wait(lock, [&] { return up; });
    return true;
}


// The reader's FpDevice, or null; callers hold the lock.
FpDevice* FindDevice(std::uint32_t id1, std::uint32_t id2)
{
    if (id2 != kIdentityTag)
        return nullptr;
    for (const auto& d : S().devices)
        if (d->id == id1)
            return d->device;
    return nullptr;
}

// Copies the image into the frame, centred; white around it.
std::vector<std::uint8_t> Framed(const std::uint8_t* data, std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> frame(std::size_t(kFrameWidth) * kFrameHeight, kWhite);
    const std::int32_t copyWidth = std::min(width, kFrameWidth);
    const std::int32_t copyHeight = std::min(height, kFrameHeight);
    const std::int32_t fromX = (width - copyWidth) / 2;
    const std::int32_t fromY = (height - copyHeight) / 2;
    const std::int32_t toX = (kFrameWidth - copyWidth) / 2;
    const std::int32_t toY = (kFrameHeight - copyHeight) / 2;
    for (std::int32_t y = 0; y < copyHeight; ++y)
        std::memcpy(frame.data() + std::size_t(toY + y) * kFrameWidth + toX,
                    data + std::size_t(fromY + y) * std::size_t(width) + fromX, std::size_t(copyWidth));
    return frame;
}

void StartCapture(Connection* connection);

enum class CaptureEnd { Image, Retry, Cancelled, Failed };

// A light, partial or misplaced touch, or a picture libfprint finds no print in, is an ordinary
// retry: the operator simply touches again. Only another error means the reader is unusable.
CaptureEnd Classify(const GError* error)
{
    const Glib& g = S().glib;
    if (error == nullptr)
        return CaptureEnd::Image;
    if (error->domain == g.fp_device_retry_quark())
        return CaptureEnd::Retry;
    if (error->domain == g.g_io_error_quark() && error->code == G_IO_ERROR_CANCELLED)
        return CaptureEnd::Cancelled;
    return CaptureEnd::Failed;
}

void OnCaptured(GObject* source, GAsyncResult* result, gpointer data)
{
    State& s = S();
    auto* connection = static_cast<Connection*>(data);
    GError* error = nullptr;
    FpImage* image = s.glib.fp_device_capture_finish(reinterpret_cast<FpDevice*>(source), result, &error);
    const CaptureEnd end = Classify(error);
    if (image != nullptr) {
        gsize length = 0;
        const guchar* pixels = s.glib.fp_image_get_data(image, &length);
        const auto width = std::int32_t(s.glib.fp_image_get_width(image));
        const auto height = std::int32_t(s.glib.fp_image_get_height(image));
        if (pixels != nullptr && length >= std::size_t(width) * std::size_t(height)) {
            const std::lock_guard lock(s.mutex);
            connection->images.push_back(Framed(pixels, width, height));
            s.changed.notify_all();
        }
        s.glib.g_object_unref(image);
    }
    if (error != nullptr)
        s.glib.g_error_free(error);
    bool open = false;
    {
        const std::lock_guard lock(s.mutex);
        open = connection->open;
        if (open && end == CaptureEnd::Failed) {
            connection->failed = true;
            s.changed.notify_all();
        }
    }
    connection->capturing = false;
    if (open && (end == CaptureEnd::Image || end == CaptureEnd::Retry))
        StartCapture(connection);
}

void StartCapture(Connection* connection)
{
    State& s = S();
    connection->capturing = true;
    s.glib.fp_device_capture(connection->device, TRUE, connection->cancellable, OnCaptured, connection);
}

Connection* AsConnection(FtContext context) { return static_cast<Connection*>(context); }

} // namespace

EXPORT std::int32_t FT_getVersion(std::int32_t* major, std::int32_t* minor)
{
    *major = 1;
    *minor = 0;
    return 0;
}

EXPORT std::int32_t FT_init() { return StartLoop() ? 0 : -1; }

EXPORT std::int32_t FT_setupPlugAndPlayMonitor(FtNotifyCallback callback)
{
    const std::lock_guard lock(S().mutex);
    S().notify = callback;
    return 0;
}

EXPORT std::int32_t FT_setupUIlink(FtContext context, const FtUiLink* link, void* monitor)
{
    if (context == nullptr || link == nullptr || link->width != kFrameWidth || link->height != kFrameHeight)
        return -1;
    Connection* connection = AsConnection(context);
    {
        const std::lock_guard lock(S().mutex);
        if (!connection->open)
            return -1;
        connection->link = link;
        connection->monitor = monitor;
    }
    // Images are taken from now on, for as long as the reader stays connected.
    OnLoop([connection] { StartCapture(connection); });
    return 0;
}

EXPORT std::int32_t FT_getSettings(FtContext, void*) { return 0; }

// The loop and libfprint's context stay, so that plugging a reader in is still noticed.
EXPORT std::int32_t FT_terminate() { return 0; }

EXPORT std::int32_t FT_createContext(FtContext* context)
{
    *context = new Connection;
    return 0;
}

EXPORT std::int32_t FT_closeContext(FtContext context)
{
    delete AsConnection(context);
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
    if (S().loop == nullptr)
        return -1;
    const std::lock_guard lock(S().mutex);
    *count = std::int32_t(S().devices.size());
    return 0;
}

EXPORT std::int32_t FT_getDeviceList(std::int32_t count, FtDeviceRecord* records)
{
    const std::lock_guard lock(S().mutex);
    if (count < 0 || std::size_t(count) > S().devices.size())
        return -1;
    for (std::int32_t i = 0; i < count; ++i) {
        std::memset(records[i].bytes, 0, kFtDeviceRecordSize);
        std::memcpy(records[i].bytes + kFtIdentityOffset, &S().devices[std::size_t(i)]->id, 4);
        std::memcpy(records[i].bytes + kFtIdentityOffset + 4, &kIdentityTag, 4);
    }
    return 0;
}

EXPORT std::int32_t FT_getConnectedDeviceInfo(FtContext context, FtConnectedDeviceInfo* info)
{
    if (context == nullptr || !AsConnection(context)->open)
        return -1;
    *info = FtConnectedDeviceInfo{};
    info->grayMaximum = kGrayMaximum;
    info->dimensionA = kFrameWidth;
    info->dimensionB = kFrameHeight;
    info->value1 = kResolution;
    info->value2 = kResolution;
    return 0;
}

EXPORT std::int32_t FT_getDeviceInfo(std::uint32_t id1, std::uint32_t id2, FtDeviceInfo* info)
{
    if (info == nullptr || info->size != kFtDeviceInfoSize)
        return -1;
    std::int32_t result = -1;
    OnLoop([&] {
        // Readers leave on this thread only, so the device stays while it is read.
        FpDevice* device = nullptr;
        {
            const std::lock_guard lock(S().mutex);
            device = FindDevice(id1, id2);
        }
        if (device == nullptr)
            return;
        std::strncpy(info->vendor, S().glib.fp_device_get_driver(device), kFtDeviceTextSize - 1);
        std::strncpy(info->product, S().glib.fp_device_get_name(device), kFtDeviceTextSize - 1);
        std::strncpy(info->serial, S().glib.fp_device_get_device_id(device), kFtDeviceTextSize - 1);
        result = 0;
    });
    return result;
}

EXPORT std::int32_t FT_connectDevice(FtContext context, std::uint32_t id1, std::uint32_t id2, std::int32_t)
{
    if (context == nullptr || S().loop == nullptr)
        return -1;
    Connection* connection = AsConnection(context);
    std::int32_t result = -1;
    OnLoop([&] {
        State& s = S();
        FpDevice* device = nullptr;
        {
            const std::lock_guard lock(s.mutex);
            device = FindDevice(id1, id2);
        }
        if (device == nullptr)
            return;
        GError* error = nullptr;
        if (!s.glib.fp_device_open_sync(device, nullptr, &error)) {
            if (error != nullptr)
                s.glib.g_error_free(error);
            return;
        }
        // The connection's own reference: the reader may leave the list while it is open.
        (s.glib.g_object_ref)(device); // bracketed: GLib defines a macro of that name
        connection->device = device;
        connection->cancellable = s.glib.g_cancellable_new();
        {
            const std::lock_guard lock(s.mutex);
            connection->open = true;
            connection->failed = false;
        }
        result = 0;
    });
    return result;
}

EXPORT std::int32_t FT_disconnectDevice(FtContext context)
{
    if (context == nullptr)
        return -1;
    Connection* connection = AsConnection(context);
    OnLoop([&] {
        State& s = S();
        {
            const std::lock_guard lock(s.mutex);
            if (!connection->open)
                return;
            connection->open = false;
        }
        s.glib.g_cancellable_cancel(connection->cancellable);
        // libfprint closes a reader only once its capture has ended.
        while (connection->capturing)
            s.glib.g_main_context_iteration(nullptr, TRUE);
        GError* error = nullptr;
        if (!s.glib.fp_device_close_sync(connection->device, nullptr, &error) && error != nullptr)
            s.glib.g_error_free(error);
        s.glib.g_object_unref(connection->device);
        connection->device = nullptr;
        s.glib.g_object_unref(connection->cancellable);
        connection->cancellable = nullptr;
    });
    return 0;
}

EXPORT std::int32_t FT_startMonitoringDevice(FtContext) { return 0; }

EXPORT std::int32_t FT_flushFpImages(FtContext context)
{
    if (context == nullptr)
        return -1;
    const std::lock_guard lock(S().mutex);
    AsConnection(context)->images.clear();
    return 0;
}

EXPORT std::int32_t FT_getFeaturesLen(std::int32_t, std::int32_t* length)
{
    *length = 0;
    return 0;
}

// One acquisition step: a captured image is written into the program's buffer with status 5;
// without one the step ends after a short wait, so that the caller can stop.
EXPORT std::int32_t FT_acquireImage(FtContext context, std::int32_t, std::int32_t size, std::uint8_t*, std::int32_t*,
                                    std::int32_t*)
{
    if (context == nullptr || size != kFrameWidth * kFrameHeight)
        return -1;
    Connection* connection = AsConnection(context);
    State& s = S();
    std::unique_lock lock(s.mutex);
    if (!connection->open || connection->link == nullptr || connection->failed)
        return -1;
    s.changed.wait_for(lock, kStepWait, [&] { return !connection->images.empty() || connection->failed; });
    if (connection->failed)
        return -1;
    std::int32_t status = kStatusWaiting;
    if (!connection->images.empty()) {
        std::memcpy(connection->link->buffer(connection->monitor), connection->images.front().data(), std::size_t(size));
        connection->images.pop_front();
        status = kFtStatusImageReady;
    }
    const FtUiLink* link = connection->link;
    void* monitor = connection->monitor;
    lock.unlock();
    link->status(&status, monitor);
    return 0;
}

EXPORT std::int32_t FT_acquireFeatures(FtContext, std::int32_t, std::uint8_t*, std::int32_t*) { return -1; }
EXPORT std::int32_t FT_register(FtContext, std::uint8_t*, std::int32_t*) { return -1; }
EXPORT std::int32_t FT_verify(FtContext, const std::uint8_t*, const std::uint8_t*, std::int32_t*) { return -1; }
EXPORT std::int32_t FT_verifyEx(FtContext, const std::uint8_t*, const std::uint8_t*, std::int32_t*, std::int32_t*)
{
    return -1;
}
