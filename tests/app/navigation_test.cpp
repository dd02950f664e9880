// Finding and seeing nodes: the find bar, the minimap, the Node menu and
// nodes zoomed out too far to read, driven through AppFrame.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_fixture.h"

namespace {

class NavigationTest : public EditTest
{
public:
    // Nodes far apart with values of their own: two "Hips" bones, a walk clip and a quarter.
    void SetUp() override
    {
        EditTest::SetUp();
        hipsNear = Place("set_bone_rot", ImVec2(300, 600));
        walk = Place("anim", ImVec2(4000, 3000));
        hipsFar = Place("spring_bone", ImVec2(9000, 5000));
        quarter = Place("fixed_val", ImVec2(-3000, 2000));
        std::get<std::string>(editor->FindNode(hipsNear)->inputs[1].value) = "Hips";
        std::get<std::string>(editor->FindNode(hipsFar)->inputs[1].value) = "hips_end";
        std::get<std::string>(editor->FindNode(walk)->inputs[0].value) = "clips/walk_0123.anim";
        std::get<float>(editor->FindNode(quarter)->inputs[0].value) = 0.25f;
        Frames(2);
    }

    bool Selected(uint64_t id)
    {
        return OnCanvas([&] { return nodekit::IsNodeSelected(id) && nodekit::GetSelectedObjectCount() == 1; });
    }
    // Whether the view's centre is on the node.
    bool Framed(uint64_t id)
    {
        const ImVec2 centre = OnCanvas([] { return nodekit::GetViewCenter(); });
        const ImVec2 position = NodePosition(id);
        const ImVec2 size = OnCanvas([&] { return nodekit::GetNodeSize(id); });
        return std::fabs(centre.x - (position.x + size.x * 0.5f)) < size.x &&
               std::fabs(centre.y - (position.y + size.y * 0.5f)) < size.y;
    }
    void Find(const char* query)
    {
        Chord(ImGuiKey_F);
        Frames(2);
        ui.Type(query);
        Frames(2);
    }
    void Step(ImGuiKey key, bool shift = false)
    {
        Press(key, shift);
        Frames(2);
    }

