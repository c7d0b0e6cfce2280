#pragma once

#include "extract/FeatureSet.h"
#include "match/GeneralizeMerge.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The minutiae of a template, made from the conflict groups and the one-to-one pairs of three
// samples that all lie in the base's frame.

struct TemplateMinutia {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t angle = 0;
    std::int32_t deviation = 0;
    bool operator==(const TemplateMinutia&) const = default;
};

TemplateMinutia MinutiaOf(const MinutiaSet& set, std::size_t index);

// Mean direction of angles in degrees that may straddle 0: if they span more than 180 degrees
// the ones above 180 count as negative. 0 for no angles.
std::int32_t CircularMeanAngle(std::span<const std::int32_t> angles);

// Position and deviation averaged with truncation, the angle by its circular mean.
TemplateMinutia MeanMinutia(std::span<const TemplateMinutia> minutiae);

// The three sets by role (the base's own, the others aligned onto it) and their sample
// numbers, which break ties between roles in favour of the earlier sample.
struct TemplateSources {
    std::array<const MinutiaSet*, kTemplateSamples> sets{};
    std::array<std::int32_t, kTemplateSamples> sample{};
};

// Each conflict group taken whole from the sample holding most of it, then the means of the
// one-to-one pairs through the base-first, base-second and first-second links. Every output
// owns a minutia that no other output owns (a group's own minutiae, the base minutia of a pair
// through the base, the first-other minutia of a first-second pair), so there are at most
// 3 x 256 of them, well within a set's 1000.
std::vector<TemplateMinutia> AssembleTemplate(const TemplateSources& sources,
                                              std::array<PairList, kTemplateSamples> oneToOne,
                                              const ConflictLabels& labels);
