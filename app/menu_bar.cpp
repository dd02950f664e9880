// The menu bar's menus, "File", "Edit" and "Node": each entry runs the
// command its shortcut runs and shows that shortcut's keys.
#include "menu_bar.h"

#include <string>

#include "clipboard.h"
#include "edit_commands.h"
#include "editor.h"
#include "edits.h"
#include "file_commands.h"
#include "history.h"
#include "imgui.h"
#include "layout_commands.h"
#include "node_commands.h"
#include "placement.h"
#include "shell.h"
#include "shell_state.h"
#include "shortcut_table.h"

namespace {

// "Undo Delete 3 Nodes" with its shortcut; "Undo", disabled, with nothing to take back.
bool StepItem(const char* verb, const std::string& step, const char* shortcut)
{
    // Dear ImGui makes the entry's id only from "###" on, so the id stays the same while the
    // step's name changes: "Undo" with "Delete 3 Nodes" gives "Undo Delete 3 Nodes###Undo", and an
    // empty step gives "Undo###Undo".
    const std::string label = (step.empty() ? std::string(verb) : std::string(verb) + " " + step) + "###" + verb;
    return ImGui::MenuItem(label.c_str(), shortcut, false, !step.empty());
}

// Inside the Node menu, after "Find...".
void ShowLayoutMenuItems()
{
    // Without an editor the count is 0. That disables the entries below that dereference `editor`,
    // since each of them asks for at least one selected node, and a disabled entry never returns
    // true.
    const size_t selected = editor ? SelectedNodes(*editor).size() : 0;
    ImGui::Separator();
    if (ImGui::MenuItem("Arrange", ShortcutKeys(ArrangeCommand), false, editor && !editor->nodes.empty()))
        ArrangeCommand();
    // A disabled BeginMenu returns false, so with fewer than two selected nodes the body does not
    // run. EndMenu belongs only to a BeginMenu that returned true, hence its place inside the
    // block.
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
        // Two selected nodes open this submenu but leave both Distribute entries disabled; a third
        // enables them.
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


// Inside the Edit menu, after "Select All".
void ShowSelectLinkedItems()
{
    const bool nodes = editor && !SelectedNodes(*editor).empty();
    // A selection of frames alone enables "Frame Selection" but none of the three entries that
    // follow links, which start from nodes.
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

} // namespace

void ShowFileMenu()
{
    // A closed menu returns false and must not reach EndMenu, so the function leaves here.
    if (!ImGui::BeginMenu("File"))
        return;
    if (ImGui::MenuItem("New", ShortcutKeys(NewCommand)))
        NewCommand();
    if (ImGui::MenuItem("Open...", ShortcutKeys(OpenCommand)))
        OpenCommand();
    if (ImGui::MenuItem("Save", ShortcutKeys(SaveDocumentCommand)))
        SaveDocumentCommand();
    if (ImGui::MenuItem("Save As...", ShortcutKeys(SaveAsCommand)))
        SaveAsCommand();
    ImGui::Separator();
    // Asked again on each frame the menu is open, so the entry follows the copies as they come and
    // go. It has no shortcut to show.
    if (ImGui::MenuItem("Recover Last Session...", nullptr, false, HasRecoveryCopy(CurrentShell().copies)))
        RecoverLastSession();
    ImGui::Separator();
    if (ImGui::MenuItem("Quit", ShortcutKeys(QuitCommand)))
        QuitCommand();
    ImGui::EndMenu();
}

void ShowEditMenu()
{
    if (!ImGui::BeginMenu("Edit"))
        return;
    // Reading the clipboard may ask another program for it, and a big tree
    // takes a while to come: read as the menu opens, and only when the
    // clipboard changed hands since it was last read.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // These values live in the menu window's storage, which keeps them from one opening to the
    // next. A key never set reads as false or 0, and 0 may also be a real change count, so
    // `everRead` tells the two apart.
    const ImGuiID pasteable = ImGui::GetID("clipboard holds nodes");
    const ImGuiID readAt = ImGui::GetID("clipboard read at"), everRead = ImGui::GetID("clipboard was read");
    if (ImGui::IsWindowAppearing())
    {
        const Platform& platform = CurrentPlatform();
        // The count as a storage int: only whether it moved matters.
        const int changes = platform.clipboardChanges ? static_cast<int>(platform.clipboardChanges()) : 0;
        // Reads again when the platform has no change counter, when nothing was read yet, or when
        // the counter moved. With 7 stored, a count of 7 keeps the last answer and 8 asks the
        // clipboard again.
        if (!platform.clipboardChanges || !storage->GetBool(everRead) || storage->GetInt(readAt) != changes)
        {
            storage->SetBool(pasteable, ClipboardHoldsNodes());
            storage->SetInt(readAt, changes);
            storage->SetBool(everRead, true);
        }
    }

    // With a null history both steps below are empty strings, which StepItem shows as disabled
    // entries.
    const History* history = editor ? editor->history.get() : nullptr;
    // The entries need different things: cut, copy and duplicate need a selected node or frame,
    // "Delete" also takes a selected link alone, and "Select All" needs only that the graph has a
    // node or a link.
    const bool nodes = editor && (!SelectedNodes(*editor).empty() || !editor->SelectedFrames().empty());
    const bool anything = nodes || (editor && HasSelectedLinks(*editor));
    const bool graph = editor && (!editor->nodes.empty() || !editor->links.empty());

    if (StepItem("Undo", history ? history->UndoName() : std::string(), ShortcutKeys(UndoCommand)))
        UndoCommand();
    if (StepItem("Redo", history ? history->RedoName() : std::string(), ShortcutKeys(RedoCommand)))
        RedoCommand();
    ImGui::Separator();
    if (ImGui::MenuItem("Cut", ShortcutKeys(CutCommand), false, nodes))
        CutCommand();
    if (ImGui::MenuItem("Copy", ShortcutKeys(CopyCommand), false, nodes))
        CopyCommand();
    // Uses the answer stored when the menu opened, so that drawing the open menu does not ask the
    // clipboard on every frame.
    if (ImGui::MenuItem("Paste", ShortcutKeys(PasteCommand), false, storage->GetBool(pasteable)))
        PasteCommand();
    if (ImGui::MenuItem("Duplicate", ShortcutKeys(DuplicateCommand), false, nodes))
        DuplicateCommand();
    if (ImGui::MenuItem("Delete", ShortcutKeys(DeleteCommand), false, anything))
        DeleteCommand();
    ImGui::Separator();
    if (ImGui::MenuItem("Select All", ShortcutKeys(SelectAllCommand), false, graph))
        SelectAllCommand();
    ShowSelectLinkedItems();
    ImGui::EndMenu();
}

void ShowNodeMenu()
{
    if (!ImGui::BeginMenu("Node"))
        return;
    if (ImGui::MenuItem("Add Node...", ShortcutKeys(AddNodeCommand), false, editor != nullptr))
        AddNodeCommand();
    if (ImGui::MenuItem("Find...", ShortcutKeys(FindCommand), false, editor != nullptr))
        FindCommand();
    ShowLayoutMenuItems();
    ImGui::Separator();
    // The third argument only shows the check mark: passed by value, it is not changed by
    // MenuItem, so the state has to change through the command.
    if (ImGui::MenuItem("Minimap", ShortcutKeys(MinimapCommand), editor && editor->MinimapShown(), editor != nullptr))
        MinimapCommand();
    ImGui::EndMenu();
}
