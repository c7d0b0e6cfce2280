#pragma once

#include <string>

class CGIA;

// Writes the image as a binary gray map (P5, maxval 255); false when the file cannot be written.
bool WritePgmFile(const std::string& path, const CGIA& image);
