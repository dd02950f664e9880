/*
 * Works out one UI scale factor from the environment and the X server's resource string.
 * DesktopScale gathers the two texts and ScaleFromSettings decides between them, so the decision
 * itself needs no display.
 */
#include "display_scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct DatabaseDeleter
{
    void operator()(_XrmHashBucketRec* database) const { XrmDestroyDatabase(database); }
};

// Xft.dpi as the resource database holds it; 0 when it has none.
float DpiOf(const char* resources)
{
    XrmInitialize();
    std::unique_ptr<_XrmHashBucketRec, DatabaseDeleter> database(XrmGetStringDatabase(resources));
    if (!database)
        return 0.0f;
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr)
        return 0.0f;
    // The size counts the closing NUL, which is left out: "144" comes with size 4.
    const std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const float dpi = std::strtof(text.c_str(), &end);
    return end != text.c_str() && dpi > 0.0f ? dpi : 0.0f;
}

} // namespace

float ScaleFromSettings(const char* gdkScale, const char* resources)
{
    if (gdkScale && *gdkScale)
    {
        char* end = nullptr;
        const long scale = std::strtol(gdkScale, &end, 10);
        // The whole text must be a number from 1 to 8. "1.5" stops at the point and falls through
        // to the DPI.
        if (*end == '\0' && scale >= 1 && scale <= 8)
            return static_cast<float>(scale);
    }
    if (resources)
    {
        const float dpi = DpiOf(resources);
        // 96 DPI is scale 1, so 144 gives 1.5.
        if (dpi > 0.0f)
            return dpi / 96.0f;
    }
    return 1.0f;
}

float DesktopScale()
{
    // Stays open until the return, because the resource string belongs to the connection.
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    // The string the server keeps (xrdb): what every X program reads its resources from.
    const char* resources = display ? XResourceManagerString(display.get()) : nullptr;
    return ScaleFromSettings(std::getenv("GDK_SCALE"), resources);
}
