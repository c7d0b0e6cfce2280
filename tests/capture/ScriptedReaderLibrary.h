#pragma once

// The scripting side of the test reader library: tests look these up in the same loaded library
// the program binds, and drive what its readers do.

#include <cstdint>

extern "C" {
// readers connected, their gray maximum, image size and orientation flag; forgets all else.
using Scripted_Reset_t = void (*)(std::int32_t readers, std::int32_t grayMaximum, std::int32_t dimensionA,
                                  std::int32_t dimensionB, std::int32_t orientation);
// A finger placed: the next acquisition step writes these dimensionA × dimensionB bytes.
using Scripted_PlaceFinger_t = void (*)(const std::uint8_t* pixels);
// Every later acquisition step fails.
using Scripted_FailAcquisition_t = void (*)();
// Readers plugged or unplugged; the notification of the event kind is sent when one is installed.
using Scripted_SetReaders_t = void (*)(std::int32_t readers, std::int32_t eventKind);
// The calls made so far, one name a line ("FT_init\nFT_getNumDevices\n...").
using Scripted_Calls_t = const char* (*)();
// Fingers placed and taken by an acquisition step so far.
using Scripted_Taken_t = std::int32_t (*)();
}
