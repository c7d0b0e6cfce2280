#pragma once

// The splash picture, borderless, for the given time while start-up waits; the window is gone
// when the call returns.
void ShowSplash(int milliseconds);

// How long the splash stays at start-up.
inline constexpr int kSplashMilliseconds = 1000;
