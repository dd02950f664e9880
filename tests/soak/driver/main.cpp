// The random-user soak: plays a seeded stream of user steps against the real
// AppInit and AppFrame for a given time, in a child process so that a
// sanitizer report or a crash ends only that run. On a failure it cuts the
// steps down to as few as still fail the same way and prints them as a test.
//
//   pelmora-soak [--seed N] [--seconds S] [--steps N] [--nodes N]
//                [--minimize-seconds S] [--replay FILE]
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"
#include "steps.h"

// A run whose memory runs away is stopped long before the machine's runs out:
// AddressSanitizer watches its own figure, an uninstrumented run has its
// address space capped.
constexpr unsigned long long kMemoryLimitMb = 8192;
extern "C" const char* __asan_default_options() { return "detect_leaks=1:exitcode=41:hard_rss_limit_mb=8192"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

using Clock = std::chrono::steady_clock;

// AddressSanitizer reserves far more address space than it uses: it keeps
// to its RSS limit itself.
void CapMemory()
{
#ifndef UNDER_ADDRESS_SANITIZER
    const rlimit memory{kMemoryLimitMb << 20, kMemoryLimitMb << 20};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

struct Options
{
    uint64_t seed = 0;
    bool seedGiven = false;
    double seconds = 60;
    uint64_t maxSteps = 0; // 0: as many as the time allows
    int nodes = 1000;
    double minimizeSeconds = 600;
    std::string replay;
};

// What a child run left in memory it shares with us.
struct Shared
{
    uint64_t steps;   // steps started
    uint64_t frames;
    uint64_t largeFrames;
    uint64_t restarts;
    uint64_t mostNodes;
    double slowestMs, slowestWallMs, slowestLargeMs, slowestLargeWallMs;
    char slowestStep[400], slowestLargeStep[400];
    char folder[400]; // the session's own, which a crashed run leaves behind
    char failure[4000]; // one of our own checks; empty when none failed
};

struct RunResult
{
    bool failed = false;
    std::string signature; // the failure with its numbers left out, to tell failures apart
    std::string report;    // what to show
    Shared shared{};
};

std::string WithoutDigits(const std::string& text)
{
    std::string kept;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            kept += c;
    return kept;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Plays `steps`, or the stream of `seed` until `seconds` pass, in a child process.
RunResult RunChild(const std::vector<Step>* steps, const Options& options, double seconds, bool quiet)
{
    auto* shared = static_cast<Shared*>(
        mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (shared == MAP_FAILED)
        std::abort();
    std::memset(shared, 0, sizeof(Shared));
    char errorsPath[] = "/tmp/pelmora-soak-stderr-XXXXXX";
    const int errors = mkstemp(errorsPath);

    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(errors, STDERR_FILENO);
        CapMemory();
        SoakSetup setup = DefaultSoakSetup();
        setup.bigGraphNodes = options.nodes;
        // A long run checks the round trip now and then; a replay after every step,
        // so that cutting steps away does not move the failure past the last check.
        setup.roundTripEvery = steps ? 1 : 25;
        int code = 0;
        {
            SoakSession session(setup);
            std::snprintf(shared->folder, sizeof shared->folder, "%s", session.Folder().c_str());
            StepStream stream(options.seed);
            const auto end = Clock::now() + std::chrono::duration<double>(seconds);
            for (uint64_t i = 0;; ++i)
            {
                if (steps ? i >= steps->size()
                          : (Clock::now() >= end || (options.maxSteps && i >= options.maxSteps)))
                    break;
                const Step step = steps ? (*steps)[i] : stream.Next();
                shared->steps = i + 1;
                const std::string broken = session.Play(step);
                shared->frames = session.frames;
                if (!broken.empty())
                {
                    std::snprintf(shared->failure, sizeof shared->failure, "%s", broken.c_str());
                    code = 3;
                    break;
                }
            }
            shared->restarts = session.restarts;
            shared->largeFrames = session.largeFrames;
            shared->mostNodes = session.mostNodes;
            shared->slowestMs = session.slowest.cpuMs;
            shared->slowestWallMs = session.slowest.wallMs;
            shared->slowestLargeMs = session.slowestLarge.cpuMs;
            shared->slowestLargeWallMs = session.slowestLarge.wallMs;
            std::snprintf(shared->slowestStep, sizeof shared->slowestStep, "%s", session.slowestStep.c_str());
            std::snprintf(shared->slowestLargeStep, sizeof shared->slowestLargeStep, "%s",
                          session.slowestLargeStep.c_str());
        }
        if (code != 0)
            _exit(code); // no leak check for a run that already failed
        std::exit(0);    // the leak check runs on the way out
    }

    // A run that stops making steps is a hang.
    const double hangSeconds = 300;
    uint64_t lastSteps = 0;
    auto lastProgress = Clock::now();
    int status = 0;
    bool hung = false;
    for (;;)
    {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (shared->steps != lastSteps)
        {
            lastSteps = shared->steps;
            lastProgress = Clock::now();
        }
        else if (Clock::now() - lastProgress > std::chrono::duration<double>(hangSeconds))
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            hung = true;
            break;
        }
        usleep(20000);
    }

    RunResult result;
    result.shared = *shared;
    munmap(shared, sizeof(Shared));
    if (result.shared.folder[0])
    {
        std::error_code ignored;
        std::filesystem::remove_all(result.shared.folder, ignored);
    }
    const std::string childErrors = ReadFile(errorsPath);
    close(errors);
    unlink(errorsPath);

    if (hung)
    {
        result.failed = true;
        result.signature = "hang";
        result.report = "no step finished for " + std::to_string(int(hangSeconds)) + " s";
    }
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return result;
    else
    {
        result.failed = true;
        if (result.shared.failure[0])
        {
            result.report = result.shared.failure;
            // Told apart by the rule that broke, without the ids and bytes it names.
            const std::string text = result.shared.failure;
            result.signature = WithoutDigits(text.substr(0, text.find(':')));
        }
        else
        {
            const size_t summary = childErrors.find("SUMMARY: ");
            if (summary != std::string::npos)
                result.signature = WithoutDigits(childErrors.substr(summary, childErrors.find('\n', summary) - summary));
            else if (WIFSIGNALED(status))
                result.signature = "signal " + std::to_string(WTERMSIG(status));
            else
                result.signature = "exit " + std::to_string(WEXITSTATUS(status));
            result.report = childErrors.size() > 12000 ? childErrors.substr(0, 12000) + "\n[...]" : childErrors;
        }
    }
    if (!quiet && !childErrors.empty() && result.shared.failure[0])
        std::fprintf(stderr, "%s", childErrors.c_str());
    return result;
}

// Drops runs of steps while the failure stays the same, as long as time allows.
std::vector<Step> Minimize(std::vector<Step> steps, const std::string& signature, const Options& options)
{
    const auto end = Clock::now() + std::chrono::duration<double>(options.minimizeSeconds);
    size_t parts = 2;
    size_t runs = 0;
    while (steps.size() > 1 && Clock::now() < end)
    {
        const size_t chunk = (steps.size() + parts - 1) / parts;
        bool cut = false;
        for (size_t start = 0; start < steps.size() && Clock::now() < end; start += chunk)
        {
            std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<ptrdiff_t>(start));
            candidate.insert(candidate.end(), steps.begin() + static_cast<ptrdiff_t>(std::min(start + chunk, steps.size())),
                             steps.end());
            if (candidate.empty())
                continue;
            const RunResult result = RunChild(&candidate, options, 0, true);
            ++runs;
            if (result.failed && result.signature == signature)
            {
                steps = std::move(candidate);
                parts = std::max<size_t>(parts - 1, 2);
                cut = true;
                std::printf("  cut to %zu steps\n", steps.size());
                std::fflush(stdout);
                break;
            }
        }
        if (!cut)
        {
            if (parts >= steps.size())
                break;
            parts = std::min(steps.size(), parts * 2);
        }
    }
    std::printf("  %zu runs; %s\n", runs, Clock::now() < end ? "no step can go" : "out of time: shortest so far");
    return steps;
}

void PrintTestCase(const std::vector<Step>& steps, const Options& options, const RunResult& result)
{
    const std::string what = result.report.substr(0, std::min(result.report.find('\n'), size_t(160)));
    std::printf("\n// Found by the soak: %s\n", what.c_str());
    const std::string name = options.replay.empty() ? "Seed" + std::to_string(options.seed) : "Replayed";
    std::printf("TEST(SoakFindings, %s)\n{\n    EXPECT_EQ(PlaySoakSteps(R\"(\n%s)\"), \"\");\n}\n", name.c_str(),
                StepsText(steps).c_str());
}

void PrintFigures(const RunResult& result, double seconds)
{
    const Shared& s = result.shared;
    std::printf("soak: %llu steps, %llu frames in %.0f s; %llu restarts after quit requests; up to %llu nodes\n",
                static_cast<unsigned long long>(s.steps), static_cast<unsigned long long>(s.frames), seconds,
                static_cast<unsigned long long>(s.restarts), static_cast<unsigned long long>(s.mostNodes));
    std::printf("soak: slowest frame %.1f ms of its own time (%.1f ms on the clock), in: %s\n", s.slowestMs,
                s.slowestWallMs, s.slowestStep);
    std::printf("soak: of the %llu frames with the large graph, the slowest %.1f ms (%.1f ms), in: %s\n",
                static_cast<unsigned long long>(s.largeFrames), s.slowestLargeMs, s.slowestLargeWallMs,
                s.slowestLargeStep);
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value)
            return false;
        ++i;
        if (arg == "--seed")
        {
            options.seed = std::strtoull(value, nullptr, 10);
            options.seedGiven = true;
        }
        else if (arg == "--seconds")
            options.seconds = std::atof(value);
        else if (arg == "--steps")
            options.maxSteps = std::strtoull(value, nullptr, 10);
        else if (arg == "--nodes")
            options.nodes = std::atoi(value);
        else if (arg == "--minimize-seconds")
            options.minimizeSeconds = std::atof(value);
        else if (arg == "--replay")
            options.replay = value;
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s [--seed N] [--seconds S] [--steps N] [--nodes N] [--minimize-seconds S] "
                             "[--replay FILE]\n", argv[0]);
        return 2;
    }
    if (!options.seedGiven)
        options.seed = std::random_device()() % 1000000000u;

    const auto start = Clock::now();
    std::vector<Step> replayed;
    RunResult result;
    if (!options.replay.empty())
    {
        replayed = ParseSteps(ReadFile(options.replay));
        std::printf("soak: replaying %zu steps of %s\n", replayed.size(), options.replay.c_str());
        result = RunChild(&replayed, options, 0, false);
    }
    else
    {
        std::printf("soak: seed %llu for %.0f s\n", static_cast<unsigned long long>(options.seed), options.seconds);
        result = RunChild(nullptr, options, options.seconds, false);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    PrintFigures(result, seconds);
    if (!result.failed)
    {
        std::printf("soak: no finding\n");
        return 0;
    }

    std::printf("soak: FAILED at step %llu: %s\n%s\n", static_cast<unsigned long long>(result.shared.steps),
                result.signature.c_str(), result.report.c_str());
    if (options.replay.empty())
        std::printf("soak: replay with --seed %llu --steps %llu --seconds 100000\n",
                    static_cast<unsigned long long>(options.seed),
                    static_cast<unsigned long long>(result.shared.steps));
    std::vector<Step> steps = replayed;
    if (options.replay.empty())
    {
        StepStream stream(options.seed);
        for (uint64_t i = 0; i < result.shared.steps; ++i)
            steps.push_back(stream.Next());
    }
    std::printf("soak: cutting %zu steps down (up to %.0f s)\n", steps.size(), options.minimizeSeconds);
    steps = Minimize(steps, result.signature, options);
    NameDataFiles(steps, DefaultSoakSetup());
    PrintTestCase(steps, options, result);
    return 1;
}
