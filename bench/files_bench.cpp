// Blend-tree file benchmarks on realistic files of 20,000 and 100,000 nodes
// (made up at the start, never kept): every type of the catalogue in turn,
// literal values filled in, about one link per node into the recent part of
// the graph, nodes on a grid. Bytes per second count the file's size.
//
//   files/load/N   LoadBlendGraph: read the file from disk into the editor;
//                  for a million nodes into a fresh editor each time, with
//                  the peak resident memory of the process during the load
//                  (peak_MB) and what it grew by (load_MB)
//   files/save/N   SaveBlendGraph: write the editor's graph to disk (atomic
//                  replace with fsync)
//   files/text/N   the writer alone: the file's bytes from the editor's graph
//   recovery/snapshot/N  what a frame spends on a recovery copy: the graph's
//                  snapshot (at most 2 ms for 20,000 nodes)
//   recovery/text/N  what the recovery copy's worker spends on the bytes: the
//                  file's text from that snapshot
//   files/parse/N  the JSON library's bare parse of the same bytes
//   files/dump/N   the JSON library's bare dump of the parsed document
//   cli/check/N    `pelmora --check FILE` without the process start: a fresh
//                  editor, the file read from disk, the line printed
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app.h"
#include "blend_file.h"
#include "file_tools.h"
#include "editor.h"
#include "file_commands.h"
#include "graph_snapshot.h"
#include "nodekit.h"
#include "platform.h"
#include "process_memory.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// The process-wide pieces the file commands use, set up once per file size.
struct FileBench
{
    UiFixture ui;
    Shell shell;
    int nodes;
    fs::path folder;
    fs::path path;
    std::string bytes;

    explicit FileBench(int count) : nodes(count)
    {
        Platform quiet;
        quiet.showError = [](const std::string& text) { std::fprintf(stderr, "error: %s\n", text.c_str()); };
        quiet.now = [] { return std::time_t(0); };
        AttachShell(ui.Io(), shell);
        SetPlatform(quiet);

        std::string pattern = (fs::temp_directory_path() / "pelmora-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        path = folder / "large.bt";

        editor = std::make_unique<Editor>();
        BuildLargeGraph(*editor, nodes);
        bytes = BlendGraphText(*editor);
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~FileBench()
    {
        editor.reset();
        fs::remove_all(folder);
    }

    static void BuildLargeGraph(Editor& graph, int count)
    {
        graph.nodes.clear();
        graph.links.clear();
        std::mt19937 random(7);
        const auto& types = GetNodeTypes();
        nodekit::SetCurrentEditor(graph.context);
        for (int i = 0; i < count; ++i)
        {
            Node* node = graph.AddNode(*types[static_cast<size_t>(i) % types.size()]);
            nodekit::SetNodePosition(node->id, ImVec2(float(300 * (i % 150)), float(250 * (i / 150))));
            for (Pin& pin : node->inputs)
            {
                switch (pin.kind)
                {
                case PinKind::Int: pin.value = int32_t(random() % 100); break;
                case PinKind::String: pin.value = "bone_" + std::to_string(random() % 1000); break;
                case PinKind::Float: pin.value = float(random() % 2000) / 16.0f - 50.0f; break;
                case PinKind::Bool: pin.value = random() % 2 == 0; break;
                default: break;
                }
            }
        }
        nodekit::SetCurrentEditor(nullptr);
        // Each connection input fed, where a matching output is found among the 40 nodes before it.
        for (size_t i = 1; i < graph.nodes.size(); ++i)
        {
            for (Pin& input : graph.nodes[i].inputs)
            {
                if (!IsConnectionKind(input.kind))
                    continue;
                for (size_t back = 1; back <= 40 && back <= i; ++back)
                {
                    Node& from = graph.nodes[i - back];
                    if (!from.outputs.empty() && from.outputs[0].kind == input.kind && random() % 3 != 0)
                    {
                        graph.CreateLink(from.outputs[0], input);
                        break;
                    }
                }
            }
        }
    }
};

FileBench& Bench(const benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<FileBench>> benches;
    std::unique_ptr<FileBench>& bench = benches[state.range(0)];
    if (!bench)
        bench = std::make_unique<FileBench>(static_cast<int>(state.range(0)));
    return *bench;
}

void Report(benchmark::State& state, size_t fileBytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fileBytes));
    state.counters["file_kB"] = double(fileBytes) / 1000.0;
    state.counters["links"] = double(editor->links.size());
}

void Report(benchmark::State& state, const std::string& bytes) { Report(state, bytes.size()); }

