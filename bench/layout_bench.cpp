// Node > Arrange and --arrange over a large made-up tree: the whole graph
// laid out in layers and moved on the canvas. The nodes start each time
// from the grid BuildBlendTree puts them on. Left out: the frame that draws
// the result; sizes are those worked out from the types, as --arrange has
// them (the canvas's measured sizes cost the same to read).
#include <benchmark/benchmark.h>

#include <vector>

#include "arrange.h"
#include "blend_tree.h"
#include "editor.h"
#include "nodekit.h"

namespace {

void Arrange(benchmark::State& state)
{
    Editor editor;
    BuildBlendTree(editor, static_cast<int>(state.range(0)));
    std::vector<ImVec2> grid;
    nodekit::SetCurrentEditor(editor.context);
    for (const Node& node : editor.nodes)
        grid.push_back(nodekit::GetNodePosition(node.id));
    nodekit::SetCurrentEditor(nullptr);

    size_t moved = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        nodekit::SetCurrentEditor(editor.context);
        for (size_t i = 0; i < grid.size(); ++i)
            nodekit::SetNodePosition(editor.nodes[i].id, grid[i]);
        nodekit::SetCurrentEditor(nullptr);
        state.ResumeTiming();
        moved = ArrangeNodes(editor);
        benchmark::DoNotOptimize(moved);
    }
    state.counters["nodes"] = static_cast<double>(editor.nodes.size());
    state.counters["links"] = static_cast<double>(editor.links.size());
    state.counters["moved"] = static_cast<double>(moved);
}

BENCHMARK(Arrange)->Name("layout/arrange")->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
