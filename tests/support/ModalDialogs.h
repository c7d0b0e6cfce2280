#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// A modal dialog or a popup menu runs its own event loop, so a test cannot act on it after the
// call that opens it returns. WhenOpened arranges the action first: it polls the event loop
// (which keeps turning inside exec()) until a new widget of type T is the active modal widget or
// popup, then calls `act` with it. `act` must close what it was given.
//
// The returned flag turns true once `act` has run. If no such widget opens within the time
// limit, polling stops; a different modal dialog or popup still open at that moment is closed,
// so a test fails on its flag instead of hanging.
enum class Opened { Modal, Popup };

template <typename T>
std::shared_ptr<bool> WhenOpened(Opened kind, std::function<void(T*)> act, int timeoutMs = 5000)
{
    constexpr int kPollMs = 10;
    const auto activeWidget = [kind] {
        return kind == Opened::Modal ? QApplication::activeModalWidget() : QApplication::activePopupWidget();
    };

    auto done = std::make_shared<bool>(false);
    const QPointer<QWidget> before = activeWidget();
    QElapsedTimer clock;
    clock.start();
    // Owned by the application, so a poll still running when the tests end is not leaked.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [=, act = std::move(act)] {
        QWidget* active = activeWidget();
        const bool isNew = active != nullptr && active != before;
        T* wanted = isNew ? qobject_cast<T*>(active) : nullptr;
        // `act` may open further dialogs, whose event loops would run this poll again.
        timer->stop();
        if (wanted != nullptr) {
            act(wanted);
            *done = true;
        } else if (!clock.hasExpired(timeoutMs)) {
            timer->start();
            return;
        } else if (isNew) {
            active->close();
        }
        timer->deleteLater();
    });
    timer->start(kPollMs);
    return done;
}
