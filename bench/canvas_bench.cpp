// Canvas benchmarks: one frame (NewFrame to Render) of a graph of N nodes on
// a 1600 x 1000 display, in milliseconds, with the vertices and indices the
// last frame sends to the GPU (rendering itself is left out: see render/*).
//
// The graph is the sample graph of nodekit/demo/sample_graph.h.
//
//   canvas/local/N        zoom 1, the mouse resting on empty canvas at (1475, 200);
//                         also for a million nodes
//   canvas/drag/N         node 0 dragged by its title 50 px back and forth
//   canvas/overview/N     framed so that all N nodes are on screen
//   canvas/first_frame/N  the first frame of a new context holding the graph
//   canvas/minimap/N      as canvas/local, with the minimap shown
//   canvas/minimap_drag/N as canvas/drag, with the minimap shown (its picture
//                         is made again in every frame a node moves)
#define IMGUI_DEFINE_MATH_OPERATORS
#include <memory>

#include <benchmark/benchmark.h>

#include "drag_frames.h"
#include "draw_counters.h"
#include "imgui.h"
#include "nodekit.h"
#include "process_memory.h"
#include "sample_graph.h"
#include "ui_fixture.h"

namespace {

// The sample graph on its own canvas context.
struct BenchGraph
{
    explicit BenchGraph(int n) : sample(n) {}

    // The whole window: one canvas filling the display.
    void Frame(const ImVec2& display)
    {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(display);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("Main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PopStyleVar();
        nodekit::SetCurrentEditor(context);
        nodekit::Begin("Editor");
        nodekit::PushStyleVar(nodekit::StyleVar_LinkStrength, 120.0f);
        sample.DrawNodesAndLinks();
        nodekit::PopStyleVar();
        if (minimap)
        {
            nodekit::Suspend();
            nodekit::Minimap();
            nodekit::Resume();
        }
        nodekit::End();
        nodekit::SetCurrentEditor(nullptr);
        ImGui::End();
    }

    SampleGraph sample;
    nodekit::EditorContext* context = nullptr;
    bool minimap = false;
};

const ImVec2 Display(1600, 1000);

struct Scene
{
    explicit Scene(int n) : ui(Display), graph(n)
    {
        graph.context = nodekit::CreateEditor();
        nodekit::SetCurrentEditor(graph.context);
        graph.sample.Place();
        nodekit::SetCurrentEditor(nullptr);
    }
    ~Scene() { nodekit::DestroyEditor(graph.context); }
    void Frame()
    {
        ui.Frame([this] { graph.Frame(Display); });
    }
    // Frames until every node is laid out (at most 100), then a few more
    // for the view and hover to settle.
    void Settle()
    {
        for (int i = 0; i < 100 && LaidOut() < static_cast<int>(graph.sample.nodes.size()); ++i)
            Frame();
        for (int i = 0; i < 4; ++i)
            Frame();
    }
    int LaidOut()
    {
        nodekit::SetCurrentEditor(graph.context);
        int laidOut = 0;
        for (const SampleNode& node : graph.sample.nodes)
            laidOut += nodekit::GetNodeSize(node.id).x > 0.0f ? 1 : 0;
        nodekit::SetCurrentEditor(nullptr);
        return laidOut;
    }
    // Nodes whose whole rectangle lies inside the display.
    int InView()
    {
        nodekit::SetCurrentEditor(graph.context);
        int inView = 0;
        for (const SampleNode& node : graph.sample.nodes)
        {
            const ImVec2 position = nodekit::GetNodePosition(node.id);
            const ImVec2 size = nodekit::GetNodeSize(node.id);
            const ImVec2 min = nodekit::CanvasToScreen(position);
            const ImVec2 max = nodekit::CanvasToScreen(ImVec2(position.x + size.x, position.y + size.y));
            inView += min.x >= 0 && min.y >= 0 && max.x <= Display.x && max.y <= Display.y ? 1 : 0;
        }
        nodekit::SetCurrentEditor(nullptr);
        return inView;
    }

    UiFixture ui;
    BenchGraph graph;
};

void Report(benchmark::State& state, double baseMegabytes, int n)
{
    CountDrawData(state);
    state.counters["nodes"] = n;
    state.counters["rss_MB"] = ResidentMegabytes();
    state.counters["grown_MB"] = ResidentMegabytes() - baseMegabytes;
}

void Local(benchmark::State& state, bool minimap)
{
    const int n = static_cast<int>(state.range(0));
    const double base = ResidentMegabytes();
    Scene scene(n);
    scene.graph.minimap = minimap;
    scene.ui.MouseMove(ImVec2(1475, 200));
    scene.Settle();
    for (auto _ : state)
        scene.Frame();
    Report(state, base, n);
}

void Drag(benchmark::State& state, bool minimap)
{
    const int n = static_cast<int>(state.range(0));
    const double base = ResidentMegabytes();
    Scene scene(n);
    scene.graph.minimap = minimap;
    scene.Settle();
    const ImVec2 grip(30, 14); // on node 0's title
    DragBackAndForth(state, scene, grip, [&] {
        nodekit::SetCurrentEditor(scene.graph.context);
        const bool follows = nodekit::GetNodePosition(SampleGraph::NodeId(0)).x == 50.0f;
        nodekit::SetCurrentEditor(nullptr);
        return follows;
    });
    scene.ui.MouseUp();
    scene.Frame();
    Report(state, base, n);
}

void Overview(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double base = ResidentMegabytes();
    Scene scene(n);
    scene.Settle();
    nodekit::SetCurrentEditor(scene.graph.context);
    nodekit::NavigateToContent();
    nodekit::SetCurrentEditor(nullptr);
    scene.ui.MouseMove(ImVec2(1475, 200));
    scene.Settle();
    for (auto _ : state)
        scene.Frame();
    nodekit::SetCurrentEditor(scene.graph.context);
    state.counters["zoom"] = nodekit::GetCurrentZoom();
    nodekit::SetCurrentEditor(nullptr);
    state.counters["inView"] = scene.InView();
    Report(state, base, n);
}

void FirstFrame(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const double base = ResidentMegabytes();
    int laidOut = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(n);
        scene->ui.MouseMove(ImVec2(1475, 200));
        state.ResumeTiming();
        scene->Frame();
        state.PauseTiming();
        laidOut = scene->LaidOut();
        CountDrawData(state);
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["laid_out"] = laidOut; // nodes measured in that first frame
    Report(state, base, n);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (int n : {100, 1000, 5000, 20000, 100000})
        bench->Arg(n);
    bench->Unit(benchmark::kMillisecond);
}

// Steady frames: at least 200 of them after the layout frames.
void SteadySizes(benchmark::internal::Benchmark* bench)
{
    Sizes(bench);
    bench->MinTime(0.5)->MinWarmUpTime(0.2);
}

} // namespace

BENCHMARK_CAPTURE(Local, plain, false)->Name("canvas/local")->Apply(SteadySizes)->Arg(1000000);
BENCHMARK_CAPTURE(Drag, plain, false)->Name("canvas/drag")->Apply(SteadySizes);
BENCHMARK_CAPTURE(Local, minimap, true)->Name("canvas/minimap")->Apply(SteadySizes);
BENCHMARK_CAPTURE(Drag, minimap, true)->Name("canvas/minimap_drag")->Apply(SteadySizes);
BENCHMARK(Overview)->Name("canvas/overview")->Apply(Sizes);
BENCHMARK(FirstFrame)->Name("canvas/first_frame")->Apply(Sizes);
