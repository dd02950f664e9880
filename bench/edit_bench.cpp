// Edits of a large blend tree as a user makes them, through the main window
// at zoom 1 (1280 x 800) with the keys and the mouse: what the frames that
// show an edit cost. The tree is the benchmark tree (about 1.84 links per
// node) with an empty history, as after opening a file.
//
//   edit/delete_one/N   a node clicked, then Delete
//   edit/add_one/N      the Add Node palette (Tab), "blend 1d" typed, Enter
//   edit/paste_100/N    Ctrl+V of 100 copied nodes with the links among them
//   edit/undo_delete/N  Ctrl+Z of the deletion of one node with its links
//   edit/drag_one/N     a node with two links dragged 50 px back and forth:
//                       the time of one frame
//
// The time of the first four is the worst of the frame the edit acts in and
// the three frames after it; the counters give the edit's own frame
// (edit_ms), the worst of the three after it (after_ms) and the worst of the
// 30 frames (half a second) after those (later_ms). Each iteration
// takes the edit back (untimed) so every one starts from the same graph.
// Left out: rendering the frame (see render/*) and the platform's event
// handling.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "app.h"
#include "blend_tree.h"
#include "drag_frames.h"
#include "editor.h"
#include "fake_platform.h"
#include "history.h"
#include "nodekit.h"
#include "platform.h"
#include "ui_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct EditScene
{
    explicit EditScene(int count) : ui(ImVec2(1280, 800))
    {
        AttachShell(ui.Io(), shell);
        SetPlatform(FakePlatform());
        AppInit(ui.Io());
        BuildBlendTree(*editor, count);
        for (int i = 0; i < 100 && !AllLaidOut(); ++i)
            Frame();
        editor->history->Reset(*editor);
        ui.MouseMove(ImVec2(640, 420));
        Frames(3);
    }
    ~EditScene() { AppShutdown(); }

    bool AllLaidOut()
    {
        nodekit::SetCurrentEditor(editor->context);
        bool all = !nodekit::IsLayoutPending();
        for (const Node& node : editor->nodes)
            all = all && nodekit::GetNodeSize(node.id).x > 0.0f;
        nodekit::SetCurrentEditor(nullptr);
        return all;
    }
    void Frame() { ui.Frame(body); }
    void Frames(int count) { ui.Frames(count, body); }
    // One frame; its time in seconds.
    double TimedFrame()
    {
        const Clock::time_point start = Clock::now();
        Frame();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
    // The frame of an edit and the three after it, into the state's time and counters.
    void TimeEdit(benchmark::State& state)
    {
        const double edit = TimedFrame();
        double after = 0;
        for (int i = 0; i < 3; ++i)
            after = std::max(after, TimedFrame());
        state.SetIterationTime(std::max(edit, after));
        edits.push_back(edit);
        afters.push_back(after);
        // Half a second more: work that waits for the graph to stay still.
        double later = 0;
        for (int i = 0; i < 30; ++i)
            later = std::max(later, TimedFrame());
        laters.push_back(later);
    }
    void Report(benchmark::State& state)
    {
        auto median = [](std::vector<double> values) {
            if (values.empty())
                return 0.0;
            std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
            return values[values.size() / 2] * 1000.0;
        };
        state.counters["edit_ms"] = median(edits);
        state.counters["after_ms"] = median(afters);
        state.counters["later_ms"] = median(laters);
        state.counters["nodes"] = static_cast<double>(editor->nodes.size());
        state.counters["links"] = static_cast<double>(editor->links.size());
    }

    ImVec2 ToScreen(ImVec2 canvas)
    {
        nodekit::SetCurrentEditor(editor->context);
        const ImVec2 screen = nodekit::CanvasToScreen(canvas);
        nodekit::SetCurrentEditor(nullptr);
        return screen;
    }
    // A point on the node's title.
    ImVec2 TitleOf(const Node& node)
    {
        nodekit::SetCurrentEditor(editor->context);
        const ImVec2 position = nodekit::GetNodePosition(node.id);
        nodekit::SetCurrentEditor(nullptr);
        return ToScreen(position + ImVec2(30, 12));
    }
    const Node* NodeInView(int links)
    {
        for (const Node& node : editor->nodes)
        {
            const ImVec2 title = TitleOf(node);
            if (title.x < 40 || title.y < 60 || title.x > 1100 || title.y > 700)
                continue;
            int linked = 0;
            for (const Link& link : editor->links)
            {
                for (const Pin& pin : node.inputs)
                    linked += link.endPinId == pin.id ? 1 : 0;
                for (const Pin& pin : node.outputs)
                    linked += link.startPinId == pin.id ? 1 : 0;
            }
            if (links < 0 || linked == links)
                return &node;
        }
        return nullptr;
    }
    void Click(ImVec2 at)
    {
        ui.MouseMove(at);
        Frame();
        ui.Click(at, body);
        Frame();
    }
    void Chord(ImGuiKey key, benchmark::State* timed = nullptr)
    {
        ui.KeyDown(ImGuiKey_LeftCtrl);
        Frame();
        ui.KeyDown(key);
        if (timed)
            TimeEdit(*timed);
        else
            Frame();
        ui.KeyUp(key);
        ui.KeyUp(ImGuiKey_LeftCtrl);
        Frames(2);
    }

    UiFixture ui;
    Shell shell;
    std::function<void()> body = [this] { AppFrame(ui.Io()); };
    std::vector<double> edits, afters, laters;
};

// The node of `node` still in the graph, by id.
bool Holds(uint64_t id) { return editor->FindNode(id) != nullptr; }

// A node with two links on screen clicked and deleted, then the deletion
// taken back with Ctrl+Z: the one or the other timed.
void DeleteThenUndo(benchmark::State& state, bool timeUndo)
{
    EditScene scene(static_cast<int>(state.range(0)));
    const Node* node = scene.NodeInView(2);
    if (!node)
        return state.SkipWithError("no node with two links in view");
    const uint64_t id = node->id;
    const ImVec2 title = scene.TitleOf(*node);
    for (auto _ : state)
    {
        scene.Click(title);
        scene.ui.KeyDown(ImGuiKey_Delete);
        if (timeUndo)
            scene.Frame();
        else
            scene.TimeEdit(state);
        scene.ui.KeyUp(ImGuiKey_Delete);
        scene.Frame();
        if (Holds(id))
            return state.SkipWithError("the node was not deleted");
        scene.Chord(ImGuiKey_Z, timeUndo ? &state : nullptr);
        if (!Holds(id))
            return state.SkipWithError("undo did not bring the node back");
    }
    scene.Report(state);
}

void DeleteOne(benchmark::State& state) { DeleteThenUndo(state, false); }
void UndoDelete(benchmark::State& state) { DeleteThenUndo(state, true); }

void AddOne(benchmark::State& state)
{
    EditScene scene(static_cast<int>(state.range(0)));
    const size_t count = editor->nodes.size();
    for (auto _ : state)
    {
        scene.ui.MouseMove(ImVec2(700, 470));
        scene.Frame();
        scene.ui.Tap(ImGuiKey_Tab, scene.body);
        scene.ui.Type("blend 1d");
        scene.Frames(2);
        scene.ui.KeyDown(ImGuiKey_Enter);
        scene.TimeEdit(state);
        scene.ui.KeyUp(ImGuiKey_Enter);
        scene.Frame();
        if (editor->nodes.size() != count + 1)
            return state.SkipWithError("the palette made no node");
        scene.Chord(ImGuiKey_Z);
        if (editor->nodes.size() != count)
            return state.SkipWithError("undo did not take the node away");
    }
    scene.Report(state);
}

void PasteHundred(benchmark::State& state)
{
    EditScene scene(static_cast<int>(state.range(0)));
    std::vector<uint64_t> copied;
    for (size_t i = 0; i < 100; ++i)
        copied.push_back(editor->nodes[i * 7].id);
    editor->SelectAfterDraw(copied, {});
    scene.Frames(2);
    scene.Chord(ImGuiKey_C);
    const size_t count = editor->nodes.size();
    for (auto _ : state)
    {
        scene.ui.MouseMove(ImVec2(700, 470));
        scene.Frame();
        scene.Chord(ImGuiKey_V, &state);
        if (editor->nodes.size() != count + 100)
            return state.SkipWithError("the paste did not make 100 nodes");
        scene.Chord(ImGuiKey_Z);
        if (editor->nodes.size() != count)
            return state.SkipWithError("undo did not take the paste away");
    }
    scene.Report(state);
}

void DragOne(benchmark::State& state)
{
    EditScene scene(static_cast<int>(state.range(0)));
    const Node* node = scene.NodeInView(2);
    if (!node)
        return state.SkipWithError("no node with two links in view");
    const uint64_t id = node->id;
    const ImVec2 grip = scene.TitleOf(*node);
    DragBackAndForth(state, scene, grip, [&] { return scene.TitleOf(*editor->FindNode(id)).x == grip.x + 50; });
    scene.ui.MouseUp();
    const double release = scene.TimedFrame();
    state.counters["release_ms"] = release * 1000.0;
    state.counters["nodes"] = static_cast<double>(editor->nodes.size());
}

void EditSizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
}

} // namespace

BENCHMARK(DeleteOne)->Name("edit/delete_one")->Apply(EditSizes);
BENCHMARK(AddOne)->Name("edit/add_one")->Apply(EditSizes);
BENCHMARK(PasteHundred)->Name("edit/paste_100")->Apply(EditSizes);
BENCHMARK(UndoDelete)->Name("edit/undo_delete")->Apply(EditSizes);
BENCHMARK(DragOne)->Name("edit/drag_one")->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);
