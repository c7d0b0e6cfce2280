#include "enroll/HandEnrollResult.h"

#include <algorithm>

void HandEnrollResult::SetCount(std::int32_t count)
{
    const auto size = std::size_t(std::max<std::int32_t>(count, 0));
    images.resize(size);
    featuresImages.resize(size);
    attributes.resize(size);
    const std::size_t kept = std::min(samples.size(), size);
    samples.resize(size);
    for (std::size_t i = kept; i < size; ++i)
        samples[i] = std::make_unique<CFingerSample>();
}
