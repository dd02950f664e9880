// The shell's process-wide state: the one editor, the document it holds, the
// status line, the three fonts and a file waiting to be opened. The shell's
// commands, its recovery copies and its frame read and write it here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "imgui.h"

class Editor;

// A file to open at the start of the next frame (command line, dropped file); empty: none.
extern std::filesystem::path pendingOpenPath;

extern std::unique_ptr<Editor> editor;
extern std::filesystem::path currentPath; // the document; empty: untitled
extern std::string statusText;            // right-aligned in the menu bar
extern ImFont* fontCanvas;                // 22 px, the default font
extern ImFont* fontMenu;                  // 16 px
extern ImFont* fontValue;                 // 18.5 px, the literal fields inside nodes
                                          // (all three times the UI scale)
