#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The scanner settings file "sst" of the program folder: the brightness and contrast slider
// positions of the parallel-port scanner, kept between runs of its dialogs.
inline constexpr const char* kScannerSettingsFileName = "sst";

struct ScannerSettings {
    std::int32_t brightness = 0; // slider position
    std::int32_t contrast = 0;   // slider position
};

// None when the file is missing or unreadable, shorter than its 21 bytes, or does not begin with
// the word "ScanerSetings" exactly: the dialog then keeps its defaults.
std::optional<ScannerSettings> ReadScannerSettings(const QString& path);
// Replaces the file in one step; false when it cannot be created or written.
bool WriteScannerSettings(const QString& path, const ScannerSettings& settings);
