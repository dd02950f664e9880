// Selection by click, Ctrl+click and box; dragging nodes; hover order.
#include <cfloat>

#include "canvas_fixture.h"

namespace {

class SelectionTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        AddNode(1, ImVec2(100, 100));
        AddNode(2, ImVec2(500, 100));
        AddNode(3, ImVec2(100, 400));
        AddLink(100, 12, 21); // node 1 -> node 2
        AddLink(101, 22, 31); // node 2 -> node 3
        Frames(2);
    }
    void Ctrl(bool down)
    {
        if (down)
            ui.KeyDown(ImGuiKey_LeftCtrl);
        else
            ui.KeyUp(ImGuiKey_LeftCtrl);
        Frames(1);
    }
    // A point on link 100, half way between its ends.
    ImVec2 OnLink100() { return (PinScreen(12) + PinScreen(21)) * 0.5f; }
    int SelectedCount()
    {
        return With([] { return nodekit::GetSelectedObjectCount(); });
    }
};

} // namespace

TEST_F(SelectionTest, ClickSelectsOneNodeAloneAndEmptyCanvasClears)
{
    ui.Click(Title(nodes[0]), Body());
    EXPECT_TRUE(Selected(10));
    ui.Click(Title(nodes[1]), Body());
    EXPECT_FALSE(Selected(10));
    EXPECT_TRUE(Selected(20));
    EXPECT_EQ(SelectedCount(), 1);
    ui.Click(ImVec2(1200, 800), Body());
    EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(SelectionTest, CtrlClickTogglesNodesAndLinks)
{
    ui.Click(Title(nodes[0]), Body());
    Ctrl(true);
    ui.Click(Title(nodes[1]), Body());
    ui.Click(OnLink100(), Body());
    EXPECT_TRUE(Selected(10));
    EXPECT_TRUE(Selected(20));
    EXPECT_TRUE(LinkSelected(100));
    ui.Click(Title(nodes[0]), Body());
    EXPECT_FALSE(Selected(10));
    // Ctrl+click on empty canvas keeps the selection.
    ui.Click(ImVec2(1200, 800), Body());
    Ctrl(false);
    EXPECT_EQ(SelectedCount(), 2);
}

TEST_F(SelectionTest, ClickOnALinkSelectsItAndHoverFindsIt)
{
    ui.MouseMove(OnLink100());
    Frames(1);
    EXPECT_EQ(With([] { return nodekit::GetHoveredLink(); }), 100u);
    ui.Click(OnLink100(), Body());
    EXPECT_TRUE(LinkSelected(100));
    EXPECT_EQ(SelectedCount(), 1);
    // A few pixels off the curve still hits it; farther away does not.
    ui.Click(OnLink100() + ImVec2(0, 3), Body());
    EXPECT_TRUE(LinkSelected(100));
    ui.Click(OnLink100() + ImVec2(0, 30), Body());
    EXPECT_FALSE(LinkSelected(100));
}

TEST_F(SelectionTest, BoxSelectsTheNodesAndLinksItTouches)
{
    // A box over node 1's bottom-right part and the start of link 100.
    const ImVec2 from = Screen(ImVec2(60, 150));
    const ImVec2 to = PinScreen(12) + ImVec2(40, -10);
    ui.Drag(from, to, Body());
    EXPECT_TRUE(Selected(10));
    EXPECT_TRUE(LinkSelected(100));
    EXPECT_FALSE(Selected(20));
    EXPECT_FALSE(Selected(30));
    EXPECT_FALSE(LinkSelected(101));

    // A box over nothing clears; Ctrl+box adds to the selection.
    ui.Drag(ImVec2(1300, 700), ImVec2(1400, 800), Body());
    EXPECT_EQ(SelectedCount(), 0);
    ui.Click(Title(nodes[2]), Body());
    Ctrl(true);
    ui.Drag(Screen(ImVec2(480, 80)), Screen(ImVec2(490, 90)) + ImVec2(40, 40), Body());
    Ctrl(false);
    EXPECT_TRUE(Selected(30));
    EXPECT_TRUE(Selected(20));
}

TEST_F(SelectionTest, DraggingMovesEverySelectedNodeByWholeUnits)
{
    ui.Click(Title(nodes[0]), Body());
    Ctrl(true);
    ui.Click(Title(nodes[1]), Body());
    Ctrl(false);
    // Zoom 0.8 turns the hand movement into fractional canvas units.
    With([] {
        nodekit::SetView(ImVec2(0, 0), 0.8f);
        return 0;
    });
    Frames(1);
    ui.Drag(Title(nodes[1]), Title(nodes[1]) + ImVec2(37, 21), Body());
    const ImVec2 a = NodePos(10), b = NodePos(20), c = NodePos(30);
    EXPECT_EQ(a.x, std::round(a.x));
    EXPECT_EQ(a.y, std::round(a.y));
    EXPECT_NEAR(a.x, 100 + 37 / 0.8f, 0.5f);
    EXPECT_NEAR(a.y, 100 + 21 / 0.8f, 0.5f);
    EXPECT_EQ(b.x - 500, a.x - 100);
    EXPECT_EQ(b.y - 100, a.y - 100);
    EXPECT_EQ(c, ImVec2(100, 400));
    // Both stay selected after a drag.
    EXPECT_TRUE(Selected(10));
    EXPECT_TRUE(Selected(20));
    // The link follows its end at once.
    const ImVec2 pivot = With([] {
        ImVec2 p;
        nodekit::GetPinPivot(12, &p);
        return p;
    });
    EXPECT_GT(pivot.x, 100 + 37 / 0.8f);
}

// The caller learns when a move is complete: in the frame of the release, once.
TEST_F(SelectionTest, ADragOfNodesEndsOnceAtTheRelease)
{
    int ended = 0, endedInReleaseFrame = 0;
    gestures = [&] { ended += nodekit::NodeDragEnded() ? 1 : 0; };
    ui.Click(Title(nodes[0]), Body()); // no movement: no drag
    ui.Drag(ImVec2(1300, 700), ImVec2(1400, 800), Body()); // a box, no node
    EXPECT_EQ(ended, 0);

    ui.MouseMove(Title(nodes[0]));
    Frames(1);
    ui.MouseDown();
    Frames(1);
    ui.MouseMove(Title(nodes[0]) + ImVec2(60, 30));
    Frames(3);
    EXPECT_EQ(ended, 0);
    ui.MouseUp();
    Frames(1);
    endedInReleaseFrame = ended;
    Frames(2);
    EXPECT_EQ(endedInReleaseFrame, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(SelectionTest, PlainClickOnAGroupMemberSelectsItAlone)
{
    ui.Click(Title(nodes[0]), Body());
    Ctrl(true);
    ui.Click(Title(nodes[1]), Body());
    Ctrl(false);
    ui.Click(Title(nodes[0]), Body());
    EXPECT_TRUE(Selected(10));
    EXPECT_FALSE(Selected(20));
}

TEST_F(SelectionTest, DraggedNodeComesToTheFront)
{
    // Node 3 overlaps node 1's lower part; it was submitted later, so it is on top.
    With([] {
        nodekit::SetNodePosition(30, ImVec2(120, 140));
        return 0;
    });
    Frames(2);
    const ImVec2 overlap = Screen(ImVec2(130, 150));
    ui.MouseMove(overlap);
    Frames(1);
    EXPECT_EQ(With([] { return nodekit::GetHoveredNode(); }), 30u);
    // Drag node 1 by its title a little; now it covers node 3.
    ui.Drag(Title(nodes[0]), Title(nodes[0]) + ImVec2(2, 0), Body());
    ui.MouseMove(overlap);
    Frames(1);
    EXPECT_EQ(With([] { return nodekit::GetHoveredNode(); }), 10u);
}

TEST_F(SelectionTest, ClickRightAfterLeavingAWidgetIsNotLost)
{
    ui.MouseMove(Screen(nodes[1].textRect.GetCenter()));
    Frames(1);
    ui.MouseMove(Title(nodes[0])); // moved and pressed in the same frame
    ui.MouseDown();
    Frames(1);
    ui.MouseUp();
    Frames(1);
    EXPECT_TRUE(Selected(10));
    EXPECT_FALSE(Selected(20));
}

TEST_F(SelectionTest, PressOnAWidgetDoesNotDragTheNode)
{
    const ImVec2 field = Screen(nodes[0].textRect.GetCenter());
    ui.Drag(field, field + ImVec2(80, 40), Body());
    EXPECT_EQ(NodePos(10), ImVec2(100, 100));
}

TEST_F(SelectionTest, MouseLeavingTheWindowMidDragLeavesTheNodeWhereItWas)
{
    ui.MouseMove(Title(nodes[0]));
    Frames(1);
    ui.MouseDown();
    Frames(1);
    ui.MouseMove(Title(nodes[0]) + ImVec2(30, 10));
    Frames(1);
    ui.MouseMove(ImVec2(-FLT_MAX, -FLT_MAX)); // gone from the window
    Frames(2);
    ui.MouseUp();
    Frames(1);
    EXPECT_EQ(NodePos(10), ImVec2(130, 110));
}
