// What the kit keeps: positions, sizes and pivots, what it forgets, and
// several contexts at once.
#include <algorithm>
#include <cfloat>

#include "canvas_fixture.h"

TEST_F(CanvasTest, SetNodePositionBeforeFirstDrawTruncatesTowardZero)
{
    With([] {
        nodekit::SetNodePosition(10, ImVec2(10.9f, -3.7f));
        return 0;
    });
    EXPECT_EQ(NodePos(10), ImVec2(10, -3));
    nodes.push_back(MakeNode(1));
    Frames(1);
    EXPECT_EQ(NodePos(10), ImVec2(10, -3));
    EXPECT_EQ(nodes[0].outerRect.Min, ImVec2(10, -3)); // the node is where it was put
    const ImVec2 size = With([] { return nodekit::GetNodeSize(10); });
    EXPECT_EQ(nodes[0].outerRect.GetSize(), size);
    EXPECT_GT(size.x, 100.0f);
}

// Far out positions (a hand-edited file, say) stop at the canvas's edge,
// where the node can still be laid out and drawn; dragging stops there too.
TEST_F(CanvasTest, PositionsStayWithinTheCanvas)
{
    const float limit = nodekit::CanvasLimit;
    With([] {
        nodekit::SetNodePosition(10, ImVec2(4294967297.0f, -1e30f));
        nodekit::SetNodePosition(20, ImVec2(-nodekit::CanvasLimit, 5e8f));
        return 0;
    });
    EXPECT_EQ(NodePos(10), ImVec2(limit, -limit));
    EXPECT_EQ(NodePos(20), ImVec2(-limit, 5e8f));
    nodes.push_back(MakeNode(1));
    Frames(2);
    EXPECT_EQ(NodePos(10), ImVec2(limit, -limit));
    EXPECT_GT(With([] { return nodekit::GetNodeSize(10); }).x, 0.0f) << "laid out there";
}

// A new document may give an id to a node just as the old node of that id
// goes unsubmitted: placed again, it keeps the new place and is not
// forgotten (opening a large file after a small one lost every position).
TEST_F(CanvasTest, UnknownNodeHasNoPosition)
{
    Frames(1);
    EXPECT_EQ(NodePos(999), ImVec2(FLT_MAX, FLT_MAX));
    EXPECT_EQ(With([] { return nodekit::GetNodeSize(999); }), ImVec2(0, 0));
    EXPECT_FALSE(With([] { return nodekit::GetPinPivot(999, nullptr); }));
}

TEST_F(CanvasTest, NodesAndLinksNotSubmittedAreForgotten)
{
    AddNode(1, ImVec2(100, 100));
    AddNode(2, ImVec2(500, 100));
    AddLink(100, 12, 21);
    Frames(2);
    With([] {
        nodekit::SelectNode(20);
        nodekit::SelectLink(100, true);
        return 0;
    });
    nodes.pop_back();
    links.clear();
    Frames(2);
    EXPECT_EQ(NodePos(20).x, FLT_MAX);
    EXPECT_FALSE(With([] { return nodekit::GetPinPivot(21, nullptr); }));
    EXPECT_EQ(With([] { return nodekit::GetSelectedObjectCount(); }), 0);
    EXPECT_EQ(NodePos(10), ImVec2(100, 100));
}

TEST_F(CanvasTest, NodePlacedDuringAFrameSurvivesUntilItIsDrawn)
{
    AddNode(1, ImVec2(100, 100));
    // A node made inside the frame, after the others were drawn (as a popup does).
    bool placed = false;
    gestures = [&] {
        if (!placed)
        {
            nodekit::SetNodePosition(20, ImVec2(700, 300));
            placed = true;
        }
    };
    Frames(1);
    nodes.push_back(MakeNode(2));
    Frames(2);
    EXPECT_EQ(NodePos(20), ImVec2(700, 300));
    EXPECT_TRUE(nodes[1].visible);
}

// A node the caller stopped submitting and places again (an undo brings it
// back) stays where it was placed, with the size it had.
TEST_F(CanvasTest, ANodePlacedAgainAfterAFrameWithoutItKeepsItsPlace)
{
    AddNode(1, ImVec2(100, 100));
    AddNode(2, ImVec2(500, 100));
    Frames(2);
    const ImVec2 size = With([] { return nodekit::GetNodeSize(20); });
    const TestNode second = nodes.back();
    nodes.pop_back();
    Frames(1);
    With([] {
        nodekit::SetNodePosition(20, ImVec2(640, 220));
        return 0;
    });
    nodes.push_back(second);
    Frames(1);
    EXPECT_EQ(NodePos(20), ImVec2(640, 220));
    EXPECT_EQ(With([] { return nodekit::GetNodeSize(20); }), size);
}

