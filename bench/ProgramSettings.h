#pragma once

// The settings every benchmark runs with: the program's defaults, applied the way the program
// applies them at start-up, so that the figures are those of the modes it really uses.
#include "app/AppSettings.h"
#include "extract/AlgorithmParams.h"

#include <string>

inline void ApplyProgramDefaults()
{
    AppSettings defaults;
    MakeProcessWide(EngineSettingsFrom(defaults));
}

// The modes in force, for the benchmark labels: "extraction mode 1, matcher mode 3".
inline std::string ModesLabel()
{
    const AlgorithmParams& params = CurrentAlgorithmParams();
    return "extraction mode " + std::to_string(params.extractionMode) + ", matcher mode " +
           std::to_string(params.matcherMode);
}
