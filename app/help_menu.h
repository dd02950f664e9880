// The Help menu: "Keyboard Shortcuts", a window listing every key and mouse
// gesture from the shortcut table the keys are decided by, and "About
// Pelmora", the version with the libraries inside and their licences.
#pragma once

// Inside the menu bar, right of "Node".
void ShowHelpMenu();
// Inside the main window, after the canvas: the windows the menu opened.
void ShowHelpWindows();
