// The "Error" box: a modal message with one OK button.
#pragma once

#include <functional>
#include <string>

struct SDL_Window;

// Shows "Error" with `text` over `owner` and returns once it is dismissed,
// or once `quitRequested` comes to hold, which closes it. False when the
// desktop has no way to show it.
bool RunErrorBox(const std::string& text, SDL_Window* owner, const std::function<bool()>& quitRequested);
