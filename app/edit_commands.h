// The Edit menu's commands: undo and redo, the clipboard, duplicate,
// delete and select all; and the one way the shell replaces the whole graph,
// so that every replacement is a step Undo takes back.
#pragma once

#include <functional>
#include <string>

// The commands' keys are in the shortcut table, their menu in menu_bar.h.

// Each tells of running out of memory as out_of_memory.h does.
void UndoCommand();
void RedoCommand();
void CutCommand();
void CopyCommand();
void PasteCommand();
void DuplicateCommand();
void DeleteCommand();
void SelectAllCommand();

// Runs `replace`, which replaces or changes the graph and may set the
// document path, the status line and the document's merge conflicts, as one
// step named `name`: Undo brings back the graph, the path, the status line
// and the conflicts as they were. Changes not yet ended in a step become a
// step of their own first. Running out of memory ends it, told as
// out_of_memory.h tells it.
void ReplaceDocument(const std::string& name, const std::function<void()>& replace);
