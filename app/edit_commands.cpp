#include "edit_commands.h"

#include "app.h"
#include "clipboard.h"
#include "edits.h"
#include "editor.h"
#include "history.h"
#include "imgui.h"
#include "layout_commands.h"
#include "shortcuts.h"

namespace {

// Runs an undo or a redo with the shell's document, which a replacement swaps.
void TakeStep(bool undo)
{
    if (!editor)
        return;
    DocumentState document{currentPath, statusText};
    if (undo ? editor->Undo(document) : editor->Redo(document))
    {
        currentPath = document.path;
        statusText = document.status;
    }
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

void CutCommand() { if (editor) CutSelection(*editor); }
void CopyCommand() { if (editor) CopySelection(*editor); }
void PasteCommand() { if (editor) PasteClipboard(*editor); }
void DuplicateCommand() { if (editor) DuplicateSelection(*editor); }
void DeleteCommand() { if (editor) DeleteSelection(*editor, StepKind::Delete); }
void SelectAllCommand() { if (editor) SelectAll(*editor); }

void ReplaceDocument(const std::string& name, const std::function<void()>& replace)
{
    if (editor)
        editor->EndStep(StepKind::Edit);
    const DocumentState before{currentPath, statusText};
    replace();
    if (editor)
        editor->history->CommitReplacement(*editor, name, before, DocumentState{currentPath, statusText});
}

void HandleEditShortcuts()
{
    // On the press of the letter with either Control key down at that
    // moment, in the order of the frame's key events: a slow frame that also
    // takes Control's release still counts the chord, once.
    if (!editor || ImGui::GetIO().WantTextInput)
        return;
    if (const ControlPress z = PressedWithControl(ImGuiKey_Z); z.pressed)
    {
        TakeStep(!z.shift);
        return;
    }
    struct KeyCommand
    {
        ImGuiKey key;
        void (*command)();
    };
    static const KeyCommand commands[] = {
        {ImGuiKey_Y, RedoCommand},   {ImGuiKey_X, CutCommand},       {ImGuiKey_C, CopyCommand},
        {ImGuiKey_V, PasteCommand},  {ImGuiKey_D, DuplicateCommand}, {ImGuiKey_A, SelectAllCommand},
    };
    for (const KeyCommand& shortcut : commands)
        if (const ControlPress press = PressedWithControl(shortcut.key); press.pressed && !press.shift)
        {
            shortcut.command();
            return;
        }
}

void ShowEditMenu()
{
    if (!ImGui::BeginMenu("Edit"))
        return;
    // Reading the clipboard may ask another program for it: once each time the menu opens.
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID pasteable = ImGui::GetID("clipboard holds nodes");
    if (ImGui::IsWindowAppearing())
        storage->SetBool(pasteable, ClipboardHoldsNodes());

    const History* history = editor ? editor->history.get() : nullptr;
    const bool nodes = editor && (!SelectedNodes(*editor).empty() || !editor->SelectedFrames().empty());
    const bool anything = nodes || (editor && HasSelectedLinks(*editor));
    const bool graph = editor && (!editor->nodes.empty() || !editor->links.empty());

    if (StepItem("Undo", history ? history->UndoName() : std::string(), "Ctrl+Z"))
        UndoCommand();
    if (StepItem("Redo", history ? history->RedoName() : std::string(), "Ctrl+Y"))
        RedoCommand();
    ImGui::Separator();
    if (ImGui::MenuItem("Cut", "Ctrl+X", false, nodes))
        CutCommand();
    if (ImGui::MenuItem("Copy", "Ctrl+C", false, nodes))
        CopyCommand();
    if (ImGui::MenuItem("Paste", "Ctrl+V", false, storage->GetBool(pasteable)))
        PasteCommand();
    if (ImGui::MenuItem("Duplicate", "Ctrl+D", false, nodes))
        DuplicateCommand();
    if (ImGui::MenuItem("Delete", "Del", false, anything))
        DeleteCommand();
    ImGui::Separator();
    if (ImGui::MenuItem("Select All", "Ctrl+A", false, graph))
        SelectAllCommand();
    ShowSelectLinkedItems();
    ImGui::EndMenu();
}
