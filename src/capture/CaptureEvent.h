#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An auto-reset event: Set wakes one waiter (or the next Wait) and clears itself when a waiter
// takes it.
class CAutoResetEvent {
public:
    void Set();
    void Reset();
    // True when the event was set (or got set within the time); the event is then cleared.
    // A zero time tests without waiting.
    bool Wait(std::chrono::milliseconds timeout);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set = false;
};
