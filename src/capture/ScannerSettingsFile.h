#pragma once

#include "app/SmallFile.h"

#include <QString>

#include <cstdint>
#include <optional>

// The scanner settings file of the program folder: the brightness and contrast slider positions
// of the parallel-port scanner, kept between runs of the scan dialog and the hand wizard.
inline constexpr const char* kScannerSettingsFileName = "sst";

struct ScannerSettings {
    std::int32_t brightness = 0; // slider position
    std::int32_t contrast = 0;   // slider position

    bool operator==(const ScannerSettings&) const = default;
};

// The file at `path`: "ScanerSetings" (13 characters, case counts), brightness and contrast
// positions as 32-bit little-endian integers. None for a missing, short or foreign file (the
// caller's defaults apply); the positions are given as read, whatever their range.
std::optional<ScannerSettings> ReadScannerSettings(const QString& path);
// Replaces the file in one step; anything but Written leaves the old file as it was.
SmallFileWrite WriteScannerSettings(const QString& path, const ScannerSettings& settings);
// The file of the program folder (empty while no folder is set).
QString ScannerSettingsPath();
