// Undo, redo and the Edit menu through AppFrame, with real keys and mouse:
// every kind of step taken, taken back and brought back, compared by the
// bytes a save would write.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipboard.h"
#include "edit_fixture.h"
#include "fragment.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Every kind of step: done, undone, redone

struct StepCase
{
    const char* name; // as Undo names it
    // Runs before the history is reset, so its edits are part of the starting graph and not of the
    // step under test.
    void (*setup)(EditTest&);
    // Has to leave exactly one step behind, however many frames and input events it takes.
    void (*act)(EditTest&);
};

// GoogleTest finds this by argument type and prints the step's name in a failure, not the raw
// bytes of the struct.
void PrintTo(const StepCase& step, std::ostream* out) { *out << step.name; }

// For the rows that start from the default graph as it stands.
void Nothing(EditTest&) {}

// Each row becomes a test of its own. A name may occur twice, for two ways to reach the same kind
// of step, because the test name also carries the row's index.
const StepCase kSteps[] = {
    {"Create Blend Space 1D", [](EditTest& t) { t.Place("fixed_val", ImVec2(300, 450)); },
     [](EditTest& t) {
         // nodes.back() is the node the setup has just placed, so the popup is opened from that
         // node's output pin.
         t.OpenCreatePopup(editor->nodes.back().outputs[0].id, ImVec2(640, 700));
         t.ChooseBlendSpace1D();
     }},
    {"Create Link", Nothing, [](EditTest& t) { t.DragLink(t.PinPoint(t.AnimOut()), t.PinPoint(t.ActorIn())); }},
    {"Create Link",
     [](EditTest& t) {
         // The actor's input already has a link when the second drag ends on it. Whatever happens
         // to that old link must belong to the same step, or the count of 1 and the comparison
         // after undo fail.
         t.LinkAnimToActor();
         t.Place("base_pose", ImVec2(420, 520));
     },
     [](EditTest& t) { t.DragLink(t.PinPoint(editor->nodes.back().outputs[0].id), t.PinPoint(t.ActorIn())); }},
    {"Delete 1 Node",
     [](EditTest& t) {
         // The node to delete gets a link on either side, one out to the actor and one in from the
         // value node. Undo must bring back both links with the node, though the step's name
         // counts the node alone.
         t.LinkAnimToActor();
         const uint64_t value = t.Place("fixed_val", ImVec2(300, 600));
         editor->CreateLink(editor->FindNode(value)->outputs[0], editor->nodes[0].inputs[2]);
     },
     [](EditTest& t) {
         t.Select(editor->nodes[0].id);
         t.ui.Tap(ImGuiKey_Delete, t.body);
     }},
    {"Delete 1 Link", [](EditTest& t) { t.LinkAnimToActor(); },
     [](EditTest& t) {
         const ImVec2 a = t.PinPoint(t.AnimOut()), b = t.PinPoint(t.ActorIn());
         // The middle between the two pins lies on the link's curve because its tangents are equal
         // and opposite: at t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, and the +120 and -120
         // cancel out.
         t.ui.Click((a + b) * 0.5f, t.body);
         // Menu entries are written as label and shortcut run together without spaces, here
         // "Delete" and "Del".
         t.ClickMenu("Edit", "DeleteDel");
     }},
    {"Move 1 Node", Nothing,
     [](EditTest& t) {
         const ImVec2 from = t.Title(editor->nodes[1].id);
         t.ui.Drag(from, from + ImVec2(120, 80), t.body);
     }},
    {"Move 2 Nodes", Nothing,
     [](EditTest& t) {
         // With both nodes selected, dragging one by its title moves the two together, and that
         // must be one step and not two.
         t.Chord(ImGuiKey_A);
         const ImVec2 from = t.Title(editor->nodes[0].id);
         t.ui.Drag(from, from + ImVec2(60, 90), t.body);
     }},
    {"Edit File", Nothing, [](EditTest& t) { t.TypeInto(editor->nodes[0].inputs[0].id, "walk.anim"); }},
    {"Edit Model Space", [](EditTest& t) { t.Place("set_bone_rot", ImVec2(700, 600)); },
     [](EditTest& t) { t.ui.Click(t.FieldPoint(editor->nodes.back().inputs[2].id, 8), t.body); }},
    {"Edit Sync ID", Nothing,
     [](EditTest& t) {
         // The "+" button closes the 100-unit wide field.
         t.ui.Click(t.FieldPoint(editor->nodes[0].inputs[1].id, 100 - ImGui::GetFrameHeight() * 0.5f), t.body);
     }},
    {"Cut 1 Node", [](EditTest& t) { t.LinkAnimToActor(); },
     [](EditTest& t) {
         t.Select(editor->nodes[1].id);
         t.Chord(ImGuiKey_X);
     }},
    {"Paste 2 Nodes", [](EditTest&) { ImGui::SetClipboardText(kTwoLinked); },
     [](EditTest& t) {
         // The mouse has to be over the canvas, and a frame has to see it there, before Ctrl+V:
         // the place of the paste depends on it.
         t.ui.MouseMove(t.ToScreen(ImVec2(600, 650)));
         t.Frame();
         t.Chord(ImGuiKey_V);
     }},
    {"Duplicate 1 Node", Nothing,
     [](EditTest& t) {
         t.Select(editor->nodes[0].id);
         t.Chord(ImGuiKey_D);
     }},
    {"New", [](EditTest& t) { t.Place("fixed_val", ImVec2(300, 450)); },
     [](EditTest& t) { t.ClickMenu("File", "New"); }},
    {"Open one.bt", [](EditTest& t) { t.answer = t.Write("one.bt", kOneBasePose); },
     [](EditTest& t) {
         // Ctrl+O opens the path that the setup put in answer. The next row opens the same file
         // through pendingOpenPath and must give a step of the same name.
         t.ui.KeyDown(ImGuiKey_LeftCtrl);
         t.Frame();
         t.ui.Tap(ImGuiKey_O, t.body);
         t.ui.KeyUp(ImGuiKey_LeftCtrl);
         t.Frame();
     }},
    {"Open one.bt", [](EditTest& t) { t.answer = t.Write("one.bt", kOneBasePose); },
     [](EditTest& t) {
         pendingOpenPath = t.answer; // dropped on the window, or named on the command line
         t.Frame();
     }},
    {"Open wrong.bt",
     [](EditTest& t) {
         // The failed open ends in the default graph. Without this extra node the bytes before and
         // after would be equal, and the test would stop at its check that the step changed
         // something.
         t.Place("fixed_val", ImVec2(300, 450));
         // Complete JSON, so the open gets past the parsing and fails only later. Text that breaks
         // off, as in broken.bt further down, leaves both graph and history alone.
         t.answer = t.Write("wrong.bt", R"({"nodes":[{"id":1,"pos":[0,0],"type":"walk"}]})");
     },
     [](EditTest& t) {
         pendingOpenPath = t.answer; // fails once the graph is replaced: the default graph
         t.Frame();
     }},
};

