#include "match/GeneralizeTemplate.h"

#include "extract/AlgorithmParams.h"
#include "match/GeneralizeMerge.h"
#include "match/GeneralizeOutput.h"
#include "match/GeneralizePairs.h"
#include "match/MatchFeatures.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kAnyRotation = 360;

// (probe, candidate) of the six matches, in the order they run; each probe's two are adjacent.
constexpr std::array<std::array<std::size_t, 2>, 6> kDirectedMatches{{
    {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1},
}};

// The sample pairs {i, j}, i < j, in the order ChooseBase counts them.
constexpr std::array<std::array<std::size_t, 2>, kTemplateSamples> kSamplePairs{{{0, 1}, {0, 2}, {1, 2}}};

std::size_t DirectedMatch(std::size_t probe, std::size_t candidate)
{
    const std::array<std::size_t, 2> wanted{probe, candidate};
    return static_cast<std::size_t>(std::ranges::find(kDirectedMatches, wanted) - kDirectedMatches.begin());
}

struct MatchContextDeleter {
    void operator()(MatchContext* context) const { FreeMatchContext(context); }
};

// What the six matches leave behind, by their position in kDirectedMatches.
struct DirectedMatches {
    std::array<PairList, kDirectedMatches.size()> pairs;
    std::array<MinutiaSet, kDirectedMatches.size()> aligned; // each candidate's copy, in its probe's frame
};

PairList MatchedPairs(const MatchRequest& request)
{
    PairList pairs(request.pairCount);
    for (std::size_t k = 0; k < pairs.size(); ++k)
        pairs[k] = {request.probeIndices[k], request.candidateIndices[k]};
    return pairs;
}

bool RunDirectedMatches(std::span<const MinutiaSet* const> samples, std::int32_t threshold, const AlgorithmParams& params,
                        DirectedMatches& matches)
{
    const std::unique_ptr<MatchContext, MatchContextDeleter> context(
        CreateMatchContext(kMatchListCapacity, kIndexListCapacity));
    if (!context)
        return false;
    for (std::size_t k = 0; k < kDirectedMatches.size(); ++k) {
        const auto [probe, candidate] = kDirectedMatches[k];
        matches.aligned[k] = *samples[candidate];
        MatchRequest request;
        request.size = kExtendedRequestSize;
        request.probe = samples[probe];
        request.candidate = &matches.aligned[k];
        request.rotation = kAnyRotation;
        request.threshold = threshold;
        request.mode = k % 2 == 0 ? kPrepareProbe : kReuseProbe;
        request.context = context.get();
        // An extended request runs one way even when the matcher is set to symmetric matching,
        // so the candidate copy always ends aligned.
        const std::int32_t similarity = MatchFeatures(request, nullptr, nullptr, params);
        // A failed match (-1) has no pairs and no alignment, whatever the threshold.
        if (similarity < 0 || similarity < threshold)
            return false;
        matches.pairs[k] = MatchedPairs(request);
    }
    return true;
}

// A sample pair's consolidated lists, oriented with `first`'s minutia first.
struct SamplePairAgreement {
    std::size_t first = 0;
    PairConsolidation lists;
};

// For {i, j}, i < j, the union starts with the pairs of j -> i.
std::array<SamplePairAgreement, kTemplateSamples> Consolidate(const DirectedMatches& matches)
{
    std::array<SamplePairAgreement, kTemplateSamples> agreed;
    for (std::size_t k = 0; k < kSamplePairs.size(); ++k) {
        const auto [i, j] = kSamplePairs[k];
        agreed[k].first = j;
        agreed[k].lists = ConsolidatePairs(matches.pairs[DirectedMatch(i, j)], matches.pairs[DirectedMatch(j, i)]);
    }
    return agreed;
}

// The samples playing base, first other and second other.
std::array<std::size_t, kTemplateSamples> SamplesByRole(std::size_t base)
{
    std::array<std::size_t, kTemplateSamples> samples{base, 0, 0};
    std::size_t role = kFirstOtherRole;
    for (std::size_t sample = 0; sample < kTemplateSamples; ++sample)
        if (sample != base)
            samples[role++] = sample;
    return samples;
}

