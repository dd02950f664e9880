// Searches: the node types for what is typed into a node popup, and the
// nodes of a large graph for what is typed into the find bar.
//
//   palette/search/32     the 32 types for a three-letter query
//   find/N                one query over a graph of N nodes
//   find/one_more_letter/N   the same graph, the query one letter longer
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "blend_tree.h"
#include "editor.h"
#include "find.h"
#include "node_search.h"

namespace {

void PaletteSearch(benchmark::State& state)
{
    std::vector<const NodeType*> found;
    for (auto _ : state)
    {
        SearchNodeTypes("vec", found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["found"] = static_cast<double>(found.size());
}

// Half the graph's text fields hold clip files ("clips/walk_0123.anim"), the
// other half "Hips"; every tenth number field a quarter.
void Find(benchmark::State& state, const char* first, const char* second)
{
    Editor editor;
    BuildBlendTree(editor, static_cast<int>(state.range(0)));
    int i = 0;
    for (Node& node : editor.nodes)
        for (Pin& pin : node.inputs)
        {
            char clip[32];
            std::snprintf(clip, sizeof clip, "clips/walk_%04d.anim", ++i % 10000);
            if (std::string* text = std::get_if<std::string>(&pin.value))
                *text = i % 2 ? clip : "Hips";
            else if (float* value = std::get_if<float>(&pin.value); value && i % 10 == 0)
                *value = 0.25f;
        }
    std::vector<uint64_t> matches;
    FindNodes(editor, first, matches); // warm
    for (auto _ : state)
    {
        FindNodes(editor, second, matches);
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = static_cast<double>(matches.size());
    state.counters["nodes"] = static_cast<double>(editor.nodes.size());
}

} // namespace

BENCHMARK(PaletteSearch)->Name("palette/search/32")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Find, query, "walk_012", "walk_012")->Name("find")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, number, "0.25", "0.25")->Name("find/number")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Find, letter, "walk_01", "walk_012")->Name("find/one_more_letter")->Arg(20000)->Unit(benchmark::kMillisecond);
