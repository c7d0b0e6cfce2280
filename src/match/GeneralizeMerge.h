#pragma once

#include "match/GeneralizePairs.h"

#include <array>
#include <cstddef>
#include <cstdint>

// How the pair lists of three samples of one finger are merged: the choice of the base sample,
// the cleanup of one-to-one pairs that touch a conflict, and the grouping of the conflicts.

inline constexpr std::int32_t kTemplateSamples = 3;

// The part a sample plays: the base, and the two others in sample order.
enum TemplateRole : std::int32_t { kBaseRole = 0, kFirstOtherRole = 1, kSecondOtherRole = 2 };

// The links between the roles. A link's pair lists name the minutia of its first role first.
enum TemplateLink : std::int32_t { kBaseFirstOther = 0, kBaseSecondOther = 1, kFirstOtherSecondOther = 2 };
inline constexpr std::array<std::array<TemplateRole, 2>, kTemplateSamples> kLinkRoles{{
    {kBaseRole, kFirstOtherRole},
    {kBaseRole, kSecondOtherRole},
    {kFirstOtherRole, kSecondOtherRole},
}};

struct TemplatePairs {
    std::array<PairList, kTemplateSamples> oneToOne;  // by link
    std::array<PairList, kTemplateSamples> conflicts; // by link
};

// The sample with the most one-to-one pairs with the two others; the first one on ties.
// oneToOneCounts holds the sizes of the one-to-one lists of the sample pairs {0, 1}, {0, 2}
// and {1, 2}.
std::int32_t ChooseBase(const std::array<std::size_t, kTemplateSamples>& oneToOneCounts);

// One cleanup pass: a minutia that competes in the conflicts of one link may not stay paired
// through the other link of its role. Returns whether a pair was removed.
bool RemoveConflictingPairs(TemplatePairs& pairs);

inline void CleanUpOneToOne(TemplatePairs& pairs)
{
    while (RemoveConflictingPairs(pairs)) {
    }
}

inline constexpr std::int16_t kNoLabel = -1;

// Conflict groups: minutiae linked through conflict pairs, of any link, share a label
// 0..count-1. Labels cover every index a pair can name, so a sample's minutia 255 gets one too.
struct ConflictLabels {
    std::array<std::array<std::int16_t, kPairIndexRange>, kTemplateSamples> byRole{}; // [role][minutia]
    std::int32_t count = 0;
};

ConflictLabels LabelConflictGroups(std::array<PairList, kTemplateSamples> conflicts);
