// Fonts from GDI: the bytes of the installed face, and the three sizes the
// shell loads from them. Under Wine, which has no Arial, the face GDI picks
// for "Arial" is its metric twin Liberation Sans.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "app.h"
#include "desktop.h"
#include "system_font.h"
#include "ui_fixture.h"

namespace {

uint32_t BigEndian(const std::vector<unsigned char>& bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes.at(at + static_cast<size_t>(i));
    return value;
}

// The family name (name id 1) of a TrueType file, from its Windows Unicode
// record; empty when the file has none.
std::string FamilyName(const std::vector<unsigned char>& font)
{
    const uint32_t tables = BigEndian(font, 4, 2);
    for (uint32_t t = 0; t < tables; ++t)
    {
        const size_t entry = 12 + 16 * t;
        if (BigEndian(font, entry, 4) != 0x6E616D65) // 'name'
            continue;
        const size_t table = BigEndian(font, entry + 8, 4);
        const uint32_t count = BigEndian(font, table + 2, 2);
        const size_t strings = table + BigEndian(font, table + 4, 2);
        for (uint32_t r = 0; r < count; ++r)
        {
            const size_t record = table + 6 + 12 * r;
            if (BigEndian(font, record, 2) != 3 || BigEndian(font, record + 6, 2) != 1)
                continue;
            const size_t length = BigEndian(font, record + 8, 2);
            const size_t offset = strings + BigEndian(font, record + 10, 2);
            std::string name;
            for (size_t i = 0; i + 1 < length; i += 2)
                name += static_cast<char>(BigEndian(font, offset + i, 2));
            return name;
        }
    }
    return {};
}

TEST(SystemFontTest, ArialIsTheWholeFileOfTheFaceGdiPicks)
{
    const FontBytes arial = SystemFontBytes("Arial");
    ASSERT_GT(arial.data.size(), 10000u);
    EXPECT_EQ(BigEndian(arial.data, 0, 4), 0x00010000u); // a TrueType file, not a collection
    EXPECT_EQ(arial.faceIndex, 0);
    const std::string family = FamilyName(arial.data);
    EXPECT_TRUE(family == "Arial" || family == "Liberation Sans") << family;

    // A face that is not installed is substituted, not refused.
    EXPECT_FALSE(SystemFontBytes("No Such Face Pelmora").data.empty());
}

// The real bytes through the shell: three fonts that the atlas builds.
TEST(SystemFontTest, TheShellLoadsArialInThreeSizes)
{
    Shell shell;
    UiFixture ui;
    AttachShell(ui.Io(), shell);
    SetPlatform(MakeDesktopPlatform());
    ImGuiIO& io = ui.Io();
    io.Fonts->Clear();
    AppInit(io);
    ASSERT_NE(fontCanvas, nullptr);
    ASSERT_NE(fontMenu, nullptr);
    ASSERT_NE(fontValue, nullptr);
    EXPECT_EQ(io.Fonts->Fonts[0], fontCanvas); // the default font
    EXPECT_EQ(fontCanvas->ConfigData->SizePixels, 22.0f);
    EXPECT_EQ(fontMenu->ConfigData->SizePixels, 16.0f);
    EXPECT_EQ(fontValue->ConfigData->SizePixels, 18.5f);

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ASSERT_TRUE(io.Fonts->IsBuilt());
    for (ImFont* font : {fontCanvas, fontMenu, fontValue})
        EXPECT_NE(font->FindGlyphNoFallback('A'), nullptr);
    AppShutdown();
    SetPlatform(Platform());
}

} // namespace
