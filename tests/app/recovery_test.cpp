// The recovery copy, driven through AppFrame with a fake desktop whose state
// folder is a temporary one: when a copy is written and when not, what it
// holds, "Recover Last Session..." in the File menu, and a state folder that
// cannot be written.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_desktop.h"
#include "file_bytes.h"

#include "app.h"
#include "blend_file.h"
#include "editor.h"
#include "file_commands.h"
#include "imgui_internal.h"
#include "nodekit.h"
#include "platform.h"
#include "recovery_copy.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

const char* const kLinkedGraph =
    R"({"nodes":[{"id":1,"inputs":{"speedMod":[3,"output"]},"pos":[16.0,256.0],"type":"anim","values":{"file":"run.anim","syncId":2}},)"
    R"({"id":2,"inputs":{"input":[1,"output"]},"pos":[1056.0,256.0],"type":"actor"},)"
    R"({"id":3,"pos":[-200.0,400.0],"type":"fixed_val","values":{"val":0.5}}],"version":1})";
const char* const kOneBasePose = R"({"nodes":[{"id":1,"pos":[4.0,8.0],"type":"base_pose"}],"version":1})";

constexpr milliseconds kEveryFrame(0);
constexpr milliseconds kHourly = std::chrono::hours(1);

class RecoveryTest : public ::testing::Test, protected FakeDesktop
{
protected:
    UiFixture ui;
    std::function<void()> body = [this] { AppFrame(ui.Io()); };
    fs::path folder;
    fs::path state; // the desktop's state folder; made by the first copy

    void SetUp() override
    {
        std::random_device random;
        do
            folder = fs::temp_directory_path() / ("pelmora-recovery-" + std::to_string(random()));
        while (!fs::create_directory(folder));
        state = folder / "state" / "pelmora";
    }

    void TearDown() override
    {
        EndShell();
        fs::remove_all(folder);
    }

    // The program starts with copies at most every `interval`.
    void Start(milliseconds interval)
    {
        Platform fake = MakePlatform();
        fake.stateFolder = [this] { return state; };
        fake.recoveryInterval = interval;
        StartShell(fake, ui.Io());
        Frames(3);
    }

    void Frame() { ui.Frame(body); }
    void Frames(int count) { ui.Frames(count, body); }
    // Frames, then whatever they handed to the copy's thread is on disk.
    void Settle(int frames = 3)
    {
        Frames(frames);
        WaitForRecoveryCopies();
    }

    std::string Graph() { return BlendGraphText(*editor); }
    fs::path CopyFile() const { return state / "recovery.bt"; }
    fs::path PathFile() const { return state / "recovery-path.txt"; }
    // Where an earlier run's copy goes once this run writes or recovers.
    fs::path EarlierCopyFile() const { return state / "recovery-previous.bt"; }

    // "walk.bt" in the test's folder with `bytes`, opened as a dropped file is.
    fs::path OpenDocument(const char* bytes)
    {
        const fs::path document = folder / "walk.bt";
        WriteFileBytes(document, bytes);
        pendingOpenPath = document;
        Frame();
        EXPECT_EQ(statusText.rfind("Loaded ", 0), 0u) << statusText;
        return document;
    }

    void LeaveCopy(const std::string& graph, const std::string& document)
    {
        fs::create_directories(state);
        WriteFileBytes(CopyFile(), graph);
        WriteFileBytes(PathFile(), document);
    }

    // Drags the first node by its title, as a hand would, `by` pixels.
    void MoveFirstNode(ImVec2 by = ImVec2(120, 60))
    {
        nodekit::SetCurrentEditor(editor->context);
        const ImVec2 position = nodekit::GetNodePosition(editor->nodes[0].id);
        const ImVec2 title = nodekit::CanvasToScreen(ImVec2(position.x + 40, position.y + 14));
        nodekit::SetCurrentEditor(nullptr);
        ui.Drag(title, ImVec2(title.x + by.x, title.y + by.y), body);
    }

    // Opens "File" and moves the mouse onto the entry `label`; false when it
    // is not found there.
    bool PointAtEntry(const char* label, ImVec2& at)
    {
        ImGuiWindow* main = ImGui::FindWindowByName("Main");
        if (!main)
            return false;
        const ImRect bar = main->MenuBarRect();
        ui.Click(ImVec2(bar.Min.x + 16, bar.GetCenter().y), body);
        Frames(2);
        ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
        if (!menu || !menu->Active)
            return false;
        // A menu item is a selectable inside the item's own id scope.
        const ImGuiID id = menu->GetID(label);
        for (float y = menu->Pos.y + 1; y < menu->Pos.y + menu->Size.y; y += 3)
        {
            at = ImVec2(menu->Pos.x + menu->Size.x / 2, y);
            ui.MouseMove(at);
            Frame();
            if (GImGui->HoveredId == id)
                return true;
        }
        return false;
    }

