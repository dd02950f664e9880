// Recovery copies, driven through AppFrame with a fake desktop whose state
// folder is a temporary one: when this editor's copy is written, kept and
// removed, what it holds, which other editors' copies are offered (those of
// editors that are gone, never a running one's), "Recover Last Session..."
// in the File menu, and a state folder that cannot be written.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "live_lock.h"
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
public: // the helpers are shared with case tables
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
        WaitForRecoveryCopies(CurrentShell().copies);
    }

    std::string Graph() { return BlendGraphText(*editor); }

    // The copies in the state folder, their stems.
    std::vector<std::string> Stems() const
    {
        std::vector<std::string> stems;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(state, error))
            if (entry.path().extension() == ".bt")
                stems.push_back(entry.path().stem().u8string());
        std::sort(stems.begin(), stems.end());
        return stems;
    }
    // This editor's copy: the one no test left.
    fs::path OwnCopy() const
    {
        for (const std::string& stem : Stems())
            if (stem.rfind("recovery-left", 0) != 0)
                return state / (stem + ".bt");
        return fs::path();
    }
    fs::path OwnPathFile() const
    {
        const fs::path copy = OwnCopy();
        return copy.empty() ? fs::path() : state / (copy.stem().u8string() + "-path.txt");
    }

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

    // The copy of an editor that is gone, as it left it, written `age` ago.
    fs::path LeaveCopy(const std::string& stem, const std::string& graph, const std::string& document,
                       std::chrono::minutes age = std::chrono::minutes(0))
    {
        fs::create_directories(state);
        const fs::path copy = state / ("recovery-left-" + stem + ".bt");
        WriteFileBytes(copy, graph);
        WriteFileBytes(state / ("recovery-left-" + stem + "-path.txt"), document);
        fs::last_write_time(copy, fs::file_time_type::clock::now() - age);
        return copy;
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
    EXPECT_FALSE(fs::exists(state)) << "the graph the program starts with counts as saved";
    EXPECT_EQ(writes, 0);

    MoveFirstNode(); // copies of the frames in between may be written too
    Settle();
    ASSERT_NE(Graph(), start) << "the drag moved nothing";
    ASSERT_FALSE(OwnCopy().empty());
    EXPECT_EQ(FileBytes(OwnCopy()), Graph());
    EXPECT_EQ(FileBytes(OwnPathFile()), "");
    const fs::path lock = state / (OwnCopy().stem().u8string() + ".lock");
    EXPECT_TRUE(LiveLock::IsHeld(lock)) << "a running editor's copy must say it runs";
#ifndef _WIN32
    EXPECT_EQ(fs::status(state).permissions(), fs::perms::owner_all);
#endif

    const int written = writes;
    EXPECT_GE(written, 2);
    Settle(10);
    EXPECT_EQ(writes, written) << "nothing changed: nothing written";

    // A document opened from a relative path is what its file holds: no
    // copy. Changed, its whole path goes beside the copy.
    WriteFileBytes(folder / "walk.bt", kLinkedGraph);
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    pendingOpenPath = "walk.bt";
    Settle();
    EXPECT_EQ(Stems(), std::vector<std::string>()) << "the graph is as the file holds it";
    MoveFirstNode();
    Settle();
    fs::current_path(before);
    ASSERT_FALSE(OwnCopy().empty());
    EXPECT_EQ(FileBytes(OwnCopy()), Graph());
    EXPECT_EQ(FileBytes(OwnPathFile()), (folder / "walk.bt").u8string());

    // The copy outlives the editor, the lock does not.
    const fs::path copy = OwnCopy();
    EndShell();
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_FALSE(LiveLock::IsHeld(lock));
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecoveryTest, CopiesWaitForTheIntervalButTheEndWritesAChangedGraph)
{
    Start(kHourly);
    const fs::path document = OpenDocument(kLinkedGraph);
    Settle();
    EXPECT_EQ(UntilRecoveryCopy(CurrentShell().copies, editor.get()), milliseconds::max()) << "nothing changed, yet the loop is to wake for a copy";
    MoveFirstNode();
    Settle(10);
    EXPECT_TRUE(OwnCopy().empty()) << "copied before the interval passed";
    EXPECT_LE(UntilRecoveryCopy(CurrentShell().copies, editor.get()), kHourly);

    const std::string graph = Graph();
    AppShutdown();
    ASSERT_FALSE(OwnCopy().empty());
    EXPECT_EQ(FileBytes(OwnCopy()), graph);
    EXPECT_EQ(FileBytes(OwnPathFile()), document.u8string());
}

