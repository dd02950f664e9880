// The main window and the canvas, driven headless through AppFrame with a
// fake desktop and real mouse and key events.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "blend_tree.h"
#include "blend_file.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// Linking

class LinkDragTest : public AppFrameTest, public ::testing::WithParamInterface<bool>
{
};

// Runs once from the output and once from the input. Which end the drag starts at must not show in
// the model: the output is the link's start both times.
TEST_P(LinkDragTest, DraggingBetweenPoseOutputAndInputMakesOneLink)
{
    const uint64_t output = editor->nodes[0].outputs[0].id; // "Output Pose" of "Full Animation"
    const uint64_t input = editor->nodes[1].inputs[0].id;   // "Input Pose" of "Actor"
    const bool fromInput = GetParam();
    const std::string hovering =
        fromInput ? DragLink(PinPoint(input), PinPoint(output)) : DragLink(PinPoint(output), PinPoint(input));
    EXPECT_NE(Find(hovering, "+ Create Link"), std::string::npos) << hovering;

    ASSERT_EQ(editor->links.size(), 1u);
    EXPECT_EQ(editor->links[0].startPinId, output);
    EXPECT_EQ(editor->links[0].endPinId, input);
    EXPECT_EQ(std::get<PinSource>(editor->FindPin(input)->value).pinId, output);
    Frames(2);
    EXPECT_EQ(editor->links.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, LinkDragTest, ::testing::Values(false, true));

// A text far longer than any field shows (Dear ImGui draws none of 2 MB or
// more) still shows its start, and stays whole.
TEST_F(AppFrameTest, AVeryLongTextShowsItsStartAndStaysWhole)
{
    // 11 characters and 3 << 20 = 3145728 more, well past the 2 MB limit.
    const std::string text = "walk_cycle_" + std::string(3 << 20, 'x');
    // Written with the key order, number form and spacing expected of BlendGraphText, since the
    // last check compares the two byte for byte.
    const std::string file = R"({"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":")" + text +
                             R"(","syncId":0}}],"version":1})";
    ASSERT_EQ(ParseBlendGraph(*editor, file).result, LoadResult::Loaded);
    Frames(3);
    EXPECT_NE(Find(LoggedFrame(), "walk_cycle_xxx"), std::string::npos) << "the field shows nothing";
    // A plain comparison in EXPECT_TRUE, because EXPECT_EQ would print both texts of 3 MB on a
    // failure.
    EXPECT_TRUE(std::get<std::string>(editor->nodes[0].inputs[0].value) == text) << "the text changed";
    EXPECT_TRUE(BlendGraphText(*editor) == file) << "saved otherwise than read";
}

// With one valid link in place, four kinds of wrong drop are tried. A refused one has to show its
// label, leave that link as the only one and leave `lastId` as it was.
TEST_F(AppFrameTest, InvalidDropsShowInvalidLinkAndMakeNothing)
{
    const uint64_t animOut = editor->nodes[0].outputs[0].id;
    const uint64_t actorIn = editor->nodes[1].inputs[0].id;
    const uint64_t blend = Place("blend_1d", ImVec2(420, 520));
    const Node& blendNode = *editor->FindNode(blend);
    const uint64_t blendOut = blendNode.outputs[0].id, blendPose1 = blendNode.inputs[0].id;
    const uint64_t blendValue = blendNode.inputs[2].id;
    editor->CreateLink(*editor->FindPin(animOut), *editor->FindPin(actorIn));
    Frames(2);

    struct Case
    {
        const char* what;
        uint64_t from, to;
    };
    const Case cases[] = {
        {"a pin of the same node", blendOut, blendPose1},
        {"the same direction", animOut, blendOut},
        {"another kind", animOut, blendValue},
        {"the input it already feeds", animOut, actorIn},
    };
    for (const Case& c : cases)
    {
        const uint64_t lastId = editor->lastId;
        const std::string hovering = DragLink(PinPoint(c.from), PinPoint(c.to));
        EXPECT_NE(Find(hovering, "x Invalid Link"), std::string::npos) << c.what << ": " << hovering;
        EXPECT_EQ(Find(hovering, "+ Create Link"), std::string::npos) << c.what;
        Frame();
        EXPECT_EQ(editor->links.size(), 1u) << c.what;
        EXPECT_EQ(editor->lastId, lastId) << c.what;
    }
    // The repeated drop onto `actorIn` must not enter it twice in the output's list.
    EXPECT_EQ(std::get<std::vector<uint64_t>>(editor->FindPin(animOut)->value), std::vector<uint64_t>{actorIn});
}

