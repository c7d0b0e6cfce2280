#pragma once

#include <QIcon>
#include <QPixmap>

// The desktop program's pictures: its icon (every window's) and the splash shown at start-up.
QIcon LorvaneIcon();
QPixmap LorvaneSplashPicture();
