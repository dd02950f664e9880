// The random user of the soak (tests/soak) on a graph of 1,000 nodes, in the
// optimised build: every frame's own time on the UI thread (what the program
// spends, whatever else the machine runs) and its time on the clock. Whenever
// the user's files or deletions leave fewer nodes, the 1,000-node file is
// dropped on the window again. One iteration is one step of the user; the
// goal is no frame above 50 ms.
//
//   soak/frames/1000   worst_ms, worst_wall_ms, mean_ms: frames with 1,000 nodes or more
#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "app.h"
#include "editor.h"
#include "session.h"
#include "steps.h"

namespace {

constexpr double kFrameGoalMs = 50;

void SoakFrames(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    SoakSetup setup = DefaultSoakSetup();
    setup.dataFiles.clear(); // the made-up graph is the only file to open and drop
    setup.bigGraphNodes = nodes;
    setup.roundTripEvery = 0;
    SoakSession session(setup);
    FrameTime worst;
    double total = 0;
    size_t measured = 0;
    session.onFrame = [&](const FrameTime& frame) {
        if (frame.nodes < size_t(nodes))
            return;
        ++measured;
        total += frame.cpuMs;
        if (frame.cpuMs > worst.cpuMs)
            worst.cpuMs = frame.cpuMs;
        worst.wallMs = std::max(worst.wallMs, frame.wallMs);
    };
    Step reopen;
    reopen.kind = StepKind::Drop;
    reopen.answer.kind = AnswerKind::LargeFile;

    StepStream stream(2024);
    for (auto _ : state)
    {
        if (!editor || editor->nodes.size() < size_t(nodes))
            session.Play(reopen);
        const std::string broken = session.Play(stream.Next());
        if (!broken.empty())
        {
            state.SkipWithError(broken.c_str());
            break;
        }
    }
    state.counters["frames"] = double(measured);
    state.counters["worst_ms"] = worst.cpuMs;
    state.counters["worst_wall_ms"] = worst.wallMs;
    state.counters["mean_ms"] = measured ? total / double(measured) : 0;
    if (worst.cpuMs > kFrameGoalMs)
        state.SkipWithError(("a frame took " + std::to_string(worst.cpuMs) + " ms").c_str());
}

} // namespace

BENCHMARK(SoakFrames)->Name("soak/frames")->Arg(1000)->Iterations(1500)->Unit(benchmark::kMillisecond);
