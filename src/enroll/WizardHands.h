#pragma once

#include <QImage>

#include <cstdint>

// The hand wizard's pictures of both hands (files of the program folder, 350 x 200 pixels, the
// left hand in the left half) and what it makes of them.
inline constexpr int kHandPictureWidth = 175;

// One of the three pictures by its file name; empty when it cannot be read or is not the size
// of the hand pictures.
QImage ReadHandPicture(const char* name);

// The left (0) or right (1) half of a picture of both hands.
QImage HandHalf(const QImage& both, int hand);

// Finger numbers 1..5 are the left hand's (0), 6..10 the right hand's (1).
int HandOf(std::int32_t finger);

// The half of `on` that holds `finger`, with its fingertip taken from `selected`.
QImage HighlightedHand(const QImage& on, const QImage& selected, std::int32_t finger);
