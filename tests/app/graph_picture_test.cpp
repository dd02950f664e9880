// The graph as a picture, headless: whatever its size, every node is laid
// out and framed inside the display as the F key frames it.
#include <algorithm>
#include <cfloat>

#include <gtest/gtest.h>

#include "editor.h"
#include "graph_picture.h"
#include "imgui_internal.h"
#include "nodekit.h"
#include "ui_fixture.h"

namespace {

const ImVec2 kDisplay(800, 600);
const float kFrameMargin = 40.0f; // what the F key leaves around the framed nodes

// Where the nodes of `editor` are on screen, all together.
ImRect ScreenBounds(Editor& editor)
{
    nodekit::SetCurrentEditor(editor.context);
    ImRect bounds(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (const Node& node : editor.nodes)
    {
        const ImVec2 position = nodekit::GetNodePosition(node.id);
        const ImVec2 size = nodekit::GetNodeSize(node.id);
        EXPECT_GT(size.x, 0.0f) << "node " << node.id << " was never laid out";
        bounds.Add(nodekit::CanvasToScreen(position));
        bounds.Add(nodekit::CanvasToScreen(ImVec2(position.x + size.x, position.y + size.y)));
    }
    nodekit::SetCurrentEditor(nullptr);
    return bounds;
}

// The nodes fill the display up to the margin on the tighter axis, centred on both.
void ExpectFramed(const ImRect& bounds)
{
    const float left = bounds.Min.x, right = kDisplay.x - bounds.Max.x;
    const float top = bounds.Min.y, bottom = kDisplay.y - bounds.Max.y;
    EXPECT_NEAR(left, right, 2.0f);
    EXPECT_NEAR(top, bottom, 2.0f);
    EXPECT_GE(std::min(left, top), kFrameMargin - 2.0f);
    EXPECT_NEAR(std::min(left, top), kFrameMargin, 2.0f);
}

TEST(GraphPicture, FramesTheDefaultGraph)
{
    UiFixture ui(kDisplay);
    Editor editor;
    int frames = 0;
    DrawGraphPicture(editor, nullptr, [&](const std::function<void()>& body) {
        ++frames;
        ui.Frame(body);
    });
    EXPECT_LE(frames, 4);
    ExpectFramed(ScreenBounds(editor));
}

// A graph far larger than the canvas lays out in one frame (measured node
// by type), and small enough to fit at the smallest zoom: the picture
// frames every node from the start.
TEST(GraphPicture, FramesAHugeGraphOfEveryType)
{
    UiFixture ui(kDisplay);
    Editor editor;
    editor.nodes.clear();
    nodekit::SetCurrentEditor(editor.context);
    const int count = nodekit::GetStyle().OffscreenLayoutsPerFrame * 3 + 1;
    const std::vector<const NodeType*>& types = GetNodeTypes();
    for (int i = 0; i < count; ++i)
    {
        Node* node = editor.AddNode(*types[static_cast<size_t>(i) % types.size()]);
        ASSERT_NE(node, nullptr);
        nodekit::SetNodePosition(node->id, ImVec2(float(250 * (i % 120)), float(200 * (i / 120))));
    }
    nodekit::SetCurrentEditor(nullptr);

    int frames = 0;
    DrawGraphPicture(editor, nullptr, [&](const std::function<void()>& body) {
        ++frames;
        ui.Frame(body);
    });
    EXPECT_LE(frames, 4);
    ExpectFramed(ScreenBounds(editor));
}

} // namespace
