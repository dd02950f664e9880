// SIGTERM sent to the whole process, as `kill` and a session manager send it,
// while the UI thread waits in GTK's main loop as a modal dialog makes it do.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "gtk_modal.h"
#include "quit_watch.h"

namespace {

bool Blocked(int signal)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

gboolean GiveUp(gpointer flag)
{
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

TEST(QuitWatchTest, ASignalWakesAWaitingModalLoopOnce)
{
    std::atomic<int> wakes{0};
    {
        QuitWatch quit([&wakes] {
            ++wakes;
            WakeModal();
        });
        EXPECT_TRUE(Blocked(SIGTERM));
        EXPECT_TRUE(Blocked(SIGINT));
        EXPECT_FALSE(quit.Requested());

        // Without the wake-up nothing would end this wait but the time limit.
        bool gaveUp = false;
        const guint limit = g_timeout_add(10000, GiveUp, &gaveUp);
        std::thread sender([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(getpid(), SIGTERM);
        });
        const auto start = std::chrono::steady_clock::now();
        while (!quit.Requested() && !gaveUp)
            g_main_context_iteration(nullptr, TRUE);
        sender.join();
        EXPECT_FALSE(gaveUp);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        if (!gaveUp)
            g_source_remove(limit);
        EXPECT_TRUE(quit.Requested());

        // Later requests change nothing, and one still pending at the end does not kill us.
        kill(getpid(), SIGINT);
        kill(getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(getpid(), SIGTERM);
    }
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_FALSE(Blocked(SIGTERM)) << "the signal mask is put back";
    EXPECT_FALSE(Blocked(SIGINT));
}

// Each signal that means "the session is over" is a request, never the end
// of the process: SIGHUP comes when the terminal that started us closes.
TEST(QuitWatchTest, EveryQuitSignalIsARequest)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(strsignal(signal));
        QuitWatch quit([] {});
        EXPECT_TRUE(Blocked(signal));
        kill(getpid(), signal);
        const auto start = std::chrono::steady_clock::now();
        while (!quit.Requested() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(quit.Requested());
    }
}

} // namespace
