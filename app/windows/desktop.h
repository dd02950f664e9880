// The Windows desktop behind the platform seam: the "Error" box, the common
// file dialogs and the fonts of GDI, all owned by mainWindow.
#pragma once

#include "platform.h"

Platform MakeDesktopPlatform();