TEST_F(CanvasTest, OffscreenNodesKeepTheirLayoutWhileSkipped)
{
    AddNode(1, ImVec2(100, 100));
    AddNode(2, ImVec2(6000, 4000));
    AddLink(100, 12, 21);
    Frames(2);
    EXPECT_TRUE(nodes[0].visible);
    EXPECT_FALSE(nodes[1].visible); // off screen and laid out: contents skipped
    const ImVec2 size = With([] { return nodekit::GetNodeSize(20); });
    ImVec2 pivot;
    ASSERT_TRUE(With([&] { return nodekit::GetPinPivot(21, &pivot); }));
    const float padding = With([] { return nodekit::GetStyle().NodePadding.x; });
    EXPECT_EQ(pivot.x, 6000.0f + padding); // input pivot on the pin's left edge
    Frames(3);
    EXPECT_EQ(With([] { return nodekit::GetNodeSize(20); }), size);
    EXPECT_TRUE(With([&] { return nodekit::GetPinPivot(21, &pivot); }));
    EXPECT_EQ(nodes[1].outerRect.Min, ImVec2(6000, 4000));

    // Dragging the visible end moves nothing else; moving the skipped node moves its pins.
    With([] {
        nodekit::SetNodePosition(20, ImVec2(6100, 4000));
        return 0;
    });
    With([&] { return nodekit::GetPinPivot(21, &pivot); });
    EXPECT_EQ(pivot.x, 6100.0f + padding);

    // Brought into view, it is laid out again.
    With([] {
        nodekit::SetView(ImVec2(5800, 3800), 1.0f);
        return 0;
    });
    Frames(1);
    EXPECT_TRUE(nodes[1].visible);
    EXPECT_FALSE(nodes[0].visible);
}

TEST_F(CanvasTest, TinyNodesAreDrawnByTheKitAndStaySelectable)
{
    AddNode(1, ImVec2(100, 100));
    Frames(2);
    With([] {
        nodekit::SetView(ImVec2(0, 0), 0.1f);
        return 0;
    });
    Frames(2);
    EXPECT_FALSE(nodes[0].visible);
    ui.Click(Screen(ImVec2(150, 150)), Body());
    EXPECT_TRUE(Selected(10));
}

TEST_F(CanvasTest, TwoContextsSideBySide)
{
    nodekit::EditorContext* other = nodekit::CreateEditor();
    AddNode(1, ImVec2(100, 100));
    nodekit::SetCurrentEditor(other);
    nodekit::SetNodePosition(10, ImVec2(50, 60));
    nodekit::SetCurrentEditor(nullptr);
    EXPECT_EQ(nodekit::GetCurrentEditor(), nullptr);

    // Left half: this test's canvas; right half: the other one with the same ids.
    TestNode twin = MakeNode(1);
    auto body = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ui.Io().DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("Main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PopStyleVar();
        nodekit::SetCurrentEditor(context);
        nodekit::Begin("Left", ImVec2(800, 0));
        DrawNode(nodes[0]);
        nodekit::End();
        ImGui::SameLine(0, 0);
        nodekit::SetCurrentEditor(other);
        nodekit::Begin("Right");
        DrawNode(twin);
        nodekit::End();
        nodekit::SetCurrentEditor(nullptr);
        ImGui::End();
    };
    ui.Frames(2, body);
    EXPECT_EQ(NodePos(10), ImVec2(100, 100));
    nodekit::SetCurrentEditor(other);
    EXPECT_EQ(nodekit::GetNodePosition(10), ImVec2(50, 60));
    EXPECT_EQ(nodekit::CanvasToScreen(ImVec2(0, 0)), ImVec2(800, 0));
    nodekit::SetCurrentEditor(nullptr);

    // A click and a wheel turn on the right canvas change only that one.
    ui.Click(ImVec2(800 + 70, 72), body);
    ui.Wheel(2.0f);
    ui.Frames(1, body);
    EXPECT_FALSE(Selected(10));
    EXPECT_EQ(With([] { return nodekit::GetCurrentZoom(); }), 1.0f);
    nodekit::SetCurrentEditor(other);
    EXPECT_TRUE(nodekit::IsNodeSelected(10));
    EXPECT_GT(nodekit::GetCurrentZoom(), 1.0f);
    nodekit::SetCurrentEditor(nullptr);
    nodekit::DestroyEditor(other);
}

