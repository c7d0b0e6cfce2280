#pragma once

#include "capture/CaptureLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>

// Counts the queued repaint calls a live view makes for a window: one per frame it repaints.
class CRepaintCounter final : public QObject {
public:
    void Watch(QObject& window)
    {
        m_window = &window;
        QCoreApplication::instance()->installEventFilter(this);
    }
    std::atomic<int> calls{0};
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const auto* repaint = qobject_cast<CLiveViewRepaint*>(receiver);
        if (event->type() == QEvent::MetaCall && repaint != nullptr && repaint->Window() == m_window)
            ++calls;
        return false;
    }

private:
    QObject* m_window = nullptr;
};
