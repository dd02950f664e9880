// A small graph on a nodekit canvas that fills the display, driven by real
// mouse and key events through UiFixture.
#pragma once

#define IMGUI_DEFINE_MATH_OPERATORS
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imgui.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "nodekit.h"
#include "ui_fixture.h"

// The caller's side of a node: its ids, the values its widgets edit, and where the last drawing
// put them.
struct TestNode
{
    nodekit::NodeId id = 0;
    nodekit::PinId input = 0;
    nodekit::PinId output = 0;
    float value = 0.0f;
    std::string text;
    bool visible = false;    // BeginNode's answer in the last frame
    ImRect valueRect, textRect; // canvas rectangles of the two fields
    ImRect outerRect;           // the last item after EndNode
};

struct TestLink
{
    nodekit::LinkId id = 0;
    nodekit::PinId from = 0; // output
    nodekit::PinId to = 0;   // input
};

// The graph lives in `nodes` and `links` and is submitted anew each frame, while the kit keeps
// positions, selection and view in `context`. Taking an entry out of a vector and drawing again is
// how a test removes it.
class CanvasTest : public ::testing::Test
{
protected:
    CanvasTest() : context(nodekit::CreateEditor()) {}
    ~CanvasTest() override { nodekit::DestroyEditor(context); }

    // Node n has ids 10n (node), 10n+1 (input), 10n+2 (output).
    static TestNode MakeNode(int n)
    {
        TestNode node;
        node.id = 10 * n;
        node.input = 10 * n + 1;
        node.output = 10 * n + 2;
        return node;
    }
    // Node n placed at `position`.
    TestNode& AddNode(int n, ImVec2 position)
    {
        const TestNode node = MakeNode(n);
        nodes.push_back(node);
        nodekit::SetCurrentEditor(context);
        nodekit::SetNodePosition(node.id, position);
        nodekit::SetCurrentEditor(nullptr);
        // The reference points into `nodes`, so a later AddNode may invalidate it; copy the node
        // or index the vector to keep using it.
        return nodes.back();
    }
    void AddLink(nodekit::LinkId id, nodekit::PinId from, nodekit::PinId to) { links.push_back({id, from, to}); }

    // One frame of the whole window: canvas, nodes, links, then `gestures`.
    void Draw()
    {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ui.Io().DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("Main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
        // Begin has already read the padding. At zero, the canvas starts at the window's corner,
        // which is the screen's origin.
        ImGui::PopStyleVar();
        nodekit::SetCurrentEditor(context);
        nodekit::Begin("Editor");
        for (TestNode& node : nodes)
            DrawNode(node);
        for (const TestLink& link : links)
            nodekit::Link(link.id, link.from, link.to, linkColor, 2.0f);
        // Runs inside the canvas with the context current, so it calls the kit directly. Going
        // through With or its helpers here would leave no current editor for End.
        if (gestures)
            gestures();
        nodekit::End();
        nodekit::SetCurrentEditor(nullptr);
        ImGui::End();
    }

    void DrawNode(TestNode& node)
    {
        node.visible = nodekit::BeginNode(node.id);
        if (!node.visible)
        {
            // EndNode is due even when BeginNode says no. The field rectangles then keep their
            // values from the last frame that drew the contents.
            nodekit::EndNode();
            node.outerRect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            return;
        }
        // The widgets have the same labels in every node; the node's id keeps them apart.
        ImGui::PushID(static_cast<int>(node.id));
        ImGui::TextUnformatted("Node title");
        nodekit::BeginPin(node.input, nodekit::PinKind::Input);
        // The pivot is halfway up the left edge here and the right edge for the output, so PinGrip
        // steps 4 pixels right or left to land inside the pin.
        nodekit::PinPivotAlignment(ImVec2(0, 0.5f));
        ImGui::TextUnformatted("> in");
        nodekit::EndPin();
        ImGui::SameLine(0, 40);
        nodekit::BeginPin(node.output, nodekit::PinKind::Output);
        nodekit::PinPivotAlignment(ImVec2(1, 0.5f));
        ImGui::TextUnformatted("out >");
        nodekit::EndPin();
        ImGui::PushItemWidth(130);
        ImGui::InputFloat("##value", &node.value, 0.1f, 0.5f, "%.3f");
        // With a step given, InputFloat is a group, so this covers the - and + buttons as well as
        // the field.
        node.valueRect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ImGui::InputText("##text", &node.text);
        node.textRect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        ImGui::PopItemWidth();
        ImGui::PopID();
        nodekit::EndNode();
        node.outerRect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    }

    std::function<void()> Body()
    {
        // Reads the vectors and `gestures` when called, so changes made between frames show in the
        // next one.
        return [this] { Draw(); };
    }
    void Frames(int count) { ui.Frames(count, Body()); }

    // Queries on the kit, with the context made current around them.
    template <typename F> auto With(F&& query)
    {
        // Ends with no current editor instead of the previous one, so calls must not nest. The
        // query must return a value, which is why callers with nothing to report return 0.
        nodekit::SetCurrentEditor(context);
        auto result = query();
        nodekit::SetCurrentEditor(nullptr);
        return result;
    }
    ImVec2 Screen(ImVec2 canvas)
    {
        return With([&] { return nodekit::CanvasToScreen(canvas); });
    }
    ImVec2 NodePos(nodekit::NodeId id)
    {
        return With([&] { return nodekit::GetNodePosition(id); });
    }
    ImVec2 PinScreen(nodekit::PinId id)
    {
        // Converts with the kit's own function because Screen would nest a second With. The pin
        // needs a layout first, so draw a frame before asking.
        return With([&] {
            ImVec2 pivot;
            nodekit::GetPinPivot(id, &pivot);
            return nodekit::CanvasToScreen(pivot);
        });
    }
    // Just inside a pin's area, next to its pivot, on screen.
    ImVec2 PinGrip(nodekit::PinId id, bool output) { return PinScreen(id) + ImVec2(output ? -4.0f : 4.0f, 0.0f); }
    bool Selected(nodekit::NodeId id)
    {
        return With([&] { return nodekit::IsNodeSelected(id); });
    }
    bool LinkSelected(nodekit::LinkId id)
    {
        return With([&] { return nodekit::IsLinkSelected(id); });
    }
    // A point on the node's title, on screen.
    ImVec2 Title(const TestNode& node) { return Screen(NodePos(node.id) + ImVec2(20, 12)); }

    // Declared before `context`, so it is built before the editor is created and still exists when
    // the destructor destroys it.
    UiFixture ui;
    nodekit::EditorContext* context;
    std::vector<TestNode> nodes;
    std::vector<TestLink> links;
    ImVec4 linkColor = ImVec4(1, 1, 1, 1);
    std::function<void()> gestures;
};
