/*
 * Prints each node type's laid-out size and pin heights beside what EstimateNodeFigure says for
 * it, and checks nothing itself. One node per type goes in a row, 600 canvas units apart, and
 * drawing the graph picture makes the kit measure them.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include "app.h"
#include "arrange.h"
#include "desktop.h"
#include "editor.h"
#include "graph_picture.h"
#include "nodekit.h"
#include "platform.h"
TEST(Calibrate, Sizes)
{
    ImGui::CreateContext();
    SetPlatform(MakeDesktopPlatform([] { return false; }));
    ImGuiIO& io = ImGui::GetIO();
    AppInit(io);
    io.DisplaySize = ImVec2(1920, 1080);
    editor->nodes.clear();
    float x = 0;
    for (const NodeType* type : GetNodeTypes()) {
        Node* n = editor->AddNode(*type);
        nodekit::SetCurrentEditor(editor->context);
        nodekit::SetNodePosition(n->id, ImVec2(x, 0)); x += 600;
        nodekit::SetCurrentEditor(nullptr);
    }
    DrawGraphPicture(*editor, fontCanvas, [&](const std::function<void()>& body) {
        io.DeltaTime = 1.0f / 60.0f;
        AppUpdateFonts();
        // Asking for the pixels builds the font atlas, which NewFrame needs; the pixels themselves
        // are not used.
        unsigned char* px; int w, h; io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);
        ImGui::NewFrame(); body(); ImGui::Render(); });
    nodekit::SetCurrentEditor(editor->context);
    for (const Node& n : editor->nodes) {
        ImVec2 s = nodekit::GetNodeSize(n.id), p = nodekit::GetNodePosition(n.id);
        NodeFigure f = EstimateNodeFigure(*n.type);
        std::printf("%-14s real %5.0f x %4.0f  est %5.0f x %4.0f |", std::string(n.type->id).c_str(), s.x, s.y, f.size.x, f.size.y);
        // Each pair is laid-out/estimated, counted down from the node's top. The estimate must
        // hold a height for every pin of the node, as it is indexed by the node's own pin number.
        for (size_t i = 0; i < n.inputs.size(); ++i) { ImVec2 pv; nodekit::GetPinPivot(n.inputs[i].id, &pv); std::printf(" %.0f/%.0f", pv.y - p.y, f.inputY[i]); }
        for (size_t i = 0; i < n.outputs.size(); ++i) { ImVec2 pv; nodekit::GetPinPivot(n.outputs[i].id, &pv); std::printf(" o%.0f/%.0f", pv.y - p.y, f.outputY[i]); }
        std::printf("\n");
    }
    nodekit::SetCurrentEditor(nullptr);
    AppShutdown();
    ImGui::DestroyContext();
}
