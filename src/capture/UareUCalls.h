#pragma once

// The calls of a U.are.U reader library and the records they exchange. The program binds them
// by name at run time; the project's reader library over libfprint and the scripted test
// library export them with these signatures. Every call answers below 0 on failure.

#include <cstddef>
#include <cstdint>

extern "C" {

using FtContext = void*;

// Identity of a reader in the device list: two 32-bit values at bytes 8 and 12.
inline constexpr std::size_t kFtDeviceRecordSize = 176;
inline constexpr std::size_t kFtIdentityOffset = 8;
struct FtDeviceRecord {
    std::uint8_t bytes[kFtDeviceRecordSize];
};

// Descriptive record of a reader; the caller sets its first field, the size, to 440.
inline constexpr std::uint32_t kFtDeviceInfoSize = 440;
inline constexpr std::size_t kFtDeviceTextSize = 128;
struct FtDeviceInfo {
    std::uint32_t size;
    char vendor[kFtDeviceTextSize];
    char product[kFtDeviceTextSize];
    char serial[kFtDeviceTextSize];
    std::uint8_t reserved[kFtDeviceInfoSize - 4 - 3 * kFtDeviceTextSize];
};
static_assert(sizeof(FtDeviceInfo) == kFtDeviceInfoSize);

// The connected reader: its gray maximum and image size (A × B, or B × A when the orientation
// flag is set), and two further values handed on with every image (its resolution).
struct FtConnectedDeviceInfo {
    std::int32_t grayMaximum;
    std::int32_t dimensionA;
    std::int32_t dimensionB;
    std::int32_t orientation;
    std::int32_t value1;
    std::int32_t value2;
    std::int32_t reserved[10];
};

// Status value meaning an image has been written into the buffer the buffer callback answered.
inline constexpr std::int32_t kFtStatusImageReady = 5;

using FtStatusCallback = std::int32_t (*)(const std::int32_t* statusRecord, void* monitor);
using FtBufferCallback = std::uint8_t* (*)(void* monitor);
using FtAnswerCallback = std::int32_t (*)(void* monitor);

struct FtUiLink {
    FtStatusCallback status;
    FtBufferCallback buffer;
    FtAnswerCallback third;
    std::int32_t width;
    std::int32_t height;
    std::int32_t zero1;
    std::int32_t grayMaximum;
    std::int32_t thousand;
    std::int32_t zero2;
};

// Plug-and-play event: kind (0 arrival, 1 and others removal) first, the identity at 8 and 12.
inline constexpr std::size_t kFtEventRecordSize = 16;
using FtNotifyCallback = void (*)(const std::uint8_t* eventRecord);

// Event kinds of the notification.
inline constexpr std::int32_t kFtReaderArrived = 0;
inline constexpr std::int32_t kFtReaderRemoved = 1;

using FT_getVersion_t = std::int32_t (*)(std::int32_t* major, std::int32_t* minor);
using FT_init_t = std::int32_t (*)();
using FT_setupPlugAndPlayMonitor_t = std::int32_t (*)(FtNotifyCallback callback);
using FT_setupUIlink_t = std::int32_t (*)(FtContext context, const FtUiLink* link, void* monitor);
using FT_getSettings_t = std::int32_t (*)(FtContext context, void* settings);
using FT_terminate_t = std::int32_t (*)();
using FT_createContext_t = std::int32_t (*)(FtContext* context);
using FT_closeContext_t = std::int32_t (*)(FtContext context);
using FT_setSecurityLevel_t = std::int32_t (*)(FtContext context, std::int32_t level);
using FT_getSecurityLevel_t = std::int32_t (*)(FtContext context, std::int32_t* level);
using FT_getNumDevices_t = std::int32_t (*)(std::int32_t* count);
using FT_getDeviceList_t = std::int32_t (*)(std::int32_t count, FtDeviceRecord* records);
using FT_getConnectedDeviceInfo_t = std::int32_t (*)(FtContext context, FtConnectedDeviceInfo* info);
using FT_getDeviceInfo_t = std::int32_t (*)(std::uint32_t id1, std::uint32_t id2, FtDeviceInfo* info);
using FT_connectDevice_t = std::int32_t (*)(FtContext context, std::uint32_t id1, std::uint32_t id2, std::int32_t zero);
using FT_disconnectDevice_t = std::int32_t (*)(FtContext context);
using FT_startMonitoringDevice_t = std::int32_t (*)(FtContext context);
using FT_flushFpImages_t = std::int32_t (*)(FtContext context);
using FT_getFeaturesLen_t = std::int32_t (*)(std::int32_t purpose, std::int32_t* length);
using FT_acquireImage_t = std::int32_t (*)(FtContext context, std::int32_t mode, std::int32_t size,
                                           std::uint8_t* scratch, std::int32_t* out1, std::int32_t* out2);
using FT_acquireFeatures_t = std::int32_t (*)(FtContext context, std::int32_t purpose, std::uint8_t* features,
                                              std::int32_t* length);
using FT_register_t = std::int32_t (*)(FtContext context, std::uint8_t* features, std::int32_t* length);
using FT_verify_t = std::int32_t (*)(FtContext context, const std::uint8_t* features, const std::uint8_t* templ,
                                     std::int32_t* matched);
using FT_verifyEx_t = std::int32_t (*)(FtContext context, const std::uint8_t* features, const std::uint8_t* templ,
                                       std::int32_t* matched, std::int32_t* score);

} // extern "C"

// The 24 names, in the order they are looked up; the library is usable only with all of them.
#define LORVANE_FT_ENTRY_POINTS(X)                                                                 \
    X(FT_getVersion) X(FT_init) X(FT_setupPlugAndPlayMonitor) X(FT_setupUIlink) X(FT_getSettings)  \
    X(FT_terminate) X(FT_createContext) X(FT_closeContext) X(FT_setSecurityLevel)                  \
    X(FT_getSecurityLevel) X(FT_getNumDevices) X(FT_getDeviceList) X(FT_getConnectedDeviceInfo)    \
    X(FT_getDeviceInfo) X(FT_connectDevice) X(FT_disconnectDevice) X(FT_startMonitoringDevice)     \
    X(FT_flushFpImages) X(FT_getFeaturesLen) X(FT_acquireImage) X(FT_acquireFeatures)              \
    X(FT_register) X(FT_verify) X(FT_verifyEx)
