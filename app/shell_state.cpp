/*
 * Defines the shell's shared globals; editor.h completes Editor, which unique_ptr needs to delete
 * it.
 */
#include "shell_state.h"

#include "editor.h"

std::filesystem::path pendingOpenPath;
std::unique_ptr<Editor> editor;
std::filesystem::path currentPath;
std::string statusText;
ImFont* fontCanvas = nullptr;
ImFont* fontMenu = nullptr;
ImFont* fontValue = nullptr;
