#include "match/MatchFeatures.h"

#include "extract/AlgorithmParams.h"
#include "match/MatchAlignment.h"
#include "match/MatchContext.h"
#include "match/MatchGeometry.h"
#include "match/MatchGrid.h"
#include "match/MatchPairing.h"
#include "match/MatchScore.h"
#include "match/MatchSegments.h"
#include "match/MatchSettings.h"

#include <algorithm>

namespace {


void TranslateCandidate(MinutiaSet& candidate, std::int32_t shiftX, std::int32_t shiftY)
{
    for (std::int32_t i = 0; i < candidate.count; ++i) {
        candidate.x[static_cast<std::size_t>(i)] += shiftX;
        candidate.y[static_cast<std::size_t>(i)] += shiftY;
    }
}

void AnglesToDegrees(MinutiaSet& candidate)
{
    for (std::int32_t i = 0; i < candidate.count; ++i)
        candidate.angle[static_cast<std::size_t>(i)] = DegreesOfByteAngle(candidate.angle[static_cast<std::size_t>(i)]);
}

std::int32_t CompareOneWay(MatchContext& context, MatchRequest& request, const SingularSet* probeSingular,
                           const SingularSet* candidateSingular, const MatchSettings& settings)
{
    const bool extended = request.size == kExtendedRequestSize;
    if (extended)
        request.pairCount = 0;
    const MinutiaSet& probe = *request.probe;
    MinutiaSet& candidate = *request.candidate;
    if (request.mode == kPrepareProbe)
        PrepareProbe(context.probe, probe, probeSingular, request.rotation, settings);
    IndexProbeWhenReused(context.probe, settings);
    PrepareCandidate(context.candidate, candidate, candidateSingular, context.probe, settings);
    const std::int32_t probeSegments = context.probe.segmentCount;

    const std::int64_t firstSum = PairSegments(context, probe, candidate, settings);
    if (firstSum < 0)
        return -1;
    if (NormalizeScore(firstSum, probeSegments, settings) < request.threshold)
        return 0;

    const std::int32_t rotation = EstimateRotation(context.candidate, context.probe);
    RotateCandidate(context.candidate, candidate, rotation);
    if (settings.gridCheck)
        RotateGrid(candidate, rotation, context.candidate.pivotX, context.candidate.pivotY);
    if (extended) {
        request.rotationFound = rotation;
        AnglesToDegrees(candidate);
    }

    const std::int64_t secondSum = VoteTranslations(context, probe, candidate, settings);
    if (secondSum < 0)
        return -1;
    if (NormalizeScore(secondSum, probeSegments, settings) < request.threshold)
        return 0;

    const CandidateWork& work = context.candidate;
    const std::int32_t shiftX = EstimateShift(work.votesX, work.shiftLow, work.shiftHigh);
    const std::int32_t shiftY = EstimateShift(work.votesY, work.shiftLow, work.shiftHigh);
    TranslateCandidate(candidate, shiftX, shiftY);
    GridFactor gridFactor;
    if (settings.gridCheck) {
        ShiftGrid(candidate, shiftX, shiftY);
        gridFactor = CompareGrids(probe, candidate);
    }
    if (extended) {
        request.shiftX = shiftX;
        request.shiftY = shiftY;
    }

    const std::int64_t finalSum = ScoreVerifiedMatches(context, probe, candidate, settings, extended ? &request : nullptr);
    std::int32_t score = NormalizeScore(finalSum, probeSegments, settings);
    if (settings.gridCheck)
        score = ApplyGridFactor(score, gridFactor);
    return score;
}

} // namespace

std::int32_t MatchFeatures(MatchRequest& request, const SingularSet* probeSingular, const SingularSet* candidateSingular)
{
    return MatchFeatures(request, probeSingular, candidateSingular, CurrentAlgorithmParams());
}

std::int32_t MatchFeatures(MatchRequest& request, const SingularSet* probeSingular, const SingularSet* candidateSingular,
                           const AlgorithmParams& params)
{
    if (request.size != kPlainRequestSize && request.size != kExtendedRequestSize)
        return -1;
    MatchContext* context = request.context != nullptr ? request.context : ProcessMatchContext();
    if (context == nullptr || request.probe == nullptr || request.candidate == nullptr ||
        !IsMatchableSet(*request.probe) || !IsMatchableSet(*request.candidate))
        return -1;
    const MatchSettings settings = MatchSettingsFrom(params);
    // An extended request always runs one way: its caller wants the candidate aligned.
    if (!settings.symmetricMatch || request.size == kExtendedRequestSize)
        return CompareOneWay(*context, request, probeSingular, candidateSingular, settings);

    // Both directions on a copy of the side that plays the candidate; the caller's sets stay
    // as they are, and the request keeps its sets and mode.
    MatchRequest turned = request;
    turned.mode = kPrepareProbe;
    CopyMinutiae(*request.probe, context->copy);
    turned.probe = request.candidate;
    turned.candidate = &context->copy;
    const std::int32_t reverse = CompareOneWay(*context, turned, candidateSingular, probeSingular, settings);
    CopyMinutiae(*request.candidate, context->copy);
    turned.probe = request.probe;
    const std::int32_t forward = CompareOneWay(*context, turned, probeSingular, candidateSingular, settings);
    if (reverse < 0 || forward < 0)
        return -1;
    return (reverse + forward) / 2;
}
