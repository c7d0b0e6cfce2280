#pragma once

#include "db/MatchList.h"
#include "search/SearchEvent.h"

#include <QString>

#include <cstdint>

class CFingerSample;
struct EngineSettings;

// System texts of an identification.
inline constexpr int kSearchFailedText = 5162; // "Fingerprint search failed"
inline constexpr int kUnregisteredText = 5254; // "Unregistered fingerprint."
inline constexpr int kDuplicatesText = 5127;   // "Duplicates are found"

enum class IdentifyResult {
    Found,
    NotFound,     // kUnregisteredText; no event is logged
    SearchFailed, // kSearchFailedText
};

struct IdentificationOutcome {
    IdentifyResult result = IdentifyResult::SearchFailed;
    MatchList list;               // every match, with its owner's texts
    std::int32_t threshold = 0;   // the matching threshold the search ran with
    QString report;               // one line per match (IdentificationReport)
    QString personFound;          // the best match's announcement (PersonFoundText)
    bool duplicates = false;      // more than one match: kDuplicatesText
    EventResult event = EventResult::NotDue;
};

// Searches the database for the probe's owner with the database's search settings and the
// engine's threshold and tuning; hand 0 / finger 0 filter nothing. A found person is logged
// with the best match's person, similarity and fingerprint at the clock's time.
IdentificationOutcome IdentifyFingerprint(CFingerprintDatabase& database, CFingerSample& probe, std::int32_t hand,
                                          std::int32_t finger, const IClock& clock, const EngineSettings& engine);
