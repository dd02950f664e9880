// The find bar: a small window over the canvas's top edge with the search
// field, "3 of 17", and the first matches. Enter steps to the next match;
// Escape closes the bar and keeps the selection.
#include <cstdio>

#include "editor.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "nodekit.h"

namespace {

constexpr int kListedMatches = 8;
constexpr float kFieldWidth = 11.0f; // in lines of text, to follow the font's size and the display's scale

} // namespace

void Editor::OpenFind()
{
    finder_.open = true;
    finder_.focusField = true;
}

void Editor::HandleFindStep()
{
    const int step = findStep_;
    findStep_ = 0;
    if (step == 0 || !finder_.open)
        return;
    if (const uint64_t id = finder_.Step(*this, step > 0))
        ShowItem(id);
}

void Editor::ShowFindBar()
{
    findFieldActive_ = false;
    if (!finder_.open)
        return;

    // At the top right of the canvas, which is the current window here.
    const ImVec2 canvasMin = ImGui::GetWindowPos();
    const float canvasWidth = ImGui::GetWindowWidth();
    ImGui::SetNextWindowPos(ImVec2(canvasMin.x + canvasWidth - 16.0f, canvasMin.y + 8.0f), ImGuiCond_Always, ImVec2(1, 0));
    ImGui::SetNextWindowBgAlpha(0.85f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("Find##pelmora", nullptr, flags))
    {
        // A window of its own, kept in front of the main window, which a
        // click on the canvas brings forward; popups and menus stay above it.
        if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        if (finder_.focusField)
        {
            ImGui::SetKeyboardFocusHere();
            finder_.focusField = false;
        }
        ImGui::SetNextItemWidth(kFieldWidth * ImGui::GetFontSize());
        const bool entered = ImGui::InputTextWithHint("##find", "Find a node", &finder_.query,
                                                      ImGuiInputTextFlags_EnterReturnsTrue);
        findFieldActive_ = ImGui::IsItemActive();
        if (entered)
        {
            finder_.focusField = true; // Enter leaves the field; the bar keeps the keyboard
            StepFind(!ImGui::GetIO().KeyShift);
        }
        finder_.Refresh(*this);

        ImGui::SameLine();
        const int count = static_cast<int>(finder_.matches.size());
        if (finder_.query.empty())
            ImGui::TextDisabled("Title, text or number");
        else if (count == 0)
            ImGui::TextUnformatted("No match");
        else if (finder_.current < 0)
            ImGui::Text("%d found", count);
        else
            ImGui::Text("%d of %d", finder_.current + 1, count);

        for (int i = 0; i < count && i < kListedMatches; ++i)
        {
            const Node* node = FindNode(finder_.matches[i]);
            const GraphFrame* frame = node ? nullptr : FindFrame(finder_.matches[i]);
            if (!node && !frame)
                continue;
            ImGui::PushID(i);
            if (frame)
                NoteText(frame->title);
            const std::string label = node ? node->name : "Frame: " + frame->title;
            if (ImGui::Selectable(label.c_str(), i == finder_.current))
            {
                finder_.current = i - 1;
                StepFind(true);
            }
            const std::string field = node ? FieldShowing(*node, finder_.query) : std::string();
            if (!field.empty())
            {
                ImGui::SameLine();
                ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
                TextOf(field); // a bone or clip name in any script
                ImGui::PopStyleColor();
            }
            ImGui::PopID();
        }
        if (count > kListedMatches)
            ImGui::TextDisabled("and %d more", count - kListedMatches);

        if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) && ImGui::IsKeyPressed(ImGuiKey_Escape, false))
            finder_.open = false;
    }
    ImGui::End();
}