// Joins the editing fixture with a row of the table; GoogleTest builds a fresh fixture for each
// row.
class StepTest : public EditTest, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P(StepTest, UndoGivesTheBytesBeforeAndRedoTheBytesAfter)
{
    const StepCase& step = GetParam();
    step.setup(*this);
    // Lets the setup's edits settle first. One that reached the history only in a later frame
    // would be counted together with the step under test.
    Frames(2);
    Steps().Reset(*editor); // the step under test is the only one
    const std::string before = Bytes();

    step.act(*this);
    Frames(2);
    const std::string after = Bytes();
    // An act that missed its target would leave the bytes alike, and the undo comparison below
    // would then pass without proving anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(Steps().StepCount(), 1u);
    EXPECT_EQ(Steps().UndoName(), step.name);

    Chord(ImGuiKey_Z);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Steps().RedoName(), step.name);
    Chord(ImGuiKey_Y);
    EXPECT_EQ(Bytes(), after);
    // Either Control key; Ctrl+Shift+Z redoes as well.
    Chord(ImGuiKey_Z, false, ImGuiKey_RightCtrl);
    // The second round starts from a redone state, so it also shows that redo leaves a step that
    // can be undone again.
    EXPECT_EQ(Bytes(), before);
    Chord(ImGuiKey_Z, true, ImGuiKey_RightCtrl);
    EXPECT_EQ(Bytes(), after);
    // Further frames must not change the restored graph, for example by a late layout or a field
    // writing its value back.
    Frames(2);
    EXPECT_EQ(Bytes(), after);
    // Only the row whose file is wrong may report an error. The name is made a std::string because
    // == on two const char* would compare addresses.
    EXPECT_TRUE(errors.empty() || std::string(step.name) == "Open wrong.bt");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, StepTest, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores. The index keeps equal step names apart: rows 1 and 2
                             // become "1_Create_Link" and "2_Create_Link".
                             std::string name = std::to_string(info.index) + "_" + info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// ---------------------------------------------------------------------------
