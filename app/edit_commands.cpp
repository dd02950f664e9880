/*
 * Runs the editing commands on the current editor, doing nothing without one, and guards each
 * against running out of memory. Undo, redo and replacement also carry the shell's path, status
 * line and conflicts, gathered in a DocumentState.
 */
#include "edit_commands.h"

#include "clipboard.h"
#include "editor.h"
#include "edits.h"
#include "history.h"
#include "imgui.h"
#include "merge_resolver.h"
#include "out_of_memory.h"
#include "shell.h"
#include "shell_state.h"

namespace {

DocumentState ShellDocument() { return {currentPath, statusText, DocumentConflicts()}; }

// Runs an undo or a redo with the shell's document, which a replacement swaps.
void TakeStep(bool undo)
{
    if (!editor)
        return;
    GuardMemory([undo] {
        // Undo and Redo work on this copy; the shell's values are written back only when a step
        // was taken.
        DocumentState document = ShellDocument();
        if (undo ? editor->Undo(document) : editor->Redo(document))
        {
            currentPath = document.path;
            statusText = document.status;
            SetDocumentConflicts(document.conflicts);
        }
    });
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
        // Closes pending changes first, so they do not become part of the replacement.
        if (editor)
            editor->EndStep(StepKind::Edit);
        // Must be taken before `replace` runs; the state after it is read at the commit.
        const DocumentState before = ShellDocument();
        replace();
        if (editor)
            editor->history->CommitReplacement(*editor, name, before, ShellDocument());
    });
}
