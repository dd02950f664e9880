// The graph checks over a large tree: the whole check, as --lint and the
// editor run it after a change, and the editor's per-frame look at whether
// the graph changed at all.
#include <benchmark/benchmark.h>

#include "blend_tree.h"
#include "editor.h"
#include "graph_problems.h"
#include "lint.h"

namespace {

void Lint(benchmark::State& state)
{
    Editor editor;
    BuildBlendTree(editor, static_cast<int>(state.range(0)));
    size_t problems = 0;
    for (auto _ : state)
    {
        problems = LintGraph(editor).size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
}

void UnchangedFrame(benchmark::State& state)
{
    Editor editor;
    BuildBlendTree(editor, static_cast<int>(state.range(0)));
    RefreshGraphProblems(editor);
    for (auto _ : state)
        RefreshGraphProblems(editor);
    state.counters["problems"] = static_cast<double>(editor.problems.count);
}

} // namespace

BENCHMARK(Lint)->Name("lint")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedFrame)->Name("lint/unchanged_frame")->Arg(20000)->Unit(benchmark::kMillisecond);
