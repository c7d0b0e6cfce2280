#pragma once

#include <array>
#include <string>

class CFingerSample;
class CGIA;

// Loads an image file and extracts it as a sample from a file; prints a one-line reason on
// failure. The loaded image goes to `image` when given.
bool ExtractFileSample(const std::string& file, CFingerSample& sample, CGIA* image = nullptr);

// Merges three extracted samples of one finger into a template held by `out` (which may be one
// of them). Returns the base index, or -1 when the samples are not accepted as one finger.
int GeneralizeSamples(std::array<CFingerSample, 3>& samples, int threshold, CFingerSample& out);
