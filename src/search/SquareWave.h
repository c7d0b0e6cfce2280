#pragma once

#include <cstdint>
#include <vector>

// The loudness of a generated tone: a quarter of the 16-bit range, so a square wave (which
// sounds louder than a sine of the same peak) is heard without being harsh.
inline constexpr std::int16_t kToneAmplitude = 8192;

// A square wave of `frequency` hertz lasting `milliseconds`, as mono 16-bit samples at `rate`
// samples per second: rate × milliseconds / 1000 samples, starting with the high half. Each
// sample's half-period is computed from its own index, so edges never drift and a second holds
// exactly `frequency` periods. A frequency the rate cannot carry (0 or less, or above half the
// rate) gives silence of the same length; a length or rate of 0 or less gives no samples.
std::vector<std::int16_t> SquareWave(std::int32_t frequency, std::int32_t milliseconds, std::int32_t rate);
