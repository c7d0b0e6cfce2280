#pragma once

#include <cstdint>
#include <span>
#include <string>

class CGIA;

// Writes a binary gray map (P5, maxval 255) of width x height bytes; false when the file cannot
// be written.
bool WritePgmFile(const std::string& path, std::int32_t width, std::int32_t height, std::span<const std::uint8_t> pixels);
bool WritePgmFile(const std::string& path, const CGIA& image);
