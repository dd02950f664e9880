// Glyphs on demand: the characters the window shows join the font atlas
// between frames, from the first face or the fallbacks the desktop names,
// and what no face draws is a box.
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "frame_pacing.h"
#include "imgui_internal.h"
#include "script_glyphs.h"

namespace {

// scripts/bootstrap installs both: fonts-liberation and fonts-dejavu-core.
const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

FontBytes ReadFont(const char* path)
{
    FontBytes font;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path << " is missing: scripts/bootstrap installs it";
    font.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return font;
}

const ImWchar kSnowman = 0x2603; // in DejaVu Sans, not in Liberation Sans

// Whether Dear ImGui's glyph ranges hold `c`.
bool Covers(const ImWchar* ranges, ImWchar c)
{
    for (; ranges && ranges[0]; ranges += 2)
        if (c >= ranges[0] && c <= ranges[1])
            return true;
    return false;
}

// The main window with Liberation Sans as "Arial" and DejaVu Sans as the one
// fallback face, the font update run between frames as the loop runs it.
class UiFontsTest : public AppFrameTest
{
public:
    void SetUp() override
    {
        first = ReadFont(kLiberationSans);
        fallback = ReadFont(kDejaVuSans);
        Platform platform = FakePlatform();
        platform.systemFont = [this](const char*) { return first; };
        platform.fallbackFaces = [this](const char* face, const std::u32string& characters) {
            EXPECT_STREQ(face, "Arial");
            asked.push_back(characters);
            return std::vector<std::string>{"DejaVu Sans"};
        };
        platform.fallbackFont = [this](const std::string& name) {
            read.push_back(name);
            return fallback;
        };
        AttachShell(ui.Io(), shell);
        SetPlatform(platform);
        ui.Io().Fonts->Clear();
        AppInit(ui.Io());
        BuildAtlasAsTheRendererDoes();
        ASSERT_NE(fontMenu, nullptr);
        Steps(3);
    }

    void TearDown() override
    {
        AppFrameTest::TearDown();
        SetPlatform(FakePlatform()); // the fake above refers to this test's members
    }

    // Frames with the update before each; how many built the atlas.
    int Steps(int count)
    {
        int builds = 0;
        for (int i = 0; i < count; ++i)
        {
            builds += AppUpdateFonts() ? 1 : 0;
            Frame();
        }
        return builds;
    }

