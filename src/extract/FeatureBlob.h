#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>
#include <span>
#include <vector>

// The stored forms of a feature set: the minutia blob and the singular-point blob of a template,
// and the older minutia blob that version 1.3 databases hold (only ever read). All integers are
// little-endian; coordinates and angles are stored as their low 16 bits.

using Blob = std::vector<std::uint8_t>;

// Angle forms of a legacy blob.
inline constexpr int kLegacyAnglesInDegrees = 0;
inline constexpr int kLegacyAnglesInBytes = 1;

// A count outside 0..1000 (or a grid size outside 0..30) is written as 0: nothing beyond the
// arrays is ever written.
Blob WriteMinutiaBlob(const MinutiaSet& set);
// Fails (count and grid size 0) for an empty blob, a count outside 0..1000 or a blob shorter than
// its counts require. A grid size outside 0..30 reads as 0; cells outside the stored square keep
// their values.
bool ReadMinutiaBlob(std::span<const std::uint8_t> blob, MinutiaSet& set);

// The points only: g is kept in its own column. A negative count is written as 0.
Blob WriteSingularBlob(const SingularSet& set);
// A count outside 0..100 reads as 0 (no error); an empty blob or one shorter than its count
// requires fails with count 0. g is left as it was.
bool ReadSingularBlob(std::span<const std::uint8_t> blob, SingularSet& set);

// Fills x, y and angle; deviations and grid size become 0. `angleForm` tells whether the angles
// were stored in degrees or in 1/255 turns. Fails (count 0) when the header or an array lies
// outside the blob or the count is outside 0..1000.
bool ReadLegacyMinutiaBlob(std::span<const std::uint8_t> blob, MinutiaSet& set, int& angleForm);
