// What is drawn ends up in the right order and at the right place on screen.
#include <map>

#include "canvas_fixture.h"

namespace {

ImU32 Marker(int n, bool background) { return IM_COL32(10 + n, background ? 1 : 2, 77, 255); }

class LayersTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        AddNode(1, ImVec2(100, 100));
        AddNode(2, ImVec2(120, 120)); // overlaps node 1, submitted later: on top
        With([] {
            nodekit::SetView(ImVec2(50, 40), 2.0f);
            return 0;
        });
        Frames(2);
    }

    // A node whose background list and content each paint one marker square.
    void Paint(TestNode& node, int n)
    {
        nodekit::BeginNode(node.id);
        ImGui::TextUnformatted("Title");
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled(p, p + ImVec2(10, 10), Marker(n, false));
        ImGui::Dummy(ImVec2(10, 10));
        nodekit::EndNode();
        const ImVec2 min = ImGui::GetItemRectMin();
        nodekit::GetNodeBackgroundDrawList(node.id)->AddRectFilled(min, min + ImVec2(4, 4), Marker(n, true));
    }

    std::function<void()> PaintBody()
    {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ui.Io().DisplaySize);
            ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
            ImGui::Begin("Main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            ImGui::PopStyleVar();
            nodekit::SetCurrentEditor(context);
            nodekit::Begin("Editor");
            for (size_t i = 0; i < nodes.size(); ++i)
                Paint(nodes[i], static_cast<int>(i) + 1);
            nodekit::End();
            nodekit::SetCurrentEditor(nullptr);
            ImGui::End();
        };
    }

    // Where each marker colour is first drawn, in draw order, and its first vertex.
    struct Seen
    {
        int order;
        ImVec2 pos;
    };
    std::map<ImU32, Seen> Scan()
    {
        std::map<ImU32, Seen> seen;
        int order = 0;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
        {
            const ImDrawList* list = data->CmdLists[l];
            for (const ImDrawCmd& cmd : list->CmdBuffer)
                for (unsigned int i = 0; i < cmd.ElemCount; ++i)
                {
                    const ImDrawVert& v = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i]];
                    if (!seen.count(v.col))
                        seen[v.col] = {order, v.pos};
                    ++order;
                }
        }
        return seen;
    }
};

} // namespace

TEST_F(LayersTest, BackgroundListSitsBetweenTheNodeAndItsWidgetsAndNodesStack)
{
    ui.Frame(PaintBody());
    auto seen = Scan();
    for (int n : {1, 2})
        for (bool background : {true, false})
            ASSERT_TRUE(seen.count(Marker(n, background)));
    EXPECT_LT(seen[Marker(1, true)].order, seen[Marker(1, false)].order);
    EXPECT_LT(seen[Marker(1, false)].order, seen[Marker(2, true)].order);
    EXPECT_LT(seen[Marker(2, true)].order, seen[Marker(2, false)].order);

    // Drawn where the canvas says, at zoom 2.
    const ImVec2 expected = Screen(NodePos(10));
    EXPECT_FLOAT_EQ(seen[Marker(1, true)].pos.x, expected.x);
    EXPECT_FLOAT_EQ(seen[Marker(1, true)].pos.y, expected.y);

    // Node 1 dragged comes on top of node 2.
    ui.Drag(Screen(NodePos(10) + ImVec2(12, 8)), Screen(NodePos(10) + ImVec2(14, 8)), PaintBody());
    seen = Scan();
    EXPECT_LT(seen[Marker(2, false)].order, seen[Marker(1, true)].order);
    EXPECT_LT(seen[Marker(1, true)].order, seen[Marker(1, false)].order);
}

TEST_F(LayersTest, ClipRectanglesAreOnScreenAndWithinTheEditor)
{
    ui.Frame(PaintBody());
    const ImDrawData* data = ImGui::GetDrawData();
    int commands = 0;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer)
        {
            if (cmd.ElemCount == 0)
                continue;
            ++commands;
            EXPECT_GE(cmd.ClipRect.x, 0.0f);
            EXPECT_GE(cmd.ClipRect.y, 0.0f);
            EXPECT_LE(cmd.ClipRect.z, 1600.0f);
            EXPECT_LE(cmd.ClipRect.w, 1000.0f);
        }
    EXPECT_GT(commands, 0);
}

// Zoomed out past reading, a node never laid out before (a large file just
// opened) is measured but shows as the plain box its neighbours are: none
// of what it or its background list paints, thousands of letters a frame.
TEST_F(LayersTest, ANewNodeTooSmallToReadShowsAsABox)
{
    With([] {
        nodekit::SetView(ImVec2(0, 0), 0.05f);
        return 0;
    });
    ui.Frames(2, PaintBody());
    AddNode(3, ImVec2(300, 300));
    ui.Frame(PaintBody());
    auto seen = Scan();
    EXPECT_FALSE(seen.count(Marker(3, false)));
    EXPECT_FALSE(seen.count(Marker(3, true)));
    EXPECT_GT(With([] { return nodekit::GetNodeSize(30); }).x, 0.0f) << "measured all the same";

    With([] {
        nodekit::SetView(ImVec2(250, 250), 1.0f);
        return 0;
    });
    ui.Frames(2, PaintBody());
    seen = Scan();
    EXPECT_TRUE(seen.count(Marker(3, false)));
    EXPECT_TRUE(seen.count(Marker(3, true)));
}
