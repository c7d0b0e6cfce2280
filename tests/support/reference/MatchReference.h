#pragma once

#include "match/MatchFeatures.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct MatchSettings;

// The matching steps read plainly, one after the other, with simple containers and no shortcuts. It
// is the oracle MatchFeatures is checked against: both give the same similarity, the same
// extended outputs, and leave the candidate in the same state. The prepared probe lives in this
// object; the request's context is not used.
class CReferenceMatcher {
public:
    CReferenceMatcher();
    ~CReferenceMatcher();
    CReferenceMatcher(const CReferenceMatcher&) = delete;
    CReferenceMatcher& operator=(const CReferenceMatcher&) = delete;

    std::int32_t Match(MatchRequest& request, const SingularSet* probeSingular, const SingularSet* candidateSingular);

    struct Segment {
        std::int32_t length = 0;
        std::int32_t direction = 0; // byte angle of the vector from the second minutia to the first
        std::int32_t relA = 0;      // direction minus the first minutia's angle
        std::int32_t relB = 0;      // direction minus the second minutia's angle
        std::int32_t first = 0;
        std::int32_t second = 0;
    };
    struct SegmentMatch {
        std::int32_t weight = 0;
        std::int32_t candidate = 0; // index into the sorted candidate segments
        std::int32_t probe = 0;     // index into the sorted probe segments
    };

private:
    std::int32_t MatchOneWay(MatchRequest& request, const SingularSet* probeSingular,
                             const SingularSet* candidateSingular, const MatchSettings& settings);
    void PrepareProbe(const MinutiaSet& probe, const SingularSet* probeSingular, std::int32_t rotation,
                      const MatchSettings& settings);

    // The prepared probe.
    std::vector<Segment> m_probeSegments;
    std::vector<std::int32_t> m_probeAngles;
    std::int32_t m_longestPlusOne = 0;
    bool m_coreSwitch = false;
    std::int32_t m_coreAngle = 0;
    std::vector<std::int32_t> m_probeCoreDistances;
    std::array<bool, 257> m_allowed{};
    // The symmetric mode's working copy of one set.
    std::unique_ptr<MinutiaSet> m_copy;
};