// An input holds one source. Dropping a second output on it takes the old link away, also from the
// list kept by the output that loses it.
TEST_F(AppFrameTest, DroppingOnAnInputFedByAnotherOutputReplacesItsLink)
{
    const uint64_t actorIn = editor->nodes[1].inputs[0].id;
    const uint64_t animOut = editor->nodes[0].outputs[0].id;
    const uint64_t poseOut = editor->FindNode(Place("base_pose", ImVec2(420, 520)))->outputs[0].id;
    editor->CreateLink(*editor->FindPin(animOut), *editor->FindPin(actorIn));
    Frames(2);

    DragLink(PinPoint(poseOut), PinPoint(actorIn));
    ASSERT_EQ(editor->links.size(), 1u);
    EXPECT_EQ(editor->links[0].startPinId, poseOut);
    EXPECT_TRUE(std::get<std::vector<uint64_t>>(editor->FindPin(animOut)->value).empty());
}

TEST_F(AppFrameTest, PinsThatCannotTakeTheDraggedLinkAreDimmed)
{
    // Dragging the pose output over empty canvas: the value input of its own
    // node dims to 48/255, the actor's pose input stays bright.
    const uint64_t animOut = editor->nodes[0].outputs[0].id;
    const ImVec2 from = PinPoint(animOut);
    ui.MouseMove(from);
    Frame();
    ui.MouseDown();
    Frame();
    ui.MouseMove(ToScreen(ImVec2(700, 760)));
    Frames(3);
    EXPECT_EQ(editor->newLinkPinId, animOut);

    // Looks for the exact colour, alpha included, among the vertices of the last frame. A dimmed
    // pin keeps its red, green and blue and differs in alpha alone, 48 against 255.
    auto hasVertex = [](ImU32 color) {
        for (ImDrawList* list : ImGui::GetDrawData()->CmdLists)
            for (const ImDrawVert& v : list->VtxBuffer)
                if (v.col == color)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasVertex(IM_COL32(218, 0, 183, 48)));   // "Speed Modifier", dimmed
    EXPECT_FALSE(hasVertex(IM_COL32(218, 0, 183, 255))); // no bright value pin
    EXPECT_TRUE(hasVertex(IM_COL32(147, 226, 74, 255))); // the pose pins

    ui.MouseUp();
    Frames(2);
    EXPECT_EQ(editor->newLinkPinId, 0u);
}

// ---------------------------------------------------------------------------
// The create popup

class CreatePopupTest : public AppFrameTest, public ::testing::WithParamInterface<float>
{
};

// Runs at the starting zoom and again after a turn of the wheel, so that a mistake in converting
// between screen and canvas shows. The dragged pin carries a value, so the new node must be linked
// at its third input and not at its first, a pose.
TEST_P(CreatePopupTest, BlendSpace1DLandsAtTheDropPointLinkedToItsValueInput)
{
    const float wheel = GetParam();
    // A parameter of 0 leaves the zoom as it is. Otherwise the assertion makes sure that the wheel
    // really changed it.
    if (wheel != 0)
    {
        ui.MouseMove(ToScreen(ImVec2(600, 500)));
        Frame();
        ui.Wheel(wheel);
        Frames(3);
        ASSERT_NE(Zoom(), 1.0f);
    }
    const uint64_t value = Place("fixed_val", ImVec2(300, 450));
    const uint64_t valueOut = editor->FindNode(value)->outputs[0].id;
    const ImVec2 dropCanvas(640, 700);
    const ImVec2 drop = OpenCreatePopup(valueOut, dropCanvas);

    // DrawnText ends each draw list with '\n'. The last list is cut out by searching backwards
    // from before the final '\n': in "ab\ncd\n", 6 characters long, the search starts at index 4,
    // finds index 2 and leaves "cd\n".
    const std::string menus = LoggedFrame();
    // The popup is drawn last, above the canvas.
    const std::string popup = menus.substr(menus.rfind('\n', menus.size() - 2) + 1);
    std::string categories;
    for (const auto& [name, category] : GetNodeCategories())
        categories += name;
    categories.erase(std::remove(categories.begin(), categories.end(), ' '), categories.end());
    // Without its trailing '\n', the popup must hold the category names in the order
    // GetNodeCategories gives them, and nothing else.
    EXPECT_EQ(popup.substr(0, popup.size() - 1), categories);

    const size_t nodeCount = editor->nodes.size();
    ChooseBlendSpace1D();
    ASSERT_EQ(editor->nodes.size(), nodeCount + 1);
    const Node& created = editor->nodes.back();
    EXPECT_EQ(created.name, "Blend Space 1D");
    EXPECT_FALSE(editor->createPopupOpen);
    EXPECT_FALSE(PopupOpen());

    // The drop point is turned back into canvas coordinates and compared by its whole part, so a
    // position cut to whole units passes: 640.7 is checked as 640, give or take 1. The looser
    // bound of 2 is against the point first asked for, which has been to the screen and back.
    const ImVec2 expected = ToCanvas(drop);
    const ImVec2 position = NodePosition(created.id);
    EXPECT_NEAR(position.x, std::trunc(expected.x), 1.0f);
    EXPECT_NEAR(position.y, std::trunc(expected.y), 1.0f);
    EXPECT_NEAR(position.x, dropCanvas.x, 2.0f);
    EXPECT_NEAR(position.y, dropCanvas.y, 2.0f);

    ASSERT_EQ(editor->links.size(), 1u);
    EXPECT_EQ(editor->links[0].startPinId, valueOut);
    EXPECT_EQ(editor->links[0].endPinId, created.inputs[2].id); // "Value Input", not "Pose 1"
}

