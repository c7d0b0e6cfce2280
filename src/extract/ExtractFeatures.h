#pragma once

#include "extract/FeatureSet.h"

#include <cstdint>
#include <memory>

struct AlgorithmParams;
class IExtractionTrace;

struct ExtractionOptions {
    const AlgorithmParams* params = nullptr; // nullptr: the process-wide block
    IExtractionTrace* trace = nullptr;       // receives every stage's raster when given
};

// Working-image side for an input side and a scale in percent (0 when it would vanish).
std::int64_t WorkingSide(std::int32_t side, std::int32_t scale);

// Whether an image of that size has a working image at that scale: both sides from 1 to
// kMaxImageSide and at most kMaxImagePixels pixels in all (a scale of 1 makes every side 100
// times longer).
bool HasWorkingImage(std::int32_t width, std::int32_t height, std::int32_t scale);

// Extracts the features of a gray image (ridges dark) given as `height` row starts of `width`
// bytes, resampled to scale percent. Fills both sets (coordinates in working-image pixels),
// overwrites the rows with the final binary image (0 ridge, 255 valley and background) and
// returns true when the image quality is good. A size or scale without a working image
// (HasWorkingImage) fails before anything is allocated: the sets are emptied, the rows are
// left as they were and the result is false.
bool ExtractFeatures(std::int32_t width, std::int32_t height, std::uint8_t* const* rows, std::int32_t scale,
                     MinutiaSet& minutiae, SingularSet& singular, const ExtractionOptions& options = {});

// The same with working buffers kept from one image to the next, for callers that extract many
// images: no memory is obtained again while the working size stays the same. Results are those
// of ExtractFeatures.
class CFeatureExtractor {
public:
    CFeatureExtractor();
    ~CFeatureExtractor();
    CFeatureExtractor(const CFeatureExtractor&) = delete;
    CFeatureExtractor& operator=(const CFeatureExtractor&) = delete;

    bool Extract(std::int32_t width, std::int32_t height, std::uint8_t* const* rows, std::int32_t scale,
                 MinutiaSet& minutiae, SingularSet& singular, const ExtractionOptions& options = {});

    struct Extraction;

private:
    std::unique_ptr<Extraction> m_buffers;
};
