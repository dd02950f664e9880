/*
 * Draws the Node menu and carries out its commands on the current editor. Each item drawn here
 * looks up its key text by the same command function that a click calls, and is greyed while there
 * is no editor.
 */
#include "node_menu.h"

#include "app.h"
#include "editor.h"
#include "imgui.h"
#include "layout_commands.h"
#include "shortcut_table.h"

namespace {

void StepFind(bool forward)
{
    if (!editor)
        return;
    if (!editor->FindOpen())
        editor->OpenFind();
    editor->StepFind(forward);
}

} // namespace

void AddNodeCommand() { if (editor) editor->RequestPalette(); }
void FindCommand() { if (editor) editor->OpenFind(); }
void FindNextCommand() { StepFind(true); }
void FindPreviousCommand() { StepFind(false); }
void MinimapCommand() { if (editor) editor->ToggleMinimap(); }

void ShowNodeMenu()
{
    // ImGui wants EndMenu only after a BeginMenu that returned true, so a closed menu leaves here.
    if (!ImGui::BeginMenu("Node"))
        return;
    if (ImGui::MenuItem("Add Node...", ShortcutKeys(AddNodeCommand), false, editor != nullptr))
        AddNodeCommand();
    if (ImGui::MenuItem("Find...", ShortcutKeys(FindCommand), false, editor != nullptr))
        FindCommand();
    ShowLayoutMenuItems();
    ImGui::Separator();
    if (ImGui::MenuItem("Minimap", ShortcutKeys(MinimapCommand), editor && editor->MinimapShown(), editor != nullptr))
        MinimapCommand();
    ImGui::EndMenu();
}
