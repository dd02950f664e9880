// The version-control tools on 20,000-node trees (made up at the start, never
// kept), as `pelmora --diff` and `pelmora --merge` run them without the
// process start: every file read from disk, the result printed or written.
//
//   vcs/diff/N   two versions that differ in 50 nodes (moves, value edits,
//                relinks, deletions, additions): at most 200 ms for 20,000
//   vcs/merge/N  a clean three-way merge of two such versions, 50 changes on
//                each side, written to disk: at most 300 ms for 20,000
//   vcs/diff_fan_out/N, vcs/merge_fan_out/N
//                the same on a tree where one node feeds every value input
//                of all the others: within twice the plain figures
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <benchmark/benchmark.h>

#include "blend_file.h"
#include "blend_tree.h"
#include "current_canvas.h"
#include "editor.h"
#include "nodekit.h"
#include "ui_fixture.h"
#include "vcs_commands.h"

namespace fs = std::filesystem;

namespace {

// 50 changes to the nodes whose place is `first` plus a multiple of `step`,
// ten of each kind, made as the editor makes them.
void Change(Editor& editor, size_t first, size_t step)
{
    std::unordered_map<uint64_t, uint64_t> ownerOf; // pin: node
    for (const Node& node : editor.nodes)
        for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
            for (const Pin& pin : *pins)
                ownerOf[pin.id] = node.id;
    std::vector<uint64_t> ids;
    for (size_t i = first; i < editor.nodes.size() && ids.size() < 50; i += step * (editor.nodes.size() / 400))
        ids.push_back(editor.nodes[i].id);
    for (size_t k = 0; k < ids.size(); ++k)
    {
        Node* node = editor.FindNode(ids[k]);
        switch (k % 5)
        {
        case 0:
        {
            CurrentCanvas canvas(editor.context);
            nodekit::SetNodePosition(node->id, ImVec2(-5000.0f - float(k) * 300, float(first) * 1000));
            break;
        }
        case 1:
            for (Pin& pin : node->inputs)
                if (pin.kind == PinKind::Float)
                    pin.value = float(k) + 0.5f;
                else if (pin.kind == PinKind::String)
                    pin.value = "changed " + std::to_string(k);
            break;
        case 2:
            for (size_t l = 0; l < editor.links.size(); ++l)
                if (ownerOf[editor.links[l].endPinId] == node->id)
                {
                    editor.RemoveLink(l);
                    break;
                }
            break;
        case 3:
        {
            std::unordered_set<uint64_t> links;
            for (const Link& link : editor.links)
                if (ownerOf[link.startPinId] == node->id || ownerOf[link.endPinId] == node->id)
                    links.insert(link.id);
            editor.EraseItems({node->id}, links);
            break;
        }
        default:
        {
            Node* added = editor.AddNode(*GetNodeTypes()[k % GetNodeTypes().size()]);
            CurrentCanvas canvas(editor.context);
            nodekit::SetNodePosition(added->id, ImVec2(float(k) * 400, -3000.0f - float(first) * 1000));
            break;
        }
        }
    }
}

struct VcsBench
{
    UiFixture ui;
    fs::path folder;

    VcsBench(int count, bool fanOut)
    {
        std::string pattern = (fs::temp_directory_path() / "pelmora-vcs-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        std::string base;
        {
            Editor editor;
            BuildBlendTree(editor, count);
            if (fanOut)
                FeedAllFromOne(editor);
            base = BlendGraphText(editor);
        }
        Write("base.bt", base);
        Write("ours.bt", Changed(base, 0, 2));
        Write("theirs.bt", Changed(base, 1, 2));
    }
    ~VcsBench() { fs::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    void Write(const char* name, const std::string& bytes) const { ReplaceFileContents(folder / name, bytes); }

    // A "fixed_val" added first that feeds every value input there is.
    static void FeedAllFromOne(Editor& editor)
    {
        editor.AddNode(*FindNodeType("fixed_val"));
        std::rotate(editor.nodes.begin(), editor.nodes.end() - 1, editor.nodes.end());
        Pin& output = editor.nodes.front().outputs.front();
        for (size_t n = 1; n < editor.nodes.size(); ++n)
            for (Pin& input : editor.nodes[n].inputs)
                if (input.kind == PinKind::Value)
                    editor.CreateLink(output, input);
    }

    static std::string Changed(const std::string& base, size_t first, size_t step)
    {
        Editor editor;
        ParseBlendGraph(editor, base);
        Change(editor, first, step);
        return BlendGraphText(editor);
    }
};

VcsBench& Bench(const benchmark::State& state, bool fanOut)
{
    static std::map<std::pair<int64_t, bool>, std::unique_ptr<VcsBench>> benches;
    std::unique_ptr<VcsBench>& bench = benches[{state.range(0), fanOut}];
    if (!bench)
        bench = std::make_unique<VcsBench>(static_cast<int>(state.range(0)), fanOut);
    return *bench;
}

void VcsDiff(benchmark::State& state, bool fanOut)
{
    VcsBench& bench = Bench(state, fanOut);
    std::ostringstream out, err;
    int code = 0;
    for (auto _ : state)
    {
        out.str("");
        code = DiffFiles(bench.Path("base.bt"), bench.Path("ours.bt"), out, err);
    }
    if (code != 1 || !err.str().empty())
        state.SkipWithError("the versions should differ");
    const std::string lines = out.str();
    state.counters["lines"] = double(std::count(lines.begin(), lines.end(), '\n'));
}

void VcsMerge(benchmark::State& state, bool fanOut)
{
    VcsBench& bench = Bench(state, fanOut);
    std::ostringstream out, err;
    int code = 0;
    for (auto _ : state)
        code = MergeFiles(bench.Path("base.bt"), bench.Path("ours.bt"), bench.Path("theirs.bt"),
                          bench.Path("merged.bt"), out, err);
    if (code != 0)
        state.SkipWithError(("the merge is not clean: " + out.str() + err.str()).c_str());
}

} // namespace

BENCHMARK_CAPTURE(VcsDiff, plain, false)->Name("vcs/diff")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VcsMerge, plain, false)->Name("vcs/merge")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VcsDiff, fan_out, true)->Name("vcs/diff_fan_out")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(VcsMerge, fan_out, true)->Name("vcs/merge_fan_out")->Arg(20000)->Unit(benchmark::kMillisecond);