    // Clicks "Recover Last Session..."; returns whether the entry was enabled.
    bool ClickRecover()
    {
        ImVec2 at(0, 0);
        EXPECT_TRUE(PointAtEntry("Recover Last Session...", at)) << "no such entry in the File menu";
        const bool enabled = !GImGui->HoveredIdDisabled;
        ui.Click(at, body);
        Frames(2);
        if (GImGui->OpenPopupStack.Size > 0) // a disabled entry leaves the menu open
            ui.Tap(ImGuiKey_Escape, body);
        EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
        return enabled;
    }
};

TEST_F(RecoveryTest, AChangedGraphIsCopiedOnceUntilItChangesAgain)
{
    Start(kEveryFrame);
    const std::string start = Graph();
    Settle(10);
    EXPECT_FALSE(fs::exists(state)) << "the graph the program starts with counts as copied";
    EXPECT_EQ(writes, 0);

    MoveFirstNode(); // copies of the frames in between may be written too
    Settle();
    ASSERT_NE(Graph(), start) << "the drag moved nothing";
    EXPECT_EQ(FileBytes(CopyFile()), Graph());
    EXPECT_EQ(FileBytes(PathFile()), "");
#ifndef _WIN32
    EXPECT_EQ(fs::status(state).permissions(), fs::perms::owner_all);
#endif

    const int written = writes;
    EXPECT_GE(written, 2);
    Settle(10);
    EXPECT_EQ(writes, written) << "nothing changed: nothing written";

    // A document opened from a relative path: its whole path goes beside the copy.
    WriteFileBytes(folder / "walk.bt", kLinkedGraph);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    pendingOpenPath = "walk.bt";
    Settle();
    fs::current_path(before);
    EXPECT_EQ(FileBytes(CopyFile()), kLinkedGraph);
    EXPECT_EQ(FileBytes(PathFile()), (folder / "walk.bt").u8string());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecoveryTest, CopiesWaitForTheIntervalButTheEndWritesAChangedGraph)
{
    Start(kHourly);
    const fs::path document = OpenDocument(kLinkedGraph);
    MoveFirstNode();
    Settle(10);
    EXPECT_FALSE(fs::exists(CopyFile())) << "copied before the interval passed";

    const std::string graph = Graph();
    AppShutdown();
    EXPECT_EQ(FileBytes(CopyFile()), graph);
    EXPECT_EQ(FileBytes(PathFile()), document.u8string());
}

TEST_F(RecoveryTest, ASessionThatChangesNothingLeavesThePreviousCopy)
{
    LeaveCopy(kLinkedGraph, "/rigs/walk.bt");
    Start(kHourly);
    const std::string start = Graph();
    MoveFirstNode(ImVec2(120, 60));
    ASSERT_NE(Graph(), start) << "the drag moved nothing";
    MoveFirstNode(ImVec2(-120, -60)); // and back: the graph the program started with
    ASSERT_EQ(Graph(), start);
    AppShutdown();
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(FileBytes(CopyFile()), kLinkedGraph);
    EXPECT_EQ(FileBytes(PathFile()), "/rigs/walk.bt");
}

// "02:02:10 PM" for a time two hours back, as the status line tells times,
// and the seconds either side of it, in case the clock turned one between
// the test and the program.
std::vector<std::string> TwoHoursAgo()
{
    std::vector<std::string> texts;
    const auto then = std::chrono::system_clock::now() - std::chrono::hours(2);
    for (int second : {-1, 0, 1})
        texts.push_back(LocalTimeText(std::chrono::system_clock::to_time_t(then + std::chrono::seconds(second)),
                                      "%I:%M:%S %p"));
    return texts;
}

TEST_F(RecoveryTest, TheStatusLineTellsOfAnEarlierCopyUntilTheFirstChange)
{
    Start(kHourly);
    EXPECT_EQ(statusText, "") << "no copy, no word of one";
    EndShell();

    LeaveCopy(kLinkedGraph, "/rigs/walk.bt");
    fs::last_write_time(CopyFile(), fs::file_time_type::clock::now() - std::chrono::hours(2));
    const std::vector<std::string> times = TwoHoursAgo();
    Start(kHourly);
    const std::string tail = " available: File > Recover Last Session...";
    EXPECT_TRUE(statusText == "Recovery copy from " + times[0] + tail || statusText == "Recovery copy from " + times[1] + tail ||
                statusText == "Recovery copy from " + times[2] + tail)
        << statusText;
    const std::string notice = statusText;
    Frames(3);
    EXPECT_EQ(statusText, notice) << "gone without a change";
    MoveFirstNode();
    Frames(2);
    EXPECT_EQ(statusText, "");
    EndShell();

    // A load says what it did, and a change after it leaves that alone.
    LeaveCopy(kLinkedGraph, "/rigs/walk.bt");
    Start(kHourly);
    ASSERT_EQ(statusText.rfind("Recovery copy", 0), 0u) << statusText;
    OpenDocument(kOneBasePose);
    const std::string loaded = statusText;
    MoveFirstNode();
    Frames(2);
    EXPECT_EQ(statusText, loaded);
}

