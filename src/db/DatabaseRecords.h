#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The records that the person and fingerprint operations of CFingerprintDatabase take and give.

// Column widths of the person and fingerprint texts; longer texts are cut to them.
inline constexpr int kPersonNameWidth = 50;
inline constexpr int kPersonDescWidth = 255;
inline constexpr int kFingerprintDescWidth = 255;

// The failure result of the record operations.
inline constexpr int kRecordFailed = -1;

struct PersonRecord {
    std::int32_t PERID = 0; // filled by AddPerson and FindOrAddUnknownPerson
    QString NAME;
    QString SURNAME;
    QString PERDESC;
};

// Used as criteria too: PERID 0 names no owner (an update then keeps the owner), FPID 0 no
// fingerprint.
struct FingerprintRecord {
    std::int32_t HAND = 0;
    std::int32_t FINGER = 0;
    std::int32_t PERID = 0;
    std::int32_t FPID = 0; // filled by AddFingerprint
    QString FPDESC;
};

// Receivers of a listing, one item per call; a negative status ends the listing with failure.
using PersonSink = std::function<int(const PersonRecord& person)>;
using CodeSink = std::function<int(std::int32_t code, const QString& text)>;

// The tables whose working rows an operation changed; RefreshChanged takes them or-ed together.
enum ChangedTable : unsigned {
    kPersonsChanged = 1u,
    kFingerprintsChanged = 2u,
    kTemplatesChanged = 4u,
    kAllChanged = kPersonsChanged | kFingerprintsChanged | kTemplatesChanged,
};
