#pragma once

#include "app/AppSettings.h"
#include "image/GIA.h"
#include "image/ImageFile.h"
#include "match/EngineSettings.h"
#include "match/MatchFeatures.h"

#include <cstdint>
#include <filesystem>

// The setting of the tests that scan a real print on the simulated scanner and compare the
// picture with it: the program's default algorithm settings and match store, and the print
// 101_1 of `set` in `original`. Returns the matching threshold.
inline std::int32_t PrepareScannedPrint(const std::filesystem::path& set, CGIA& original)
{
    AppSettings defaults;
    MakeProcessWide(EngineSettingsFrom(defaults));
    CreateProcessMatchContext();
    LoadImageFile((set / "101_1.tif").string(), original);
    return CurrentSampleSettings().matchingThreshold;
}
