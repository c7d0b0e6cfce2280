#pragma once

#include "db/DatabaseSchema.h"

#include <QString>

#include <cstdint>
#include <span>

class CFingerprintDatabase;
class CFingerSample;
struct EngineSettings;

// What an enrollment came to; the comment names the text the operator is shown.
enum class EnrollResult {
    Enrolled,
    NoSuchPerson,
    NoSuchHand,       // no row of HANDS has the code
    NoSuchFinger,     // no row of FINGERS has the code
    BadSamples,       // neither one nor three samples, or one not extracted
    EvaluationFailed, // the three samples are not accepted as one finger: TextId::kEvaluationFailed
    NotAdded,         // the database did not take the fingerprint: TextId::kFailedToAddPersonFingerprint
};

// Whose fingerprint is enrolled, and which one.
struct EnrollTarget {
    std::int32_t PERID = 0;
    std::int32_t HAND = kUnknownHand;
    std::int32_t FINGER = kUnknownFinger;
    QString FPDESC;
};

struct EnrollOutcome {
    EnrollResult result = EnrollResult::NotAdded;
    std::int32_t FPID = 0; // the new fingerprint's, when enrolled
};

// Whether the person exists and the hand and finger codes have their rows: NoSuchPerson,
// NoSuchHand, NoSuchFinger or Enrolled (nothing against it), in that order. Lets a caller refuse
// a target before it captures or loads any image.
EnrollResult CheckEnrollTarget(CFingerprintDatabase& database, const EnrollTarget& target);

// Adds a fingerprint of the target with its template: one sample is stored as it is; three
// samples of one finger are merged at the engine's enrollment threshold and the template made
// of what they agree on is stored. The target is checked first (CheckEnrollTarget); nothing is
// written unless the result is Enrolled.
EnrollOutcome EnrollFingerprint(CFingerprintDatabase& database, const EnrollTarget& target,
                                std::span<const CFingerSample* const> samples, const EngineSettings& engine);
