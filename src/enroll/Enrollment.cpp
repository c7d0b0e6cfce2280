#include "enroll/Enrollment.h"

#include "db/FingerprintDatabase.h"
#include "enroll/MergeSamples.h"
#include "match/EngineSettings.h"
#include "match/FingerSample.h"

#include <algorithm>

namespace {

// Whether the code has its row in HANDS or FINGERS.
bool IsCode(CFingerprintDatabase& database, bool hand, std::int32_t code)
{
    bool found = false;
    const CodeSink sink = [&](std::int32_t row, const QString&) {
        found = found || row == code;
        return 0;
    };
    if (hand)
        database.EnumerateHands(sink);
    else
        database.EnumerateFingers(sink);
    return found;
}

bool PersonExists(CFingerprintDatabase& database, std::int32_t perid)
{
    bool found = false;
    database.EnumeratePersons([&](const PersonRecord& row) {
        found = row.PERID == perid;
        return found ? -1 : 0; // found: stop listing
    });
    return found;
}

} // namespace

EnrollResult CheckEnrollTarget(CFingerprintDatabase& database, const EnrollTarget& target)
{
    if (!PersonExists(database, target.PERID))
        return EnrollResult::NoSuchPerson;
    if (!IsCode(database, true, target.HAND))
        return EnrollResult::NoSuchHand;
    if (!IsCode(database, false, target.FINGER))
        return EnrollResult::NoSuchFinger;
    return EnrollResult::Enrolled;
}

EnrollOutcome EnrollFingerprint(CFingerprintDatabase& database, const EnrollTarget& target,
                                std::span<const CFingerSample* const> samples, const EngineSettings& engine)
{
    const bool counted = samples.size() == 1 || samples.size() == 3;
    if (!counted || std::ranges::any_of(samples, [](const CFingerSample* s) { return s == nullptr || !s->IsValid(); }))
        return {EnrollResult::BadSamples};
    if (const EnrollResult checked = CheckEnrollTarget(database, target); checked != EnrollResult::Enrolled)
        return {checked};

    CFingerSample merged;
    const CFingerSample* stored = samples[0];
    if (samples.size() == 3) {
        if (GeneralizeSamples(samples, engine.sample.enrollmentThreshold, engine.params, merged) < 0)
            return {EnrollResult::EvaluationFailed};
        stored = &merged;
    }
    FingerprintRecord fingerprint;
    fingerprint.PERID = target.PERID;
    fingerprint.HAND = target.HAND;
    fingerprint.FINGER = target.FINGER;
    fingerprint.FPDESC = target.FPDESC;
    if (database.AddFingerprint(fingerprint, *stored) < 0)
        return {EnrollResult::NotAdded};
    return {EnrollResult::Enrolled, fingerprint.FPID};
}
