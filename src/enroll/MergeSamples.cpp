#include "enroll/MergeSamples.h"

#include "match/FingerSample.h"
#include "match/GeneralizeTemplate.h"

#include <algorithm>
#include <array>
#include <memory>

std::int32_t GeneralizeSamples(std::span<const CFingerSample* const> samples, std::int32_t threshold,
                               const AlgorithmParams& params, CFingerSample& out)
{
    constexpr std::size_t kSamples = 3;
    if (samples.size() != kSamples || std::ranges::count(samples, nullptr) > 0)
        return kNotGeneralized;
    const std::array<const MinutiaSet*, kSamples> sets{&samples[0]->Minutiae(), &samples[1]->Minutiae(),
                                                       &samples[2]->Minutiae()};
    const std::array<const SingularSet*, kSamples> singular{&samples[0]->Singular(), &samples[1]->Singular(),
                                                            &samples[2]->Singular()};
    // The merge goes to buffers of its own: `out` may be one of the samples it reads.
    auto minutiae = std::make_unique<MinutiaSet>();
    auto points = std::make_unique<SingularSet>();
    const std::int32_t base = GeneralizeTemplate(sets, singular, threshold, *minutiae, *points, params);
    if (base < 0)
        return kNotGeneralized;
    out.CopyFrom(*samples[static_cast<std::size_t>(base)]);
    out.Minutiae() = *minutiae;
    out.Singular() = *points;
    return base;
}
