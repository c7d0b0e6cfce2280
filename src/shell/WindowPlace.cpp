#include "shell/WindowPlace.h"

#include <algorithm>

namespace {

// How much of the title bar must lie on a screen for the operator to drag the window back.
constexpr int kGraspableWidth = 100;
constexpr int kTitleBarHeight = 20;

bool TitleBarShown(const QRect& frame, const QRect& screen)
{
    if (frame.top() < screen.top() || frame.top() > screen.bottom() - kTitleBarHeight)
        return false;
    const QRect titleBar(frame.left(), frame.top(), frame.width(), kTitleBarHeight);
    return titleBar.intersected(screen).width() >= std::min(kGraspableWidth, frame.width());
}

} // namespace

QRect VisibleWindowPlace(const QRect& frame, const QList<QRect>& screens, const QRect& primary)
{
    if (std::any_of(screens.begin(), screens.end(), [&frame](const QRect& screen) { return TitleBarShown(frame, screen); }))
        return frame;
    if (primary.isEmpty())
        return frame;
    const QSize size = frame.size().boundedTo(primary.size());
    const int left = std::clamp(frame.left(), primary.left(), primary.left() + primary.width() - size.width());
    const int top = std::clamp(frame.top(), primary.top(), primary.top() + primary.height() - size.height());
    return QRect(QPoint(left, top), size);
}
