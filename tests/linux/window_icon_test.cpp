// The window icon drawn at build time is the icon RenderIcon draws, in every
// size, laid out as _NET_WM_ICON takes it.
#include <gtest/gtest.h>

#include "icon.h"
#include "window_icon_data.h"

TEST(WindowIconTest, EverySizeIsWhatRenderIconDraws)
{
    size_t at = 0;
    for (int size : kWindowIconSizes)
    {
        SCOPED_TRACE(size);
        ASSERT_LE(at + 2, kWindowIconLength);
        ASSERT_EQ(kWindowIconData[at], static_cast<unsigned long>(size));
        ASSERT_EQ(kWindowIconData[at + 1], static_cast<unsigned long>(size));
        at += 2;
        const std::vector<uint8_t> rgba = RenderIcon(size);
        ASSERT_LE(at + rgba.size() / 4, kWindowIconLength);
        for (size_t i = 0; i < rgba.size(); i += 4, ++at)
        {
            const unsigned long argb = kWindowIconData[at];
            ASSERT_EQ(argb, static_cast<unsigned long>(rgba[i + 3]) << 24 | static_cast<unsigned long>(rgba[i]) << 16 |
                                static_cast<unsigned long>(rgba[i + 1]) << 8 | rgba[i + 2])
                << "pixel " << i / 4;
        }
    }
    EXPECT_EQ(at, kWindowIconLength);
}
