// Culling through the main window: a frame submits only the nodes and links
// that meet the view, and everything else (state kept off screen, links
// that follow a drag, box selection, Delete, undo, saving, F, the first
// layout) behaves as if every node were submitted.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <set>
#include <unordered_set>

#include "app_fixture.h"
#include "blend_file.h"
#include "blend_tree.h"
#include "history.h"

namespace {

class CullingTest : public AppFrameTest
{
public:
    ImRect ViewRect()
    {
        return OnCanvas([] {
            ImVec2 min, max;
            nodekit::GetViewRect(&min, &max);
            return ImRect(min, max);
        });
    }
    ImRect NodeRect(uint64_t id)
    {
        return OnCanvas([&] {
            const ImVec2 position = nodekit::GetNodePosition(id), size = nodekit::GetNodeSize(id);
            return ImRect(position, ImVec2(position.x + size.x, position.y + size.y));
        });
    }
    ImVec2 Pivot(uint64_t pinId)
    {
        ImVec2 pivot(FLT_MAX, FLT_MAX);
        EXPECT_TRUE(OnCanvas([&] { return nodekit::GetPinPivot(pinId, &pivot); })) << pinId;
        return pivot;
    }
    std::set<uint64_t> SelectedNodes()
    {
        return OnCanvas([] {
            std::vector<nodekit::NodeId> ids(static_cast<size_t>(nodekit::GetSelectedObjectCount()) + 1);
            ids.resize(static_cast<size_t>(nodekit::GetSelectedNodes(ids.data(), static_cast<int>(ids.size()))));
            return std::set<uint64_t>(ids.begin(), ids.end());
        });
    }
    std::set<uint64_t> SelectedLinks()
    {
        return OnCanvas([] {
            std::vector<nodekit::LinkId> ids(static_cast<size_t>(nodekit::GetSelectedObjectCount()) + 1);
            ids.resize(static_cast<size_t>(nodekit::GetSelectedLinks(ids.data(), static_cast<int>(ids.size()))));
            return std::set<uint64_t>(ids.begin(), ids.end());
        });
    }
    void SetView(ImVec2 origin, float zoom)
    {
        OnCanvas([&] {
            nodekit::SetView(origin, zoom);
            return 0;
        });
    }
    // A screen point over empty canvas near `near` (canvas), or (-1, -1).
    ImVec2 EmptyPointNear(ImVec2 near)
    {
        for (float dy = 0; dy < 400; dy += 8)
            for (float dx = 0; dx < 400; dx += 8)
            {
                const ImVec2 p(near.x + dx, near.y + dy);
                bool covered = false;
                for (const Node& node : editor->nodes)
                    covered = covered || NodeRect(node.id).Contains(p);
                if (!covered)
                    return ToScreen(p);
            }
        return ImVec2(-1, -1);
    }
    Node& NodeOf(uint64_t pinId)
    {
        return *editor->FindNode(editor->FindPin(pinId)->nodeId);
    }
};

// The point of a link's curve at t, as the canvas draws it (tangents of 120).
ImVec2 CurvePoint(ImVec2 p0, ImVec2 p3, float t)
{
    const ImVec2 p1(p0.x + 120, p0.y), p2(p3.x - 120, p3.y);
    const float u = 1 - t, a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return ImVec2(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y);
}

TEST_F(CullingTest, NodesScrolledOutAndBackKeepPositionSizeSelectionAndLinks)
{
    BuildBlendTree(*editor, 400);
    Frames(2);
    const Link link = editor->links[0];
    Node& node = NodeOf(link.endPinId);
    const ImVec2 title = NodeRect(node.id).Min + ImVec2(30, 12);
    SetView(ImVec2(title.x - 400, title.y - 300), 1.0f);
    Frames(2);
    ui.Click(ToScreen(title), body);
    Frames(2);
    ASSERT_EQ(SelectedNodes(), std::set<uint64_t>{node.id});

    const ImRect rect = NodeRect(node.id);
    std::vector<ImVec2> pivots;
    for (const Pin& pin : node.inputs)
        pivots.push_back(Pivot(pin.id));
    const ImVec2 start = Pivot(link.startPinId);

    // Three right drags take the view far to the right and down.
    for (int i = 0; i < 3; ++i)
        ui.Drag(ImVec2(1400, 900), ImVec2(200, 150), body, 1, 4);
    Frames(2);
    ASSERT_FALSE(ViewRect().Overlaps(rect)) << "the node never left the view";
    EXPECT_EQ(SelectedNodes(), std::set<uint64_t>{node.id});
    for (int i = 0; i < 3; ++i)
        ui.Drag(ImVec2(200, 150), ImVec2(1400, 900), body, 1, 4);
    Frames(2);
    ASSERT_TRUE(ViewRect().Contains(rect));

    EXPECT_EQ(NodeRect(node.id).Min, rect.Min);
    EXPECT_EQ(NodeRect(node.id).Max, rect.Max);
    EXPECT_EQ(SelectedNodes(), std::set<uint64_t>{node.id});
    for (size_t i = 0; i < node.inputs.size(); ++i)
        EXPECT_EQ(Pivot(node.inputs[i].id), pivots[i]) << node.inputs[i].label;
    // The link is still where it was: the canvas names it at a point of its curve.
    const ImVec2 onCurve = CurvePoint(start, Pivot(link.endPinId), 0.5f);
    ImVector<uint64_t> found;
    OnCanvas([&] {
        nodekit::FindLinks(onCurve - ImVec2(1, 1), onCurve + ImVec2(1, 1), found);
        return 0;
    });
    EXPECT_TRUE(found.contains(link.id));
}

TEST_F(CullingTest, AFieldKeepsWhatIsTypedWhileItsNodeIsPannedAway)
{
    const uint64_t file = editor->nodes[0].inputs[0].id; // a text field
    Activate(file);
    ui.Type("walk");
    Frame();
    for (int i = 0; i < 3; ++i)
        ui.Drag(ImVec2(1400, 900), ImVec2(200, 150), body, 1, 4);
    ASSERT_FALSE(ViewRect().Overlaps(NodeRect(editor->nodes[0].id))) << "the node never left the view";
    ui.Type(".anim");
    Frame();
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(std::get<std::string>(editor->FindPin(file)->value), "walk.anim");
}

TEST_F(CullingTest, DraggingANodeMovesItsLinksToNodesOffScreen)
{
    // The default graph's two nodes, linked, the actor far below the view.
    const uint64_t source = editor->nodes[0].id, actor = editor->nodes[1].id;
    Pin& output = editor->nodes[0].outputs[0];
    Pin& input = editor->nodes[1].inputs[0];
    ASSERT_NE(editor->CreateLink(output, input), nullptr);
    const uint64_t linkId = editor->links.back().id;
    OnCanvas([&] {
        nodekit::SetNodePosition(actor, ImVec2(1400, 5000));
        return 0;
    });
    Frames(2);
    ASSERT_FALSE(ViewRect().Overlaps(NodeRect(actor)));
    const ImVec2 end = Pivot(input.id);

    // Drag the source by its title 300 right and 200 down.
    const ImVec2 grip = ToScreen(NodeRect(source).Min + ImVec2(30, 12));
    const ImVec2 oldStart = Pivot(output.id);
    ui.Drag(grip, grip + ImVec2(300, 200), body);
    Frames(2);
    const ImVec2 newStart = Pivot(output.id);
    ASSERT_EQ(newStart, oldStart + ImVec2(300, 200));
    EXPECT_EQ(Pivot(input.id), end);

    // Near its start the link leaves the node over empty canvas: the new
    // curve is there under the mouse, the old one is gone.
    ui.MouseMove(ToScreen(CurvePoint(newStart, end, 0.08f)));
    Frames(2);
    EXPECT_EQ(OnCanvas([] { return nodekit::GetHoveredLink(); }), linkId);
    ui.MouseMove(ToScreen(CurvePoint(oldStart, end, 0.08f)));
    Frames(2);
    EXPECT_EQ(OnCanvas([] { return nodekit::GetHoveredLink(); }), 0u);
}

TEST_F(CullingTest, BoxSelectionSelectsNodesNoFrameSubmitted)
{
    BuildBlendTree(*editor, 3000);
    SetView(ImVec2(-200, -200), 1.0f);
    Frames(2);
    const ImRect firstView = ViewRect();
    const ImVec2 press = EmptyPointNear(ImVec2(-150, -150));
    ASSERT_GE(press.x, 0.0f);
    const ImVec2 pressCanvas = ToCanvas(press);

    // Press on empty canvas, start a box, zoom far out with the wheel and
    // widen the box over nodes that were never on screen.
    ui.MouseMove(press);
    Frame();
    ui.MouseDown();
    Frame();
    ui.MouseMove(press + ImVec2(40, 40));
    Frame();
    ui.Wheel(-12);
    Frame();
    const ImVec2 corner(1300, 800);
    ui.MouseMove(corner);
    Frame();
    const ImRect box(pressCanvas, ToCanvas(corner));
    ui.MouseUp();
    Frame();

    std::set<uint64_t> expected;
    bool unseen = false;
    for (const Node& node : editor->nodes)
        if (NodeRect(node.id).Overlaps(box))
        {
            expected.insert(node.id);
            unseen = unseen || !NodeRect(node.id).Overlaps(firstView);
        }
    ASSERT_TRUE(unseen) << "the box holds no node that was off screen";
    EXPECT_EQ(SelectedNodes(), expected);
}

// The 100,000-node tests: one graph built once.
class HugeGraphTest : public CullingTest
{
public:
    static constexpr int kNodes = 100000;
    void SetUp() override
    {
        CullingTest::SetUp();
        BuildBlendTree(*editor, kNodes);
        editor->history->Reset(*editor); // the built graph is where undo stops
        Frames(2);
    }
};

TEST_F(HugeGraphTest, DeleteUndoAndSaveSeeTheWholeGraphWhileTenNodesShow)
{
    SetView(ImVec2(-100, -100), 1.0f);
    Frames(2);
    const std::string original = BlendGraphText(*editor);

    // Box-select what the view shows, then Delete.
    const ImVec2 from = ToScreen(ImVec2(-60, -60));
    ui.Drag(from, ImVec2(1590, 990), body);
    Frames(2);
    const std::set<uint64_t> nodes = SelectedNodes(), links = SelectedLinks();
    ASSERT_GE(nodes.size(), 5u);
    ASSERT_LE(nodes.size(), 20u);
    // Links from the selected nodes to others far off screen go with them.
    std::vector<size_t> nodePlaces, linkPlaces;
    std::unordered_set<uint64_t> pinsOfNodes;
    for (size_t i = 0; i < editor->nodes.size(); ++i)
        if (nodes.count(editor->nodes[i].id))
        {
            nodePlaces.push_back(i);
            for (const Pin& pin : editor->nodes[i].inputs)
                pinsOfNodes.insert(pin.id);
            for (const Pin& pin : editor->nodes[i].outputs)
                pinsOfNodes.insert(pin.id);
        }
    bool farLink = false;
    for (size_t i = 0; i < editor->links.size(); ++i)
    {
        const Link& link = editor->links[i];
        const bool attached = pinsOfNodes.count(link.startPinId) || pinsOfNodes.count(link.endPinId);
        if (attached || links.count(link.id))
            linkPlaces.push_back(i);
        if (attached && !(pinsOfNodes.count(link.startPinId) && pinsOfNodes.count(link.endPinId)))
            farLink = farLink || !ViewRect().Overlaps(NodeRect(NodeOf(pinsOfNodes.count(link.startPinId) ? link.endPinId : link.startPinId).id));
    }
    ASSERT_TRUE(farLink) << "no selected node links to a node off screen";

    ui.MouseMove(ImVec2(800, 500));
    ui.Tap(ImGuiKey_Delete, body);
    Frames(2);
    const std::string deleted = BlendGraphText(*editor);

    // The same edit on the same graph, made on the model directly.
    std::string expected;
    {
        Editor reference;
        BuildBlendTree(reference, kNodes);
        std::unordered_set<uint64_t> nodeIds, linkIds;
        for (size_t i : nodePlaces)
            nodeIds.insert(reference.nodes[i].id);
        for (size_t i : linkPlaces)
            linkIds.insert(reference.links[i].id);
        ASSERT_EQ(BlendGraphText(reference), original);
        reference.EraseItems(nodeIds, linkIds);
        expected = BlendGraphText(reference);
    }
    EXPECT_EQ(editor->nodes.size(), size_t(kNodes) - nodes.size());
    EXPECT_TRUE(deleted == expected) << "Delete removed other items than the model's own edit";

    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.Tap(ImGuiKey_Z, body);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frames(2);
    EXPECT_TRUE(BlendGraphText(*editor) == original) << "undo did not bring back the graph as it was";
}

TEST_F(HugeGraphTest, FFramesEveryNode)
{
    ui.MouseMove(ImVec2(800, 500));
    ui.Tap(ImGuiKey_F, body);
    Frames(2);
    const ImRect view = ViewRect();
    int outside = 0;
    for (const Node& node : editor->nodes)
        outside += view.Contains(NodeRect(node.id)) ? 0 : 1;
    EXPECT_EQ(outside, 0) << "of " << kNodes << " nodes";
}

// Every node has its size after the first frame; the layouts copied from a
// measured node of the type are those a layout of the node itself gives.
TEST_F(CullingTest, FirstFrameLaysOutEveryNodeAsItsOwnLayoutWould)
{
    const int types = static_cast<int>(GetNodeTypes().size());
    BuildBlendTree(*editor, 3 * types);
    SetView(ImVec2(-100000, -100000), 1.0f); // nothing on screen
    Frame();
    struct Layout
    {
        ImVec2 size;
        std::vector<ImVec2> pins; // relative to the node
    };
    auto layoutOf = [&](const Node& node) {
        Layout layout;
        const ImRect rect = NodeRect(node.id);
        layout.size = rect.GetSize();
        for (const Pin& pin : node.inputs)
            layout.pins.push_back(Pivot(pin.id) - rect.Min);
        for (const Pin& pin : node.outputs)
            layout.pins.push_back(Pivot(pin.id) - rect.Min);
        return layout;
    };
    std::vector<Layout> first;
    for (const Node& node : editor->nodes)
    {
        first.push_back(layoutOf(node));
        EXPECT_GT(first.back().size.x, 0.0f) << node.name << " has no size after the first frame";
    }
    for (size_t i = 0; i < editor->nodes.size(); ++i)
    {
        const Node& node = editor->nodes[i];
        SetView(NodeRect(node.id).Min - ImVec2(100, 100), 1.0f);
        Frames(2); // on screen: laid out for itself
        const Layout own = layoutOf(node);
        EXPECT_EQ(own.size, first[i].size) << node.name;
        ASSERT_EQ(own.pins.size(), first[i].pins.size());
        for (size_t p = 0; p < own.pins.size(); ++p)
            EXPECT_EQ(own.pins[p], first[i].pins[p]) << node.name << " pin " << p;
    }
}

} // namespace
