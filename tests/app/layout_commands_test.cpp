// Keeping a big tree readable through AppFrame: Node > Arrange (Ctrl+L),
// the Align items and Straighten Links, Select Upstream, Downstream and
// Linked (U, D, L), with real keys, menu clicks and the canvas's own sizes.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "edits.h"

namespace {

// A tree piled up at (0, 0) as a script leaves it, the Actor at (1000, 300):
// 1 anim and 2 anim feed 3 blend_1d, 4 fixed_val feeds its value; 3 feeds
// 5 actor; 6 base_pose feeds nothing.
const char* const kPile =
    R"({"nodes":[{"id":1,"pos":[0,0],"type":"anim"},{"id":2,"pos":[0,0],"type":"anim"},)"
    R"({"id":3,"inputs":{"1":[1,"output"],"2":[2,"output"],"val":[4,"output"]},"pos":[0,0],"type":"blend_1d"},)"
    R"({"id":4,"pos":[0,0],"type":"fixed_val"},{"id":5,"inputs":{"input":[3,"output"]},"pos":[1000,300],"type":"actor"},)"
    R"({"id":6,"pos":[0,0],"type":"base_pose"}],"version":1})";

class LayoutCommandsTest : public EditTest
{
public:
    void Open(const char* text)
    {
        ASSERT_EQ(ParseBlendGraph(*editor, text).result, LoadResult::Loaded);
        editor->history->Reset(*editor);
        Frames(4); // laid out: the canvas knows every size
    }

    uint64_t Id(size_t place) { return editor->nodes[place].id; }
    ImVec2 Size(uint64_t id) { return OnCanvas([&] { return nodekit::GetNodeSize(id); }); }
    std::vector<ImVec2> Positions()
    {
        std::vector<ImVec2> positions;
        for (const Node& node : editor->nodes)
            positions.push_back(NodePosition(node.id));
        return positions;
    }
    void SelectOnly(std::vector<uint64_t> ids)
    {
        editor->SelectAfterDraw(std::move(ids), {});
        Frames(2);
    }
    std::vector<uint64_t> Selected() { return SelectedNodes(*editor); }

    // Opens `menu`, then its submenu `submenu`, and clicks `entry` there.
    void ClickSubmenu(const char* menu, const char* submenu, const char* entry)
    {
        OpenMenu(menu);
        const std::optional<DrawnGlyph> item = Drawn(submenu, true);
        ASSERT_TRUE(item) << submenu << " is not in " << menu;
        ui.MouseMove(Inside(item->position));
        Frames(3);
        const std::optional<DrawnGlyph> choice = Drawn(entry, true);
        ASSERT_TRUE(choice) << entry << " is not in " << submenu << ": " << DrawnText();
        ui.MouseMove(Inside(choice->position));
        Frames(2);
        ui.Click(Inside(choice->position), body);
        Frames(2);
    }
};

bool Overlap(ImVec2 a, ImVec2 sizeA, ImVec2 b, ImVec2 sizeB)
{
    return a.x < b.x + sizeB.x && b.x < a.x + sizeA.x && a.y < b.y + sizeB.y && b.y < a.y + sizeA.y;
}

TEST_F(LayoutCommandsTest, ArrangeLaysTheTreeOutInLayersAsOneStep)
{
    Open(kPile);
    const std::vector<ImVec2> before = Positions();
    Chord(ImGuiKey_L);
    EXPECT_EQ(Steps().UndoName(), "Arrange 6 Nodes");

    const std::vector<ImVec2> after = Positions();
    const uint64_t anim1 = Id(0), anim2 = Id(1), blend = Id(2), value = Id(3), actor = Id(4), stray = Id(5);
    EXPECT_EQ(NodePosition(actor).x, 1000);
    EXPECT_EQ(NodePosition(actor).y, 300);
    // Each layer wholly left of the next toward the Actor.
    for (uint64_t feeder : {anim1, anim2, value})
        EXPECT_LT(NodePosition(feeder).x + Size(feeder).x, NodePosition(blend).x) << feeder;
    EXPECT_LT(NodePosition(blend).x + Size(blend).x, NodePosition(actor).x);
    // The feeders in the order of the inputs they feed; the stray node below them all.
    EXPECT_LT(NodePosition(anim1).y, NodePosition(anim2).y);
    EXPECT_LT(NodePosition(anim2).y, NodePosition(value).y);
    for (size_t i = 0; i + 1 < editor->nodes.size(); ++i)
    {
        EXPECT_GT(NodePosition(stray).y, after[i].y + Size(Id(i)).y) << i;
        for (size_t k = i + 1; k < editor->nodes.size(); ++k)
            EXPECT_FALSE(Overlap(after[i], Size(Id(i)), after[k], Size(Id(k)))) << i << " and " << k;
    }

    // One undo puts every node back.
    Chord(ImGuiKey_Z);
    const std::vector<ImVec2> undone = Positions();
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(undone[i].x, before[i].x) << i;
        EXPECT_EQ(undone[i].y, before[i].y) << i;
    }
    EXPECT_FALSE(Steps().CanUndo());