// The menu

// A big tree on the clipboard takes a while to come: the menu reads it as it
// opens, and only when the clipboard changed hands since.
TEST_F(EditTest, TheMenuReadsTheClipboardOnlyWhenItChangedHands)
{
    // Stands in for the clipboard's user data: it keeps the real read function and its owner, and
    // counts the calls on their way through.
    struct Counted
    {
        const char* (*read)(void*);
        void* owner;
        int reads;
    };
    ImGuiIO& io = ImGui::GetIO();
    Counted counted{io.GetClipboardTextFn, io.ClipboardUserData, 0};
    // ImGui takes a plain function pointer here, so the lambda can't capture anything; the counter
    // reaches it through the user data.
    io.GetClipboardTextFn = [](void* data) {
        Counted& clipboard = *static_cast<Counted*>(data);
        ++clipboard.reads;
        return clipboard.read(clipboard.owner);
    };
    // The number the menu sees as the clipboard's change count. It stays at 1 until the test
    // raises it.
    uint64_t changes = 1;
    Platform platform = CurrentPlatform();
    platform.clipboardChanges = [&changes] { return changes; };
    SetPlatform(platform);
    ImGui::SetClipboardText(kTwoLinked);
    // Put in only after the text is set, because ImGui hands the same user data to the set
    // function, which needs the real owner and not the counter.
    io.ClipboardUserData = &counted;

    for (int opening = 0; opening < 3; ++opening)
    {
        OpenMenu("Edit");
        EXPECT_FALSE(Disabled("PasteCtrl+V"));
        ui.Tap(ImGuiKey_Escape, body);
    }
    // Three openings with the change count still at 1 share one read, yet Paste was enabled each
    // time, so the answer was kept between openings.
    EXPECT_EQ(counted.reads, 1);

    // The real owner goes back in while the text is set, then the counter returns.
    io.ClipboardUserData = counted.owner;
    ImGui::SetClipboardText("a shopping list"); // another program's
    io.ClipboardUserData = &counted;
    // Tells the menu that the clipboard changed hands. Setting the text alone doesn't move this
    // count, and the menu would go on offering Paste for the old tree.
    ++changes;
    OpenMenu("Edit");
    EXPECT_TRUE(Disabled("PasteCtrl+V"));
    ui.Tap(ImGuiKey_Escape, body);
    EXPECT_EQ(counted.reads, 2);
    // counted is a local, so ImGui's pointers to it and to the counting function are put back
    // before it goes out of scope.
    io.GetClipboardTextFn = counted.read;
    io.ClipboardUserData = counted.owner;
}


