#pragma once

#include <string>

class CFingerSample;
class CGIA;

// Loads an image file and extracts it as a sample from a file; prints a one-line reason on
// failure. The loaded image goes to `image` when given.
bool ExtractFileSample(const std::string& file, CFingerSample& sample, CGIA* image = nullptr);
