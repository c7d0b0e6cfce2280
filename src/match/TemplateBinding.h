#pragma once

#include "extract/FeatureBlob.h"

#include <cstdint>
#include <optional>

// A template as the database keeps it: the minutia blob, the singular-point blob and the
// boundary density (null when the column holds nothing).
struct StoredTemplate {
    Blob minutiae;
    Blob singular;
    std::optional<std::int32_t> g;
};

// The database side of storing and loading a sample's features, implemented by the database
// object. Each call reports failure by its result.
class ITemplateBinding {
public:
    virtual ~ITemplateBinding() = default;
    virtual bool WriteTemplate(std::int32_t fpid, const StoredTemplate& stored) = 0;
    virtual bool ReadTemplate(std::int32_t fpid, StoredTemplate& stored) = 0;
    // The minutia blob of a version 1.3 template.
    virtual bool ReadLegacyTemplate(std::int32_t fpid, Blob& minutiae) = 0;
};
