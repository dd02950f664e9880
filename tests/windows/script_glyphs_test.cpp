// Bone names in five scripts, drawn with glyphs of the faces GDI finds for
// them. Under Wine the faces Windows ships are missing: GDI's font mapper
// gives installed faces of each script in their place.
#include <gtest/gtest.h>

#include "desktop.h"
#include "font_fallback.h"
#include "script_glyphs.h"
#include "system_font.h"

namespace {

TEST(ScriptGlyphsTest, WindowsFallbacksDrawEveryScript)
{
    CheckScriptGlyphs(MakeDesktopPlatform(), std::filesystem::path(PELMORA_TEST_DATA) / "scripts.bt");
}

TEST(ScriptGlyphsTest, TheUiFaceIsNoFallbackAndEachFaceComesOnce)
{
    // Latin-1 is Arial's own; the CJK characters share a face.
    const std::vector<std::string> faces = FallbackFaces("Arial", U"\u00e9\u65e5\u672c");
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_TRUE(FallbackFaces("Arial", U"\u00e9").empty());
    EXPECT_FALSE(FallbackFontBytes(faces[0]).data.empty()) << faces[0];
}

} // namespace
