// A stand-in for libfprint, loaded by the project's reader library in its place (the test puts
// its folder first on the library path). Readers are plain records that the test plugs in and
// out; every call that names a reader, a cancellable or another object is checked against the
// objects alive, so a call on a released or unknown one is counted as a fault instead of
// reaching freed memory. GLib's own main loop runs underneath.
#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {
using gpointer = void*;
using gboolean = int;
using GQuark = std::uint32_t;
struct GError;
using GSourceFunc = gboolean (*)(gpointer);
using GAsyncReadyCallback = void (*)(void* source, void* result, gpointer data);
using DeviceSignal = void (*)(void* context, void* device, gpointer data);
GQuark g_quark_from_static_string(const char*);
GError* g_error_new_literal(GQuark, int, const char*);
void* g_main_context_default();
void g_main_context_invoke(void*, GSourceFunc, gpointer);
unsigned g_idle_add(GSourceFunc, gpointer);
}

namespace {

enum class Kind { Context, Device, Cancellable };

struct Object {
    Kind kind;
    int refs = 1;
};

struct Cancellable;

struct Device : Object {
    Device() : Object{Kind::Device} {}
    GAsyncReadyCallback pending = nullptr;
    gpointer pendingData = nullptr;
};

struct Cancellable : Object {
    Cancellable() : Object{Kind::Cancellable} {}
    Device* capture = nullptr;
};

struct DeviceList {
    gpointer* pdata;
    unsigned len;
};

struct Context : Object {
    Context() : Object{Kind::Context} {}
    DeviceSignal added = nullptr;
    DeviceSignal removed = nullptr;
    std::vector<Device*> devices; // plugged in, each with the context's reference
    std::vector<gpointer> listed;
    DeviceList list{};
};

std::mutex s_mutex;
std::set<Object*> s_alive; // every object made, released ones included (never freed)
Context* s_context = nullptr;
std::vector<Device*> s_made;
int s_faults = 0;
int s_initialReaders = 1;

bool Alive(void* object, Kind kind)
{
    const std::lock_guard lock(s_mutex);
    auto* o = static_cast<Object*>(object);
    const bool alive = s_alive.count(o) != 0 && o->kind == kind && o->refs > 0;
    if (!alive)
        ++s_faults;
    return alive;
}

Device* NewDevice()
{
    auto* d = new Device;
    const std::lock_guard lock(s_mutex);
    s_alive.insert(d);
    s_made.push_back(d);
    return d;
}

void Unref(Object* o)
{
    if (Alive(o, o->kind)) {
        const std::lock_guard lock(s_mutex);
        --o->refs;
    }
}

// Runs on GLib's loop: the capture ends as cancelled.
gboolean FinishCancelled(gpointer data)
{
    auto* d = static_cast<Device*>(data);
    const GAsyncReadyCallback callback = d->pending;
    const gpointer callbackData = d->pendingData;
    d->pending = nullptr;
    if (callback != nullptr)
        callback(d, nullptr, callbackData);
    return 0;
}

} // namespace

// GLib object calls the reader library makes on libfprint's objects.
EXPORT void g_object_ref(void* object)
{
    auto* o = static_cast<Object*>(object);
    const std::lock_guard lock(s_mutex);
    if (s_alive.count(o) == 0 || o->refs <= 0)
        ++s_faults;
    else
        ++o->refs;
}

EXPORT void g_object_unref(void* object)
{
    auto* o = static_cast<Object*>(object);
    const std::lock_guard lock(s_mutex);
    if (s_alive.count(o) == 0 || o->refs <= 0)
        ++s_faults;
    else
        --o->refs;
}

EXPORT unsigned long g_signal_connect_data(void* instance, const char* signal, void* handler, gpointer, void*, int)
{
    if (!Alive(instance, Kind::Context))
        return 0;
    auto* c = static_cast<Context*>(instance);
    if (std::string_view(signal) == "device-added")
        c->added = reinterpret_cast<DeviceSignal>(handler);
    else if (std::string_view(signal) == "device-removed")
        c->removed = reinterpret_cast<DeviceSignal>(handler);
    return 1;
}

EXPORT void* g_cancellable_new()
{
    auto* c = new Cancellable;
    const std::lock_guard lock(s_mutex);
    s_alive.insert(c);
    return c;
}

