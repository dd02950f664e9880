/*
 * Describes the wanted format and sets the nearest one GDI offers.
 */
#include "pixel_format.h"

bool SetPixelFormatOf(HWND window)
{
    const HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    // Zero means no format was found, and SetPixelFormat is then skipped.
    const int chosen = ChoosePixelFormat(dc, &format);
    const bool set = chosen != 0 && SetPixelFormat(dc, chosen, &format);
    ReleaseDC(window, dc);
    return set;
}
