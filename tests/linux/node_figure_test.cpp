// --arrange has no window: it spaces nodes by figures worked out from their
// types. Measured here against the window's own layout with the system's
// fonts, every node type of the catalogue: never smaller (nodes would end
// up on top of one another once the file is opened), never much larger.
#include <gtest/gtest.h>

#include "app.h"
#include "arrange.h"
#include "desktop.h"
#include "editor.h"
#include "graph_picture.h"
#include "nodekit.h"
#include "platform.h"

TEST(NodeFigureTest, FiguresHoldWhatTheWindowDrawsAt100Percent)
{
    Shell shell;
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    AttachShell(io, shell);
    SetPlatform(MakeDesktopPlatform([] { return false; }));
    AppInit(io);
    ASSERT_NE(fontCanvas, nullptr) << "no system font for the canvas";
    io.DisplaySize = ImVec2(1920, 1080);
    editor->nodes.clear();
    nodekit::SetCurrentEditor(editor->context);
    float x = 0;
    for (const NodeType* type : GetNodeTypes())
    {
        nodekit::SetNodePosition(editor->AddNode(*type)->id, ImVec2(x, 0));
        x += 800;
    }
    nodekit::SetCurrentEditor(nullptr);
    DrawGraphPicture(*editor, fontCanvas, [&](const std::function<void()>& body) {
        io.DeltaTime = 1.0f / 60.0f;
        AppUpdateFonts();
        unsigned char* pixels;
        int width, height;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        ImGui::NewFrame();
        body();
        ImGui::Render();
    });

    nodekit::SetCurrentEditor(editor->context);
    for (const Node& node : editor->nodes)
    {
        SCOPED_TRACE(std::string(node.type->id));
        const ImVec2 size = nodekit::GetNodeSize(node.id), position = nodekit::GetNodePosition(node.id);
        const NodeFigure figure = EstimateNodeFigure(*node.type);
        EXPECT_GE(figure.size.x, size.x);
        EXPECT_GE(figure.size.y, size.y);
        EXPECT_LE(figure.size.x, size.x * 1.08f);
        EXPECT_LE(figure.size.y, size.y + 8);
        ASSERT_EQ(figure.inputY.size(), node.inputs.size());
        for (size_t i = 0; i < node.inputs.size(); ++i)
        {
            ImVec2 pivot;
            ASSERT_TRUE(nodekit::GetPinPivot(node.inputs[i].id, &pivot));
            EXPECT_NEAR(figure.inputY[i], pivot.y - position.y, 1.0f) << node.inputs[i].label;
        }
        for (size_t i = 0; i < node.outputs.size(); ++i)
        {
            ImVec2 pivot;
            ASSERT_TRUE(nodekit::GetPinPivot(node.outputs[i].id, &pivot));
            EXPECT_NEAR(figure.outputY[i], pivot.y - position.y, 1.0f);
        }
    }
    nodekit::SetCurrentEditor(nullptr);
    AppShutdown();
    ImGui::DestroyContext();
}