TEST_F(EditTest, TheMenuNamesTheStepsAndGreysOutWhatHasNothingToActOn)
{
    OpenMenu("Edit");
    // At the start there is no step, no selection and no tree on the clipboard, which leaves
    // Select All as the one entry of these with something to act on.
    for (const char* entry : {"UndoCtrl+Z", "RedoCtrl+Y", "CutCtrl+X", "CopyCtrl+C", "PasteCtrl+V", "DuplicateCtrl+D",
                              "DeleteDel"})
        EXPECT_TRUE(Disabled(entry)) << entry;
    EXPECT_FALSE(Disabled("SelectAllCtrl+A"));
    ui.Tap(ImGuiKey_Escape, body);

    // Nothing to undo: the keys do nothing either.
    const std::string start = Bytes();
    Chord(ImGuiKey_Z);
    Chord(ImGuiKey_Y);
    EXPECT_EQ(Bytes(), start);

    const uint64_t actor = editor->nodes[1].id;
    Select(actor);
    ui.Drag(Title(actor), Title(actor) + ImVec2(100, 40), body);
    // Select, drag and copy together give the entries below what they need. Copying is no step:
    // Undo still names the move, and Redo stays grey.
    Chord(ImGuiKey_C);
    OpenMenu("Edit");
    EXPECT_FALSE(Disabled("UndoMove1NodeCtrl+Z"));
    EXPECT_TRUE(Disabled("RedoCtrl+Y"));
    for (const char* entry : {"CutCtrl+X", "CopyCtrl+C", "PasteCtrl+V", "DuplicateCtrl+D", "DeleteDel"})
        EXPECT_FALSE(Disabled(entry)) << entry;
    ui.Tap(ImGuiKey_Escape, body);

    ClickMenu("Edit", "UndoMove1Node");
    EXPECT_EQ(Bytes(), start);
    OpenMenu("Edit");
    EXPECT_TRUE(Disabled("UndoCtrl+Z"));
    EXPECT_FALSE(Disabled("RedoMove1NodeCtrl+Y"));
    ui.Tap(ImGuiKey_Escape, body);

    // Text that is no blend tree: Paste is greyed out, and the key pastes nothing.
    ImGui::SetClipboardText("a shopping list");
    OpenMenu("Edit");
    EXPECT_TRUE(Disabled("PasteCtrl+V"));
    ui.Tap(ImGuiKey_Escape, body);
    Chord(ImGuiKey_V);
    EXPECT_EQ(Bytes(), start);
    // The refused paste is no step either, so it neither drops the redo step nor reports an error.
    EXPECT_EQ(Steps().RedoName(), "Move 1 Node");
    EXPECT_TRUE(errors.empty());
}

TEST_F(EditTest, ANewStepDropsWhatWasUndone)
{
    const uint64_t actor = editor->nodes[1].id;
    ui.Drag(Title(actor), Title(actor) + ImVec2(100, 40), body);
    Chord(ImGuiKey_Z);
    ASSERT_TRUE(Steps().CanRedo());

    // A click without movement is no step and keeps the redo step.
    Select(actor);
    EXPECT_TRUE(Steps().CanRedo());

    // Ctrl+D acts on the node selected by the click above, and as a real step it clears what could
    // be redone.
    Chord(ImGuiKey_D);
    EXPECT_EQ(Steps().UndoName(), "Duplicate 1 Node");
    EXPECT_FALSE(Steps().CanRedo());
    const std::string duplicated = Bytes();
    // With nothing left to redo, the key must leave the duplicate as it is.
    Chord(ImGuiKey_Y);
    EXPECT_EQ(Bytes(), duplicated);
}

TEST_F(EditTest, UndoInTheMiddleOfADragTakesBackWhatMovedSoFar)
{
    const std::string start = Bytes();
    const uint64_t actor = editor->nodes[1].id;
    // Move, press and drag each get a frame of their own, so the press lands on the title before
    // the mouse leaves it. The button stays down on purpose.
    ui.MouseMove(Title(actor));
    Frame();
    ui.MouseDown();
    Frame();
    ui.MouseMove(Title(actor) + ImVec2(150, 60));
    Frames(3);
    ASSERT_NE(Bytes(), start);
    // The move isn't finished yet, so undo has to make a step of what moved so far before taking
    // it back; the redo name below shows that it did.
    Chord(ImGuiKey_Z);
    EXPECT_EQ(Bytes(), start);
    EXPECT_EQ(Steps().RedoName(), "Move 1 Node");
    // The drag is over: moving on and letting go changes nothing.
    ui.MouseMove(Title(actor) + ImVec2(300, 90));
    Frames(2);
    ui.MouseUp();
    Frames(2);
    EXPECT_EQ(Bytes(), start);
    EXPECT_TRUE(Steps().CanRedo());
}

