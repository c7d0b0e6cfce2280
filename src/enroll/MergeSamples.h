#pragma once

#include <cstdint>
#include <span>

class CFingerSample;
struct AlgorithmParams;

// Merges three extracted samples of one finger into a template held by `out` (which may be one
// of them): the base sample's flags and singular points with the merged minutiae. Returns the
// base index, or -1 (`out` unchanged) when the span does not hold three samples or they are
// not accepted as one finger at the threshold. The matches are tuned by `params`.
std::int32_t GeneralizeSamples(std::span<const CFingerSample* const> samples, std::int32_t threshold,
                               const AlgorithmParams& params, CFingerSample& out);