void FilesLoad(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    for (auto _ : state)
    {
        LoadBlendGraph(bench.path);
        benchmark::DoNotOptimize(editor->nodes.data());
    }
    if (editor->nodes.size() != size_t(bench.nodes))
        state.SkipWithError("the file did not load");
    Report(state, bench.bytes);
}

// A million nodes: each load starts from a fresh editor, as a program opening
// the file does, with the memory the generator used handed back first and
// its copy of the file's text let go, so the peak is the process's own plus
// what the load holds.
void FilesLoadFresh(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    const size_t fileBytes = bench.bytes.size();
    std::string().swap(bench.bytes);
    double peak = 0, grown = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        editor = std::make_unique<Editor>();
        ResetPeakResident();
        const double before = ResidentMegabytes();
        state.ResumeTiming();
        LoadBlendGraph(bench.path);
        state.PauseTiming();
        peak = std::max(peak, PeakResidentMegabytes());
        grown = std::max(grown, PeakResidentMegabytes() - before);
        state.ResumeTiming();
    }
    if (editor->nodes.size() != size_t(bench.nodes))
        state.SkipWithError("the file did not load");
    state.counters["peak_MB"] = peak;
    state.counters["load_MB"] = grown;
    Report(state, fileBytes);
    editor = std::make_unique<Editor>();
}

void FilesSave(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    LoadBlendGraph(bench.path);
    const fs::path target = bench.folder / "saved.bt";
    for (auto _ : state)
        SaveBlendGraph(target);
    if (fs::file_size(target) != bench.bytes.size())
        state.SkipWithError("the saved file differs");
    Report(state, bench.bytes);
}

// The writer alone, from the editor or from a snapshot of it.
template <typename Graph> void MeasureText(benchmark::State& state, const std::string& bytes, Graph& graph)
{
    for (auto _ : state)
    {
        std::string text = BlendGraphText(graph);
        benchmark::DoNotOptimize(text.data());
    }
    if (BlendGraphText(graph) != bytes)
        state.SkipWithError("the text differs from the file");
    Report(state, bytes);
}

void FilesText(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    LoadBlendGraph(bench.path);
    MeasureText(state, bench.bytes, *editor);
}

void RecoverySnapshot(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    LoadBlendGraph(bench.path);
    size_t size = 0;
    for (auto _ : state)
    {
        GraphSnapshot snapshot; // the frame hands each one over, so it starts without storage
        TakeGraphSnapshot(*editor, snapshot);
        size = snapshot.nodes.size() * sizeof(GraphSnapshot::Node) +
               snapshot.members.size() * sizeof(GraphSnapshot::Member) + snapshot.texts.size();
        state.PauseTiming();
        snapshot = GraphSnapshot(); // freed outside the measurement, as the worker frees it
        state.ResumeTiming();
    }
    state.counters["snapshot_kB"] = double(size) / 1000.0;
    Report(state, bench.bytes);
}

void RecoveryText(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    LoadBlendGraph(bench.path);
    GraphSnapshot snapshot;
    TakeGraphSnapshot(*editor, snapshot);
    MeasureText(state, bench.bytes, snapshot);
}

void FilesParse(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    for (auto _ : state)
    {
        nlohmann::json document = nlohmann::json::parse(bench.bytes);
        benchmark::DoNotOptimize(document);
    }
    Report(state, bench.bytes);
}

void FilesDump(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    const nlohmann::json document = nlohmann::json::parse(bench.bytes);
    for (auto _ : state)
    {
        std::string text = document.dump();
        benchmark::DoNotOptimize(text.data());
    }
    Report(state, bench.bytes);
}

void CliCheck(benchmark::State& state)
{
    FileBench& bench = Bench(state);
    const std::vector<std::string> files = {bench.path.string()};
    std::ostringstream out;
    for (auto _ : state)
    {
        out.str(std::string());
        if (CheckFiles(files, out) != 0)
            state.SkipWithError("the file did not check");
    }
    if (out.str().find(": ok (" + std::to_string(bench.nodes) + " nodes, ") == std::string::npos)
        state.SkipWithError(("unexpected report: " + out.str()).c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.bytes.size()));
}

} // namespace

BENCHMARK(FilesLoad)->Name("files/load")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesLoadFresh)->Name("files/load")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FilesSave)->Name("files/save")->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesText)->Name("files/text")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecoverySnapshot)->Name("recovery/snapshot")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecoveryText)->Name("recovery/text")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesParse)->Name("files/parse")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(FilesDump)->Name("files/dump")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(CliCheck)->Name("cli/check")->Arg(20000)->Unit(benchmark::kMillisecond);