    FontBytes first, fallback;
    std::vector<std::u32string> asked;
    std::vector<std::string> read;
};

TEST_F(UiFontsTest, FramesOfLatinTextNeverBuildTheAtlas)
{
    statusText = "Saved /tmp/café.bt at 09:05:07 PM";
    TypeInto(editor->nodes[0].inputs[0].id, "naïve walk.anim");
    EXPECT_EQ(Steps(5), 0);
    EXPECT_TRUE(asked.empty());
    // Latin-1 is in the first face from the start, as it always was.
    EXPECT_EQ(ImGui::GetIO().Fonts->ConfigData[0].GlyphRanges, nullptr);
    statusText.clear();
}

TEST_F(UiFontsTest, TypedTextAndTheStatusLineBringTheirGlyphs)
{
    statusText = "Loaded /tmp/Ψ.bt at 09:05:07 PM";
    TypeInto(editor->nodes[0].inputs[0].id, "Жук");
    EXPECT_EQ(Steps(3), 1) << "one build for the characters of all those frames";
    for (const ImWchar c : {ImWchar(0x0416), ImWchar(0x0443), ImWchar(0x043A), ImWchar(0x03A8)})
        for (const ImFont* font : {fontCanvas, fontMenu, fontValue})
            EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << "U+" << std::hex << c;
    EXPECT_TRUE(Drew(*fontValue->FindGlyphNoFallback(0x0416))) << "the field's text";
    EXPECT_TRUE(Drew(*fontMenu->FindGlyphNoFallback(0x03A8))) << "the status line";
    // The first face draws all four: the desktop was not asked for a fallback.
    EXPECT_TRUE(asked.empty());
    statusText.clear();
}

// The loop waits when nothing happens: a frame that met characters the atlas
// lacks drew boxes for them, so it asks for the next frame, which has them.
TEST_F(UiFontsTest, AFrameThatMetNewCharactersAsksForTheNextOne)
{
    EXPECT_FALSE(CurrentFrameDemand().busy);
    statusText = "Loaded /tmp/Кость.bt at 09:05:07 PM";
    Frame();
    EXPECT_TRUE(CurrentFrameDemand().busy) << "the boxes would stay until the next event";
    EXPECT_EQ(Steps(1), 1);
    EXPECT_FALSE(CurrentFrameDemand().busy);
    statusText.clear();
}

TEST_F(UiFontsTest, TheDesktopIsAskedOnlyForWhatTheFirstFaceLacksAndEachFaceIsReadOnce)
{
    statusText = "Kost Кость ☃";
    EXPECT_EQ(Steps(3), 1);
    EXPECT_EQ(asked, (std::vector<std::u32string>{U"\u2603"}));
    EXPECT_EQ(read, (std::vector<std::string>{"DejaVu Sans"}));
    const ImFontGlyph* snowman = fontMenu->FindGlyphNoFallback(kSnowman);
    ASSERT_NE(snowman, nullptr);
    EXPECT_TRUE(Drew(*snowman));
    // The first face keeps what it draws itself: К comes from it, the snowman from the fallback.
    EXPECT_NE(fontMenu->FindGlyphNoFallback(0x041A), nullptr);
    const ImVector<ImFontConfig>& configs = ImGui::GetIO().Fonts->ConfigData;
    for (const ImFontConfig& config : configs)
    {
        EXPECT_EQ(Covers(config.GlyphRanges, 0x041A), !config.MergeMode);
        EXPECT_EQ(Covers(config.GlyphRanges, kSnowman), config.MergeMode);
    }

    // ☂ is in a face the atlas has: the desktop is not asked. 一 is in neither
    // face: it is, and names the face it gave before, which is not read again.
    statusText = "☂ ☃ 一";
    EXPECT_EQ(Steps(3), 1);
    EXPECT_EQ(asked, (std::vector<std::u32string>{U"\u2603", U"\u4E00"}));
    EXPECT_EQ(read.size(), 1u) << "a face already in the atlas was read again";
    EXPECT_NE(fontMenu->FindGlyphNoFallback(0x2602), nullptr);
    EXPECT_EQ(fontMenu->FindGlyphNoFallback(0x4E00), nullptr);
    statusText.clear();
}

TEST_F(UiFontsTest, ACharacterNoFaceDrawsIsABoxAndIsLookedForOnce)
{
    const char* const unknown = "\xEE\x80\x80"; // U+E000, private use: in no installed face
    statusText = std::string("Saved ") + unknown;
    EXPECT_EQ(Steps(3), 1);
    EXPECT_EQ(fontMenu->FindGlyphNoFallback(0xE000), nullptr);
    const ImFontGlyph* box = fontMenu->FindGlyph(0xE000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, fontMenu->FallbackGlyph);
    EXPECT_EQ(box->Codepoint, IM_UNICODE_CODEPOINT_INVALID) << "not the '?' Dear ImGui would fall back to";
    EXPECT_TRUE(Drew(*box));

    // The box is an outline: its edge is painted, its middle is not.
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    const int x0 = static_cast<int>(box->U0 * width + 0.5f), y0 = static_cast<int>(box->V0 * height + 0.5f);
    const int x1 = static_cast<int>(box->U1 * width + 0.5f) - 1, y1 = static_cast<int>(box->V1 * height + 0.5f) - 1;
    EXPECT_EQ(pixels[y0 * width + x0], 0xFF);
    EXPECT_EQ(pixels[y1 * width + x1], 0xFF);
    EXPECT_EQ(pixels[((y0 + y1) / 2) * width + (x0 + x1) / 2], 0x00);

    // Shown again, it is not looked for again.
    statusText = std::string("Loaded ") + unknown + unknown;
    EXPECT_EQ(Steps(3), 0);
    EXPECT_EQ(asked.size(), 1u);
    statusText.clear();
}

// Twenty thousand new characters at 200 %: the atlas takes what fits in a
// texture a graphics card can hold, and the rest draw as the box.
TEST(UiFontsLimitTest, TheAtlasStaysWithinATextureACardCanHold)
{
    const FontBytes first = ReadFont(kLiberationSans);
    const FontBytes cjk = ReadFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"); // fonts-wqy-microhei
    Platform platform = FakePlatform();
    platform.systemFont = [&](const char*) { return first; };
    platform.fallbackFaces = [](const char*, const std::u32string&) { return std::vector<std::string>{"cjk"}; };
    platform.fallbackFont = [&](const std::string&) { return cjk; };
    platform.displayScale = [] { return 2.0f; };
    Shell shell;
    UiFixture ui;
    AttachShell(ui.Io(), shell);
    SetPlatform(platform);
    ui.Io().Fonts->Clear();
    AppInit(ui.Io());
    BuildAtlasAsTheRendererDoes();
    const auto body = [&] { AppFrame(ui.Io()); };
    for (unsigned int c = 0x4E00; c < 0x4E00 + 20000; ++c)
    {
        char utf8[5] = {};
        ImTextCharToUtf8(utf8, c);
        statusText += utf8;
    }
    ui.Frame(body);
    ASSERT_TRUE(AppUpdateFonts());
    ui.Frame(body);
    const ImFontAtlas& atlas = *ui.Io().Fonts;
    EXPECT_LE(atlas.TexWidth, 4096);
    EXPECT_LE(atlas.TexHeight, 4096);
    EXPECT_NE(fontMenu->FindGlyphNoFallback(0x4E00), nullptr) << "the first characters have their glyphs";
    EXPECT_GT(fontMenu->Glyphs.Size, 2000);
    EXPECT_EQ(fontMenu->FindGlyph(0x4E00 + 19999), fontMenu->FallbackGlyph) << "the last ones are boxes";
    statusText.clear();
    AppShutdown();
    SetPlatform(FakePlatform());
}

} // namespace
