#pragma once

#include "extract/AlgorithmParams.h"
#include "match/Thresholds.h"

#include <cstdint>

// Everything extraction, matching and the searches take from the operator's settings, as one
// value: the expanded parameter block (both modes applied), the samples' ratios and thresholds,
// the rotation every comparison allows and whether an identification searches on after its
// first match. The application derives it from its settings and hands it down; a capture or
// search thread holding a copy works on with it while the operator changes the settings.
struct EngineSettings {
    AlgorithmParams params;
    SampleSettings sample;
    std::int32_t allowedRotation = 360; // degrees
    bool fullSearch = false;
};

// Makes the value's parameter block and sample settings the process-wide ones.
void MakeProcessWide(const EngineSettings& engine);

// A copy of the process-wide parameter block and sample settings, with the default search
// choices: for code that works on the process-wide settings alone.
EngineSettings CurrentEngineSettings();
