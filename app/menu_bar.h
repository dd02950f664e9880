// The menus of the menu bar, left to right before "Help" (help_menu.h). Each
// entry shows the keys the shortcut table gives its command.
#pragma once

// "New", "Open...", "Save", "Save As...", "Recover Last Session...", then "Quit".
void ShowFileMenu();
// Right of "File": undo and redo, the clipboard, duplicate, delete, the selections.
void ShowEditMenu();
// Right of "Edit": "Add Node...", "Find...", the layout commands and "Minimap".
void ShowNodeMenu();
