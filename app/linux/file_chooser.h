// The desktop's native file chooser for blend-tree files.
#pragma once

#include <filesystem>

struct SDL_Window;

// Runs the open (save false) or save dialog modally over `owner`, starting in
// `folder`, with the one filter "Blend Tree Files (*.bt)". The chosen path, or
// empty when cancelled or failed.
std::filesystem::path RunFileChooser(bool save, const std::filesystem::path& folder, SDL_Window* owner);
