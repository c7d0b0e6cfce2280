#pragma once

#include "image/GIA.h"
#include "match/FingerSample.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// What the Fingerprints dialog adds to a captured finger, besides the codes the wizard gives it.
struct HandEnrollAttributes {
    std::int32_t hand = 0;   // HAND code: 1 left, 2 right
    std::int32_t finger = 0; // FINGER code: 1 thumb .. 5 little finger
    std::int32_t perid = 0;  // the person it is stored for
    QString description;     // FPDESC
};

// The fingers the hand wizard captured, one entry per finger in the order taken. The wizard
// stores nothing; the database manager stores the entries once the Fingerprints dialog has given
// them a person and descriptions.
class HandEnrollResult {
public:
    std::int32_t Count() const { return std::int32_t(images.size()); }
    // Resizes all four arrays: new entries are empty, extra entries are dropped.
    void SetCount(std::int32_t count);

    std::vector<CGIA> images;
    std::vector<CGIA> featuresImages;
    std::vector<std::unique_ptr<CFingerSample>> samples; // never null within Count()
    std::vector<HandEnrollAttributes> attributes;
};
