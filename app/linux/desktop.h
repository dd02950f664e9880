// The real desktop: the main window that owns every dialog and message box,
// and the platform services built on SDL, GTK and fontconfig.
#pragma once

#include "platform.h"

struct SDL_Window;

extern SDL_Window* mainWindow;

Platform MakeDesktopPlatform();
