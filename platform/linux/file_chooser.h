// The desktop's native file chooser for blend-tree files.
#pragma once

#include <filesystem>
#include <functional>

struct SDL_Window;

// Runs the open (save false) or save dialog modally over `owner`, starting in
// `folder` (the save dialog with `name` filled in), with the one filter "Blend
// Tree Files (*.bt)". The chosen path, or empty when cancelled, failed, or
// closed because `quitRequested` came to hold.
std::filesystem::path RunFileChooser(bool save, const std::filesystem::path& folder, const std::filesystem::path& name,
                                     SDL_Window* owner, const std::function<bool()>& quitRequested);
