/*
 * Draws the open merge conflicts of the document as rows of buttons and applies at most one choice
 * a frame. The rows are read from a shared, constant record. A click is only remembered while
 * drawing; after the window has ended, ReplaceDocument runs ChooseSide and stores its result as
 * the document's conflicts.
 */
#include "conflicts_list.h"

#include <string>
#include <string_view>

#include "edit_commands.h"
#include "editor.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "merge_resolver.h"
#include "shell_state.h"

namespace {

// Rows at once; the next come up as these are settled.
constexpr int kListedConflicts = 12;

} // namespace

void ShowConflictsList()
{
    // Holding this pointer keeps the record alive to the end, even after SetDocumentConflicts has
    // replaced the document's own.
    const std::shared_ptr<const MergeConflicts> conflicts = DocumentConflicts();
    if (!editor || !conflicts)
        return;
    const size_t open = OpenConflicts(*conflicts);
    if (open == 0)
        return;

    // Below the menu bar, at the left: the find bar keeps the right.
    const ImVec2 origin = ImGui::GetWindowPos();
    // The origin was read before Begin, so it is the surrounding window's, not this one's.
    ImGui::SetNextWindowPos(ImVec2(origin.x + 16.0f, origin.y + ImGui::GetFrameHeight() + 8.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.85f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    // One past the last index stands for no choice.
    size_t chosen = conflicts->settled.size();
    bool theirs = false;
    if (ImGui::Begin("Conflicts##pelmora", nullptr, flags))
    {
        // In front of the canvas, which a click brings forward; popups and menus stay above it.
        if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
            ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        if (open == 1)
            ImGui::TextUnformatted("1 merge conflict: choose a side, then save");
        else
            ImGui::Text("%d merge conflicts: choose a side for each, then save", static_cast<int>(open));
        int listed = 0;
        // Settled conflicts do not use up a row: with 15 open, 12 are listed and the last line
        // says "and 3 more".
        for (size_t k = 0; k < conflicts->settled.size() && listed < kListedConflicts; ++k)
        {
            if (conflicts->settled[k])
                continue;
            ++listed;
            const MergeConflict& conflict = conflicts->record.conflicts[k];
            // The buttons have the same labels in each row; the index keeps their ids apart.
            ImGui::PushID(static_cast<int>(k));
            if (ImGui::SmallButton("Use Ours"))
                chosen = k;
            ImGui::SameLine();
            // A disabled button does not report a click, so `theirs` is set only where that side
            // can be used.
            ImGui::BeginDisabled(!CanUseTheirs(*editor, *conflicts, k));
            if (ImGui::SmallButton("Use Theirs"))
            {
                chosen = k;
                theirs = true;
            }
            ImGui::EndDisabled();
            ImGui::SameLine();
            std::string_view text = conflict.text;
            // The prefix is 10 characters long, and the heading already says it.
            if (text.substr(0, 10) == "conflict: ")
                text.remove_prefix(10);
            if (editor->onWideText)
                editor->onWideText(text.data(), text.data() + text.size()); // bone and clip names in any script
            // Selectable needs a terminated string, which a view does not promise.
            const std::string line(text);
            // An id of 0 means there is nothing to show, and the click does nothing.
            if (ImGui::Selectable(line.c_str()))
                if (const uint64_t item = ItemIdOf(*editor, *conflicts, k))
                    editor->ShowItem(item);
            ImGui::PopID();
        }
        if (open > static_cast<size_t>(listed))
            ImGui::TextDisabled("and %d more", static_cast<int>(open) - listed);
    }
    ImGui::End();

    if (chosen < conflicts->settled.size())
        ReplaceDocument(theirs ? "Use Theirs" : "Use Ours",
                        [&] { SetDocumentConflicts(ChooseSide(*editor, *conflicts, chosen, theirs)); });
}