TEST_F(CanvasTest, NodeChangedWhileOffScreenIsMeasuredAgainForNewLinks)
{
    AddNode(1, ImVec2(100, 100));
    AddNode(2, ImVec2(6000, 4000));
    AddLink(100, 12, 21);
    Frames(2);
    ASSERT_FALSE(nodes[1].visible);
    // The caller rebuilds node 2 with other pins (as loading a file does) and links to them.
    nodes[1].input = 25;
    nodes[1].output = 26;
    links[0] = {101, 12, 25};
    Frames(4);
    ImVec2 pivot;
    EXPECT_TRUE(With([&] { return nodekit::GetPinPivot(25, &pivot); }));
    EXPECT_FALSE(With([&] { return nodekit::GetPinPivot(21, &pivot); }));
    // Once refreshed, the node goes back to being skipped.
    EXPECT_FALSE(nodes[1].visible);
}

TEST_F(CanvasTest, NodePlacedAnewWhileOffScreenIsMeasuredAgain)
{
    AddNode(2, ImVec2(6000, 4000));
    Frames(2);
    ASSERT_FALSE(nodes[0].visible);
    // A new document reuses the id for a node with other pins.
    nodes[0].input = 27;
    With([] {
        nodekit::SetNodePosition(20, ImVec2(7000, 4000));
        return 0;
    });
    Frames(2);
    ImVec2 pivot;
    ASSERT_TRUE(With([&] { return nodekit::GetPinPivot(27, &pivot); }));
    EXPECT_GT(pivot.x, 7000.0f);
    EXPECT_FALSE(With([&] { return nodekit::GetPinPivot(21, &pivot); }));
}

TEST_F(CanvasTest, ManyNodesComeAndGo)
{
    for (int n = 1; n <= 3000; ++n)
        AddNode(n, ImVec2(static_cast<float>(n * 7 % 5000), static_cast<float>(n * 13 % 3000)));
    Frames(2);
    // Drop every node whose number is not a multiple of 3, then add new ones.
    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [](const TestNode& node) { return node.id % 30 != 0; }), nodes.end());
    Frames(2);
    for (int n = 3001; n <= 3500; ++n)
        AddNode(n, ImVec2(static_cast<float>(n), 10.0f));
    Frames(2);
    for (int n = 1; n <= 3500; ++n)
    {
        const bool kept = n > 3000 || n % 3 == 0;
        const ImVec2 pos = NodePos(10ull * n);
        if (kept)
            ASSERT_EQ(pos, n > 3000 ? ImVec2(static_cast<float>(n), 10.0f) : ImVec2(static_cast<float>(n * 7 % 5000), static_cast<float>(n * 13 % 3000))) << n;
        else
            ASSERT_EQ(pos.x, FLT_MAX) << n;
    }
}

// A node given another's layout has its size and its pins at the same places
// relative to it; nothing is copied from a node that is unknown, not
// measured, or has another number of pins.
TEST_F(CanvasTest, CopyNodeLayoutGivesTheModelsLayoutOrNothing)
{
    const TestNode model = AddNode(1, ImVec2(0, 0));
    Frames(2);
    const TestNode copy = MakeNode(2);
    const nodekit::PinId pins[2] = {copy.input, copy.output};
    With([&] {
        nodekit::SetNodePosition(copy.id, ImVec2(500, 300));
        EXPECT_FALSE(nodekit::CopyNodeLayout(copy.id, 99, pins, 2)) << "unknown model";
        EXPECT_FALSE(nodekit::CopyNodeLayout(copy.id, model.id, pins, 1)) << "another pin count";
        EXPECT_FALSE(nodekit::CopyNodeLayout(77, model.id, pins, 2)) << "unknown node";
        EXPECT_TRUE(nodekit::NodeNeedsLayout(copy.id));

        EXPECT_TRUE(nodekit::CopyNodeLayout(copy.id, model.id, pins, 2));
        EXPECT_FALSE(nodekit::NodeNeedsLayout(copy.id));
        const ImVec2 size = nodekit::GetNodeSize(model.id);
        EXPECT_EQ(nodekit::GetNodeSize(copy.id).x, size.x);
        EXPECT_EQ(nodekit::GetNodeSize(copy.id).y, size.y);
        for (int k = 0; k < 2; ++k)
        {
            ImVec2 from(FLT_MAX, FLT_MAX), to(0, 0);
            EXPECT_TRUE(nodekit::GetPinPivot(k == 0 ? model.input : model.output, &from));
            EXPECT_TRUE(nodekit::GetPinPivot(pins[k], &to));
            EXPECT_EQ(to.x, from.x + 500) << "pin " << k;
            EXPECT_EQ(to.y, from.y + 300) << "pin " << k;
        }
        // Placed anew, the model needs measuring again before it lends its layout.
        nodekit::SetNodePosition(model.id, ImVec2(0, 0));
        EXPECT_FALSE(nodekit::CopyNodeLayout(copy.id, model.id, pins, 2));
        return 0;
    });
}