INSTANTIATE_TEST_SUITE_P(Zooms, CreatePopupTest, ::testing::Values(0.0f, 2.0f));

// Delete is tapped with the popup open and again after Escape, with the same node selected and the
// pointer at the same place. The popup is thus the one thing that can hold the key back the first
// time.
TEST_F(AppFrameTest, EscapeDismissesThePopupAndGesturesWaitForIt)
{
    const uint64_t actor = editor->nodes[1].id;
    const uint64_t animOut = editor->nodes[0].outputs[0].id;
    OpenCreatePopup(animOut, ImVec2(620, 720));

    // While the popup is open the Delete key deletes nothing.
    OnCanvas([&] {
        nodekit::SelectNode(actor);
        return 0;
    });
    ui.MouseMove(ToScreen(ImVec2(1100, 700)));
    Frame();
    ui.Tap(ImGuiKey_Delete, body);
    EXPECT_NE(editor->FindNode(actor), nullptr);
    EXPECT_TRUE(editor->createPopupOpen);

    const size_t nodeCount = editor->nodes.size();
    ui.Tap(ImGuiKey_Escape, body);
    Frame();
    EXPECT_FALSE(PopupOpen());
    EXPECT_FALSE(editor->createPopupOpen);
    EXPECT_EQ(editor->nodes.size(), nodeCount);
    EXPECT_TRUE(editor->links.empty());

    // And once it is gone, the same key deletes.
    OnCanvas([&] {
        nodekit::SelectNode(actor);
        return 0;
    });
    ui.Tap(ImGuiKey_Delete, body);
    EXPECT_EQ(editor->FindNode(actor), nullptr);

    // The next drop opens the popup again.
    OpenCreatePopup(animOut, ImVec2(620, 720));
}

// The popup was opened from a pin of a graph that is gone by the time a type is chosen. The node
// is still made, beside the two of the fresh default graph, and gets no link.
TEST_F(AppFrameTest, AGraphReplacedWhileThePopupIsOpenGetsItsNodeUnlinked)
{
    const uint64_t animOut = editor->nodes[0].outputs[0].id;
    OpenCreatePopup(animOut, ImVec2(620, 720));
    editor->ResetGraph(); // as "New" or a dropped file would, mid-popup
    Frame();
    ASSERT_TRUE(PopupOpen());
    ChooseBlendSpace1D();
    ASSERT_EQ(editor->nodes.size(), 3u);
    EXPECT_EQ(editor->nodes.back().name, "Blend Space 1D");
    EXPECT_TRUE(editor->links.empty());
}

