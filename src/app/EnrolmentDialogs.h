#pragma once

#include "db/DatabaseRecords.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CFingerSample;
class QWidget;

// A fingerprint an enrolment dialog produced, for the database manager to store.
struct EnrolledFingerprint {
    FingerprintRecord fingerprint; // PERID, HAND, FINGER, FPDESC (and FPID for a change)
    // The template; null when a changed fingerprint kept its image.
    std::shared_ptr<const CFingerSample> sample;
};

// The enrolment dialogs the database manager opens; the manager stores what they produce. The
// application sets all three; a test sets those its view opens.
struct EnrolmentDialogs {
    // The New Fingerprint dialog, started on a person; nothing when cancelled.
    std::function<std::optional<EnrolledFingerprint>(QWidget* owner, std::int32_t perid)> newFingerprint;
    // The Modify Fingerprint dialog on a stored fingerprint; nothing when cancelled.
    std::function<std::optional<EnrolledFingerprint>(QWidget* owner, std::int32_t fpid, const QString& fpdesc)>
        modifyFingerprint;
    // The hand wizard over an add mode's finger positions and the review of what it captured,
    // started on the manager's current person (0 for none): the fingerprints to store, in order;
    // none when nothing was captured or the review was cancelled.
    std::function<std::vector<EnrolledFingerprint>(QWidget* owner, std::uint8_t mode, std::int32_t currentPerid)>
        enrolHand;
};