TEST_F(RecoveryTest, RecoverLastSessionOpensTheCopyAsAnUntitledGraph)
{
    struct Case
    {
        const char* name;
        const char* document; // beside the copy; null: no file there
        std::string status;
    };
    const Case cases[] = {
        {"titled", "/rigs/walk \xC3\xBC.bt", "Recovered /rigs/walk \xC3\xBC.bt at "},
        {"untitled", "", "Recovered {copy} at "},
        {"no path file", nullptr, "Recovered {copy} at "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LeaveCopy(kLinkedGraph, c.document ? c.document : "");
        if (!c.document)
            fs::remove(PathFile());
        Start(kHourly);
        currentPath = folder / "other.bt";
        statusText = "Saved earlier";

        EXPECT_TRUE(ClickRecover());
        EXPECT_EQ(Graph(), kLinkedGraph);
        EXPECT_EQ(currentPath, fs::path());
        std::string status = c.status;
        if (const size_t copy = status.find("{copy}"); copy != std::string::npos)
            status.replace(copy, 6, EarlierCopyFile().generic_string());
        EXPECT_EQ(statusText, status + TimeOfDayText());
        EXPECT_TRUE(errors.empty());
        EndShell();
    }
}

// The copy a crashed run left must survive the next run's own copies until
// it is recovered, and the run after that recovers what this one did.
TEST_F(RecoveryTest, AnEarlierRunsCopyOutlivesTheCopiesOfTheRunAfterIt)
{
    LeaveCopy(kLinkedGraph, "/rigs/walk.bt");
    WriteFileBytes(EarlierCopyFile(), kOneBasePose); // from two runs back
    Start(kEveryFrame);
    MoveFirstNode();
    Settle();
    EXPECT_EQ(FileBytes(CopyFile()), Graph());
    EXPECT_EQ(FileBytes(EarlierCopyFile()), kLinkedGraph);

    EXPECT_TRUE(ClickRecover());
    EXPECT_EQ(Graph(), kLinkedGraph);
    EXPECT_EQ(statusText, "Recovered /rigs/walk.bt at " + TimeOfDayText());
    MoveFirstNode();
    const std::string last = Graph();
    EndShell();

    Start(kHourly);
    EXPECT_TRUE(ClickRecover());
    EXPECT_EQ(Graph(), last);
    EXPECT_EQ(statusText, "Recovered " + EarlierCopyFile().generic_string() + " at " + TimeOfDayText());
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecoveryTest, RecoverLastSessionKeepsTheDocumentWhenTheCopyIsNoGraphOrMissing)
{
    Start(kHourly);
    const fs::path document = OpenDocument(kOneBasePose);
    const std::string status = statusText;

    EXPECT_FALSE(ClickRecover()) << "enabled without a copy";
    LeaveCopy(R"({"nodes":[)", "/rigs/walk.bt");
    EXPECT_TRUE(ClickRecover());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Failed to parse blend graph file. Error: ", 0), 0u) << errors[0];
    EXPECT_EQ(Graph(), kOneBasePose);
    EXPECT_EQ(currentPath, document);
    EXPECT_EQ(statusText, status);
}

// A state folder that cannot be made, or a disk that refuses every write: the
// user sees, and the document gets, exactly what they would without copies.
TEST_F(RecoveryTest, AnUnwritableStateFolderChangesNothingForTheUser)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"a file where a folder should be", [this] { WriteFileBytes(folder / "state", ""); }},
        {"every write fails", [this] { failWrites = true; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "state");
        writes = 0;
        failWrites = false;
        c.spoil();
        Start(kEveryFrame);
        const fs::path document = OpenDocument(kLinkedGraph);
        const std::string loaded = statusText;
        MoveFirstNode();
        Settle();
        const std::string graph = Graph();
        EXPECT_FALSE(ClickRecover()) << "enabled without a copy";
        AppShutdown();

        EXPECT_TRUE(errors.empty());
        EXPECT_EQ(statusText, loaded);
        EXPECT_EQ(currentPath, document);
        EXPECT_EQ(FileBytes(document), kLinkedGraph);
        EXPECT_NE(graph, kLinkedGraph);
        EXPECT_FALSE(fs::exists(CopyFile()));
        EXPECT_EQ(writes > 0, failWrites.load()) << "only a folder that is there is written to";
    }
}

} // namespace
