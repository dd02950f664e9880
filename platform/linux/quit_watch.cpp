/*
 * Turns blocked signals into reads on a descriptor, so the callback runs as ordinary thread code
 * rather than inside a signal handler. The constructor blocks the signals before it starts the
 * thread, which sleeps in poll on one descriptor for signals and one for stopping. The destructor
 * wakes it through the second, joins it, and only then closes both and restores the mask.
 */
#include "quit_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>

QuitWatch::QuitWatch(std::function<void()> onQuit) : onQuit_(std::move(onQuit))
{
    sigemptyset(&quitSignals_);
    sigaddset(&quitSignals_, SIGTERM);
    sigaddset(&quitSignals_, SIGINT);
    sigaddset(&quitSignals_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &quitSignals_, &previousMask_);
    signalFd_ = signalfd(-1, &quitSignals_, SFD_CLOEXEC);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (signalFd_ >= 0 && stopFd_ >= 0)
        thread_ = std::thread([this] { Watch(); });
    else
        pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr); // unwatched: leave the signals to SDL
}

QuitWatch::~QuitWatch()
{
    const bool watching = thread_.joinable();
    if (watching)
    {
        const uint64_t stop = 1;
        while (write(stopFd_, &stop, sizeof stop) < 0 && errno == EINTR)
        {
        }
        thread_.join();
    }
    if (signalFd_ >= 0)
        close(signalFd_);
    if (stopFd_ >= 0)
        close(stopFd_);
    if (!watching)
        return;
    // A second request during the teardown must not kill the process once
    // the signals are unblocked: take what is pending first.
    const timespec now{0, 0};
    while (sigtimedwait(&quitSignals_, nullptr, &now) > 0)
    {
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void QuitWatch::Watch()
{
    pollfd watched[2] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    for (;;)
    {
        if (poll(watched, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        // Stop is checked first, so a signal that arrives together with it stays pending for the
        // destructor to drain.
        if (watched[1].revents)
            return;
        signalfd_siginfo info;
        if (read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
            continue;
        // exchange returns the old value, so only the first signal runs onQuit_, and Requested()
        // is already true by then.
        if (!requested_.exchange(true, std::memory_order_acq_rel) && onQuit_)
            onQuit_();
    }
}
