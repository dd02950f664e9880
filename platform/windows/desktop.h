// The Windows desktop behind the platform seam: the "Error" box, the common
// file dialogs and the fonts of GDI, all owned by mainWindow, and the quit
// requests the frame loop watches.
#pragma once

#include "platform.h"

#include <functional>

// `quitRequested` empty: no quit is ever asked for.
Platform MakeDesktopPlatform(std::function<bool()> quitRequested = {});