EXPORT void g_cancellable_cancel(void* cancellable)
{
    if (!Alive(cancellable, Kind::Cancellable))
        return;
    auto* c = static_cast<Cancellable*>(cancellable);
    if (c->capture != nullptr && c->capture->pending != nullptr)
        g_idle_add(FinishCancelled, c->capture);
    c->capture = nullptr;
}

EXPORT GQuark g_io_error_quark() { return g_quark_from_static_string("g-io-error-quark"); }
EXPORT GQuark fp_device_retry_quark() { return g_quark_from_static_string("fp - device - retry-quark"); }

EXPORT void* fp_context_new()
{
    auto* c = new Context;
    {
        const std::lock_guard lock(s_mutex);
        s_alive.insert(c);
        s_context = c;
    }
    for (int i = 0; i < s_initialReaders; ++i)
        c->devices.push_back(NewDevice());
    return c;
}

EXPORT DeviceList* fp_context_get_devices(void* context)
{
    if (!Alive(context, Kind::Context))
        return nullptr;
    auto* c = static_cast<Context*>(context);
    c->listed.assign(c->devices.begin(), c->devices.end());
    c->list = DeviceList{c->listed.data(), unsigned(c->listed.size())};
    return &c->list;
}

EXPORT gboolean fp_device_has_feature(void* device, unsigned) { return Alive(device, Kind::Device) ? 1 : 0; }
EXPORT const char* fp_device_get_name(void* device) { return Alive(device, Kind::Device) ? "stand-in" : ""; }
EXPORT const char* fp_device_get_driver(void* device) { return Alive(device, Kind::Device) ? "standin" : ""; }
EXPORT const char* fp_device_get_device_id(void* device) { return Alive(device, Kind::Device) ? "0" : ""; }
EXPORT gboolean fp_device_open_sync(void* device, void*, GError**) { return Alive(device, Kind::Device) ? 1 : 0; }
EXPORT gboolean fp_device_close_sync(void* device, void*, GError**) { return Alive(device, Kind::Device) ? 1 : 0; }

// A capture waits until it is cancelled: no finger is ever placed on a stand-in.
EXPORT void fp_device_capture(void* device, gboolean, void* cancellable, GAsyncReadyCallback callback, gpointer data)
{
    if (!Alive(device, Kind::Device) || !Alive(cancellable, Kind::Cancellable))
        return;
    auto* d = static_cast<Device*>(device);
    d->pending = callback;
    d->pendingData = data;
    static_cast<Cancellable*>(cancellable)->capture = d;
}

EXPORT void* fp_device_capture_finish(void* device, void*, GError** error)
{
    Alive(device, Kind::Device);
    if (error != nullptr)
        *error = g_error_new_literal(g_io_error_quark(), 19, "Operation was cancelled");
    return nullptr;
}

EXPORT unsigned fp_image_get_width(void*) { return 0; }
EXPORT unsigned fp_image_get_height(void*) { return 0; }
EXPORT const std::uint8_t* fp_image_get_data(void*, std::size_t* length)
{
    *length = 0;
    return nullptr;
}

// The test's side. Plug and unplug run on GLib's loop, as libfprint's signals do.
EXPORT void Standin_Plug()
{
    g_main_context_invoke(
        g_main_context_default(),
        [](gpointer) -> gboolean {
            Device* d = NewDevice();
            s_context->devices.push_back(d);
            if (s_context->added != nullptr)
                s_context->added(s_context, d, nullptr);
            return 0;
        },
        nullptr);
}

// Unplugs the reader plugged last: the context lets go of its reference after telling.
EXPORT void Standin_UnplugLast()
{
    g_main_context_invoke(
        g_main_context_default(),
        [](gpointer) -> gboolean {
            if (s_context->devices.empty())
                return 0;
            Device* d = s_context->devices.back();
            s_context->devices.pop_back();
            if (s_context->removed != nullptr)
                s_context->removed(s_context, d, nullptr);
            Unref(d);
            return 0;
        },
        nullptr);
}

EXPORT int Standin_Faults()
{
    const std::lock_guard lock(s_mutex);
    return s_faults;
}

// References still held on the n-th reader ever made.
EXPORT int Standin_References(int n)
{
    const std::lock_guard lock(s_mutex);
    return n >= 0 && std::size_t(n) < s_made.size() ? s_made[std::size_t(n)]->refs : -1;
}

EXPORT int Standin_Readers()
{
    const std::lock_guard lock(s_mutex);
    return s_context != nullptr ? int(s_context->devices.size()) : 0;
}
