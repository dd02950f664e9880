// Undo, redo and the clipboard on large blend trees.
//
//   history/move/20000    undo + redo of a one-node move; counters: the
//                         history's growth over 1,000 one-node moves (its own
//                         count and the heap's), and the time to end one step
//   history/delete/20000  Delete of 10,000 selected nodes and their links,
//                         then Undo; counters: each alone
//   history/paste/1000    Copy and Paste of 1,000 nodes with their links;
//                         counters: each alone
#include <chrono>
#include <cstddef>

#include <benchmark/benchmark.h>

#include "blend_tree.h"
#include "clipboard.h"
#include "edits.h"
#include "editor.h"
#include "history.h"
#include "nodekit.h"
#include "process_memory.h"
#include "ui_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// A Dear ImGui context and an editor holding a blend tree of `count` nodes,
// with an empty history.
struct Scene
{
    explicit Scene(int count)
    {
        BuildBlendTree(editor, count);
        editor.history->Reset(editor);
    }

    void Move(size_t node, ImVec2 position)
    {
        nodekit::SetCurrentEditor(editor.context);
        nodekit::SetNodePosition(editor.nodes[node].id, position);
        nodekit::SetCurrentEditor(nullptr);
    }

    void Select(size_t every)
    {
        nodekit::SetCurrentEditor(editor.context);
        nodekit::ClearSelection();
        for (size_t i = 0; i < editor.nodes.size(); i += every)
            nodekit::SelectNode(editor.nodes[i].id, true);
        nodekit::SetCurrentEditor(nullptr);
    }

    UiFixture ui;
    Editor editor;
    DocumentState document;
};

void Move(benchmark::State& state)
{
    Scene scene(20000);
    // One step first: what the first step builds once (the editor's lookup of
    // nodes and pins) is no cost of the moves.
    scene.Move(0, ImVec2(1, 1));
    scene.editor.EndStep(StepKind::Move);
    const double heapBefore = HeapBytes();
    const size_t historyBefore = scene.editor.history->Bytes();
    const Clock::time_point start = Clock::now();
    for (int i = 1; i <= 1000; ++i)
    {
        scene.Move(static_cast<size_t>(i) * 7, ImVec2(float(i), float(-i)));
        scene.editor.EndStep(StepKind::Move);
    }
    const double stepMs = Milliseconds(Clock::now() - start) / 1000;
    state.counters["history_kB_per_1000_moves"] = double(scene.editor.history->Bytes() - historyBefore) / 1000;
    state.counters["heap_kB_per_1000_moves"] = (HeapBytes() - heapBefore) / 1000;
    state.counters["end_step_ms"] = stepMs;

    for (auto _ : state)
    {
        scene.editor.Undo(scene.document);
        scene.editor.Redo(scene.document);
    }
    state.counters["nodes"] = double(scene.editor.nodes.size());
}

// Iterations of two timed phases, each after `prepare` and followed by
// `restore`, untimed: the iteration's time is the two phases', and each has
// its own counter.
template <typename Prepare, typename First, typename Second, typename Restore>
void TwoPhases(benchmark::State& state, const char* firstName, First first, const char* secondName, Second second,
               Prepare prepare, Restore restore)
{
    double firstMs = 0, secondMs = 0;
    for (auto _ : state)
    {
        prepare();
        const Clock::time_point start = Clock::now();
        first();
        const Clock::time_point middle = Clock::now();
        second();
        const Clock::time_point end = Clock::now();
        restore();
        firstMs += Milliseconds(middle - start);
        secondMs += Milliseconds(end - middle);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters[firstName] = firstMs / double(state.iterations());
    state.counters[secondName] = secondMs / double(state.iterations());
}

void Delete(benchmark::State& state)
{
    Scene scene(20000);
    TwoPhases(
        state, "delete_ms", [&] { DeleteSelection(scene.editor, StepKind::Delete); }, "undo_ms",
        [&] { scene.editor.Undo(scene.document); }, [&] { scene.Select(2); }, [] {});
    state.counters["nodes"] = double(scene.editor.nodes.size());
    state.counters["links"] = double(scene.editor.links.size());
}

void Paste(benchmark::State& state)
{
    Scene scene(1000);
    TwoPhases(
        state, "copy_ms", [&] { CopySelection(scene.editor); }, "paste_ms", [&] { PasteClipboard(scene.editor); },
        [&] { scene.Select(1); }, [&] { scene.editor.Undo(scene.document); });
    state.counters["links"] = double(scene.editor.links.size());
}

BENCHMARK(Move)->Name("history/move/20000")->Unit(benchmark::kMicrosecond);
BENCHMARK(Delete)->Name("history/delete/20000")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Paste)->Name("history/paste/1000")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
