#pragma once

#include <QList>
#include <QRect>

// Where a remembered window frame goes. A place is usable when a screen shows the top edge of
// its frame, where the title bar is grabbed, over a stretch the mouse can take hold of. A place
// no screen shows that way (a monitor taken away, a damaged settings file) is moved onto the
// primary screen, cut to its size, and kept as near to where it was as the screen allows.
QRect VisibleWindowPlace(const QRect& frame, const QList<QRect>& screens, const QRect& primary);
