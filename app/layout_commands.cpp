#include "layout_commands.h"

#include <string>

#include "app.h"
#include "arrange.h"
#include "current_canvas.h"
#include "edits.h"
#include "editor.h"
#include "history.h"
#include "imgui.h"
#include "nodekit.h"
#include "placement.h"
#include "shortcut_table.h"

void ArrangeCommand()
{
    if (!editor)
        return;
    const std::vector<uint64_t> selected = SelectedNodes(*editor);
    const size_t count = selected.empty() ? editor->nodes.size() : selected.size();
    if (ArrangeNodes(*editor, selected) > 0)
        editor->EndStep(StepKind::Named, "Arrange " + std::to_string(count) + (count == 1 ? " Node" : " Nodes"));
}

void AddFrameCommand() { if (editor) AddFrameAroundSelection(*editor); }
void SelectUpstreamCommand() { if (editor) SelectLinked(*editor, LinkedWay::Upstream); }
void SelectDownstreamCommand() { if (editor) SelectLinked(*editor, LinkedWay::Downstream); }
void SelectLinkedCommand() { if (editor) SelectLinked(*editor, LinkedWay::Both); }

void FrameSelectionCommand()
{
    if (!editor)
        return;
    CurrentCanvas canvas(editor->context);
    nodekit::NavigateToSelection();
}

void ShowLayoutMenuItems()
{
    const size_t selected = editor ? SelectedNodes(*editor).size() : 0;
    ImGui::Separator();
    if (ImGui::MenuItem("Arrange", ShortcutKeys(ArrangeCommand), false, editor && !editor->nodes.empty()))
        ArrangeCommand();
    if (ImGui::BeginMenu("Align", selected >= 2))
    {
        struct Item
        {
            const char* label;
            Alignment alignment;
        };
        for (const Item& item : {Item{"Left Edges", Alignment::LeftEdges}, Item{"Right Edges", Alignment::RightEdges},
                                 Item{"Tops", Alignment::Tops}, Item{"Vertical Centres", Alignment::VerticalCentres}})
            if (ImGui::MenuItem(item.label))
                AlignSelection(*editor, item.alignment);
        ImGui::Separator();
        if (ImGui::MenuItem("Distribute Horizontally", nullptr, false, selected >= 3))
            DistributeSelection(*editor, Axis::Horizontal);
        if (ImGui::MenuItem("Distribute Vertically", nullptr, false, selected >= 3))
            DistributeSelection(*editor, Axis::Vertical);
        ImGui::EndMenu();
    }
    if (ImGui::MenuItem("Straighten Links", nullptr, false, selected >= 1))
        StraightenLinks(*editor);
    ImGui::Separator();
    if (ImGui::MenuItem("Add Frame", ShortcutKeys(AddFrameCommand), false, editor != nullptr))
        AddFrameCommand();
}

void ShowSelectLinkedItems()
{
    const bool nodes = editor && !SelectedNodes(*editor).empty();
    const bool anything = nodes || (editor && !editor->SelectedFrames().empty());
    if (ImGui::MenuItem("Select Upstream", ShortcutKeys(SelectUpstreamCommand), false, nodes))
        SelectUpstreamCommand();
    if (ImGui::MenuItem("Select Downstream", ShortcutKeys(SelectDownstreamCommand), false, nodes))
        SelectDownstreamCommand();
    if (ImGui::MenuItem("Select Linked", ShortcutKeys(SelectLinkedCommand), false, nodes))
        SelectLinkedCommand();
    ImGui::Separator();
    if (ImGui::MenuItem("Frame Selection", ShortcutKeys(FrameSelectionCommand), false, anything))
        FrameSelectionCommand();
}
