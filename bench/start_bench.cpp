// The program's start as a user waits for it: the real program started under
// a private Xvfb with the default graph, from just before its exec until its
// first frame is on screen (its first buffer swap returned, seen through the
// swap counter preloaded into it).
//
//   start/first_frame   time per start; counter median_ms
//
// The program is the build's `pelmora`, or $PELMORA_PROGRAM.
// Each start gets the same fresh HOME, so no recovery copy is found. Left
// out: a window manager and a compositor, which Xvfb has not.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A private X server on a free display; stopped when it goes.
struct PrivateX
{
    PrivateX()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close(pipeFds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        char text[32] = {};
        size_t got = 0;
        while (got < sizeof text - 1)
        {
            const ssize_t n = read(pipeFds[0], text + got, sizeof text - 1 - got);
            if (n <= 0 || text[got + static_cast<size_t>(n) - 1] == '\n')
            {
                got += n > 0 ? static_cast<size_t>(n) : 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        close(pipeFds[0]);
        if (got > 0 && text[0] >= '0' && text[0] <= '9')
            display = ":" + std::to_string(std::atoi(text));
    }
    ~PrivateX()
    {
        if (pid > 0)
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    PrivateX(const PrivateX&) = delete;
    PrivateX& operator=(const PrivateX&) = delete;

    pid_t pid = -1;
    std::string display; // empty: no server
};

// Starts `program` with the swap counter and waits for its first swap; the
// seconds it took, or a negative number when no frame came within 20 s.
double FirstFrame(const fs::path& program, const fs::path& counter, const fs::path& home, const std::string& display)
{
    const fs::path swaps = home / "swaps";
    fs::remove(swaps);
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("LD_PRELOAD", counter.c_str(), 1);
        setenv("SWAP_COUNT_FILE", swaps.c_str(), 1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    double seconds = -1;
    while (Clock::now() - start < std::chrono::seconds(20))
    {
        struct stat info;
        if (stat(swaps.c_str(), &info) == 0 && info.st_size > 0)
        {
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return seconds;
}

void StartFirstFrame(benchmark::State& state)
{
    const char* given = std::getenv("PELMORA_PROGRAM");
    const fs::path program = given && *given ? fs::path(given) : fs::path(PELMORA_PROGRAM);
    const fs::path counter = SWAP_COUNTER;
    if (!fs::exists(program) || !fs::exists(counter))
        return state.SkipWithError(("no " + program.string() + " or " + counter.string()).c_str());
    PrivateX x;
    if (x.display.empty())
        return state.SkipWithError("Xvfb did not start");
    char pattern[] = "/tmp/pelmora-start-XXXXXX";
    if (!mkdtemp(pattern))
        return state.SkipWithError("no temporary folder");
    const fs::path home = pattern;
    FirstFrame(program, counter, home, x.display); // the first start fills the system's caches
    std::vector<double> times;
    for (auto _ : state)
    {
        const double seconds = FirstFrame(program, counter, home, x.display);
        if (seconds < 0)
        {
            state.SkipWithError("the program showed no frame");
            break;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2] * 1000.0;
    std::error_code ignored;
    fs::remove_all(home, ignored);
}

} // namespace

BENCHMARK(StartFirstFrame)->Name("start/first_frame")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