TEST_F(EditTest, RestoredItemsBecomeTheSelection)
{
    LinkAnimToActor();
    Frames(2);
    // Drops the steps of the preparation, so that the delete is the only one to undo.
    Steps().Reset(*editor);
    Chord(ImGuiKey_A);
    ui.MouseMove(ToScreen(ImVec2(700, 700)));
    Frame();
    ui.Tap(ImGuiKey_Delete, body);
    ASSERT_TRUE(editor->nodes.empty());
    EXPECT_EQ(Steps().UndoName(), "Delete 2 Nodes");
    // Taken while the graph is empty, to compare with the view after the nodes are back.
    const ImVec2 origin = OnCanvas([] { return nodekit::GetViewOrigin(); });

    Chord(ImGuiKey_Z);
    ASSERT_EQ(editor->nodes.size(), 2u);
    OnCanvas([&] {
        EXPECT_TRUE(nodekit::IsNodeSelected(editor->nodes[0].id));
        EXPECT_TRUE(nodekit::IsNodeSelected(editor->nodes[1].id));
        EXPECT_TRUE(nodekit::IsLinkSelected(editor->links[0].id));
        EXPECT_EQ(nodekit::GetViewOrigin(), origin); // the view stays
        return 0;
    });
}

// ---------------------------------------------------------------------------
// Shortcuts and text fields

TEST_F(EditTest, WhileAFieldHasTheKeyboardTheShortcutsAreItsOwn)
{
    const uint64_t actor = editor->nodes[1].id;
    // Leaves a step on the canvas that a Ctrl+Z slipping past the text field would visibly take
    // back.
    ui.Drag(Title(actor), Title(actor) + ImVec2(100, 40), body);
    const std::string moved = Bytes();
    const uint64_t file = editor->nodes[0].inputs[0].id;

    Activate(file);
    ui.Type("walk");
    Frames(2);
    ASSERT_EQ(std::get<std::string>(editor->FindPin(file)->value), "walk");
    // On the canvas these would duplicate, select all, copy, paste and undo. The node count of 2
    // and the move as the latest step show that none of them got there.
    for (ImGuiKey key : {ImGuiKey_D, ImGuiKey_A, ImGuiKey_C, ImGuiKey_V, ImGuiKey_Z})
        Chord(key);
    // The field took Ctrl+Z back; the moved node stayed where it was.
    EXPECT_EQ(std::get<std::string>(editor->FindPin(file)->value), "");
    EXPECT_EQ(editor->nodes.size(), 2u);
    EXPECT_EQ(Steps().UndoName(), "Move 1 Node");

    ui.Type("run");
    Frames(2);
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(Steps().UndoName(), "Edit File");
    // Enter has ended the editing, so this Ctrl+Z goes to the graph and takes back the whole typed
    // text as one step.
    Chord(ImGuiKey_Z);
    EXPECT_EQ(Bytes(), moved);
    Chord(ImGuiKey_D); // the node whose field came back is selected
    EXPECT_EQ(editor->nodes.size(), 3u);
    EXPECT_EQ(Steps().UndoName(), "Duplicate 1 Node");
}

