#include "node_menu.h"

#include "app.h"
#include "editor.h"
#include "imgui.h"
#include "layout_commands.h"
#include "shortcuts.h"

void HandleNodeShortcuts()
{
    if (!editor)
        return;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyAlt || io.KeySuper)
        return;
    const bool typing = io.WantTextInput;
    if (ImGui::IsKeyPressed(ImGuiKey_F3, false) && !io.KeyCtrl && (!typing || editor->FindFieldActive()))
    {
        if (!editor->FindOpen())
            editor->OpenFind();
        editor->StepFind(!io.KeyShift);
        return;
    }
    if (typing)
        return;
    // Ctrl+F from the order of the key events, as the Edit keys: a quick chord counts once.
    if (const ControlPress f = PressedWithControl(ImGuiKey_F); f.pressed && !f.shift)
        editor->OpenFind();
    else if (!io.KeyCtrl && !io.KeyShift && ImGui::IsKeyPressed(ImGuiKey_M, false))
        editor->ToggleMinimap();
}

void ShowNodeMenu()
{
    if (!ImGui::BeginMenu("Node"))
        return;
    if (ImGui::MenuItem("Add Node...", "Tab", false, editor != nullptr))
        editor->RequestPalette();
    if (ImGui::MenuItem("Find...", "Ctrl+F", false, editor != nullptr))
        editor->OpenFind();
    ShowLayoutMenuItems();
    ImGui::Separator();
    if (ImGui::MenuItem("Minimap", "M", editor && editor->MinimapShown(), editor != nullptr))
        editor->ToggleMinimap();
    ImGui::EndMenu();
}
