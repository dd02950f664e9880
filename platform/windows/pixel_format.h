// The pixel format OpenGL draws with on our windows.
#pragma once

#include <windows.h>

// Sets a double-buffered RGBA format of 32 colour bits, nothing else asked
// for, on `window` (through a device context of its own, released again);
// false when none could be chosen or set.
bool SetPixelFormatOf(HWND window);
