#include "edit_commands.h"

#include "app.h"
#include "clipboard.h"
#include "edits.h"
#include "editor.h"
#include "history.h"
#include "imgui.h"
#include "layout_commands.h"
#include "merge_resolver.h"
#include "out_of_memory.h"
#include "platform.h"
#include "shortcut_table.h"

namespace {

DocumentState ShellDocument() { return {currentPath, statusText, DocumentConflicts()}; }

// Runs an undo or a redo with the shell's document, which a replacement swaps.
void TakeStep(bool undo)
{
    if (!editor)
        return;
    GuardMemory([undo] {
        DocumentState document = ShellDocument();
        if (undo ? editor->Undo(document) : editor->Redo(document))
        {
            currentPath = document.path;
            statusText = document.status;
            SetDocumentConflicts(document.conflicts);
        }
    });
}

// "Undo Delete 3 Nodes" with its shortcut; "Undo", disabled, with nothing to take back.
bool StepItem(const char* verb, const std::string& step, const char* shortcut)
{
    const std::string label = (step.empty() ? std::string(verb) : std::string(verb) + " " + step) + "###" + verb;
    return ImGui::MenuItem(label.c_str(), shortcut, false, !step.empty());
}

} // namespace

void UndoCommand() { TakeStep(true); }
void RedoCommand() { TakeStep(false); }

void CutCommand() { if (editor) GuardMemory([] { CutSelection(*editor); }); }
void CopyCommand() { if (editor) GuardMemory([] { CopySelection(*editor); }); }
void PasteCommand() { if (editor) GuardMemory([] { PasteClipboard(*editor); }); }
void DuplicateCommand() { if (editor) GuardMemory([] { DuplicateSelection(*editor); }); }
void DeleteCommand() { if (editor) GuardMemory([] { DeleteSelection(*editor, StepKind::Delete); }); }
void SelectAllCommand() { if (editor) GuardMemory([] { SelectAll(*editor); }); }

void ReplaceDocument(const std::string& name, const std::function<void()>& replace)
{
    GuardMemory([&] {
        if (editor)
            editor->EndStep(StepKind::Edit);
        const DocumentState before = ShellDocument();
        replace();
        if (editor)
            editor->history->CommitReplacement(*editor, name, before, ShellDocument());
    });
}

void ShowEditMenu()
{
    if (!ImGui::BeginMenu("Edit"))
        return;
    // Reading the clipboard may ask another program for it, and a big tree
    // takes a while to come: read as the menu opens, and only when the
    // clipboard changed hands since it was last read.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID pasteable = ImGui::GetID("clipboard holds nodes");
    const ImGuiID readAt = ImGui::GetID("clipboard read at"), everRead = ImGui::GetID("clipboard was read");
    if (ImGui::IsWindowAppearing())
    {
        const Platform& platform = CurrentPlatform();
        // The count as a storage int: only whether it moved matters.
        const int changes = platform.clipboardChanges ? static_cast<int>(platform.clipboardChanges()) : 0;
        if (!platform.clipboardChanges || !storage->GetBool(everRead) || storage->GetInt(readAt) != changes)
        {
            storage->SetBool(pasteable, ClipboardHoldsNodes());
            storage->SetInt(readAt, changes);
            storage->SetBool(everRead, true);
        }
    }

    const History* history = editor ? editor->history.get() : nullptr;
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
