#pragma once

#include "extract/FeatureSet.h"

#include <array>
#include <cstdint>

// The matcher: compares a probe minutia set with a candidate set through rotation-invariant
// segments and returns an integer similarity (0 when cut short below the threshold).

inline constexpr std::int32_t kPlainRequestSize = 28;
inline constexpr std::int32_t kExtendedRequestSize = 1576;
inline constexpr std::int32_t kMaxMatchedPairs = 255;
inline constexpr std::int32_t kPrepareProbe = 2; // mode: prepare the probe in the context
inline constexpr std::int32_t kReuseProbe = 1;   // mode: reuse the probe prepared last
inline constexpr std::int32_t kMatchListCapacity = 1500;
inline constexpr std::int32_t kIndexListCapacity = 750;

struct AlgorithmParams;
struct MatchContext;

struct MatchRequest {
    std::int32_t size = kPlainRequestSize; // kPlainRequestSize or kExtendedRequestSize
    const MinutiaSet* probe = nullptr;
    MinutiaSet* candidate = nullptr; // consumed: aligned onto the probe in place
    std::int32_t rotation = 360;     // allowed rotation in degrees
    std::int32_t threshold = 0;      // similarity below which the matcher may stop early with 0
    std::int32_t mode = kPrepareProbe;
    MatchContext* context = nullptr; // nullptr: the process-wide context
    // Extended requests only.
    std::array<std::uint8_t, kMaxMatchedPairs> probeIndices{};
    std::array<std::uint8_t, kMaxMatchedPairs> candidateIndices{};
    std::uint8_t pairCount = 0;
    std::int32_t rotationFound = 0; // byte-angle units
    std::int32_t shiftX = 0;
    std::int32_t shiftY = 0;
};

// Similarity >= 0, or -1 for a request of another size, a missing set or context, a set outside
// the ranges of a feature set (count 0..1000, grid size 0..30, angles 0..360, deviations 0..255,
// coordinates within +-2^20), or a list that cannot grow. Singular sets may be null.
// With symmetricMatch a plain request is the mean of both directions and changes neither set; an
// extended request always runs one way, so that its candidate ends aligned onto the probe.
// The tuning values come from `params` (an expanded block), else from the process-wide block.
std::int32_t MatchFeatures(MatchRequest& request, const SingularSet* probeSingular, const SingularSet* candidateSingular,
                           const AlgorithmParams& params);
std::int32_t MatchFeatures(MatchRequest& request, const SingularSet* probeSingular, const SingularSet* candidateSingular);

// A context with the given initial list capacities (a negative one counts as 0; a list grows
// when it fills anyway); nullptr when memory is short.
MatchContext* CreateMatchContext(std::int32_t matchCapacity = kMatchListCapacity,
                                 std::int32_t indexCapacity = kIndexListCapacity);
void FreeMatchContext(MatchContext* context);

// The process-wide context used by requests that name none.
void CreateProcessMatchContext();
void FreeProcessMatchContext();
