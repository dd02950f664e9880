/*
 * Keeps two windows open or closed through flags in the state storage of the current ImGui window,
 * and draws those that are open. ShowHelpMenu sets a flag when its item is picked; ShowHelpWindows
 * reads the flags on each call, and closing a window clears its flag. Both must therefore run with
 * the same window current, or a pick would be stored where the drawing does not look.
 */
#include "help_menu.h"

#include <cstring>

#include "imgui.h"
#include "imgui_internal.h"
#include "shortcut_table.h"

namespace {

// Whether each window is open, kept with the main window's state.
ImGuiID ShortcutsOpenId() { return ImHashStr("Keyboard Shortcuts##pelmora"); }
ImGuiID AboutOpenId() { return ImHashStr("About Pelmora##pelmora"); }

struct Library
{
    const char* name;
    const char* licence;
};

// What the program is built from, besides the system's own libraries.
const Library kLibraries[] = {
    {"Dear ImGui " IMGUI_VERSION, "MIT licence"},
    {"nlohmann/json", "MIT licence"},
    {"stb_truetype, stb_image, stb_image_write", "MIT licence or public domain"},
#ifndef _WIN32
    {"SDL 2", "zlib licence"},
    {"GTK 3", "GNU LGPL 2.1 or later"},
    {"Fontconfig", "MIT-style licence"},
#endif
};

// A window opened from the menu, centred on its first showing; false when it is closed.
bool BeginHelpWindow(const char* title, ImGuiID openId, ImVec2 size)
{
    // Taken before Begin, which makes the help window current: after it, GetStateStorage would
    // return that window's own storage, and a close would not reach the flag read here.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    bool open = storage->GetBool(openId);
    if (!open)
        return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
    const bool shown = ImGui::Begin(title, &open, ImGuiWindowFlags_NoCollapse);
    // Begin clears `open` when the close button is clicked; storing it makes the next call return
    // early.
    storage->SetBool(openId, open);
    // Begin needs its End even when it returns false, so that case is ended here; after true the
    // caller must call End.
    if (!shown)
        ImGui::End();
    return shown;
}

void ShowShortcuts()
{
    // Sizes are in text lines, so the window's first size follows the font.
    const float line = ImGui::GetTextLineHeightWithSpacing();
    if (!BeginHelpWindow("Keyboard Shortcuts", ShortcutsOpenId(), ImVec2(line * 30, line * 24)))
        return;
    const char* group = nullptr;
    for (const Shortcut& row : Shortcuts())
    {
        // Rows of one group must be adjacent in the shortcut table: a group text that differs from
        // the row before starts a new heading and table.
        if (!group || std::strcmp(group, row.group) != 0)
        {
            if (group)
                ImGui::EndTable();
            group = row.group;
            ImGui::SeparatorText(group);
            ImGui::BeginTable(group, 2, ImGuiTableFlags_SizingStretchProp);
            ImGui::TableSetupColumn("keys", ImGuiTableColumnFlags_WidthStretch, 2.0f);
            ImGui::TableSetupColumn("action", ImGuiTableColumnFlags_WidthStretch, 3.0f);
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextWrapped("%s", row.keys);
        ImGui::TableNextColumn();
        ImGui::TextWrapped("%s", row.action);
    }
    if (group)
        ImGui::EndTable();
    ImGui::End();
}

void ShowAbout()
{
    const float line = ImGui::GetTextLineHeightWithSpacing();
    if (!BeginHelpWindow("About Pelmora", AboutOpenId(), ImVec2(line * 24, line * 12)))
        return;
    ImGui::Text("Pelmora %s", PELMORA_VERSION);
    ImGui::TextWrapped("An editor for animation blend trees. MIT licence.");
    ImGui::SeparatorText("Built with");
    for (const Library& library : kLibraries)
    {
        ImGui::BulletText("%s", library.name);
        ImGui::SameLine();
        ImGui::TextDisabled("%s", library.licence);
    }
    ImGui::End();
}

} // namespace

void ShowHelpMenu()
{
    if (!ImGui::BeginMenu("Help"))
        return;
    const bool shortcuts = ImGui::MenuItem("Keyboard Shortcuts");
    ImGui::Separator();
    const bool about = ImGui::MenuItem("About Pelmora");
    ImGui::EndMenu();
    // Back in the main window, whose state keeps the windows open.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    if (shortcuts)
        storage->SetBool(ShortcutsOpenId(), true);
    if (about)
        storage->SetBool(AboutOpenId(), true);
}

void ShowHelpWindows()
{
    ShowShortcuts();
    ShowAbout();
}