    // With a selection, only it: from the menu, the others stay.
    SelectOnly({anim1, anim2, blend});
    ClickMenu("Node", "ArrangeCtrl+L");
    EXPECT_EQ(Steps().UndoName(), "Arrange 3 Nodes");
    EXPECT_EQ(NodePosition(value).x, 0);
    EXPECT_EQ(NodePosition(value).y, 0);
    EXPECT_LT(NodePosition(anim1).x + Size(anim1).x, NodePosition(blend).x);
    EXPECT_FALSE(Overlap(NodePosition(anim1), Size(anim1), NodePosition(anim2), Size(anim2)));
}

TEST_F(LayoutCommandsTest, AlignAndDistributeTheSelectionEachAsOneStep)
{
    // Three nodes of different sizes, apart.
    Open(R"({"nodes":[{"id":1,"pos":[100,40],"type":"fixed_val"},{"id":2,"pos":[700,260],"type":"anim"},)"
         R"({"id":3,"pos":[300,500],"type":"base_pose"}],"version":1})");
    const std::vector<ImVec2> start = Positions();
    std::vector<ImVec2> sizes;
    for (size_t i = 0; i < 3; ++i)
        sizes.push_back(Size(Id(i)));
    using Check = std::function<void(const std::vector<ImVec2>&)>;
    auto same = [&](const char* what, std::function<float(size_t)> value) {
        return Check([=](const std::vector<ImVec2>&) {
            for (size_t i = 1; i < 3; ++i)
                EXPECT_NEAR(value(i), value(0), 1.0f) << what << " of node " << i;
        });
    };
    struct Case
    {
        const char* entry;
        const char* step;
        Check check;
    };
    const Case cases[] = {
        {"LeftEdges", "Align Left Edges",
         [&](const std::vector<ImVec2>& at) {
             for (const ImVec2& p : at)
                 EXPECT_EQ(p.x, 100);
         }},
        {"RightEdges", "Align Right Edges",
         [&](const std::vector<ImVec2>& at) {
             for (size_t i = 0; i < 3; ++i)
                 EXPECT_EQ(at[i].x + sizes[i].x, 700 + sizes[1].x) << i;
         }},
        {"Tops", "Align Tops",
         [&](const std::vector<ImVec2>& at) {
             for (const ImVec2& p : at)
                 EXPECT_EQ(p.y, 40);
         }},
        {"VerticalCentres", "Align Vertical Centres", same("centre", [&](size_t i) { return NodePosition(Id(i)).y + sizes[i].y / 2; })},
        {"DistributeHorizontally", "Distribute Horizontally",
         [&](const std::vector<ImVec2>& at) {
             // By left edge: 1, 3, 2. The outer two stay; the gaps between are equal.
             EXPECT_EQ(at[0].x, start[0].x);
             EXPECT_EQ(at[1].x, start[1].x);
             EXPECT_NEAR(at[2].x - (at[0].x + sizes[0].x), at[1].x - (at[2].x + sizes[2].x), 1.0f);
             EXPECT_EQ(at[2].y, start[2].y);
         }},
        {"DistributeVertically", "Distribute Vertically",
         [&](const std::vector<ImVec2>& at) {
             EXPECT_EQ(at[0].y, start[0].y);
             EXPECT_EQ(at[2].y, start[2].y);
             EXPECT_NEAR(at[1].y - (at[0].y + sizes[0].y), at[2].y - (at[1].y + sizes[1].y), 1.0f);
             EXPECT_EQ(at[1].x, start[1].x);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        SelectOnly({Id(0), Id(1), Id(2)});
        ClickSubmenu("Node", "Align", c.entry);
        EXPECT_EQ(Steps().UndoName(), c.step);
        c.check(Positions());
        Chord(ImGuiKey_Z);
        const std::vector<ImVec2> undone = Positions();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(undone[i].x == start[i].x && undone[i].y == start[i].y) << i;
    }
}

TEST_F(LayoutCommandsTest, StraightenLinksMovesEachNodeLevelWithItsMainInput)
{
    // 1 fixed_val feeds the value of 2 blend_1d, which feeds 3 actor; 3 also
    // lies off its level, and the nodes are listed downstream first.
    Open(R"({"nodes":[{"id":1,"inputs":{"input":[2,"output"]},"pos":[900,520],"type":"actor"},)"
         R"({"id":2,"inputs":{"val":[3,"output"]},"pos":[500,90],"type":"blend_1d"},)"
         R"({"id":3,"pos":[0,333],"type":"fixed_val"}],"version":1})");
    SelectOnly({Id(0), Id(1)});
    ClickMenu("Node", "StraightenLinks");
    EXPECT_EQ(Steps().UndoName(), "Straighten Links");
    Frames(2);
    for (const Link& link : editor->links)
    {
        ImVec2 from, to;
        ASSERT_TRUE(OnCanvas([&] { return nodekit::GetPinPivot(link.startPinId, &from) && nodekit::GetPinPivot(link.endPinId, &to); }));
        EXPECT_EQ(from.y, to.y);
    }
    EXPECT_EQ(NodePosition(Id(2)).y, 333) << "not selected: stays";
    EXPECT_EQ(NodePosition(Id(1)).x, 500);
}

TEST_F(LayoutCommandsTest, SelectUpstreamDownstreamAndLinked)
{
    // 1 anim feeds 2 blend_1d and the pose of 5 ik_1b; 3 fixed_val feeds 2;
    // 2 feeds 4 actor; 6 base_pose stands alone.
    Open(R"({"nodes":[{"id":1,"pos":[0,0],"type":"anim"},)"
         R"({"id":2,"inputs":{"1":[1,"output"],"val":[3,"output"]},"pos":[500,0],"type":"blend_1d"},)"
         R"({"id":3,"pos":[0,300],"type":"fixed_val"},{"id":4,"inputs":{"input":[2,"output"]},"pos":[1000,0],"type":"actor"},)"
         R"({"id":5,"inputs":{"pose":[1,"output"]},"pos":[500,400],"type":"ik_1b"},{"id":6,"pos":[0,700],"type":"base_pose"}],"version":1})");
    using Ids = std::vector<uint64_t>;
    struct Case
    {
        const char* what;
        Ids from;
        std::function<void()> press;
        Ids selected;
    };
    const Case cases[] = {
        {"U: what feeds the blend", {Id(1)}, [&] { Press(ImGuiKey_U); }, {Id(0), Id(1), Id(2)}},
        {"D: what the anim feeds, on and on", {Id(0)}, [&] { Press(ImGuiKey_D); }, {Id(0), Id(1), Id(3), Id(4)}},
        {"L: both ways, not down again from upstream", {Id(1)}, [&] { Press(ImGuiKey_L); }, {Id(0), Id(1), Id(2), Id(3)}},
        {"from the Edit menu", {Id(4)}, [&] { ClickMenu("Edit", "SelectUpstreamU"); }, {Id(0), Id(4)}},
        {"alone, nothing more", {Id(5)}, [&] { Press(ImGuiKey_L); }, {Id(5)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SelectOnly(c.from);
        ui.MouseMove(ImVec2(800, 700));
        c.press();
        Frames(2);
        EXPECT_EQ(Selected(), c.selected);
    }
    EXPECT_FALSE(Steps().CanUndo()) << "selecting changes nothing";

    // Ctrl+D typed faster than a frame duplicates; the D alone does not act too.
    SelectOnly({Id(5)});
    for (ImGuiKey key : {ImGuiKey_LeftCtrl, ImGuiKey_D})
        ui.KeyDown(key);
    for (ImGuiKey key : {ImGuiKey_D, ImGuiKey_LeftCtrl})
        ui.KeyUp(key);
    Frames(3);
    EXPECT_EQ(Steps().UndoName(), "Duplicate 1 Node");
    ASSERT_EQ(editor->nodes.size(), 7u);
    EXPECT_EQ(Selected(), Ids{editor->nodes.back().id});
}

} // namespace
