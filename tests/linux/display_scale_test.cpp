// The desktop's scale as X11 desktops publish it.
#include <gtest/gtest.h>

#include "display_scale.h"

namespace {

TEST(DisplayScaleTest, GdkScaleOrXftDpiOrOne)
{
    struct Case
    {
        const char* gdkScale;
        const char* resources;
        float scale;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1.0f},
        {nullptr, "Xft.dpi:\t96\n", 1.0f},
        {nullptr, "Xft.dpi:\t192\n", 2.0f},
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5f},
        {nullptr, "Xcursor.size: 24\n", 1.0f}, // no Xft.dpi
        {nullptr, "Xft.dpi: lots\n", 1.0f},
        {"2", nullptr, 2.0f},
        {"2", "Xft.dpi:\t96\n", 2.0f}, // GDK_SCALE, when set, is the scale
        {"", "Xft.dpi:\t192\n", 2.0f}, // set empty: as if unset
        {"1.5", "Xft.dpi:\t120\n", 1.25f}, // GDK_SCALE is whole numbers only
        {"0", nullptr, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ScaleFromSettings(c.gdkScale, c.resources), c.scale)
            << (c.gdkScale ? c.gdkScale : "(unset)") << " / " << (c.resources ? c.resources : "(none)");
}

} // namespace
