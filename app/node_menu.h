// The Node menu and its keys: "Add Node..." opens the Add Node palette,
// "Find..." (Ctrl+F) the find bar, F3 and Shift+F3 step through what it
// found, "Minimap" (M) shows or hides the minimap.
#pragma once

// Once per frame, after the edit shortcuts. Keys a text field owns are left
// to it: only F3 reaches the find bar's own field.
void HandleNodeShortcuts();
// Inside the menu bar, right of "Edit".
void ShowNodeMenu();
