#include "extract/skeleton/Minutiae.h"

#include "extract/AlgorithmParams.h"
#include "extract/skeleton/BifurcationRepair.h"
#include "extract/skeleton/GapBridging.h"
#include "extract/skeleton/MinutiaDetection.h"
#include "extract/skeleton/MinutiaFilters.h"
#include "extract/skeleton/TextureFilter.h"
#include "extract/skeleton/Thinning.h"

void FindMinutiae(Raster& binary, const Raster& orientation, const Raster* original, std::int32_t quality,
                  const AlgorithmParams& params, MinutiaCandidates& out)
{
    out.count = 0;
    if (orientation.Width() != binary.Width() || orientation.Height() != binary.Height())
        return;

    ThinRidges(binary, params.thinningPasses);
    BridgeGaps(binary, orientation);
    RepairBifurcations(binary, orientation);
    DetectMinutiae(binary, orientation, out);

    FilterCrowding(out);
    if (params.facingPairFilter)
        FilterFacingPairs(out);
    FilterNearBackground(out, orientation);
    if (params.textureFilter && original != nullptr && quality < kTextureQualityLimit)
        FilterTexture(out, *original);
    out.Compact();
}
