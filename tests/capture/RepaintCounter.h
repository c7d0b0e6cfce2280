#pragma once

#include <QEvent>
#include <QObject>

#include <atomic>

// Counts the queued calls that reach a window: one per frame a live view repaints.
class CRepaintCounter final : public QObject {
public:
    std::atomic<int> calls{0};
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++calls;
        return false;
    }
};
