#include "search/SquareWave.h"

namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

} // namespace

std::vector<std::int16_t> SquareWave(std::int32_t frequency, std::int32_t milliseconds, std::int32_t rate)
{
    if (milliseconds <= 0 || rate <= 0)
        return {};
    const auto count = static_cast<std::size_t>(std::int64_t{rate} * milliseconds / kMillisecondsPerSecond);
    std::vector<std::int16_t> samples(count, 0);
    if (frequency <= 0 || std::int64_t{frequency} * 2 > rate)
        return samples;
    for (std::size_t i = 0; i < count; ++i) {
        // Half-periods passed before sample i: i / (rate / 2f), in integers.
        const std::int64_t halves = static_cast<std::int64_t>(i) * 2 * frequency / rate;
        samples[i] = halves % 2 == 0 ? kToneAmplitude : static_cast<std::int16_t>(-kToneAmplitude);
    }
    return samples;
}
