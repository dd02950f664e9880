// Whole frames of the main window over large blend trees: the default view
// (a handful of nodes on screen) and an overview with every node in view,
// with the vertices and indices the last frame sends to the GPU. Rendering
// is left out (see render/*).
#include <benchmark/benchmark.h>

#include "app.h"
#include "blend_tree.h"
#include "draw_counters.h"
#include "editor.h"
#include "fake_platform.h"
#include "nodekit.h"
#include "platform.h"
#include "ui_fixture.h"

namespace {

bool AllLaidOut(Editor& edited)
{
    nodekit::SetCurrentEditor(edited.context);
    bool all = true;
    for (const Node& node : edited.nodes)
        all = all && nodekit::GetNodeSize(node.id).x > 0.0f;
    nodekit::SetCurrentEditor(nullptr);
    return all;
}

void RunFrames(benchmark::State& state, bool overview)
{
    Shell shell;
    UiFixture ui(ImVec2(1280, 800));
    AttachShell(ui.Io(), shell);
    SetPlatform(FakePlatform());
    AppInit(ui.Io());
    BuildBlendTree(*editor, static_cast<int>(state.range(0)));
    const auto body = [&] { AppFrame(ui.Io()); };
    // Every node laid out once, however many frames that takes (at most 100).
    for (int i = 0; i < 100 && !AllLaidOut(*editor); ++i)
        ui.Frame(body);
    // Half a second of frames: work that waits for a still graph (a large
    // graph's problems check) is done before the frames measured.
    ui.Frames(30, body);
    if (overview)
    {
        nodekit::SetCurrentEditor(editor->context);
        nodekit::NavigateToContent();
        nodekit::SetCurrentEditor(nullptr);
        ui.Frames(60, body); // let the view settle
    }
    ui.MouseMove(ImVec2(640, 420));
    ui.Frame(body);

    for (auto _ : state)
        ui.Frame(body);

    CountDrawData(state);
    state.counters["nodes"] = static_cast<double>(editor->nodes.size());
    state.counters["links"] = static_cast<double>(editor->links.size());
    nodekit::SetCurrentEditor(editor->context);
    state.counters["zoom"] = nodekit::GetCurrentZoom();
    int inView = 0;
    const ImVec2 display = ui.Io().DisplaySize;
    for (const Node& node : editor->nodes)
    {
        const ImVec2 position = nodekit::GetNodePosition(node.id);
        const ImVec2 size = nodekit::GetNodeSize(node.id);
        const ImVec2 min = nodekit::CanvasToScreen(position);
        const ImVec2 max = nodekit::CanvasToScreen(ImVec2(position.x + size.x, position.y + size.y));
        if (min.x >= 0 && min.y >= 0 && max.x <= display.x && max.y <= display.y)
            ++inView;
    }
    state.counters["inView"] = inView;
    nodekit::SetCurrentEditor(nullptr);
    AppShutdown();
}

void EditorDefault(benchmark::State& state) { RunFrames(state, false); }
void EditorOverview(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(EditorDefault)->Name("editor/default")->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(EditorOverview)->Name("editor/overview")->Arg(1000)->Arg(5000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
