// The Edit menu and its commands: undo and redo, the clipboard, duplicate,
// delete and select all; and the one way the shell replaces the whole graph,
// so that every replacement is a step Undo takes back.
#pragma once

#include <functional>
#include <string>

// Inside the menu bar, right of "File". The commands' keys are in the shortcut table.
void ShowEditMenu();

void UndoCommand();
void RedoCommand();
void CutCommand();
void CopyCommand();
void PasteCommand();
void DuplicateCommand();
void DeleteCommand();
void SelectAllCommand();

// Runs `replace`, which replaces the graph and may set the document path and
// the status line, as one step named `name`: Undo brings back the graph, the
// path and the status line as they were. Changes not yet ended in a step
// become a step of their own first.
void ReplaceDocument(const std::string& name, const std::function<void()>& replace);
