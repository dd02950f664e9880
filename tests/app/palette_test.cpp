// The Add Node palette and the search of the node popups, driven through
// AppFrame with real mouse and key events.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "history.h"

namespace {

class PaletteTest : public AppFrameTest
{
public:
    bool PaletteOpen() const { return editor->paletteOpen && PopupOpen(); }

    void RightClick(ImVec2 screen)
    {
        ui.MouseMove(screen);
        Frame();
        ui.MouseDown(1);
        Frame();
        ui.MouseUp(1);
        Frames(2);
    }

    void TypeQuery(const char* text)
    {
        ui.Type(text);
        Frames(2);
    }

    // The palette opened by a right-click at the canvas point, a query typed
    // and Enter pressed: the node it made, or null.
    const Node* AddByQuery(ImVec2 canvas, const char* query)
    {
        RightClick(ToScreen(canvas));
        EXPECT_TRUE(PaletteOpen());
        const size_t before = editor->nodes.size();
        TypeQuery(query);
        ui.Tap(ImGuiKey_Enter, body);
        Frames(2);
        return editor->nodes.size() == before + 1 ? &editor->nodes.back() : nullptr;
    }

    const ImVec2 empty = ImVec2(600, 620); // canvas point with no node near
};

TEST_F(PaletteTest, RightClickOnEmptyCanvasOpensThePaletteAndARightDragPans)
{
    const ImVec2 originBefore = ToCanvas(ImVec2(0, 0));
    ui.Drag(ToScreen(empty), ToScreen(empty) + ImVec2(120, 40), body, 1);
    Frames(2);
    EXPECT_FALSE(PaletteOpen());
    EXPECT_FALSE(PopupOpen());
    EXPECT_NEAR(ToCanvas(ImVec2(0, 0)).x, originBefore.x - 120, 1.0f) << "the right-drag did not pan";

    // On a node a right-click opens nothing.
    RightClick(ToScreen(NodePosition(editor->nodes[1].id) + ImVec2(30, 10)));
    EXPECT_FALSE(PaletteOpen());

    RightClick(ToScreen(empty));
    EXPECT_TRUE(PaletteOpen());
    EXPECT_NEAR(editor->palettePosition.x, empty.x, 1.0f);
    EXPECT_NEAR(editor->palettePosition.y, empty.y, 1.0f);
    // The search field has the keyboard.
    Frame();
    EXPECT_TRUE(ui.Io().WantTextInput);
}

TEST_F(PaletteTest, TabAndShiftAOpenItAtTheMouseOverTheCanvasOnly)
{
    for (const bool shift : {false, true})
    {
        SCOPED_TRACE(shift ? "Shift+A" : "Tab");
        const ImGuiKey key = shift ? ImGuiKey_A : ImGuiKey_Tab;
        ui.MouseMove(ImVec2(200, 10)); // the menu bar
        Frame();
        Press(key, shift);
        EXPECT_FALSE(PaletteOpen());

        ui.MouseMove(ToScreen(empty));
        Frame();
        Press(key, shift);
        ASSERT_TRUE(PaletteOpen());
        EXPECT_NEAR(editor->palettePosition.x, empty.x, 1.0f);
        EXPECT_NEAR(editor->palettePosition.y, empty.y, 1.0f);
        ui.Tap(ImGuiKey_Escape, body);
        Frames(2);
        EXPECT_FALSE(PaletteOpen());
    }
}

struct QueryCase
{
    const char* query;
    const char* first; // the node Enter makes; null: none
};

class PaletteQueryTest : public PaletteTest, public ::testing::WithParamInterface<QueryCase>
{
};

TEST_P(PaletteQueryTest, EnterMakesTheBestMatch)
{
    const Node* node = AddByQuery(empty, GetParam().query);
    if (!GetParam().first)
    {
        EXPECT_EQ(node, nullptr) << node->name;
        EXPECT_NE(Find(DrawnText(), "No node type matches"), std::string::npos) << DrawnText();
        return;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name, GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(Queries, PaletteQueryTest,
                         ::testing::Values(QueryCase{"bl 1d", "Blend Space 1D"}, // a prefix of each word
                                           QueryCase{"1D BL", "Blend Space 1D"}, // any order, any case
                                           QueryCase{"fixed", "Fixed Value"},
                                           QueryCase{"fixed vec", "Fixed Vector"},
                                           QueryCase{"add vec", "Add Vectors"},  // the shorter name first
                                           QueryCase{"spring", "Spring Bone"},   // the shorter name first
                                           QueryCase{"data", "Spring Properties"}, // by its category alone
                                           QueryCase{"actor", "Actor"},
                                           QueryCase{"blnd", "Blend Space 1D"},  // a letter missing
                                           QueryCase{"fxied", "Fixed Value"},    // two letters swapped
                                           QueryCase{"vectro", "Make Vector"},   // at the end too
                                           QueryCase{"clip", "Full Animation"},  // another name for it
                                           QueryCase{"animation", "Full Animation"},
                                           QueryCase{"ik 2", "IK Two Bone"},
                                           QueryCase{"weight", "Blend Space 1D"},
                                           QueryCase{"jiggle", "Spring Bone"},
                                           QueryCase{"clamp", "Linear Box Constraint"},
                                           QueryCase{"elbow", "IK Two Bone"},   // a word of what it does
                                           QueryCase{"blend zz", nullptr}));     // every word must match

TEST_F(PaletteTest, ExactStartsComeBeforeForgivenMatchesAndTheHighlightedOneSaysWhatItDoes)
{
    RightClick(ToScreen(empty));
    // "spring" starts two names; three constraints have it in what they do.
    TypeQuery("spring");
    std::string drawn = LoggedFrame();
    const size_t bone = Find(drawn, "Spring Bone"), properties = Find(drawn, "Spring Properties");
    const size_t box = Find(drawn, "Linear Box Constraint");
    ASSERT_NE(box, std::string::npos) << drawn;
    EXPECT_LT(bone, box);
    EXPECT_LT(properties, box);
    EXPECT_NE(Find(drawn, "like a spring, for hair"), std::string::npos) << "no description of Spring Bone: " << drawn;

    ui.Tap(ImGuiKey_DownArrow, body);
    Frame();
    drawn = LoggedFrame();
    EXPECT_NE(Find(drawn, "How stiff, damped and heavy"), std::string::npos) << drawn;
    EXPECT_EQ(Find(drawn, "like a spring, for hair"), std::string::npos) << drawn;
}

TEST_F(PaletteTest, TheNodeLandsAtTheClickUnlinkedSelectedAsOneUndoableStep)
{
    editor->history->Reset(*editor);
    const size_t links = editor->links.size();
    const Node* node = AddByQuery(empty, "bl 1d");
    ASSERT_NE(node, nullptr);
    const uint64_t id = node->id;
    EXPECT_FALSE(PaletteOpen());
    const ImVec2 position = NodePosition(id);
    EXPECT_NEAR(position.x, empty.x, 1.0f);
    EXPECT_NEAR(position.y, empty.y, 1.0f);
    EXPECT_EQ(editor->links.size(), links);
    EXPECT_TRUE(OnCanvas([&] { return nodekit::IsNodeSelected(id) && nodekit::GetSelectedObjectCount() == 1; }));
    EXPECT_EQ(editor->history->UndoName(), "Add Blend Space 1D");

    DocumentState document;
    ASSERT_TRUE(editor->Undo(document));
    Frames(2);
    EXPECT_EQ(editor->FindNode(id), nullptr);
    EXPECT_EQ(editor->nodes.size(), 2u);
}

TEST_F(PaletteTest, UpAndDownChooseAmongTheMatchesAndEscapeMakesNothing)
{
    RightClick(ToScreen(empty));
    TypeQuery("vec");
    ui.Tap(ImGuiKey_DownArrow, body);
    ui.Tap(ImGuiKey_DownArrow, body);
    ui.Tap(ImGuiKey_UpArrow, body);
    Frame();
    // The list as drawn: the second match is the one Enter takes.
    const std::string drawn = LoggedFrame();
    const size_t nodes = editor->nodes.size();
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);
    EXPECT_FALSE(PaletteOpen());
    EXPECT_EQ(editor->nodes.size(), nodes);

    const Node* second = AddByQuery(empty, "vec");
    ASSERT_NE(second, nullptr);
    RightClick(ToScreen(empty + ImVec2(0, 200)));
    TypeQuery("vec");
    ui.Tap(ImGuiKey_DownArrow, body);
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    ASSERT_EQ(editor->nodes.size(), nodes + 2);
    EXPECT_NE(editor->nodes.back().name, second->name) << "Down did not move off the first match";
    EXPECT_NE(Find(drawn, editor->nodes.back().name.c_str()), std::string::npos) << drawn;
}

TEST_F(PaletteTest, AListThatGrowsPastTheBottomMovesThePopupUpIntoView)
{
    const ImVec2 display = ui.Io().DisplaySize;
    const ImVec2 low(300, display.y - 60);
    RightClick(low);
    ASSERT_TRUE(PaletteOpen());
    TypeQuery("vec"); // eleven matches
    Frames(2);
    const ImGuiWindow* popup = GImGui->OpenPopupStack.back().Window;
    ASSERT_NE(popup, nullptr);
    ASSERT_GT(popup->Size.y, 120.0f) << "too short to run past the bottom from the click";
    EXPECT_LE(popup->Pos.y + popup->Size.y, display.y);
    EXPECT_GE(popup->Pos.y, 0.0f);
    EXPECT_TRUE(ui.Io().WantTextInput) << "the field lost the keyboard";
}

TEST_F(PaletteTest, KeysAreTheFieldsOwnWhileANodeFieldHasTheKeyboard)
{
    const uint64_t file = editor->nodes[0].inputs[0].id; // "File" of "Full Animation"
    Activate(file);
    ASSERT_TRUE(ui.Io().WantTextInput);
    Press(ImGuiKey_A, true);
    Press(ImGuiKey_Tab, false);
    EXPECT_FALSE(PaletteOpen());
    EXPECT_EQ(editor->nodes.size(), 2u);
}

TEST_F(PaletteTest, AnEmptyCanvasSaysHowToAddANodeUntilItHasOne)
{
    const char* hint = "Right-click or press Tab to add a node";
    EXPECT_EQ(Find(LoggedFrame(), hint), std::string::npos);
    ui.MouseMove(ToScreen(empty));
    Frame();
    OnCanvas([] {
        nodekit::SelectNode(editor->nodes[0].id);
        nodekit::SelectNode(editor->nodes[1].id, true);
        return 0;
    });
    ui.Tap(ImGuiKey_Delete, body);
    Frame();
    ASSERT_TRUE(editor->nodes.empty());
    EXPECT_NE(Find(LoggedFrame(), hint), std::string::npos);
    // Not under the palette, whose words it would cross.
    RightClick(ToScreen(empty));
    ASSERT_TRUE(PaletteOpen());
    EXPECT_EQ(Find(LoggedFrame(), hint), std::string::npos);
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);

    ASSERT_NE(AddByQuery(empty, "actor"), nullptr);
    EXPECT_EQ(Find(LoggedFrame(), hint), std::string::npos);
}

TEST_F(PaletteTest, ANodesHeaderTellsWhatItsTypeDoes)
{
    const char* about = "Plays an animation clip from its file";
    const ImVec2 header = ToScreen(NodePosition(editor->nodes[0].id) + ImVec2(40, 10));
    ui.MouseMove(header);
    Frames(2);
    EXPECT_NE(Find(LoggedFrame(), about), std::string::npos) << DrawnText();
    // Lower in the node, only its problems.
    ui.MouseMove(header + ImVec2(0, 100));
    Frames(2);
    const std::string drawn = LoggedFrame();
    EXPECT_EQ(Find(drawn, about), std::string::npos) << drawn;
    EXPECT_NE(Find(drawn, "cannot be reached"), std::string::npos) << drawn;
}

// ---------------------------------------------------------------------------
// Search in "Create New Node"

TEST_F(PaletteTest, ALinkDropListsTheTypesThatTakeItFirstAndLinksTheChoice)
{
    const uint64_t value = Place("fixed_val", ImVec2(300, 450));
    const uint64_t valueOut = editor->FindNode(value)->outputs[0].id;
    OpenCreatePopup(valueOut, ImVec2(640, 700));
    Frame();
    EXPECT_TRUE(ui.Io().WantTextInput) << "the search field has not the keyboard";
    // Alone, "pose" ranks "Static Pose" first; it has no value input.
    TypeQuery("pose");
    const std::string drawn = LoggedFrame();
    const size_t taking = Find(drawn, "Full Animation"), dimmed = Find(drawn, "Static Pose");
    ASSERT_NE(taking, std::string::npos) << drawn;
    ASSERT_NE(dimmed, std::string::npos) << drawn;
    EXPECT_LT(taking, dimmed);

    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_FALSE(editor->createPopupOpen);
    const Node& created = editor->nodes.back();
    ASSERT_EQ(created.name, "Full Animation");
    ASSERT_EQ(editor->links.size(), 1u);
    EXPECT_EQ(editor->links[0].startPinId, valueOut);
    EXPECT_EQ(editor->links[0].endPinId, created.inputs[2].id); // "Speed Modifier (Optional)"

    // A type that cannot take the link is refused, in the list and in the
    // menus: a click or Enter on it makes nothing and keeps the popup.
    const size_t nodes = editor->nodes.size();
    OpenCreatePopup(valueOut, ImVec2(640, 900));
    Frame();
    TypeQuery("static");
    ui.Click(PopupRow(0, 0), body);
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(editor->nodes.size(), nodes);
    EXPECT_TRUE(editor->createPopupOpen);
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);
    OpenCreatePopup(valueOut, ImVec2(640, 900));
    ui.Click(PopupRow(0, 0), body); // "Pose Creators"
    ASSERT_EQ(GImGui->OpenPopupStack.Size, 2) << "Pose Creators did not open";
    ui.Click(PopupRow(1, 1), body); // "Static Pose", which has no value input
    Frames(2);
    EXPECT_EQ(editor->nodes.size(), nodes);
    EXPECT_TRUE(editor->createPopupOpen);
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);

    // Without the link the same query puts "Static Pose" first.
    const Node* alone = AddByQuery(ImVec2(640, 300), "pose");
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->name, "Static Pose");
}

} // namespace
