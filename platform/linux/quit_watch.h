// Quit requests from outside the window: SIGTERM (a logout, `kill`),
// SIGINT (Control+C in a terminal) and SIGHUP (the terminal that started us
// closed, or the session ended). A thread of its own takes them, so they
// are seen even while a modal dialog holds the UI thread in its own loop.
#pragma once

#include <signal.h>

#include <atomic>
#include <functional>
#include <thread>

class QuitWatch
{
public:
    // Blocks SIGTERM, SIGINT and SIGHUP in the calling thread, and so in every thread
    // started after it: construct it first thing in main(). `onQuit` runs on
    // the watching thread at the first request; it must be safe to call from
    // any thread.
    explicit QuitWatch(std::function<void()> onQuit);
    // Stops watching and puts the signal mask back; requests that came after
    // the first are dropped.
    ~QuitWatch();
    QuitWatch(const QuitWatch&) = delete;
    QuitWatch& operator=(const QuitWatch&) = delete;

    bool Requested() const { return requested_.load(std::memory_order_acquire); }

private:
    void Watch();

    sigset_t quitSignals_;
    sigset_t previousMask_;
    int signalFd_ = -1;
    int stopFd_ = -1; // written once to end the thread
    std::atomic<bool> requested_{false};
    std::function<void()> onQuit_;
    std::thread thread_;
};
