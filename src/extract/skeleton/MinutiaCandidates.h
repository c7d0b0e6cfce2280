#pragma once

#include "extract/FeatureSet.h"

#include <array>
#include <cstdint>

inline constexpr std::int32_t kRidgeEnding = 0;
inline constexpr std::int32_t kBifurcation = 1;

// The minutiae found on the skeleton, in detection order (by row, then column), kept in parallel
// arrays like the sets they end up in. A negative angle marks a candidate that a filter has
// rejected; compaction removes it. A bifurcation angle may be 360.
struct MinutiaCandidates {
    std::int32_t count = 0;
    std::array<std::int32_t, kMaxMinutiae> x{};
    std::array<std::int32_t, kMaxMinutiae> y{};
    std::array<std::int32_t, kMaxMinutiae> angle{};
    std::array<std::int32_t, kMaxMinutiae> kind{}; // kRidgeEnding or kBifurcation
    std::array<std::int32_t, kMaxMinutiae> deviation{};

    bool Full() const { return count >= kMaxMinutiae; }

    // Appends a candidate; once the list is full further ones are dropped (false).
    bool Add(std::int32_t px, std::int32_t py, std::int32_t pangle, std::int32_t pkind,
             std::int32_t pdeviation)
    {
        if (Full())
            return false;
        x[count] = px;
        y[count] = py;
        angle[count] = pangle;
        kind[count] = pkind;
        deviation[count] = pdeviation;
        ++count;
        return true;
    }

    // Keeps the candidates whose angle is 0 or more, in their order.
    void Compact()
    {
        std::int32_t kept = 0;
        for (std::int32_t i = 0; i < count; ++i) {
            if (angle[i] < 0)
                continue;
            x[kept] = x[i];
            y[kept] = y[i];
            angle[kept] = angle[i];
            kind[kept] = kind[i];
            deviation[kept] = deviation[i];
            ++kept;
        }
        count = kept;
    }
};
