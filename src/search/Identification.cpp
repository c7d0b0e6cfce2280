#include "search/Identification.h"

#include "db/FingerprintDatabase.h"
#include "db/IdentificationReport.h"
#include "match/EngineSettings.h"

IdentificationOutcome IdentifyFingerprint(CFingerprintDatabase& database, CFingerSample& probe, std::int32_t hand,
                                          std::int32_t finger, const IClock& clock, const EngineSettings& engine)
{
    IdentificationOutcome outcome;
    outcome.threshold = engine.sample.matchingThreshold;
    if (database.Identify(probe, outcome.list, hand, finger, engine) < 0) {
        outcome.list = MatchList{};
        return outcome;
    }
    if (outcome.list.count == 0) {
        outcome.result = IdentifyResult::NotFound;
        return outcome;
    }
    outcome.result = IdentifyResult::Found;
    outcome.report = IdentificationReport(outcome.list, outcome.threshold);
    outcome.personFound = PersonFoundText(outcome.list);
    outcome.duplicates = outcome.list.count > 1;
    const auto best = static_cast<std::size_t>(outcome.list.best);
    outcome.event = WriteSearchEvent(database, clock, static_cast<std::int32_t>(outcome.list.PERID[best]),
                                     static_cast<std::int32_t>(outcome.list.similarity[best]),
                                     static_cast<std::int32_t>(outcome.list.FPID[best]));
    return outcome;
}
