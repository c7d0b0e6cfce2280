// A stand-in for libfprint, loaded by the project's reader library in its place (the test puts
// its folder first on the library path). Readers are plain records that the test plugs in and
// out; every call that names a reader, a cancellable or another object is checked against the
// objects alive, so a call on a released or unknown one is counted as a fault instead of
// reaching freed memory. GLib's own main loop runs underneath.
#include <fprint.h>

#include <cstdint>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The handler of the context's reader signals.
using DeviceSignal = void (*)(void* context, void* device, gpointer data);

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

struct Context : Object {
    Context() : Object{Kind::Context} {}
    DeviceSignal added = nullptr;
    DeviceSignal removed = nullptr;
    std::vector<Device*> devices; // plugged in, each with the context's reference
    std::vector<gpointer> listed;
    GPtrArray list{};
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
        callback(reinterpret_cast<GObject*>(d), nullptr, callbackData);
    return G_SOURCE_REMOVE;
}

} // namespace

// GLib object calls the reader library makes on libfprint's objects. The name is bracketed:
// GLib's header defines a macro of the same name.
EXPORT gpointer(g_object_ref)(gpointer object)
{
    auto* o = static_cast<Object*>(object);
    const std::lock_guard lock(s_mutex);
    if (s_alive.count(o) == 0 || o->refs <= 0)
        ++s_faults;
    else
        ++o->refs;
    return object;
}

EXPORT void g_object_unref(gpointer object)
{
    auto* o = static_cast<Object*>(object);
    const std::lock_guard lock(s_mutex);
    if (s_alive.count(o) == 0 || o->refs <= 0)
        ++s_faults;
    else
        --o->refs;
}

EXPORT gulong g_signal_connect_data(gpointer instance, const gchar* signal, GCallback handler, gpointer,
                                    GClosureNotify, GConnectFlags)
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

EXPORT GCancellable* g_cancellable_new()
{
    auto* c = new Cancellable;
    const std::lock_guard lock(s_mutex);
    s_alive.insert(c);
    return reinterpret_cast<GCancellable*>(c);
}

EXPORT void g_cancellable_cancel(GCancellable* cancellable)
{
    if (!Alive(cancellable, Kind::Cancellable))
        return;
    auto* c = reinterpret_cast<Cancellable*>(cancellable);
    if (c->capture != nullptr && c->capture->pending != nullptr)
        g_idle_add(FinishCancelled, c->capture);
    c->capture = nullptr;
}

EXPORT GQuark g_io_error_quark() { return g_quark_from_static_string("g-io-error-quark"); }
EXPORT GQuark fp_device_retry_quark() { return g_quark_from_static_string("fp - device - retry-quark"); }

EXPORT FpContext* fp_context_new()
{
    auto* c = new Context;
    {
        const std::lock_guard lock(s_mutex);
        s_alive.insert(c);
        s_context = c;
    }
    for (int i = 0; i < s_initialReaders; ++i)
        c->devices.push_back(NewDevice());
    return reinterpret_cast<FpContext*>(c);
}

EXPORT GPtrArray* fp_context_get_devices(FpContext* context)
{
    if (!Alive(context, Kind::Context))
        return nullptr;
    auto* c = reinterpret_cast<Context*>(context);
    c->listed.assign(c->devices.begin(), c->devices.end());
    c->list = GPtrArray{c->listed.data(), guint(c->listed.size())};
    return &c->list;
}

EXPORT gboolean fp_device_has_feature(FpDevice* device, FpDeviceFeature)
{
    return Alive(device, Kind::Device) ? 1 : 0;
}
EXPORT const gchar* fp_device_get_name(FpDevice* device)
{
    return Alive(device, Kind::Device) ? "stand-in" : "";
}
EXPORT const gchar* fp_device_get_driver(FpDevice* device)
{
    return Alive(device, Kind::Device) ? "standin" : "";
}
EXPORT const gchar* fp_device_get_device_id(FpDevice* device)
{
    return Alive(device, Kind::Device) ? "0" : "";
}
EXPORT gboolean fp_device_open_sync(FpDevice* device, GCancellable*, GError**)
{
    return Alive(device, Kind::Device) ? 1 : 0;
}
EXPORT gboolean fp_device_close_sync(FpDevice* device, GCancellable*, GError**)
{
    return Alive(device, Kind::Device) ? 1 : 0;
}

// A capture waits until it is cancelled: no finger is ever placed on a stand-in.
EXPORT void fp_device_capture(FpDevice* device, gboolean, GCancellable* cancellable,
                              GAsyncReadyCallback callback, gpointer data)
{
    if (!Alive(device, Kind::Device) || !Alive(cancellable, Kind::Cancellable))
        return;
    auto* d = reinterpret_cast<Device*>(device);
    d->pending = callback;
    d->pendingData = data;
    reinterpret_cast<Cancellable*>(cancellable)->capture = d;
}

EXPORT FpImage* fp_device_capture_finish(FpDevice* device, GAsyncResult*, GError** error)
{
    Alive(device, Kind::Device);
    if (error != nullptr)
        *error = g_error_new_literal(g_io_error_quark(), G_IO_ERROR_CANCELLED, "Operation was cancelled");
    return nullptr;
}

EXPORT guint fp_image_get_width(FpImage*)
{
    return 0;
}
EXPORT guint fp_image_get_height(FpImage*)
{
    return 0;
}
EXPORT const guchar* fp_image_get_data(FpImage*, gsize* length)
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
