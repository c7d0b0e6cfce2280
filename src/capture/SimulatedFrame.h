#pragma once

#include "image/GIA.h"

#include <cstdint>
#include <vector>

// The print centred on the corrected picture's 360 x 364 area: cut where it is larger, white
// where it is smaller.
CGIA FitPrintToPicture(const CGIA& print);

// The raw frame (360 x 292, as Decode gives it, columns 0 and 1 holding the line marker's 00 and
// B6) whose Invert + Correct gives back the fitted print as nearly as the correction allows:
// each frame pixel takes the mean of the picture pixels that are copied from it; a frame pixel
// that no picture pixel comes from repeats its left neighbour. Raw bytes stay below 0xFF, so a
// frame never holds a marker.
CGIA RawFrameFromPrint(const CGIA& print);

// The stream of one frame as the scanner sends it: frame start; per line: line start, the
// line's bytes from column 2 on, line end; frame end.
std::vector<std::uint8_t> FrameStream(const CGIA& rawFrame);

// The stream 4 bits out of step: byte i made from the low half of byte i and the high half of
// byte i + 1 (the last byte takes `next` as its following byte).
std::vector<std::uint8_t> ShiftStream(const std::vector<std::uint8_t>& aligned, std::uint8_t next = 0);