// A slow frame may take a whole chord at once: the press of the letter while
// Control is down still counts, once; a letter pressed after Control was let
// go does not.
TEST_F(EditTest, AChordInOneSlowFrameActsOnceAndALetterAfterControlDoesNot)
{
    const std::string before = Bytes();
    const uint64_t actor = editor->nodes[1].id;
    ui.Drag(Title(actor), Title(actor) + ImVec2(100, 40), body);
    const std::string moved = Bytes();
    ASSERT_NE(moved, before);

    // Queues all the key events before any frame runs. ImGui may spread queued events over several
    // frames, so four frames follow, enough for the four events of the longest list.
    const auto oneFrame = [&](std::initializer_list<std::pair<ImGuiKey, bool>> keys) {
        for (const auto& [key, down] : keys)
            down ? ui.KeyDown(key) : ui.KeyUp(key);
        Frames(4);
    };
    oneFrame({{ImGuiKey_LeftCtrl, true}, {ImGuiKey_Z, true}, {ImGuiKey_Z, false}, {ImGuiKey_LeftCtrl, false}});
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Steps().RedoName(), "Move 1 Node");

    // Control goes up before Y goes down, so this is a plain Y and must not redo.
    oneFrame({{ImGuiKey_RightCtrl, true}, {ImGuiKey_RightCtrl, false}, {ImGuiKey_Y, true}, {ImGuiKey_Y, false}});
    EXPECT_EQ(Bytes(), before);

    // The same four events with Y pressed before Control is let go: now it counts as Ctrl+Y.
    oneFrame({{ImGuiKey_RightCtrl, true}, {ImGuiKey_Y, true}, {ImGuiKey_RightCtrl, false}, {ImGuiKey_Y, false}});
    EXPECT_EQ(Bytes(), moved);

    // Control already down; the letter's press and Control's release come in
    // one slow frame: Control was down at the press.
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    oneFrame({{ImGuiKey_Z, true}, {ImGuiKey_LeftCtrl, false}, {ImGuiKey_Z, false}});
    EXPECT_EQ(Bytes(), before);
    ui.KeyDown(ImGuiKey_LeftCtrl);
    ui.KeyDown(ImGuiKey_LeftShift);
    Frame();
    // Shift, too, must count as it was at the press of Z. Read as plain Ctrl+Z, this would find
    // nothing to undo and leave the bytes at before.
    oneFrame({{ImGuiKey_Z, true}, {ImGuiKey_LeftShift, false}, {ImGuiKey_LeftCtrl, false}, {ImGuiKey_Z, false}});
    EXPECT_EQ(Bytes(), moved) << "Ctrl+Shift+Z redoes";
}

// ---------------------------------------------------------------------------
// Documents

TEST_F(EditTest, UndoingAnOpenBringsBackThePathAndTheStatusLine)
{
    const fs::path first = Write("first.bt", kOneBasePose);
    const fs::path second = Write("second.bt", kTwoLinked);
    pendingOpenPath = first;
    Frame();
    const std::string firstStatus = statusText;
    ASSERT_EQ(currentPath, first);
    ASSERT_EQ(Bytes(), kOneBasePose);

    answer = second;
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.Tap(ImGuiKey_O, body);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frame();
    ASSERT_EQ(currentPath, second);
    const std::string secondStatus = statusText;

    // The steps run from the untitled graph to first.bt to second.bt. Each undo must bring back
    // path, status line and graph together, down to the empty path at the start.
    Chord(ImGuiKey_Z);
    EXPECT_EQ(currentPath, first);
    EXPECT_EQ(statusText, firstStatus);
    EXPECT_EQ(Bytes(), kOneBasePose);
    Chord(ImGuiKey_Z);
    EXPECT_EQ(currentPath, fs::path());
    EXPECT_EQ(statusText, "");

    Chord(ImGuiKey_Y);
    Chord(ImGuiKey_Y);
    EXPECT_EQ(currentPath, second);
    EXPECT_EQ(statusText, secondStatus);
    EXPECT_EQ(Bytes(), kTwoLinked);

    // A file that cannot be read changes nothing, and is no step.
    const size_t steps = Steps().StepCount();
    pendingOpenPath = Write("broken.bt", "{\"nodes\":[");
    Frame();
    EXPECT_EQ(Steps().StepCount(), steps);
    EXPECT_EQ(currentPath, second);

    // Saving is no step and keeps the history; undo then reopens the untitled graph it replaced.
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.Tap(ImGuiKey_S, body);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frame();
    EXPECT_EQ(FileBytes(second), kTwoLinked);
    EXPECT_EQ(Steps().StepCount(), steps);
    EXPECT_EQ(Steps().UndoName(), "Open second.bt");
}

