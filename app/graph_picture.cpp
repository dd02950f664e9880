#include "graph_picture.h"

#include "editor.h"
#include "nodekit.h"

namespace {

// Far more frames than any graph's layout takes: a canvas that never
// settles still ends in a picture.
constexpr int kMaxLayoutFrames = 1000;

void DrawCanvasOnly(Editor& editor, ImFont* font)
{
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("Picture", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushFont(font);
    editor.Draw();
    ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleVar(2);
}

bool EveryNodeLaidOut(Editor& editor)
{
    nodekit::SetCurrentEditor(editor.context);
    bool laidOut = true;
    for (const Node& node : editor.nodes)
    {
        const ImVec2 size = nodekit::GetNodeSize(node.id);
        if (size.x <= 0 || size.y <= 0)
        {
            laidOut = false;
            break;
        }
    }
    nodekit::SetCurrentEditor(nullptr);
    return laidOut;
}

} // namespace

void DrawGraphPicture(Editor& editor, ImFont* font, const FrameRunner& runFrame)
{
    const auto body = [&] { DrawCanvasOnly(editor, font); };
    runFrame(body);
    for (int frame = 0; frame < kMaxLayoutFrames && !EveryNodeLaidOut(editor); ++frame)
        runFrame(body);

    nodekit::SetCurrentEditor(editor.context);
    nodekit::NavigateToContent();
    nodekit::SetCurrentEditor(nullptr);
    // The first frame at the new view lays out what came on screen; the
    // second draws the links to the pins where they now are.
    runFrame(body);
    runFrame(body);
}
