// Feeds arbitrary bytes to the settings file reader ("prp"): a file without the magic text
// leaves exactly the defaults, and nothing read crashes the threshold computation.
#include "app/AppSettings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    AppSettings settings;
    LoadSettingsFromBytes(settings, SettingsHooks{}, bytes);
    if (!bytes.startsWith("FPMProperties")) {
        AppSettings defaults;
        SetDefaultSettings(defaults, SettingsHooks{});
        if (!(settings == defaults))
            __builtin_trap();
    }
    return 0;
}
