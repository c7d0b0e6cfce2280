#pragma once

#include "match/FingerSample.h"

#include <cstdint>

// The working values the verification and identification dialogs share for the whole run: the
// features of the picture last taken, and the person, fingerprint and similarity the next
// event names.
struct SearchState {
    CFingerSample LiveSample;
    std::int32_t CurrentPersonId = 0;
    std::int32_t CurrentFingerprintId = 0;
    std::int32_t CurrentSimilarity = 0;
};
