// When the frame loop draws and how long it waits: the decision alone, then
// through AppFrame with real input, frame by frame as the loop runs them.
#include <chrono>
#include <ostream>
#include <sstream>
#include <vector>

#include "edit_fixture.h"
#include "edits.h"
#include "file_bytes.h"
#include "frame_pacing.h"
#include "temp_folder.h"
#include "tree_versions_base.h"
#include "vcs_commands.h"

namespace {

using std::chrono::milliseconds;

using Clock = FramePacing::Clock;

FrameDemand Busy()
{
    FrameDemand demand;
    demand.busy = true;
    return demand;
}

FrameDemand Caret(int toggle, int timed = -1)
{
    FrameDemand demand;
    demand.caretBlinks = true;
    demand.untilCaretToggle = milliseconds(toggle);
    if (timed >= 0)
        demand.untilTimedWork = milliseconds(timed);
    return demand;
}

FrameDemand Timed(int timed)
{
    FrameDemand demand;
    demand.untilTimedWork = milliseconds(timed);
    return demand;
}

// One pass of the loop: whether it drew, and how long it then waits.
struct Pass
{
    bool drew;
    int wait;
    bool operator==(const Pass& other) const { return drew == other.drew && wait == other.wait; }
};

std::ostream& operator<<(std::ostream& out, const Pass& pass)
{
    return out << (pass.drew ? "draw, " : "skip, ") << "wait " << pass.wait;
}

struct PacingCase
{
    const char* name;
    int events;         // before the first of three passes
    FrameDemand demand; // of every frame drawn
    std::vector<Pass> passes;
};

constexpr int kForever = kWaitForever;

TEST(FramePacingTest, DrawsForEventsAndWhatNeedsTimeAndOtherwiseWaits)
{
    const PacingCase cases[] = {
        {"nothing happens", 0, FrameDemand(), {{false, kForever}, {false, kForever}, {false, kForever}}},
        {"an event: its frame and the one after", 1, FrameDemand(), {{true, 0}, {true, kForever}, {false, kForever}}},
        {"many events: the same", 40, FrameDemand(), {{true, 0}, {true, kForever}, {false, kForever}}},
        {"busy: every pass draws", 1, Busy(), {{true, 0}, {true, 0}, {true, 0}}},
        {"a blinking caret", 1, Caret(300), {{true, 0}, {true, 300}, {true, 300}}},
        {"timed work", 1, Timed(5000), {{true, 0}, {true, 5000}, {true, 5000}}},
        {"the caret before the timed work", 1, Caret(300, 5000), {{true, 0}, {true, 300}, {true, 300}}},
        {"timed work before the caret", 1, Caret(300, 20), {{true, 0}, {true, 20}, {true, 20}}},
        {"timed work due now", 1, Timed(0), {{true, 0}, {true, 0}, {true, 0}}},
        {"timed work a week off", 1, Timed(7 * 24 * 3600 * 1000), {{true, 0}, {true, kForever}, {false, kForever}}},
    };
    for (const PacingCase& c : cases)
    {
        FramePacing pacing;
        pacing.framesOwed = 0; // past the first frames
        Clock::time_point now{};
        std::vector<Pass> passes;
        for (int pass = 0; pass < 3; ++pass)
        {
            const bool drew = pacing.DrawNow(pass == 0 ? c.events : 0, now);
            if (drew)
                pacing.FrameDone(c.demand, now);
            const int wait = pacing.WaitMilliseconds(now);
            passes.push_back({drew, wait});
            now += wait == kForever ? std::chrono::hours(1) : milliseconds(wait); // the wait runs out
        }
        EXPECT_EQ(passes, c.passes) << c.name;
    }
}

TEST(FramePacingTest, AWakeWithoutAnEventDrawsNothingAndWaitsOutTheRest)
{
    // The system may end a wait for messages that need no frame (a timer of its own).
    FramePacing pacing;
    const Clock::time_point start{};
    EXPECT_TRUE(pacing.DrawNow(0, start)) << "the first frames are drawn at once";
    pacing.FrameDone(Caret(300), start);
    EXPECT_TRUE(pacing.DrawNow(0, start));
    pacing.FrameDone(Caret(300), start);
    EXPECT_EQ(pacing.WaitMilliseconds(start), 300);
    EXPECT_FALSE(pacing.DrawNow(0, start + milliseconds(100)));
    EXPECT_EQ(pacing.WaitMilliseconds(start + milliseconds(100)), 200);
    EXPECT_TRUE(pacing.DrawNow(0, start + milliseconds(300)));
}

// The main window driven as the loop drives it: after events, frames run
// until the pacing lets the loop wait.
class LoopTest : public EditTest
{
public:
    // Frames as the loop runs them after `events` events, at most 60; the
    // wait the pacing then asks for.
    int RunLikeTheLoop(int events)
    {
        const Clock::time_point now = Clock::now();
        frames = 0;
        while (pacing.DrawNow(events, now) && frames < 60)
        {
            events = 0;
            Frame();
            ++frames;
            pacing.FrameDone(CurrentFrameDemand(), now);
        }
        return pacing.WaitMilliseconds(now);
    }

