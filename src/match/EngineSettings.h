#pragma once

#include "extract/AlgorithmParams.h"
#include "match/Thresholds.h"

// Everything extraction and matching read from the process-wide settings, as one value: the
// expanded parameter block (both modes applied) and the samples' ratios and thresholds. A
// capture or search thread holding one works on with it while another thread applies new
// settings; the process-wide block is for the thread that applies them.
struct EngineSettings {
    AlgorithmParams params;
    SampleSettings sample;
};

// A copy of the current process-wide settings, taken on the thread that applies them.
EngineSettings CurrentEngineSettings();
