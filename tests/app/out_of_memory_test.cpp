// The editor with too little memory for what the user asks (the limit of
// ulimit -v, set in a child process): the command that runs out is told of
// in the "Error" box, the graph stays whole (as it was, or with the change
// complete), a file too big to open leaves it as it was, the editor goes on,
// and once memory is back the recovery copy holds the graph.
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_desktop.h"
#include "file_bytes.h"
#include "temp_folder.h"

#include "app.h"
#include "blend_file.h"
#include "edit_commands.h"
#include "editor.h"
#include "nodekit.h"
#include "out_of_memory.h"
#include "recovery_copy.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// The process's address space now, in bytes.
rlim_t AddressSpace()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
}

constexpr int kNodes = 4000;

// Linked pairs of nodes in a blend tree, `count` in all.
std::string ManyNodes(int count)
{
    std::string text = "{\"nodes\":[";
    for (int i = 1; i <= count; i += 2)
        text += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) + ",\"pos\":[" + std::to_string(i * 10) +
                ".0,0.0],\"type\":\"fixed_val\",\"values\":{\"val\":0.5}},{\"id\":" + std::to_string(i + 1) +
                ",\"inputs\":{\"input\":[" + std::to_string(i) + ",\"output\"]},\"pos\":[" + std::to_string(i * 10) +
                ".0,300.0],\"type\":\"actor\"}";
    return text + "],\"version\":1}";
}

// Whether every link of the editor joins pins it holds, as their values say.
bool Whole(Editor& graph)
{
    for (const Link& link : graph.links)
    {
        const Pin* start = graph.FindPin(link.startPinId);
        const Pin* end = graph.FindPin(link.endPinId);
        if (!start || !end || std::get<PinSource>(end->value).pinId != start->id)
            return false;
    }
    return true;
}

// Where each node is on the canvas, x then y.
std::vector<float> Places(Editor& graph)
{
    std::vector<float> places;
    nodekit::SetCurrentEditor(graph.context);
    for (const Node& node : graph.nodes)
        for (const float coordinate : {nodekit::GetNodePosition(node.id).x, nodekit::GetNodePosition(node.id).y})
            places.push_back(coordinate);
    nodekit::SetCurrentEditor(nullptr);
    return places;
}

// The story in the child, with `spare` bytes of address space to grow into;
// its exit code says how far it got (0: all of it).
int RunShortOfMemory(const fs::path& folder, rlim_t spare)
{
    UiFixture ui;
    FakeDesktop desktop;
    Platform fake = desktop.MakePlatform();
    fake.stateFolder = [&folder] { return folder / "state"; };
    fake.recoveryInterval = std::chrono::hours(1);
    desktop.StartShell(fake, ui.Io());
    const auto body = [&ui] { AppFrame(ui.Io()); };
    WriteFileBytes(folder / "many.bt", ManyNodes(kNodes));
    WriteFileBytes(folder / "huge.bt", ManyNodes(200000));
    pendingOpenPath = folder / "many.bt";
    ui.Frames(3, body);
    if (editor->nodes.size() != kNodes)
        return 10;
    SelectAllCommand();
    ui.Frames(2, body);

    rlimit limit = {};
    ::getrlimit(RLIMIT_AS, &limit);
    const rlimit before = limit;
    limit.rlim_cur = AddressSpace() + spare;
    ::setrlimit(RLIMIT_AS, &limit);
    size_t nodesBefore = 0;
    for (int attempt = 0; attempt < 200 && desktop.errors.empty(); ++attempt)
    {
        nodesBefore = editor->nodes.size();
        DuplicateCommand();
        ui.Frames(2, body);
    }
    if (desktop.errors.empty())
        return 11; // never ran out

    // A file far too big to open leaves the graph as it was.
    const size_t nodesNow = editor->nodes.size();
    const int32_t lastId = editor->lastId;
    const std::vector<float> places = Places(*editor);
    pendingOpenPath = folder / "huge.bt";
    ui.Frames(2, body);
    const std::string refused = "Failed to open file.\n" + (folder / "huge.bt").u8string() + ": out of memory";
    if (desktop.errors.size() != 2 || desktop.errors[1] != refused)
        return 16;
    if (editor->nodes.size() != nodesNow || editor->lastId != lastId || !Whole(*editor) || Places(*editor) != places)
        return 17;
    ::setrlimit(RLIMIT_AS, &before);

    if (desktop.errors[0] != kOutOfMemoryMessage)
    {
        std::fprintf(stderr, "the box said: %s\n", desktop.errors[0].c_str());
        return 12;
    }
    const size_t nodes = editor->nodes.size();
    if (nodes != nodesBefore && nodes != nodesBefore + kNodes)
        return 13; // half a duplicate
    if (!Whole(*editor))
        return 14;
    // A copy handed while memory was short may have failed: the next frame
    // hands it again.
    ui.Frames(3, body);
    WaitForRecoveryCopies(CurrentShell().copies);
    ui.Frames(1, body);
    WaitForRecoveryCopies(CurrentShell().copies);
    Editor copy;
    bool copied = false;
    for (const auto& entry : fs::directory_iterator(folder / "state"))
        if (entry.path().extension() == ".bt")
            copied = ReadBlendGraph(copy, entry.path()).result == LoadResult::Loaded &&
                     BlendGraphText(copy) == BlendGraphText(*editor);
    FakeDesktop::EndShell();
    return copied ? 0 : 15;
}

// Where memory runs out depends on how much is left: in the duplicate, in
// its undo step, in the canvas's next frame or in Dear ImGui's drawing.
TEST(OutOfMemoryTest, TheEditorTellsOfItKeepsTheGraphWholeAndWritesTheRecoveryCopy)
{
    for (const int megabytes : {20, 40, 60})
    {
        SCOPED_TRACE(std::to_string(megabytes) + " MB to spare");
        TempFolder folder("pelmora-memory");
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(RunShortOfMemory(folder.Path(), rlim_t(megabytes) << 20));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the editor ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no graph, 11 never ran out, 12 another box, 13 half a change, "
                                             "14 links to nothing, 15 no recovery copy of the graph, "
                                             "16 the huge file opened or was not told of, 17 it changed the graph";
    }
}

} // namespace
#endif
