// The Node menu's commands: "Add Node..." opens the Add Node palette,
// "Find..." the find bar, with steps to the next and the previous match,
// "Minimap" shows or hides the minimap. Their keys are in the shortcut table.
#pragma once

void AddNodeCommand();
void FindCommand();
void FindNextCommand();     // opens the find bar first when it is closed
void FindPreviousCommand();
void MinimapCommand();
