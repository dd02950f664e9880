// What a node costs in memory, with its pins, texts, links and canvas state.
//
//   memory/node/N  the benchmark tree of N nodes (about 1.84 links per
//                  node) in the main window, every node laid out and a frame
//                  shown; counters in bytes per node, from the heap's growth:
//                    model_B    the editor's nodes with their pins, values
//                               and texts, and the links (measured as the
//                               growth of copying them)
//                    canvas_B   everything else the window keeps to show
//                               and edit them: the canvas's nodes, pins,
//                               links and indexes, the editor's tables, the
//                               problems found in the graph
//                    history_B  the history's copy of the graph, as after
//                               the first step
//                    total_B    all three
// The time is that of building and laying out the graph, and means little.
// Run it alone (--benchmark_filter=memory/node): after other benchmarks in the
// same process, the heap's growth also counts memory they left to be reused.
#include <vector>

#include <benchmark/benchmark.h>

#include "app.h"
#include "blend_tree.h"
#include "editor.h"
#include "fake_platform.h"
#include "history.h"
#include "nodekit.h"
#include "platform.h"
#include "process_memory.h"
#include "ui_fixture.h"

namespace {

bool AllLaidOut(Editor& edited)
{
    nodekit::SetCurrentEditor(edited.context);
    bool all = !nodekit::IsLayoutPending();
    for (const Node& node : edited.nodes)
        all = all && nodekit::GetNodeSize(node.id).x > 0.0f;
    nodekit::SetCurrentEditor(nullptr);
    return all;
}

void NodeMemory(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double model = 0, canvas = 0, history = 0;
    for (auto _ : state)
    {
        Shell shell;
        UiFixture ui(ImVec2(1280, 800));
        AttachShell(ui.Io(), shell);
        SetPlatform(FakePlatform());
        AppInit(ui.Io());
        const auto body = [&] { AppFrame(ui.Io()); };
        ui.Frames(3, body);
        const double start = HeapBytes();
        BuildBlendTree(*editor, count);
        for (int i = 0; i < 100 && !AllLaidOut(*editor); ++i)
            ui.Frame(body);
        ui.Frames(40, body); // the problems found too, which a large graph waits for
        const double shown = HeapBytes();
        {
            const std::vector<Node> nodes = editor->nodes;
            const std::vector<Link> links = editor->links;
            model = HeapBytes() - shown;
        }
        canvas = shown - start - model;
        const double beforeHistory = HeapBytes();
        editor->history->Reset(*editor);
        history = HeapBytes() - beforeHistory;
        AppShutdown();
    }
    state.counters["model_B"] = model / count;
    state.counters["canvas_B"] = canvas / count;
    state.counters["history_B"] = history / count;
    state.counters["total_B"] = (model + canvas + history) / count;
}

} // namespace

BENCHMARK(NodeMemory)->Name("memory/node")->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
