#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>
#include <span>

struct AlgorithmParams;

inline constexpr std::int32_t kNotGeneralized = -1;

// Merges three samples of one finger into one template. Every sample is matched one way against
// each of the two others (all rotations allowed, at the given threshold, on a context of its
// own); the minutiae the samples agree on are merged in the frame of the sample that agrees best
// with the others, the base, which also gives the template its block grid and its singular
// points. Minutiae no other sample matched are left out.
//
// Returns the base's index 0..2. Returns kNotGeneralized, leaving both outputs as they were,
// when the spans do not hold three sets each or a set is missing, when no match context can be
// obtained, or when any of the six matches scores below the threshold or fails. The input sets
// are never changed; an output may be one of them. The matches are tuned by `params` when given,
// else by the process-wide block.
std::int32_t GeneralizeTemplate(std::span<const MinutiaSet* const> samples,
                                std::span<const SingularSet* const> singular, std::int32_t threshold,
                                MinutiaSet& out, SingularSet& outSingular, const AlgorithmParams& params);
std::int32_t GeneralizeTemplate(std::span<const MinutiaSet* const> samples,
                                std::span<const SingularSet* const> singular, std::int32_t threshold,
                                MinutiaSet& out, SingularSet& outSingular);
