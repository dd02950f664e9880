/*
 * Each command here acts on the current editor and does nothing while there is none; both find
 * steps share one helper, which opens a closed find bar first.
 */
#include "node_commands.h"

#include "editor.h"
#include "layout_commands.h"
#include "shell_state.h"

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
