#pragma once

#include <string>

class CFingerSample;
class CGIA;
struct EngineSettings;

// Loads an image file and extracts it as a sample from a file; prints a one-line reason on
// failure. The loaded image goes to `image` when given.
bool ExtractFileSample(const std::string& file, CFingerSample& sample, const EngineSettings& engine,
                       CGIA* image = nullptr);