    FramePacing pacing;
    int frames = 0;
};

TEST_F(LoopTest, WaitsForeverWhenNothingHappens)
{
    EXPECT_EQ(RunLikeTheLoop(0), kWaitForever);
    EXPECT_LE(frames, 3);
}

TEST_F(LoopTest, AClickThatOpensAMenuShowsItBeforeTheLoopWaits)
{
    RunLikeTheLoop(0);
    const std::optional<DrawnGlyph> title = Drawn("File");
    ASSERT_TRUE(title);
    // Moved, pressed and released between two frames: all taken at once.
    ui.MouseMove(Inside(title->position));
    ui.MouseDown();
    ui.MouseUp();
    EXPECT_EQ(RunLikeTheLoop(3), kWaitForever);
    EXPECT_NE(Find(DrawnText(), "Open..."), std::string::npos) << "the menu is not drawn: " << DrawnText();
}

TEST_F(LoopTest, ALinkDroppedOnEmptyCanvasShowsTheCreatePopupBeforeTheLoopWaits)
{
    RunLikeTheLoop(0);
    const ImVec2 from = PinPoint(editor->nodes[0].outputs[0].id), to = ToScreen(ImVec2(500, 700));
    ui.MouseMove(from);
    RunLikeTheLoop(1);
    ui.MouseDown();
    RunLikeTheLoop(1);
    for (int i = 1; i <= 4; ++i)
    {
        ui.MouseMove(ImVec2(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        RunLikeTheLoop(1);
    }
    ui.MouseUp();
    // The popup's search field has the keyboard: the loop waits for its caret's next blink.
    const int wait = RunLikeTheLoop(1);
    EXPECT_TRUE(wait == kWaitForever || wait > 100) << wait;
    ASSERT_TRUE(PopupOpen());
    EXPECT_NE(Find(DrawnText(), "Pose Modifiers"), std::string::npos) << "the popup is not drawn: " << DrawnText();
}

// A button whose choice changes no node: the frame after the release shows it.
TEST_F(LoopTest, AQuickClickOnAButtonShowsWhatItDidBeforeTheLoopWaits)
{
    // One value set two ways: the merged file opens with one conflict listed.
    TempFolder folder("pelmora-loop");
    const std::string base = kLookalikes, value = R"(700.0],"type":"fixed_val","values":{"val":0.5)";
    auto withValue = [&](const char* set) {
        std::string text = base;
        return text.replace(text.find(value), value.size(), std::string(value, 0, value.size() - 3) + set);
    };
    WriteFileBytes(folder / "base.bt", base);
    WriteFileBytes(folder / "ours.bt", withValue("2.0"));
    WriteFileBytes(folder / "theirs.bt", withValue("3.0"));
    std::ostringstream out, err;
    ASSERT_EQ(MergeFiles((folder / "base.bt").string(), (folder / "ours.bt").string(),
                         (folder / "theirs.bt").string(), "", out, err), 1) << out.str() << err.str();
    pendingOpenPath = folder / "ours.bt";
    RunLikeTheLoop(1);
    const std::optional<DrawnGlyph> button = Drawn("UseOurs");
    ASSERT_TRUE(button) << DrawnText();
    ui.MouseMove(Inside(button->position));
    RunLikeTheLoop(1);
    ui.MouseDown();
    ui.MouseUp();
    EXPECT_EQ(RunLikeTheLoop(2), kWaitForever);
    EXPECT_EQ(Find(DrawnText(), "merge conflict"), std::string::npos) << "the list is still drawn: " << DrawnText();
}

TEST_F(LoopTest, AHeldButtonDrawsOnUntilReleased)
{
    RunLikeTheLoop(0);
    ui.MouseMove(ToScreen(ImVec2(400, 700))); // empty canvas
    ui.MouseDown();
    EXPECT_EQ(RunLikeTheLoop(2), 0);
    EXPECT_EQ(frames, 60) << "the loop stopped drawing while the button was held";
    ui.MouseUp();
    EXPECT_EQ(RunLikeTheLoop(1), kWaitForever);
}

// Keys typed while a frame took long (duplicating a huge graph, say) reach
// Dear ImGui together, and it takes them a key change per frame: the loop
// draws until the last of them is handled, with no further event to wake it.
TEST_F(LoopTest, KeysTypedDuringALongFrameAreAllHandledBeforeTheLoopWaits)
{
    currentPath = folder / "walk.bt";
    SelectAll(*editor);
    RunLikeTheLoop(1);
    ui.KeyDown(ImGuiKey_LeftCtrl);
    for (ImGuiKey key : {ImGuiKey_D, ImGuiKey_D, ImGuiKey_S})
    {
        ui.KeyDown(key);
        ui.KeyUp(key);
    }
    ui.KeyUp(ImGuiKey_LeftCtrl);
    EXPECT_EQ(RunLikeTheLoop(1), kWaitForever);
    EXPECT_EQ(editor->nodes.size(), 6u) << "not both duplications were made (each copies what the one before made)";
    EXPECT_EQ(FileBytes(currentPath), Bytes()) << "Ctrl+S waits for another event";
}

TEST_F(LoopTest, AFieldWithTheKeyboardWakesTheLoopForItsCaret)
{
    const uint64_t file = editor->nodes[0].inputs[0].id; // a text field
    Activate(file);
    const int wait = RunLikeTheLoop(1);
    EXPECT_GT(wait, 0);
    EXPECT_LE(wait, 801); // the caret shows 0.8 s, then hides 0.4 s
    // Clicking empty canvas leaves the field: nothing blinks any more.
    ui.Click(ToScreen(ImVec2(400, 700)), body);
    EXPECT_EQ(RunLikeTheLoop(2), kWaitForever);
}

} // namespace