// Only work no file holds is copied: a session that opens a file and ends,
// or moves a node and back, or whose last change was saved (Save As too),
// leaves no copy and another editor's copy as it was.
TEST_F(RecoveryTest, WorkAFileHoldsLeavesNoCopy)
{
    struct Case
    {
        const char* name;
        std::function<void(RecoveryTest&)> session;
    };
    const Case cases[] = {
        {"open and end", [](RecoveryTest& t) { t.OpenDocument(kLinkedGraph); }},
        {"a node moved and back",
         [](RecoveryTest& t) {
             const std::string start = t.Graph();
             t.MoveFirstNode(ImVec2(120, 60));
             ASSERT_NE(t.Graph(), start) << "the drag moved nothing";
             t.Settle();
             EXPECT_FALSE(t.OwnCopy().empty()) << "a changed graph was not copied";
             t.MoveFirstNode(ImVec2(-120, -60));
             ASSERT_EQ(t.Graph(), start);
         }},
        {"changed, then saved as",
         [](RecoveryTest& t) {
             t.OpenDocument(kLinkedGraph);
             t.MoveFirstNode();
             t.Settle();
             EXPECT_FALSE(t.OwnCopy().empty()) << "a changed graph was not copied";
             currentPath = t.folder / "saved.bt";
             SaveBlendGraph(currentPath);
             EXPECT_EQ(FileBytes(t.folder / "saved.bt"), t.Graph());
             t.Settle();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(state);
        const fs::path left = LeaveCopy("1", kOneBasePose, "/rigs/walk.bt");
        Start(kEveryFrame);
        c.session(*this);
        EndShell();
        EXPECT_EQ(Stems(), std::vector<std::string>{"recovery-left-1"});
        EXPECT_EQ(FileBytes(left), kOneBasePose);
        EXPECT_TRUE(errors.empty());
    }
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

TEST_F(RecoveryTest, TheStatusLineTellsOfGoneEditorsCopiesUntilTheFirstChange)
{
    Start(kHourly);
    EXPECT_EQ(statusText, "") << "no copy, no word of one";
    EndShell();

    // A running editor's copy is not for the taking.
    {
        LeaveCopy("live", kOneBasePose, "/rigs/run.bt");
        LiveLock running;
        ASSERT_TRUE(running.Acquire(state / "recovery-left-live.lock"));
        Start(kHourly);
        EXPECT_EQ(statusText, "") << "a running editor's copy was announced";
        EndShell();
    }
    fs::remove_all(state);

    LeaveCopy("1", kLinkedGraph, "/rigs/walk.bt", std::chrono::hours(2));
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

    // Several: how many, and the newest's time. A load says what it did, and
    // a change after it leaves that alone.
    fs::remove_all(state);
    LeaveCopy("1", kLinkedGraph, "/rigs/walk.bt", std::chrono::hours(3));
    LeaveCopy("2", kLinkedGraph, "/rigs/walk.bt", std::chrono::hours(2));
    LeaveCopy("3", kLinkedGraph, "/rigs/walk.bt", std::chrono::hours(4));
    Start(kHourly);
    EXPECT_TRUE(statusText == "3 recovery copies, the newest from " + times[0] + "," + tail ||
                statusText == "3 recovery copies, the newest from " + times[1] + "," + tail)
        << statusText;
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
        fs::remove_all(state);
        const fs::path left = LeaveCopy("1", kLinkedGraph, c.document ? c.document : "");
        if (!c.document)
            fs::remove(state / "recovery-left-1-path.txt");
        Start(kHourly);
        currentPath = folder / "other.bt";
        statusText = "Saved earlier";

        EXPECT_TRUE(ClickRecover());
        EXPECT_EQ(Graph(), kLinkedGraph);
        EXPECT_EQ(currentPath, fs::path());
        std::string status = c.status;
        if (const size_t copy = status.find("{copy}"); copy != std::string::npos)
            status.replace(copy, 6, left.generic_string());
        EXPECT_EQ(statusText, status + TimeOfDayText());
        EXPECT_TRUE(errors.empty());
        EndShell();
    }
}

// Each editor keeps its own copy; a gone editor's copy survives the copies
// of those after it until one recovers it, and then it is that editor's own
// (no longer offered, removed once saved). The newest is recovered first.
TEST_F(RecoveryTest, GoneEditorsCopiesAreRecoveredNewestFirstAndTakenOver)
{
    LeaveCopy("older", kOneBasePose, "/rigs/older.bt", std::chrono::hours(2));
    LeaveCopy("newer", kLinkedGraph, "/rigs/newer.bt", std::chrono::hours(1));
    LeaveCopy("live", kOneBasePose, "/rigs/live.bt");
    LiveLock running;
    ASSERT_TRUE(running.Acquire(state / "recovery-left-live.lock"));

    Start(kEveryFrame);
    MoveFirstNode();
    Settle();
    ASSERT_FALSE(OwnCopy().empty());
    EXPECT_EQ(FileBytes(OwnCopy()), Graph());
    EXPECT_EQ(Stems().size(), 4u) << "the others' copies were touched";

    EXPECT_TRUE(ClickRecover());
    EXPECT_EQ(Graph(), kLinkedGraph);
    EXPECT_EQ(statusText, "Recovered /rigs/newer.bt at " + TimeOfDayText());
    Settle();
    const std::string own = OwnCopy().stem().u8string();
    std::vector<std::string> expected = {"recovery-left-live", "recovery-left-older", own};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stems(), expected);
    EXPECT_EQ(FileBytes(OwnCopy()), kLinkedGraph) << "the recovered work is this editor's copy now";
    EXPECT_EQ(FileBytes(OwnPathFile()), "/rigs/newer.bt");

    EXPECT_TRUE(ClickRecover());
    EXPECT_EQ(Graph(), kOneBasePose);
    EXPECT_EQ(statusText, "Recovered /rigs/older.bt at " + TimeOfDayText());
    EXPECT_FALSE(ClickRecover()) << "only the running editor's copy is left";
    MoveFirstNode();
    Settle();
    expected = {"recovery-left-live", own};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stems(), expected);
    EXPECT_EQ(FileBytes(OwnCopy()), Graph());

    currentPath = folder / "recovered.bt";
    SaveBlendGraph(currentPath);
    Settle();
    EXPECT_EQ(Stems(), std::vector<std::string>{"recovery-left-live"}) << "saved work needs no copy";
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecoveryTest, RecoverLastSessionKeepsTheDocumentWhenTheCopyIsNoGraphOrMissing)
{
    Start(kHourly);
    const fs::path document = OpenDocument(kOneBasePose);
    const std::string status = statusText;

    EXPECT_FALSE(ClickRecover()) << "enabled without a copy";
    EndShell();
    LeaveCopy("1", R"({"nodes":[)", "/rigs/walk.bt");
    Start(kHourly);
    OpenDocument(kOneBasePose);
    EXPECT_TRUE(ClickRecover());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Failed to parse blend graph file. Error: ", 0), 0u) << errors[0];
    EXPECT_EQ(Graph(), kOneBasePose);
    EXPECT_EQ(currentPath, document);
    EXPECT_EQ(statusText, status);
    EXPECT_FALSE(ClickRecover()) << "a copy that cannot be read is offered again in the same run";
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
        EXPECT_TRUE(OwnCopy().empty() || FileBytes(OwnCopy()).empty());
        EXPECT_EQ(writes > 0, failWrites.load()) << "only a folder that is there is written to";
    }
}

// A copy that failed is written once it can be, with no further change to
// the graph: the work it holds is not left unprotected until the next edit.
TEST_F(RecoveryTest, ACopyThatCouldNotBeWrittenIsWrittenOnceItCan)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil, mend;
    };
    const Case cases[] = {
        {"a file where a folder should be", [this] { WriteFileBytes(folder / "state", ""); },
         [this] { fs::remove(folder / "state"); }},
        {"every write fails", [this] { failWrites = true; }, [this] { failWrites = false; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "state");
        failWrites = false;
        c.spoil();
        Start(kEveryFrame);
        MoveFirstNode();
        Settle();
        ASSERT_TRUE(OwnCopy().empty() || FileBytes(OwnCopy()).empty());
        c.mend();
        Settle();
        Settle();
        ASSERT_FALSE(OwnCopy().empty());
        EXPECT_EQ(FileBytes(OwnCopy()), Graph());
        EndShell();
    }
}

} // namespace
