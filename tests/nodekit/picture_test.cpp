// What the kit keeps between frames and brings up to date only where the
// graph changed (the bounds of every node, the minimap's picture) stays what
// working it out afresh gives, through drags, nodes that come and go, and
// links that follow them.
#include <cfloat>

#include "canvas_fixture.h"
#include "nodekit_internal.h"

namespace {

class PictureTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        // A row of linked nodes, and a few more scattered around them.
        for (int n = 1; n <= 12; ++n)
            AddNode(n, ImVec2(static_cast<float>(60 + (n % 4) * 260), static_cast<float>(80 + (n / 4) * 220)));
        for (int n = 1; n < 12; ++n)
            AddLink(1000 + n, nodes[n - 1].output, nodes[n].input);
        AddLink(2000, nodes[11].output, nodes[0].input);
        gestures = [] {
            nodekit::Suspend();
            nodekit::Minimap();
            nodekit::Resume();
        };
        Frames(3);
    }

    nodekit::EditorContext& Kit() { return *context; }

    // The minimap's vertices as the last frame drew them.
    std::vector<ImDrawVert> MinimapDrawing()
    {
        ImGuiWindow* window = Kit().minimapWindow;
        EXPECT_NE(window, nullptr);
        std::vector<ImDrawVert> vertices;
        if (window)
            vertices.assign(window->DrawList->VtxBuffer.begin(), window->DrawList->VtxBuffer.end());
        return vertices;
    }

    // The picture as kept, then as made afresh in another frame of the same graph.
    void ExpectPictureAsRebuilt(const char* when)
    {
        SCOPED_TRACE(when);
        Frames(1);
        const std::vector<ImDrawVert> kept = MinimapDrawing();
        Kit().changedEverywhere = true;
        Frames(1);
        const std::vector<ImDrawVert> rebuilt = MinimapDrawing();
        ASSERT_EQ(kept.size(), rebuilt.size());
        for (size_t i = 0; i < kept.size(); ++i)
        {
            EXPECT_EQ(kept[i].pos.x, rebuilt[i].pos.x) << i;
            EXPECT_EQ(kept[i].pos.y, rebuilt[i].pos.y) << i;
            EXPECT_EQ(kept[i].col, rebuilt[i].col) << i;
        }

        ImRect walked(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
        for (const nodekit::NodeData& node : Kit().nodes)
            if (node.alive && !node.deleted)
                walked.Add(node.Rect());
        const ImRect bounds = nodekit::ContentBounds(Kit());
        EXPECT_EQ(bounds.Min.x, walked.Min.x);
        EXPECT_EQ(bounds.Min.y, walked.Min.y);
        EXPECT_EQ(bounds.Max.x, walked.Max.x);
        EXPECT_EQ(bounds.Max.y, walked.Max.y);
    }
};

} // namespace

TEST_F(PictureTest, KeptPictureAndBoundsAreWhatAFreshLookGives)
{
    ExpectPictureAsRebuilt("at the start");

    // A node inside the content dragged about: its links follow.
    ui.Drag(Title(nodes[5]), Title(nodes[5]) + ImVec2(40, 30), Body());
    ExpectPictureAsRebuilt("after a drag inside");

    // The outermost node dragged further out, then back in: the bounds grow and shrink.
    const ImVec2 far = Title(nodes[3]);
    ui.Drag(far, far + ImVec2(180, 120), Body());
    ExpectPictureAsRebuilt("after a drag outwards");
    ui.Drag(far + ImVec2(180, 120), far - ImVec2(300, 0), Body());
    ExpectPictureAsRebuilt("after a drag back in");

    // A node no longer submitted is forgotten, with its pins: its links wait.
    nodes.erase(nodes.begin() + 6);
    Frames(1);
    ExpectPictureAsRebuilt("after a node went");

    // A node placed anew, and a link that now ends at it.
    AddNode(20, ImVec2(420, 330));
    links[4].to = nodes.back().input;
    Frames(1);
    ExpectPictureAsRebuilt("after a node came and a link moved to it");

    // Links between nodes the caller forgets with ForgetNode.
    gestures = [this] {
        nodekit::ForgetNode(nodes[2].id);
        nodekit::Suspend();
        nodekit::Minimap();
        nodekit::Resume();
    };
    Frames(1);
    gestures = [] {
        nodekit::Suspend();
        nodekit::Minimap();
        nodekit::Resume();
    };
    nodes.erase(nodes.begin() + 2);
    ExpectPictureAsRebuilt("after a node was forgotten");
}
