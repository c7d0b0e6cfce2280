#pragma once

#include <cstdint>

class CGIA;

// The mean gradient of the picture: |p(x,y) - p(x-1,y)| + |p(x,y) - p(x,y-1)| summed over
// x, y >= 1 in 32 bits, divided by the width, then by the height. Ridges under the glass give
// a high value, an empty scanner a low one. 0 for an empty image.
std::uint32_t FreezeMeasure(const CGIA& image);

// The settings that decide whether a live view freezes by itself.
struct FreezingSettings {
    bool automaticFreezing = true;
    bool qualityControlFreezing = false;
    bool qualityControlEnrollment = true;
    std::int32_t threshold = 6; // compared as an unsigned number: a negative one never freezes
};

enum class CaptureLoopKind { ScanDialog, HandWizard };

// Which flag switches freezing on: the quality-control freezing flag when quality-controlled
// enrolment is on and the loop enrols (the wizard, or a scan dialog opened for enrolment);
// the automatic freezing flag otherwise.
bool FreezingOn(const FreezingSettings& settings, CaptureLoopKind loop, bool enrollmentFlag);

// The picture is sharp enough to keep.
bool PictureFreezes(std::uint32_t measure, std::int32_t threshold);
