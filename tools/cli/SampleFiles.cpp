#include "SampleFiles.h"

#include "Commands.h"

#include "image/GIA.h"
#include "match/FingerSample.h"
#include "match/GeneralizeTemplate.h"

#include <cstdio>
#include <memory>

bool ExtractFileSample(const std::string& file, CFingerSample& sample, CGIA* image)
{
    CGIA loaded;
    CGIA& target = image != nullptr ? *image : loaded;
    if (!LoadImageOrExplain(file, target))
        return false;
    if (!sample.Extract(target, kSourceFile)) {
        std::fprintf(stderr, "%s: the ratios of the settings leave no image to extract from\n", file.c_str());
        return false;
    }
    return true;
}

int GeneralizeSamples(std::array<CFingerSample, 3>& samples, int threshold, CFingerSample& out)
{
    const std::array<const MinutiaSet*, 3> sets{&samples[0].Minutiae(), &samples[1].Minutiae(), &samples[2].Minutiae()};
    const std::array<const SingularSet*, 3> singular{&samples[0].Singular(), &samples[1].Singular(),
                                                     &samples[2].Singular()};
    auto minutiae = std::make_unique<MinutiaSet>();
    auto points = std::make_unique<SingularSet>();
    const std::int32_t base = GeneralizeTemplate(sets, singular, threshold, *minutiae, *points);
    if (base < 0)
        return -1;
    out.CopyFrom(samples[static_cast<std::size_t>(base)]);
    out.Minutiae() = *minutiae;
    out.Singular() = *points;
    return base;
}
