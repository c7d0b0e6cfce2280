#include "extract/ExtractFeatures.h"

#include "extract/AlgorithmParams.h"
#include "extract/Binarization.h"
#include "extract/BlockOrientation.h"
#include "extract/ExtractionTrace.h"
#include "extract/Normalization.h"
#include "extract/PixelOrientation.h"
#include "extract/Segmentation.h"
#include "extract/SingularPoints.h"
#include "extract/SmoothingLevels.h"
#include "extract/skeleton/Minutiae.h"
#include "extract/smoothing/DirectionalSmoothing.h"
#include "image/ImageLimits.h"

#include <algorithm>
#include <memory>

// The rasters of one extraction and the reusable buffers of its stages. Every stage writes the
// whole of a raster before reading it, so rasters kept from an earlier image need no clearing.
struct CFeatureExtractor::Extraction {
    void Prepare(std::int32_t ws, std::int32_t hs, bool keepOriginal)
    {
        for (Raster* r : {&work, &aux, &orientation, &scratch, &codes})
            if (r->Width() != ws || r->Height() != hs)
                *r = Raster(ws, hs);
        if (keepOriginal && (original.Width() != ws || original.Height() != hs))
            original = Raster(ws, hs);
    }
    Raster work;        // the resampled image, smoothed and binarized in place
    Raster aux;         // local mean, normalized image, coherence, density, levels, skeleton
    Raster orientation; // codes in bits 0..6, background in bit 7
    Raster original;    // the working image before any stage (texture filter)
    Raster scratch;     // values from before an in-place filter
    Raster codes;       // codes re-estimated on the binary image
    WindowSums sums;
    PixelOrientationField field;
    SmoothingWorkspace smoothing;
    MinutiaCandidates candidates;
};

namespace {

void Trace(IExtractionTrace* trace, std::string_view name, const Raster& raster)
{
    if (trace != nullptr)
        trace->Stage(name, raster);
}

void TraceOrientation(IExtractionTrace* trace, const Raster& orientation, Raster& scratch)
{
    if (trace == nullptr)
        return;
    std::ranges::transform(orientation.Bytes(), scratch.Bytes().begin(),
                           [](std::uint8_t o) { return static_cast<std::uint8_t>(o & kCodeMask); });
    trace->Stage("orientation", scratch);
}

void TraceForeground(IExtractionTrace* trace, const Raster& orientation, Raster& scratch)
{
    if (trace == nullptr)
        return;
    std::ranges::transform(orientation.Bytes(), scratch.Bytes().begin(),
                           [](std::uint8_t o) { return (o & kBackgroundBit) ? kBlack : kWhite; });
    trace->Stage("foreground", scratch);
}

void Resample(std::int32_t width, std::int32_t height, const std::uint8_t* const* rows, Raster& work)
{
    const std::int64_t ws = work.Width();
    const std::int64_t hs = work.Height();
    for (std::int64_t i = 0; i < hs; ++i) {
        const std::uint8_t* in = rows[i * height / hs];
        std::uint8_t* out = work.Row(static_cast<std::int32_t>(i));
        for (std::int64_t j = 0; j < ws; ++j)
            out[j] = in[j * width / ws];
    }
}

void ResampleBack(const Raster& work, std::int32_t width, std::int32_t height, std::uint8_t* const* rows)
{
    const std::int64_t ws = work.Width();
    const std::int64_t hs = work.Height();
    for (std::int64_t i = 0; i < height; ++i) {
        const std::uint8_t* in = work.Row(static_cast<std::int32_t>(i * hs / height));
        for (std::int64_t j = 0; j < width; ++j)
            rows[i][j] = in[j * ws / width];
    }
}

void FillGrid(const BlockField& blocks, MinutiaSet& minutiae)
{
    for (auto& row : minutiae.grid)
        row.fill(kOrientationBackground);
    minutiae.gridSize = std::min(std::max(blocks.Columns(), blocks.Rows()), kGridSide);
    for (std::int32_t r = 0; r < std::min(blocks.Rows(), kGridSide); ++r)
        for (std::int32_t c = 0; c < std::min(blocks.Columns(), kGridSide); ++c)
            minutiae.grid[r][c] = blocks.codes.At(c, r);
}

// The final binarization of the first pass, repeated after the extra smoothing.
void Binarize(CFeatureExtractor::Extraction& x, const AlgorithmParams& params)
{
    if (params.adaptiveBinarization)
        BinarizeByDensity(x.work, x.aux, params, x.scratch, x.sums);
    else
        BinarizeSingleWindow(x.work, params.radiusMedium, x.scratch, x.sums);
}

void ClearSets(MinutiaSet& minutiae, SingularSet& singular)
{
    minutiae.count = 0;
    minutiae.gridSize = 0;
    for (auto& row : minutiae.grid)
        row.fill(kOrientationBackground);
    singular.count = 0;
    singular.g = 0;
}

} // namespace

std::int64_t WorkingSide(std::int32_t side, std::int32_t scale)
{
    if (side <= 0 || scale < 1)
        return 0;
    return std::int64_t{side} * 100 / scale;
}

bool HasWorkingImage(std::int32_t width, std::int32_t height, std::int32_t scale)
{
    const std::int64_t ws = WorkingSide(width, scale);
    const std::int64_t hs = WorkingSide(height, scale);
    // Each side is bounded as well as the area: the orientation stages keep buffers of many
    // bytes per column, whatever the height.
    return WithinImageLimits(ws, hs);
}

