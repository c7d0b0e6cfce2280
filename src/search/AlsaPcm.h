#pragma once

#include <cstdint>
#include <span>
#include <string>

// Playback through ALSA. The library is loaded when first needed and kept for the run, so the
// programs start, and stay silent, on a machine without it.

// True when the library is present and the PCM device opens for playback now.
bool CanOpenAlsaPcm(const std::string& device);

// Plays mono 16-bit samples at `rate` samples per second on the device and returns once they
// have been played. False when the library or the device is missing, the device refuses the
// format, or a write fails; the device is never held between two calls.
bool PlayAlsaSamples(const std::string& device, std::span<const std::int16_t> samples, std::int32_t rate);
