#pragma once

#include "match/FingerSample.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFingerprintDatabase;

struct Print {
    std::string name; // file stem: finger and impression, e.g. "101_3"
    std::unique_ptr<CFingerSample> sample;
};

// Every print of fvc2002-db1b in name order, extracted as the application extracts a file
// image; empty when the set is absent.
const std::vector<Print>& Prints();
// The stored templates, in the order the galleries repeat them.
std::vector<const Print*> GalleryPrints();
// The probe of the searches (an impression 8); null when the set is absent.
const CFingerSample* Probe();
// Writes `size` fingerprints of the person with their templates in one transaction.
bool FillGallery(CFingerprintDatabase& db, std::int32_t perid, std::int64_t size);