CFeatureExtractor::CFeatureExtractor() = default;
CFeatureExtractor::~CFeatureExtractor() = default;

bool ExtractFeatures(std::int32_t width, std::int32_t height, std::uint8_t* const* rows, std::int32_t scale,
                     MinutiaSet& minutiae, SingularSet& singular, const ExtractionOptions& options)
{
    CFeatureExtractor extractor;
    return extractor.Extract(width, height, rows, scale, minutiae, singular, options);
}

bool CFeatureExtractor::Extract(std::int32_t width, std::int32_t height, std::uint8_t* const* rows, std::int32_t scale,
                                MinutiaSet& minutiae, SingularSet& singular, const ExtractionOptions& options)
{
    ClearSets(minutiae, singular);
    const AlgorithmParams& params = options.params != nullptr ? *options.params : CurrentAlgorithmParams();
    IExtractionTrace* trace = options.trace;
    // 1. working size
    if (!HasWorkingImage(width, height, scale) || rows == nullptr)
        return false;
    const auto ws = static_cast<std::int32_t>(WorkingSide(width, scale));
    const auto hs = static_cast<std::int32_t>(WorkingSide(height, scale));
    if (!m_buffers)
        m_buffers = std::make_unique<Extraction>();
    Extraction* x = m_buffers.get();
    x->Prepare(ws, hs, params.textureFilter != 0);

    // 2-3. resample; keep the unprocessed copy for the texture filter
    Resample(width, height, rows, x->work);
    if (params.textureFilter)
        std::ranges::copy(x->work.Bytes(), x->original.Bytes().begin());
    Trace(trace, "resampled", x->work);

    // 4. image preparation
    Mean3x3(x->work, x->scratch, x->sums);
    LocalMeanInto(x->work, x->aux, kNormalizationRadius, x->sums);
    NormalizeContrast(x->work, x->aux, x->scratch, x->sums);
    Mean3x3(x->aux, x->scratch, x->sums);
    Mean3x3(x->aux, x->scratch, x->sums);
    Trace(trace, "normalized", x->aux);

    // 5-7. block orientation, the block grid, singular-point candidates
    BlockField blocks = EstimateBlockOrientation(x->aux, params);
    CleanBlockMask(blocks, params.blockCoherenceLimit);
    FillGrid(blocks, minutiae);
    const SingularCandidates candidates = FindSingularCandidates(blocks);
    blocks = {};

    // 8-10. pixel orientation, singular points, segmentation
    EstimatePixelOrientation(x->aux, params, x->orientation, x->aux, x->field);
    TraceOrientation(trace, x->orientation, x->scratch);
    Trace(trace, "coherence", x->aux);
    LocateSingularPoints(candidates, x->orientation, singular);
    const std::int32_t quality = SegmentForeground(x->aux, singular, params, x->orientation, x->sums);
    TraceForeground(trace, x->orientation, x->scratch);

    // 11. directional smoothing
    SmoothDirectionally(x->work, x->orientation, nullptr, x->smoothing);
    Trace(trace, "smoothed", x->work);

    // 12. first binarization
    if (params.adaptiveBinarization) {
        BinarizeTwoWindows(x->work, params, x->aux, x->sums);
        EstimateEdgeDensity(x->aux, x->orientation, x->scratch, x->sums);
        LocalMean(x->aux, kDensityRadius, x->scratch, x->sums);
    }
    Binarize(*x, params);

    // 13. smoothing of the binary image along re-estimated orientations, and binarize again
    const bool levelled = params.levelBase + params.levelSpan != 0;
    if (params.reorientPasses + params.levelBase + params.levelSpan != 0) {
        if (params.reorientPasses != 0)
            SmoothReoriented(x->work, params.reorientPasses, x->codes, x->field, x->smoothing);
        if (levelled) {
            AssignSmoothingLevels(x->work, params, singular, x->orientation, x->aux, x->field);
            SmoothByLevels(x->work, x->orientation, x->aux, x->smoothing);
        }
        Binarize(*x, params);
    }

    // 14-15. majority filter; keep the binary image, whiten the background
    MajorityFilter(x->work, x->scratch);
    std::ranges::copy(x->work.Bytes(), x->aux.Bytes().begin());
    Trace(trace, "binary", x->aux);
    for (std::int32_t i = 0; i < ws * hs; ++i)
        if (x->orientation.Bytes()[i] & kBackgroundBit)
            x->work.Bytes()[i] = kWhite;

    // 16-17. boundary density; skeleton and minutiae
    singular.g = BoundaryDensity(x->aux, x->orientation);
    FindMinutiae(x->aux, x->orientation, params.textureFilter ? &x->original : nullptr, quality, params,
                 x->candidates);
    Trace(trace, "skeleton", x->aux);

    // 18-19. the binary image back into the input; the minutiae
    ResampleBack(x->work, width, height, rows);
    const MinutiaCandidates& found = x->candidates;
    minutiae.count = found.count;
    std::copy_n(found.x.begin(), found.count, minutiae.x.begin());
    std::copy_n(found.y.begin(), found.count, minutiae.y.begin());
    std::copy_n(found.angle.begin(), found.count, minutiae.angle.begin());
    std::copy_n(found.deviation.begin(), found.count, minutiae.deviation.begin());
    return quality < params.qualityLimit;
}