// ---------------------------------------------------------------------------
// The clipboard

TEST_F(EditTest, PasteLandsAtTheMouseOrTheViewsCentreAndIsSelected)
{
    ImGui::SetClipboardText(kTwoLinked); // its top-left corner: (-30, 10)
    const ImVec2 mouse = ToScreen(ImVec2(612.4f, 655.7f));
    ui.MouseMove(mouse);
    Frame();
    Chord(ImGuiKey_V);
    ASSERT_EQ(editor->nodes.size(), 4u);
    const ImVec2 at = ToCanvas(mouse);
    // The pasted nodes come after the two of the default graph, at places 2 and 3. These
    // references are used only up to the next paste, which adds nodes and may move the existing
    // ones in memory.
    const Node& value = editor->nodes[2];
    const Node& blend = editor->nodes[3];
    // The fragment's corner goes to the mouse, rounded down to whole units, and the nodes keep
    // their distances. With the mouse at about (612.4, 655.7), value lands on (612, 655) and blend
    // on (892, 705).
    EXPECT_EQ(NodePosition(value.id), ImVec2(std::floor(at.x), std::floor(at.y)));
    EXPECT_EQ(NodePosition(blend.id), ImVec2(std::floor(at.x) + 280, std::floor(at.y) + 50));
    EXPECT_EQ(std::get<float>(value.inputs[0].value), 2.5f);
    ASSERT_EQ(editor->links.size(), 1u);
    // The link must join the pins of the new nodes, not the pin ids written in the clipboard text.
    EXPECT_EQ(editor->links[0].startPinId, value.outputs[0].id);
    EXPECT_EQ(editor->links[0].endPinId, blend.inputs[2].id);
    EXPECT_GT(value.id, 7u); // fresh ids
    OnCanvas([&] {
        // Two nodes and their link, with nothing left over from an earlier selection.
        EXPECT_EQ(nodekit::GetSelectedObjectCount(), 3);
        EXPECT_TRUE(nodekit::IsNodeSelected(value.id));
        EXPECT_TRUE(nodekit::IsLinkSelected(editor->links[0].id));
        return 0;
    });

    // From the menu the mouse is over the menu: the view's centre.
    ClickMenu("Edit", "PasteCtrl+V");
    ASSERT_EQ(editor->nodes.size(), 6u);
    const ImVec2 centre = OnCanvas([] { return nodekit::GetViewCenter(); });
    EXPECT_EQ(NodePosition(editor->nodes[4].id), ImVec2(std::floor(centre.x), std::floor(centre.y)));
    EXPECT_EQ(Steps().UndoName(), "Paste 2 Nodes");
}

TEST_F(EditTest, SelectAllSelectsEveryNodeAndLink)
{
    LinkAnimToActor();
    Place("fixed_val", ImVec2(300, 600));
    Chord(ImGuiKey_A);
    OnCanvas([&] {
        // Three nodes and one link: the default two, the placed one, and the link between the
        // first two.
        EXPECT_EQ(nodekit::GetSelectedObjectCount(), 4);
        EXPECT_TRUE(nodekit::IsLinkSelected(editor->links[0].id));
        return 0;
    });
    ClickMenu("Edit", "CopyCtrl+C");
    Fragment copied;
    // Reads the copied text back with the fragment reader, so the counts below check what a paste
    // would get and not just the selection.
    ASSERT_TRUE(ReadFragment(ImGui::GetClipboardText(), copied));
    EXPECT_EQ(copied.nodes.size(), 3u);
    EXPECT_EQ(copied.links.size(), 1u);
}

} // namespace