    uint64_t hipsNear = 0, walk = 0, hipsFar = 0, quarter = 0;
};

// ---------------------------------------------------------------------------
// Find

struct FindCase
{
    const char* query;
    int expected; // which of the nodes Enter selects: 0 hipsNear, 1 walk, 2 hipsFar, 3 quarter
    int count;
};

class FindQueryTest : public NavigationTest, public ::testing::WithParamInterface<FindCase>
{
};

TEST_P(FindQueryTest, EnterSelectsAndFramesTheFirstMatch)
{
    const uint64_t ids[] = {hipsNear, walk, hipsFar, quarter};
    const float zoom = Zoom();
    Find(GetParam().query);
    ASSERT_TRUE(editor->FindOpen());
    EXPECT_EQ(static_cast<int>(editor->Finder().matches.size()), GetParam().count);
    Step(ImGuiKey_Enter);
    const uint64_t expected = ids[GetParam().expected];
    EXPECT_TRUE(Selected(expected)) << editor->FindNode(expected)->name;
    EXPECT_TRUE(Framed(expected));
    EXPECT_EQ(Zoom(), zoom) << "a match that fits the view at its zoom is panned to, not zoomed to";
}

TEST_F(NavigationTest, AMatchTooLargeForTheViewAtItsZoomIsFramed)
{
    ui.MouseMove(ToScreen(ImVec2(1200, 900)));
    for (int i = 0; i < 12; ++i)
    {
        ui.Wheel(1.0f);
        Frame();
    }
    const float close = Zoom();
    Find("walk_0123");
    Step(ImGuiKey_Enter);
    EXPECT_TRUE(Selected(walk));
    EXPECT_TRUE(Framed(walk));
    EXPECT_LT(Zoom(), close);
}

INSTANTIATE_TEST_SUITE_P(Queries, FindQueryTest,
                         ::testing::Values(FindCase{"walk_0123", 1, 1},   // a file field
                                           FindCase{"HIPS", 0, 2},        // text fields, any case
                                           FindCase{"0.25", 3, 1},        // a number as its field shows it
                                           FindCase{"spring b", 2, 1},    // the title
                                           FindCase{"set_bone", 0, 1}));  // the type's id

TEST_F(NavigationTest, F3StepsThroughTheMatchesAndTheBarCountsThem)
{
    Find("hips");
    // The list names each match with the field that matched.
    EXPECT_NE(Drawn("SetBoneRotationBoneName:Hips"), std::nullopt) << DrawnText();
    EXPECT_NE(Drawn("SpringBoneBoneName:hips_end"), std::nullopt) << DrawnText();
    Step(ImGuiKey_F3);
    EXPECT_TRUE(Selected(hipsNear));
    EXPECT_NE(Drawn("1of2"), std::nullopt) << DrawnText();
    Step(ImGuiKey_F3);
    EXPECT_TRUE(Selected(hipsFar));
    EXPECT_TRUE(Framed(hipsFar));
    EXPECT_NE(Drawn("2of2"), std::nullopt) << DrawnText();
    Step(ImGuiKey_F3); // around to the first
    EXPECT_TRUE(Selected(hipsNear));
    Step(ImGuiKey_F3, true); // Shift+F3: back
    EXPECT_TRUE(Selected(hipsFar));

    // Escape closes the bar and keeps the selection.
    Step(ImGuiKey_Escape);
    EXPECT_FALSE(editor->FindOpen());
    EXPECT_TRUE(Selected(hipsFar));
    EXPECT_FALSE(ui.Io().WantTextInput);
}

TEST_F(NavigationTest, TheBarStaysInViewWhenTheCanvasIsClicked)
{
    Find("hips");
    ASSERT_NE(Drawn("2found"), std::nullopt) << DrawnText();
    ui.Click(ToScreen(ImVec2(700, 450)), body); // empty canvas
    Frames(2);
    EXPECT_TRUE(editor->FindOpen());
    const std::string drawn = LoggedFrame();
    // Drawn, and drawn after (above) the canvas's nodes.
    EXPECT_NE(::Find(drawn, "2 found"), std::string::npos) << drawn;
    EXPECT_GT(::Find(drawn, "2 found"), ::Find(drawn, "Full Animation")) << drawn;
}

TEST_F(NavigationTest, NoMatchSelectsNothing)
{
    OnCanvas([&] {
        nodekit::SelectNode(walk);
        return 0;
    });
    Find("no such bone");
    Step(ImGuiKey_Enter);
    EXPECT_NE(Drawn("Nomatch"), std::nullopt) << DrawnText();
    EXPECT_TRUE(Selected(walk));
}

TEST_F(NavigationTest, NodeKeysAreTheFieldsOwnWhileANodeFieldHasTheKeyboard)
{
    ASSERT_TRUE(editor->MinimapShown());
    Activate(editor->FindNode(hipsNear)->inputs[1].id);
    ASSERT_TRUE(ui.Io().WantTextInput);
    Chord(ImGuiKey_F);
    ui.Tap(ImGuiKey_M, body);
    Frames(2);
    EXPECT_FALSE(editor->FindOpen());
    EXPECT_TRUE(editor->MinimapShown()) << "M went to the minimap";
}

// ---------------------------------------------------------------------------
// The Node menu

TEST_F(NavigationTest, TheNodeMenuOpensThePaletteAndTheFindBar)
{
    ClickMenu("Node", "AddNode...");
    ASSERT_TRUE(editor->paletteOpen);
    // Not at the mouse, which is on the menu: in the middle of the view.
    const ImVec2 centre = OnCanvas([] { return nodekit::GetViewCenter(); });
    EXPECT_NEAR(editor->palettePosition.x, centre.x, 2.0f);
    EXPECT_NEAR(editor->palettePosition.y, centre.y, 2.0f);
    ui.Type("actor");
    Frames(2);
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(editor->nodes.back().name, "Actor");
    EXPECT_EQ(Steps().UndoName(), "Add Actor");

    ClickMenu("Node", "Find...Ctrl+F");
    EXPECT_TRUE(editor->FindOpen());
    Frame();
    EXPECT_TRUE(editor->FindFieldActive());
}

// ---------------------------------------------------------------------------
// The minimap

// The canvas's rectangle on screen.
ImRect CanvasRect()
{
    for (ImGuiWindow* window : GImGui->Windows)
        if (std::string(window->Name).find("/Editor") != std::string::npos)
            return window->InnerRect;
    ADD_FAILURE() << "no canvas window";
    return ImRect();
}

TEST_F(NavigationTest, TheMinimapShowsByItselfWhileTheNodesOutgrowTheViewAndMTogglesIt)
{
    EXPECT_TRUE(editor->MinimapShown()) << "the nodes reach far beyond the view";
    editor->ResetGraph();
    Frames(3);
    EXPECT_FALSE(editor->MinimapShown()) << "the default graph fits the view";

    ui.MouseMove(ToScreen(ImVec2(700, 600)));
    Step(ImGuiKey_M);
    EXPECT_TRUE(editor->MinimapShown());
    Step(ImGuiKey_M);
    EXPECT_FALSE(editor->MinimapShown());
    // Hidden by hand, it stays hidden when the nodes outgrow the view.
    Place("actor", ImVec2(9000, 9000));
    EXPECT_FALSE(editor->MinimapShown());
}

TEST_F(NavigationTest, AClickInTheMinimapMovesTheViewThereAndLeavesTheSelection)
{
    OnCanvas([&] {
        nodekit::SelectNode(walk);
        return 0;
    });
    Frames(2);
    ASSERT_TRUE(editor->MinimapShown());
    // The minimap is 240 x 160 pixels, 12 in from the canvas's lower-right
    // corner, and shows every node at one scale, centred.
    ImRect content(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (const Node& node : editor->nodes)
    {
        const ImVec2 position = NodePosition(node.id);
        content.Add(ImRect(position, position + OnCanvas([&] { return nodekit::GetNodeSize(node.id); })));
    }
    const ImVec2 minimapMin = CanvasRect().Max - ImVec2(12 + 240, 12 + 160);
    const float scale = std::min(240 / content.GetWidth(), 160 / content.GetHeight());
    const ImVec2 offset = (ImVec2(240, 160) - content.GetSize() * scale) * 0.5f;
    auto canvasAt = [&](ImVec2 screen) { return content.Min + (screen - minimapMin - offset) / scale; };
    auto centre = [&] { return OnCanvas([] { return nodekit::GetViewCenter(); }); };

    const ImVec2 right = minimapMin + ImVec2(236, 80);
    ui.Click(right, body);
    Frames(2);
    EXPECT_NEAR(centre().x, canvasAt(right).x, 1.0f / scale);
    EXPECT_NEAR(centre().y, canvasAt(right).y, 1.0f / scale);
    EXPECT_TRUE(Selected(walk)) << "the click reached the canvas";

    // A drag follows the mouse to where it lets go.
    const ImVec2 left = minimapMin + ImVec2(6, 90);
    ui.Drag(right, left, body, 0, 6);
    Frames(2);
    EXPECT_NEAR(centre().x, canvasAt(left).x, 1.0f / scale);
    EXPECT_NEAR(centre().y, canvasAt(left).y, 1.0f / scale);
    EXPECT_TRUE(Selected(walk));
    EXPECT_EQ(Steps().UndoName(), "") << "the drag moved a node";
}

TEST_F(NavigationTest, AClickInTheMinimapReachesNoFieldBeneathIt)
{
    // A "Variable" node whose "Name" field lies under the minimap's middle.
    const ImVec2 target = CanvasRect().Max - ImVec2(12 + 120, 12 + 80);
    const uint64_t variable = Place("var", ToCanvas(target));
    const uint64_t name = editor->FindNode(variable)->inputs[0].id;
    const ImVec2 moved = NodePosition(variable) + (target - FieldPoint(name, 20)) / Zoom();
    OnCanvas([&] {
        nodekit::SetNodePosition(variable, moved);
        return 0;
    });
    Frames(3);
    ASSERT_NEAR(FieldPoint(name, 20).x, target.x, 2.0f);
    ASSERT_TRUE(editor->MinimapShown());

    const ImVec2 before = OnCanvas([] { return nodekit::GetViewCenter(); });
    ui.Click(target, body);
    Frames(2);
    EXPECT_FALSE(ui.Io().WantTextInput) << "the field beneath the minimap took the click";
    const ImVec2 after = OnCanvas([] { return nodekit::GetViewCenter(); });
    EXPECT_TRUE(after.x != before.x || after.y != before.y) << "the minimap did not move the view";
}

// ---------------------------------------------------------------------------
// Zoomed out too far to read

TEST_F(NavigationTest, NodesTooSmallToReadKeepTheirHeaderColourAndAReadableTitle)
{
    editor->ResetGraph(); // "Full Animation" and "Actor", of different colours
    Frames(2);
    for (const float zoom : {0.15f, 0.04f})
    {
        SCOPED_TRACE(zoom);
        OnCanvas([&] {
            nodekit::SetView(ImVec2(-200, 0), zoom);
            return 0;
        });
        Frames(3);
        ASSERT_FLOAT_EQ(Zoom(), zoom);
        // The colours drawn inside each node's rectangle on screen.
        std::set<ImU32> colours[2];
        for (int n = 0; n < 2; ++n)
        {
            const uint64_t id = editor->nodes[n].id;
            const ImVec2 position = NodePosition(id);
            const ImRect rect(ToScreen(position), ToScreen(position + OnCanvas([&] { return nodekit::GetNodeSize(id); })));
            ASSERT_GT(rect.GetHeight(), 1.0f);
            for (const ImDrawList* list : ImGui::GetDrawData()->CmdLists)
                for (const ImDrawVert& v : list->VtxBuffer)
                    if (rect.Contains(v.pos) && (v.col >> IM_COL32_A_SHIFT & 0xFF) > 150)
                        colours[n].insert(v.col);
        }
        EXPECT_FALSE(colours[0].empty());
        EXPECT_FALSE(colours[1].empty());
        EXPECT_NE(colours[0], colours[1]) << "the two types look the same";

        const std::optional<DrawnGlyph> title = Drawn("Ful");
        if (zoom > 0.1f)
        {
            ASSERT_NE(title, std::nullopt) << DrawnText();
            const ImVec2 top = ToScreen(NodePosition(editor->nodes[0].id));
            EXPECT_NEAR(title->position.y, top.y, 8.0f);
            EXPECT_GT(title->position.x, top.x);
            // Readable: "Ful" spans far more than the node's own title would at this zoom (3 pixels high).
            const std::string drawn = DrawnText();
            const std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
            const size_t at = drawn.find("Ful");
            EXPECT_GT(glyphs[at + 2].position.x - glyphs[at].position.x, 8.0f);
        }
        else
            EXPECT_EQ(title, std::nullopt) << "a title in a node a few pixels tall";
    }
}

} // namespace