TEST_F(AppFrameTest, ALoadWhileThePopupIsOpenDoesNotLinkToAPinThatTookTheOldId)
{
    // The popup asks from the actor's input, id 7. The file's graph gives id 7
    // to the output of its "Full Animation" node.
    const uint64_t actorIn = editor->nodes[1].inputs[0].id;
    // The rest of the test depends on this number: the file has to reuse the very id the popup
    // asks from.
    ASSERT_EQ(actorIn, 7u);
    OpenCreatePopup(actorIn, ImVec2(620, 720));

    std::ifstream file(std::string(PELMORA_TEST_DATA) + "/example.bt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(ParseBlendGraph(*editor, bytes).result, LoadResult::Loaded);
    // Shows that the trap is set: the id is found in the new graph, on a pin of the opposite
    // direction. A popup that went by the id alone would link the new node to it.
    const Pin* renumbered = editor->FindPin(actorIn);
    ASSERT_NE(renumbered, nullptr);
    ASSERT_EQ(renumbered->direction, PinDirection::Output);
    const size_t linkCount = editor->links.size();
    Frame();

    ChooseBlendSpace1D();
    EXPECT_EQ(editor->nodes.back().name, "Blend Space 1D");
    EXPECT_EQ(editor->links.size(), linkCount);
    EXPECT_TRUE(std::get<std::vector<uint64_t>>(renumbered->value).size() <= 1);
    for (const Pin& input : editor->nodes.back().inputs)
    {
        // get_if gives null for an input that holds a literal; one that holds a source must name
        // pin 0, which means not connected.
        const PinSource* source = std::get_if<PinSource>(&input.value);
        EXPECT_TRUE(!source || source->pinId == 0) << input.label;
    }
}

// A file whose nodes take the ids of the default graph's nodes and pins.
std::string BasePosesFile(int count)
{
    // For a count of 2 this makes node 1 at [1210,250] and node 2 at [1220,400], with a comma
    // before the second.
    std::string file = R"({"nodes":[)";
    for (int i = 1; i <= count; ++i)
        file += std::string(i > 1 ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"pos":[)" +
                std::to_string(1200 + 10 * i) + "," + std::to_string(100 + 150 * i) + R"(],"type":"base_pose"})";
    return file + R"(],"version":1})";
}

// The button stays down while the graph is swapped and is released some frames later. The old drag
// must then neither make a link nor open the create popup, although the release is over empty
// canvas.
TEST_F(AppFrameTest, AGraphReplacedMidDragEndsTheDrag)
{
    // Replaced by the default graph (fresh ids), or by a file in which the
    // dragged pin's id names an output of another node.
    for (const bool load : {false, true})
    {
        SCOPED_TRACE(load ? "load" : "reset");
        editor->ResetGraph();
        Frames(2);
        const uint64_t animOut = editor->nodes[0].outputs[0].id;
        ui.MouseMove(PinPoint(animOut));
        Frame();
        ui.MouseDown();
        Frame();
        ui.MouseMove(ToScreen(ImVec2(640, 720)));
        Frames(3);
        ASSERT_EQ(editor->newLinkPinId, animOut);
        // The number of nodes follows from the dragged id: for 12, 12 / 2 + 1 = 7 nodes take 1 to
        // 7 and their pins 8 to 14, so 12 falls among the pins.
        if (load)
        {
            // Node ids 1..n, then their output pins n+1..2n: one of them takes the id.
            ASSERT_EQ(ParseBlendGraph(*editor, BasePosesFile(static_cast<int>(animOut / 2 + 1))).result,
                      LoadResult::Loaded);
            ASSERT_NE(editor->FindPin(animOut), nullptr);
        }
        else
        {
            editor->ResetGraph();
        }
        const size_t nodeCount = editor->nodes.size();
        Frames(2);
        ui.MouseUp();
        Frames(3);
        EXPECT_EQ(editor->nodes.size(), nodeCount);
        EXPECT_TRUE(editor->links.empty());
        EXPECT_EQ(editor->newLinkPinId, 0u);
        EXPECT_FALSE(editor->createPopupOpen);
        EXPECT_FALSE(PopupOpen());
    }
}

// Nodes are selected by id, and the opened file has a node 1 as well. A selection kept from the
// old graph would let Delete remove a node that was not picked.
TEST_F(AppFrameTest, NothingSelectedComesBackOnNodesOfAnOpenedFile)
{
    OnCanvas([&] {
        nodekit::SelectNode(1);
        return 0;
    });
    Frames(2);
    ASSERT_EQ(ParseBlendGraph(*editor, BasePosesFile(2)).result, LoadResult::Loaded);
    Frames(2);
    EXPECT_FALSE(OnCanvas([] { return nodekit::IsNodeSelected(1); }));
    ui.MouseMove(ToScreen(ImVec2(700, 700)));
    Frame();
    ui.Tap(ImGuiKey_Delete, body);
    EXPECT_EQ(editor->nodes.size(), 2u);
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(AppFrameTest, DeleteRemovesSelectedNodesWithTheirLinksInOneFrame)
{
    Node& anim = editor->nodes[0];
    const uint64_t animId = anim.id, animOut = anim.outputs[0].id, speed = anim.inputs[2].id;
    const uint64_t actorIn = editor->nodes[1].inputs[0].id;
    const uint64_t value = Place("fixed_val", ImVec2(300, 600));
    const uint64_t valueOut = editor->FindNode(value)->outputs[0].id;
    editor->CreateLink(*editor->FindPin(animOut), *editor->FindPin(actorIn));
    editor->CreateLink(*editor->FindPin(valueOut), *editor->FindPin(speed));
    Frames(2);

    // Select "Full Animation" by clicking its title.
    ui.Click(ToScreen(ImVec2(16 + 40, 256 + 14)), body);
    ASSERT_TRUE(OnCanvas([&] { return nodekit::IsNodeSelected(animId); }));

    // Held down for one frame instead of tapped, so the node and both its links must be gone at
    // once. The frames after the release show that nothing more is deleted.
    ui.KeyDown(ImGuiKey_Delete);
    Frame();
    EXPECT_EQ(editor->FindNode(animId), nullptr);
    EXPECT_EQ(editor->nodes.size(), 2u);
    EXPECT_TRUE(editor->links.empty());
    ui.KeyUp(ImGuiKey_Delete);
    Frames(2);
    EXPECT_EQ(editor->nodes.size(), 2u);

    // The survivors can be linked again.
    const uint64_t blend = Place("blend_1d", ImVec2(700, 600));
    DragLink(PinPoint(valueOut), PinPoint(editor->FindNode(blend)->inputs[2].id));
    EXPECT_EQ(editor->links.size(), 1u);
}

TEST_F(AppFrameTest, DeleteRemovesASelectedLinkAlone)
{
    const uint64_t animOut = editor->nodes[0].outputs[0].id;
    const uint64_t actorIn = editor->nodes[1].inputs[0].id;
    editor->CreateLink(*editor->FindPin(animOut), *editor->FindPin(actorIn));
    Frames(2);

    // Both pins sit on the first row of nodes at the same height: the link runs straight between them.
    const ImVec2 a = PinPoint(animOut), b = PinPoint(actorIn);
    ui.Click(ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), body);
    ASSERT_TRUE(OnCanvas([&] { return nodekit::IsLinkSelected(editor->links[0].id); }));

    ui.Tap(ImGuiKey_Delete, body);
    EXPECT_TRUE(editor->links.empty());
    EXPECT_EQ(editor->nodes.size(), 2u);
    EXPECT_TRUE(std::get<std::vector<uint64_t>>(editor->FindPin(animOut)->value).empty());
    EXPECT_EQ(std::get<PinSource>(editor->FindPin(actorIn)->value).pinId, 0u);
}

TEST_F(AppFrameTest, DeletingANodeWithManyLinksClearsTheirBookkeeping)
{
    // A value source feeding ten inputs; deleting one consumer and the source's links in one go.
    const uint64_t value = Place("fixed_val", ImVec2(40, 620));
    const uint64_t valueOut = editor->FindNode(value)->outputs[0].id;
    std::vector<uint64_t> inputs;
    for (int i = 0; i < 10; ++i)
    {
        Node* node = editor->AddNode(*FindNodeType("smooth_val"));
        inputs.push_back(node->inputs[0].id);
        editor->CreateLink(*editor->FindPin(valueOut), *editor->FindPin(inputs.back()));
    }
    Frames(2);
    // All ten links are selected before one tap of Delete, so the output's list has to go from ten
    // entries to none in a single deletion, with no entry skipped.
    OnCanvas([&] {
        for (const Link& link : editor->links)
            nodekit::SelectLink(link.id, true);
        return 0;
    });
    ui.MouseMove(ToScreen(ImVec2(700, 760)));
    Frame();
    ui.Tap(ImGuiKey_Delete, body);
    EXPECT_TRUE(editor->links.empty());
    EXPECT_TRUE(std::get<std::vector<uint64_t>>(editor->FindPin(valueOut)->value).empty());
    for (uint64_t input : inputs)
        EXPECT_EQ(std::get<PinSource>(editor->FindPin(input)->value).pinId, 0u);
}

// ---------------------------------------------------------------------------
// Literal fields

class LiteralFieldTest : public AppFrameTest
{
};

// Covers four kinds of literal: text, whole number, decimal number and a box to tick. std::get
// throws when the pin holds another type, so the type is checked along with the value.
TEST_F(LiteralFieldTest, TypingChangesTheModel)
{
    const Node& anim = editor->nodes[0];
    const uint64_t file = anim.inputs[0].id, syncId = anim.inputs[1].id;
    const uint64_t value = editor->FindNode(Place("fixed_val", ImVec2(300, 600)))->inputs[0].id;
    const uint64_t modelSpace = editor->FindNode(Place("set_bone_rot", ImVec2(700, 600)))->inputs[2].id;

    TypeInto(file, "walk.anim");
    EXPECT_EQ(std::get<std::string>(editor->FindPin(file)->value), "walk.anim");
    TypeInto(syncId, "42");
    EXPECT_EQ(std::get<int32_t>(editor->FindPin(syncId)->value), 42);
    TypeInto(value, "2.5");
    EXPECT_EQ(std::get<float>(editor->FindPin(value)->value), 2.5f);

    ui.Click(FieldPoint(modelSpace, 8), body);
    EXPECT_TRUE(std::get<bool>(editor->FindPin(modelSpace)->value));
    ui.Click(FieldPoint(modelSpace, 8), body);
    EXPECT_FALSE(std::get<bool>(editor->FindPin(modelSpace)->value));
}

TEST_F(LiteralFieldTest, AFloatFieldNeverTakesInfinityOrNaN)
{
    const uint64_t value = editor->FindNode(Place("fixed_val", ImVec2(300, 600)))->inputs[0].id;
    TypeInto(value, "2.5");
    ASSERT_EQ(std::get<float>(editor->FindPin(value)->value), 2.5f);
    // Words that a C number parser such as strtod accepts, so they have to be refused as values
    // and not as bad spelling. The 2.5 typed before must stay.
    for (const char* entry : {"inf", "-inf", "nan", "infinity"})
    {
        TypeInto(value, entry);
        EXPECT_EQ(std::get<float>(editor->FindPin(value)->value), 2.5f) << entry;
    }
    // Beyond the largest float, a number is held at it.
    TypeInto(value, "1e99");
    // 1e99 is far above the largest float, about 3.4e38, but it is a number, so it is limited and
    // not refused.
    EXPECT_EQ(std::get<float>(editor->FindPin(value)->value), FLT_MAX);
}

// A text field in Dear ImGui edits its own buffer while it is active. The test reopens the file
// under such a field: the buffer must not overwrite what was just read.
TEST_F(LiteralFieldTest, AFieldBeingTypedIntoDoesNotWriteIntoAnOpenedFile)
{
    const fs::path path = fs::path(::testing::TempDir()) / "reopened.bt";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a frame opens it.
    std::ofstream(path, std::ios::binary) << R"({"nodes":[{"id":1,"pos":[16,256],"type":"anim","values":{"file":"run.anim"}}]})";
    pendingOpenPath = path;
    Frames(2);
    ASSERT_EQ(editor->nodes.size(), 1u);
    const uint64_t file = editor->nodes[0].inputs[0].id;
    Activate(file);
    // No Enter: the text reaches the model while the field is still active, and that is the state
    // the reopening has to meet.
    ui.Type("typed");
    Frames(2);
    ASSERT_NE(std::get<std::string>(editor->FindPin(file)->value).find("typed"), std::string::npos);

    // Opening the same file again, with the field still active, reverts it.
    pendingOpenPath = path;
    Frames(3);
    EXPECT_EQ(GImGui->ActiveId, 0u);
    EXPECT_EQ(std::get<std::string>(editor->nodes[0].inputs[0].value), "run.anim");
    fs::remove(path);
}

// ---------------------------------------------------------------------------
// Problems of the graph, checked live

// The screen rectangle around everything drawn in the problem outline's red.
ImRect ProblemOutlines()
{
    // Starts inside out, so the first point added sets both corners. When nothing is red, Min.x
    // stays FLT_MAX, which is how a caller sees that there are no outlines.
    ImRect extent(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (ImDrawList* list : ImGui::GetDrawData()->CmdLists)
        for (const ImDrawVert& v : list->VtxBuffer)
            if (v.col == IM_COL32(235, 50, 50, 255))
                extent.Add(v.pos);
    return extent;
}

TEST_F(AppFrameTest, ProblemsAreMarkedOnTheirNodesAndCountedUntilMended)
{
    // The default graph: the actor's input is not connected, and the
    // "Full Animation" node does not reach it and has no file.
    const uint64_t anim = editor->nodes[0].id, actor = editor->nodes[1].id;
    std::string drawn = LoggedFrame();
    EXPECT_NE(Find(drawn, "3 problems"), std::string::npos) << drawn;
    const ImRect outlines = ProblemOutlines();
    const ImVec2 animAt = ToScreen(NodePosition(anim)), actorAt = ToScreen(NodePosition(actor));
    EXPECT_LT(outlines.Min.x, animAt.x) << "the outline goes around the first node";
    EXPECT_GT(outlines.Max.x, actorAt.x + 20) << "and around the actor";
    EXPECT_LT(outlines.Min.y, std::min(animAt.y, actorAt.y));

    // Under the mouse, a node tells its reasons.
    ui.MouseMove(ImVec2(actorAt.x + 30, actorAt.y + 12));
    Frames(2);
    drawn = LoggedFrame();
    EXPECT_NE(Find(drawn, "Error: its input \"Input Pose\" is not connected"), std::string::npos) << drawn;
    ui.MouseMove(ImVec2(animAt.x + 30, animAt.y + 12));
    Frames(2);
    drawn = LoggedFrame();
    EXPECT_NE(Find(drawn, "Warning: the \"actor\" cannot be reached from it"), std::string::npos) << drawn;

    // Linked up and given a file, the tree is sound: no outline, no count.
    DragLink(PinPoint(editor->nodes[0].outputs[0].id), PinPoint(editor->nodes[1].inputs[0].id));
    ASSERT_EQ(editor->links.size(), 1u);
    Frames(2);
    // The link mends two of the three at once: the actor's input is fed, and the animation reaches
    // the actor. The missing file is left.
    EXPECT_NE(Find(LoggedFrame(), "1 problem"), std::string::npos);
    TypeInto(editor->nodes[0].inputs[0].id, "walk.anim");
    Frames(2);
    drawn = LoggedFrame();
    EXPECT_EQ(Find(drawn, "problem"), std::string::npos) << drawn;
    EXPECT_EQ(ProblemOutlines().Min.x, FLT_MAX);
    EXPECT_TRUE(editor->problems.reasons.empty());

    // Undo brings the problems back.
    for (int step = 0; step < 2; ++step)
    {
        // Two steps back, first the typed file name and then the link, so all three problems must
        // return.
        ui.KeyDown(ImGuiKey_LeftCtrl);
        ui.Tap(ImGuiKey_Z, body);
        ui.KeyUp(ImGuiKey_LeftCtrl);
        Frames(2);
    }
    EXPECT_NE(Find(LoggedFrame(), "3 problems"), std::string::npos);
}

// A large graph is checked once it has stayed as it is for 0.3 s with no
// button held, not in the frames of each edit or of a gesture.
TEST_F(AppFrameTest, ALargeGraphIsCheckedOnceTheUserPauses)
{
    // The waiting is counted in frames: at 60 a second, the pause of 0.3 s is 18 of them.
    BuildBlendTree(*editor, 20100); // still large with a node less
    Frames(25);                      // 0.4 s of frames
    ASSERT_TRUE(editor->problems.found);
    const size_t before = editor->problems.count;
    ASSERT_GT(before, 0u);

    // A node with a problem taken out: nothing is checked at once.
    uint64_t flawed = 0;
    // Ends with the last node that has a reason against it, so that a new check has something
    // different to report.
    for (const Node& node : editor->nodes)
        if (editor->problems.reasons.count(node.id))
            flawed = node.id;
    editor->EraseItems({flawed}, {});
    Frames(5);
    EXPECT_EQ(editor->problems.count, before);
    // A button held stays a gesture going on, however long.
    ui.MouseMove(ImVec2(800, 500));
    ui.MouseDown(1);
    // 30 frames are 0.5 s, longer than the pause, and the graph has not changed meanwhile: the
    // held button puts the check off.
    Frames(30);
    EXPECT_EQ(editor->problems.count, before);
    ui.MouseUp(1);
    // The pause counts from the release and not from the edit, which is 5 + 30 + 12 = 47 frames or
    // almost 0.8 s back after these.
    Frames(12); // 0.2 s after the release
    EXPECT_EQ(editor->problems.count, before);
    Frames(10); // past 0.3 s
    EXPECT_NE(editor->problems.count, before);
    EXPECT_EQ(editor->problems.reasons.count(flawed), 0u);
}

// ---------------------------------------------------------------------------
// The main window

TEST_F(AppFrameTest, TheStatusLineEndsTwentyPixelsFromTheRightEdge)
{
    ImGuiWindow* main = ImGui::FindWindowByName("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Size.x, ui.Io().DisplaySize.x);
    // Masked, so further flags may be set but none of these may be missing.
    EXPECT_EQ(main->Flags & 1027, 1027);

    const ImU32 textColor = ImGui::GetColorU32(ImGuiCol_Text);
    // Measures the status text by its vertices: those in the text colour, within the height of the
    // menu bar and right of its middle, which keeps out the menu titles on the left. With nothing
    // there, `right` stays at -FLT_MAX.
    auto statusExtent = [&] {
        const ImRect bar = main->MenuBarRect();
        float left = FLT_MAX, right = -FLT_MAX;
        for (const ImDrawVert& v : main->DrawList->VtxBuffer)
            if (v.col == textColor && v.pos.y >= bar.Min.y && v.pos.y <= bar.Max.y && v.pos.x > bar.GetCenter().x)
            {
                left = std::min(left, v.pos.x);
                right = std::max(right, v.pos.x);
            }
        return std::make_pair(left, right);
    };

    Frame();
    EXPECT_EQ(statusExtent().second, -FLT_MAX); // empty: nothing drawn

    statusText = "Saved /tmp/rigs/walk.bt at 09:05:07 PM";
    const std::string log = LoggedFrame();
    EXPECT_NE(Find(log, statusText.c_str()), std::string::npos) << "[" << log << "]";
    const auto [left, right] = statusExtent();
    // In a window 1000 wide at x = 0 the text has to end at 980. The quad of its last glyph may
    // stop a little short of the measured width, hence up to 3 pixels of room on that side and
    // none beyond.
    const float edge = main->Pos.x + main->Size.x - 20;
    const float width = ImGui::GetIO().Fonts->Fonts[0]->CalcTextSizeA(13, FLT_MAX, 0, statusText.c_str()).x;
    EXPECT_LE(right, edge);
    EXPECT_GE(right, edge - 3);
    EXPECT_NEAR(left, edge - width, 2);
    // Not a member of the fixture, so it would otherwise carry over into the next test.
    statusText.clear();
}

TEST_F(AppFrameTest, InitSetsTheUiUp)
{
    const ImGuiIO& io = ui.Io();
    EXPECT_EQ(io.ConfigFlags & 3, 3);
    // A null name keeps Dear ImGui from loading or saving its settings file; the next test watches
    // the disk for the same.
    EXPECT_EQ(io.IniFilename, nullptr);
    const ImVec4 popup = ImGui::GetStyle().Colors[ImGuiCol_PopupBg];
    EXPECT_EQ(popup.w, 1.0f) << "menus, popups and tooltips are opaque";
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->nodes.size(), 2u);
    // The fake desktop has no fonts: all three fall back to the default font.
    EXPECT_EQ(fontCanvas, nullptr);
    EXPECT_EQ(fontMenu, nullptr);
    EXPECT_EQ(fontValue, nullptr);
}

// Not built on AppFrameTest, whose SetUp would start the application before the current folder is
// changed. Dear ImGui's default settings name is relative, so a file would land in this temporary
// folder.
TEST(AppLifecycleTest, NoSettingsFileIsEverWritten)
{
    const fs::path folder = MakeTempFolder("pelmora-ini");
    ASSERT_FALSE(folder.empty());
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    {
        Shell shell;
        UiFixture ui;
        AttachShell(ui.Io(), shell);
        SetPlatform(FakePlatform());
        AppInit(ui.Io());
        const auto body = [&] { AppFrame(ui.Io()); };
        ui.Drag(ImVec2(100, 400), ImVec2(300, 500), body); // change something worth saving
        // 400 frames at 60 a second are 6.7 s, and the delay is 5 s by default.
        ui.Frames(400, body); // past Dear ImGui's save delay
        AppShutdown();
        EXPECT_EQ(editor, nullptr);
    }
    // Read after `ui` and `shell` are gone, so a file written while they are destroyed counts too.
    // The old current folder comes back before the temporary one is removed, since Windows does
    // not remove a folder in use as the current one.
    const bool written = fs::exists(folder / "imgui.ini");
    fs::current_path(before);
    fs::remove_all(folder);
    EXPECT_FALSE(written);
}

TEST(AppLifecycleTest, FontsComeFromTheDesktopInOrder)
{
    // A real TrueType file, so the atlas really builds: scripts/bootstrap
    // installs fonts-liberation.
    const char* path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path << " is missing: scripts/bootstrap installs it with fonts-liberation";
    FontBytes bytes;
    bytes.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::vector<std::string> asked;
    Platform platform = FakePlatform();
    platform.systemFont = [&](const char* face) {
        asked.push_back(face);
        return bytes;
    };

    Shell shell;
    UiFixture ui;
    AttachShell(ui.Io(), shell);
    SetPlatform(platform);
    ImGuiIO& io = ui.Io();
    // Emptied first, so that indices 0 to 2 below are the fonts AppInit adds.
    io.Fonts->Clear();
    AppInit(io);
    EXPECT_EQ(asked, (std::vector<std::string>{"Arial", "Arial", "Arial"}));
    ASSERT_NE(fontCanvas, nullptr);
    ASSERT_NE(fontMenu, nullptr);
    ASSERT_NE(fontValue, nullptr);
    ASSERT_EQ(io.Fonts->Fonts.Size, 3);
    EXPECT_EQ(io.Fonts->Fonts[0], fontCanvas); // the default font
    EXPECT_EQ(io.Fonts->Fonts[1], fontMenu);
    EXPECT_EQ(io.Fonts->Fonts[2], fontValue);
    ASSERT_EQ(io.Fonts->ConfigData.Size, 3);
    EXPECT_EQ(io.Fonts->ConfigData[0].SizePixels, 22.0f);
    EXPECT_EQ(io.Fonts->ConfigData[1].SizePixels, 16.0f);
    EXPECT_EQ(io.Fonts->ConfigData[2].SizePixels, 18.5f);
    for (const ImFontConfig& config : io.Fonts->ConfigData)
    {
        EXPECT_EQ(config.OversampleH, 2);
        EXPECT_EQ(config.OversampleV, 2);
        EXPECT_EQ(config.FontNo, 0);
    }
    EXPECT_EQ(editor->valueFont, fontValue);

    // The atlas builds from its own copies, and the canvas draws with them.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    EXPECT_TRUE(io.Fonts->IsBuilt());
    ui.Frames(3, [&] { AppFrame(io); });
    AppShutdown();
    SetPlatform(FakePlatform()); // the fake above refers to this test's locals
}

// The zone TimeOfDayText converts to; null: the system's own.
void SetTimeZone(const char* zone)
{
#ifdef _WIN32
    // An empty value removes the variable on Windows, which is what null asks for.
    _putenv_s("TZ", zone ? zone : "");
    _tzset();
#else
    // Here an empty TZ would mean UTC and not the system's zone, so null has to remove the
    // variable.
    if (zone)
        setenv("TZ", zone, 1);
    else
        unsetenv("TZ");
    tzset();
#endif
}

TEST(AppLifecycleTest, TimeOfDayIsTwelveHourLocalTime)
{
    const char* oldTz = std::getenv("TZ");
    // A copy, because setting the variable may overwrite the text `oldTz` points to. Later `oldTz`
    // just tells whether there was a value.
    const std::string savedTz = oldTz ? oldTz : "";
    // No offset from UTC, so the seconds of the cases are the time of day itself.
    SetTimeZone("UTC0");

    struct Case
    {
        std::time_t now;
        const char* text;
    };
    // Hours 0 and 12 both show as 12, where the hour modulo 12 alone would give 0. 21 * 3600 + 5 *
    // 60 + 7 = 75907 s is 21:05:07, and 21 - 12 = 9 with PM.
    const Case cases[] = {
        {0, "12:00:00 AM"},
        {21 * 3600 + 5 * 60 + 7, "09:05:07 PM"},
        {11 * 3600 + 59 * 60 + 59, "11:59:59 AM"},
        {12 * 3600, "12:00:00 PM"},
    };
    Shell shell;
    UiFixture ui;
    AttachShell(ui.Io(), shell);
    for (const Case& c : cases)
    {
        Platform platform = FakePlatform();
        platform.now = [&] { return c.now; };
        SetPlatform(platform);
        EXPECT_EQ(TimeOfDayText(), c.text);
    }

    // The clock installed last refers to this test's locals, so it is replaced before they go.
    SetPlatform(FakePlatform());
    SetTimeZone(oldTz ? savedTz.c_str() : nullptr);
}

} // namespace
