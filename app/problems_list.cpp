/*
 * Draws the problem count as a button and, while it is switched on, a window that lists the
 * editor's problems. Both functions share one open flag, kept under a fixed ID in the state
 * storage of the window current at the call, so both must be called inside the same window. The
 * count flips the flag; the list reads it and stores it again.
 */
#include "problems_list.h"

#include "editor.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "shell_state.h"

namespace {

const ImVec4 kErrorColor(1.0f, 0.45f, 0.45f, 1.0f);
const ImVec4 kWarningColor(1.0f, 0.8f, 0.35f, 1.0f);

// Whether the list is open, kept with the main window's state.
ImGuiID ListOpenId() { return ImHashStr("Problems list##pelmora"); }

} // namespace

void ShowProblemCount(const std::string& count)
{
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const bool open = storage->GetBool(ListOpenId());
    ImGui::PushStyleColor(ImGuiCol_Text, kErrorColor);
    if (ImGui::Selectable(count.c_str(), open, ImGuiSelectableFlags_None, ImGui::CalcTextSize(count.c_str())))
        storage->SetBool(ListOpenId(), !open);
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip(open ? "Hide the problems" : "Show the problems");
}

void ShowProblemsList()
{
    // Fetched before Begin makes the Problems window current: afterwards the call would give that
    // window's storage.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    bool open = storage->GetBool(ListOpenId());
    if (!open || !editor)
        return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float line = ImGui::GetFrameHeightWithSpacing();
    // The pivot (1, 0) puts the window's top right corner here; set on appearing only, so the user
    // can move it.
    ImGui::SetNextWindowPos(ImVec2(display.x - line, line * 1.5f), ImGuiCond_Appearing, ImVec2(1, 0));
    ImGui::SetNextWindowSize(ImVec2(line * 22, line * 10), ImGuiCond_Appearing);
    if (ImGui::Begin("Problems", &open, ImGuiWindowFlags_NoCollapse))
    {
        const auto& list = editor->problems.list;
        if (list.empty())
            ImGui::TextDisabled("No problems: the tree is sound.");
        for (size_t i = 0; i < list.size(); ++i)
        {
            const Editor::ProblemMarkers::Listed& problem = list[i];
            ImGui::PushID(static_cast<int>(i));
            ImGui::TextColored(problem.error ? kErrorColor : kWarningColor, problem.error ? "Error" : "Warning");
            ImGui::SameLine(line * 3.5f);
            // A problem with node 0, or whose node is no longer found, becomes plain text without
            // a button.
            const Node* node = problem.node ? editor->FindNode(problem.node) : nullptr;
            const std::string text = node ? node->name + ": " + problem.reason : problem.reason;
            // Long reasons wrap; a node's row is a button of the wrapped text's height.
            const ImVec2 start = ImGui::GetCursorPos();
            const float width = ImGui::GetContentRegionAvail().x;
            if (node && ImGui::Selectable("##row", false, ImGuiSelectableFlags_AllowOverlap,
                                          ImVec2(width, ImGui::CalcTextSize(text.c_str(), nullptr, false, width).y)))
                editor->ShowItem(problem.node);
            // Back to the row's start, so that the text lies over the button and not below it.
            if (node)
                ImGui::SetCursorPos(start);
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextUnformatted(text.c_str());
            ImGui::PopTextWrapPos();
            ImGui::PopID();
        }
    }
    // Due even when Begin returned false; its close button clears `open`, which the next line
    // stores.
    ImGui::End();
    storage->SetBool(ListOpenId(), open);
}
