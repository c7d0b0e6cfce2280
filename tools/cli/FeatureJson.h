#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>
#include <cstdio>

// One JSON object: {"width","height","good","g","grid_size","grid","minutiae","singular"}.
void PrintFeatureJson(std::FILE* out, std::int32_t width, std::int32_t height, bool good, const MinutiaSet& m,
                      const SingularSet& s);