TemplatePairs PairsByRole(const std::array<SamplePairAgreement, kTemplateSamples>& agreed,
                          const std::array<std::size_t, kTemplateSamples>& samples)
{
    TemplatePairs pairs;
    for (std::size_t link = 0; link < kLinkRoles.size(); ++link) {
        const std::size_t a = samples[static_cast<std::size_t>(kLinkRoles[link][0])];
        const std::size_t b = samples[static_cast<std::size_t>(kLinkRoles[link][1])];
        const std::array<std::size_t, 2> pair{std::min(a, b), std::max(a, b)};
        const SamplePairAgreement& agreement = agreed[static_cast<std::size_t>(
            std::ranges::find(kSamplePairs, pair) - kSamplePairs.begin())];
        const bool asStored = agreement.first == a;
        pairs.oneToOne[link] = asStored ? agreement.lists.oneToOne : TurnedRound(agreement.lists.oneToOne);
        pairs.conflicts[link] = asStored ? agreement.lists.conflicts : TurnedRound(agreement.lists.conflicts);
    }
    return pairs;
}

// The whole grid is the base's, not only its used square: a matcher given this template as
// probe reads cells up to the candidate's grid size, so none may keep codes of an earlier set.
void WriteTemplate(const std::vector<TemplateMinutia>& minutiae, const MinutiaSet& base, MinutiaSet& out)
{
    out.grid = base.grid;
    out.gridSize = base.gridSize;
    const std::size_t count = std::min(minutiae.size(), static_cast<std::size_t>(kMaxMinutiae));
    for (std::size_t k = 0; k < count; ++k) {
        out.x[k] = minutiae[k].x;
        out.y[k] = minutiae[k].y;
        out.angle[k] = minutiae[k].angle;
        out.deviation[k] = minutiae[k].deviation;
    }
    out.count = static_cast<std::int32_t>(count);
}

} // namespace

std::int32_t GeneralizeTemplate(std::span<const MinutiaSet* const> samples,
                                std::span<const SingularSet* const> singular, std::int32_t threshold,
                                MinutiaSet& out, SingularSet& outSingular)
{
    return GeneralizeTemplate(samples, singular, threshold, out, outSingular, CurrentAlgorithmParams());
}

std::int32_t GeneralizeTemplate(std::span<const MinutiaSet* const> samples,
                                std::span<const SingularSet* const> singular, std::int32_t threshold,
                                MinutiaSet& out, SingularSet& outSingular, const AlgorithmParams& params)
{
    if (samples.size() != kTemplateSamples || singular.size() != kTemplateSamples)
        return kNotGeneralized;
    if (std::ranges::count(samples, nullptr) > 0 || std::ranges::count(singular, nullptr) > 0)
        return kNotGeneralized;

    const auto matches = std::make_unique<DirectedMatches>();
    if (!RunDirectedMatches(samples, threshold, params, *matches))
        return kNotGeneralized;

    const std::array<SamplePairAgreement, kTemplateSamples> agreed = Consolidate(*matches);
    const auto base = static_cast<std::size_t>(ChooseBase(
        {agreed[0].lists.oneToOne.size(), agreed[1].lists.oneToOne.size(), agreed[2].lists.oneToOne.size()}));
    const std::array<std::size_t, kTemplateSamples> roleSamples = SamplesByRole(base);

    TemplatePairs pairs = PairsByRole(agreed, roleSamples);
    CleanUpOneToOne(pairs);
    const ConflictLabels labels = LabelConflictGroups(std::move(pairs.conflicts));

    TemplateSources sources;
    sources.sets = {samples[base], &matches->aligned[DirectedMatch(base, roleSamples[kFirstOtherRole])],
                    &matches->aligned[DirectedMatch(base, roleSamples[kSecondOtherRole])]};
    for (std::size_t role = 0; role < sources.sample.size(); ++role)
        sources.sample[role] = static_cast<std::int32_t>(roleSamples[role]);
    const std::vector<TemplateMinutia> minutiae = AssembleTemplate(sources, std::move(pairs.oneToOne), labels);

    WriteTemplate(minutiae, *samples[base], out);
    outSingular = *singular[base];
    return static_cast<std::int32_t>(base);
}
