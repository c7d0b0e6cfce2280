#pragma once

#include <QString>

#include <array>

// The pictures of both hands that the hand enrolment wizard shows, files of the program folder
// written by the installation: every fingertip highlighted, the hand being enrolled, the hand
// left out.
inline constexpr const char* kHandPictureSelected = "hsel.bmp";
inline constexpr const char* kHandPictureOn = "hon.bmp";
inline constexpr const char* kHandPictureOff = "hoff.bmp";
inline constexpr std::array<const char*, 3> kHandPictureNames = {kHandPictureSelected, kHandPictureOn,
                                                                  kHandPictureOff};

// Writes each picture that is missing from the program folder; pictures already there are kept,
// whatever they hold. False when one could not be written (or no folder is set).
bool InstallHandPictures();
