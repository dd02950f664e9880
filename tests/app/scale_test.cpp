// The UI at the display's scale: fonts made at their size times the scale,
// Dear ImGui's sizes scaled, the canvas drawn that much larger while its
// layout stays as at scale 1, and the window's first place.
#include <cmath>
#include <fstream>
#include <iterator>

#include "app_fixture.h"
#include "script_glyphs.h"

namespace {

FontBytes LiberationSans()
{
    // scripts/bootstrap installs fonts-liberation.
    const char* path = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path << " is missing";
    FontBytes font;
    font.data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return font;
}

struct Look
{
    float fontSizes[3];
    ImVec2 itemSpacing, framePadding;
    float zoom;
    ImVec2 nodeSize;   // canvas units
    ImVec2 nodeScreen; // pixels
};

// The default graph's first node after AppInit at `scale`, with Arial's stand-in installed.
Look LookAt(float scale)
{
    const FontBytes font = LiberationSans();
    Platform platform = FakePlatform();
    platform.systemFont = [&](const char*) { return font; };
    platform.displayScale = [scale] { return scale; };
    Shell shell;
    UiFixture ui(ImVec2(1280 * scale, 800 * scale));
    AttachShell(ui.Io(), shell);
    SetPlatform(platform);
    ui.Io().Fonts->Clear();
    AppInit(ui.Io());
    Look look{};
    const ImVector<ImFontConfig>& configs = ui.Io().Fonts->ConfigData;
    EXPECT_EQ(configs.Size, 3);
    for (int i = 0; i < 3 && i < configs.Size; ++i)
        look.fontSizes[i] = configs[i].SizePixels;
    BuildAtlasAsTheRendererDoes();
    ui.Frames(3, [&] { AppFrame(ui.Io()); });
    look.itemSpacing = ImGui::GetStyle().ItemSpacing;
    look.framePadding = ImGui::GetStyle().FramePadding;
    nodekit::SetCurrentEditor(editor->context);
    const uint64_t node = editor->nodes[0].id;
    look.zoom = nodekit::GetCurrentZoom();
    look.nodeSize = nodekit::GetNodeSize(node);
    const ImVec2 at = nodekit::GetNodePosition(node);
    const ImVec2 min = nodekit::CanvasToScreen(at);
    const ImVec2 max = nodekit::CanvasToScreen(ImVec2(at.x + look.nodeSize.x, at.y + look.nodeSize.y));
    look.nodeScreen = ImVec2(max.x - min.x, max.y - min.y);
    nodekit::SetCurrentEditor(nullptr);
    EXPECT_EQ(AppScale(), scale);
    AppShutdown();
    SetPlatform(FakePlatform());
    return look;
}

TEST(ScaleTest, EverySizeFollowsTheScaleAndTheGraphKeepsItsLayout)
{
    const Look one = LookAt(1.0f);
    // At scale 1, all as it always was: Dear ImGui's own sizes, zoom 1.
    const ImGuiStyle defaults;
    EXPECT_EQ(one.itemSpacing.x, defaults.ItemSpacing.x);
    EXPECT_EQ(one.framePadding.y, defaults.FramePadding.y);
    EXPECT_EQ(one.zoom, 1.0f);
    EXPECT_GT(one.nodeSize.x, 100.0f);

    for (const float scale : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE(scale);
        const Look look = LookAt(scale);
        EXPECT_FLOAT_EQ(look.fontSizes[0], 22.0f * scale);
        EXPECT_FLOAT_EQ(look.fontSizes[1], 16.0f * scale);
        EXPECT_FLOAT_EQ(look.fontSizes[2], 18.5f * scale);
        EXPECT_EQ(look.itemSpacing.x, std::trunc(defaults.ItemSpacing.x * scale));
        EXPECT_EQ(look.framePadding.y, std::trunc(defaults.FramePadding.y * scale));
        EXPECT_FLOAT_EQ(look.zoom, scale);
        // The node is as large on the canvas as at scale 1, and scale times larger on screen.
        EXPECT_NEAR(look.nodeSize.x, one.nodeSize.x, one.nodeSize.x * 0.02f);
        EXPECT_NEAR(look.nodeSize.y, one.nodeSize.y, one.nodeSize.y * 0.02f);
        EXPECT_NEAR(look.nodeScreen.x, one.nodeScreen.x * scale, one.nodeScreen.x * scale * 0.02f);
        EXPECT_NEAR(look.nodeScreen.y, one.nodeScreen.y * scale, one.nodeScreen.y * scale * 0.02f);
    }
}

TEST(ScaleTest, TheFirstWindowIsScaledWithinTheWorkArea)
{
    struct Case
    {
        float scale;
        WindowPlace work, expected;
    };
    const Case cases[] = {
        {1.0f, {0, 0, 3840, 2160}, {100, 100, 1280, 800}},
        {1.0f, {0, 0, 1024, 768}, {100, 100, 1280, 800}}, // as it always was, even on a small screen
        {1.0f, {0, 0, 0, 0}, {100, 100, 1280, 800}},
        {2.0f, {0, 0, 3840, 2160}, {100, 100, 2560, 1600}},
        {1.5f, {0, 0, 3000, 2000}, {100, 100, 1920, 1200}},
        {2.0f, {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},        // cut to the screen
        {2.0f, {1920, 40, 2600, 1700}, {1960, 140, 2560, 1600}}, // moved in from the edge
        {2.0f, {0, 0, 0, 0}, {100, 100, 1280, 800}},            // no work area known
    };
    for (const Case& c : cases)
    {
        const WindowPlace place = FirstWindowPlace(c.scale, c.work);
        EXPECT_EQ(place.x, c.expected.x) << c.scale << " in " << c.work.width << "x" << c.work.height;
        EXPECT_EQ(place.y, c.expected.y) << c.scale << " in " << c.work.width << "x" << c.work.height;
        EXPECT_EQ(place.width, c.expected.width) << c.scale << " in " << c.work.width << "x" << c.work.height;
        EXPECT_EQ(place.height, c.expected.height) << c.scale << " in " << c.work.width << "x" << c.work.height;
    }
}

// A window moved to a monitor of another scale: the fonts are made anew at
// the new sizes, with the glyphs the UI had met, and the canvas follows.
TEST(ScaleTest, ANewScaleBetweenFramesRemakesTheFontsWithTheirGlyphs)
{
    const FontBytes font = LiberationSans();
    Platform platform = FakePlatform();
    platform.systemFont = [&](const char*) { return font; };
    Shell shell;
    UiFixture ui(ImVec2(1280, 800));
    AttachShell(ui.Io(), shell);
    SetPlatform(platform);
    ui.Io().Fonts->Clear();
    AppInit(ui.Io());
    BuildAtlasAsTheRendererDoes();
    const auto body = [&] { AppFrame(ui.Io()); };
    statusText = "Кость";
    ui.Frames(2, body);
    ASSERT_TRUE(AppUpdateFonts());
    ui.Frame(body);

    EXPECT_FALSE(AppSetScale(1.0f)) << "the same scale remakes nothing";
    ASSERT_TRUE(AppSetScale(2.0f));
    EXPECT_EQ(AppScale(), 2.0f);
    ASSERT_NE(fontMenu, nullptr);
    EXPECT_EQ(ui.Io().Fonts->ConfigData[1].SizePixels, 32.0f);
    EXPECT_NE(fontMenu->FindGlyphNoFallback(0x041A), nullptr) << "the atlas lost a glyph the UI shows";
    EXPECT_EQ(editor->valueFont, fontValue);
    EXPECT_EQ(ImGui::GetStyle().ItemSpacing.x, 16.0f);
    ui.Frames(2, body);
    nodekit::SetCurrentEditor(editor->context);
    EXPECT_FLOAT_EQ(nodekit::GetCurrentZoom(), 2.0f);
    nodekit::SetCurrentEditor(nullptr);
    statusText.clear();
    AppShutdown();
    SetPlatform(FakePlatform());
}

} // namespace
