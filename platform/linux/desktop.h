// The real desktop: the main window that owns every dialog and message box,
// and the platform services built on SDL, GTK and fontconfig.
#pragma once

#include <functional>

#include "platform.h"

struct SDL_Window;

extern SDL_Window* mainWindow;

// `quitRequested` tells whether the program was asked to quit; open dialogs
// and boxes close when it comes to hold.
Platform MakeDesktopPlatform(std::function<bool()> quitRequested);
