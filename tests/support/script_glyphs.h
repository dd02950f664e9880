// A graph whose bone names are in five scripts (tests/data/scripts.bt), and
// what a frame of the main window drew of them: the check that each platform's
// fonts give every character a glyph of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "platform.h"
#include "ui_fixture.h"

// The bone names of tests/data/scripts.bt, in file order.
inline const std::vector<std::string>& ScriptNames()
{
    static const std::vector<std::string> names = {"日本語のボーン", "Кость", "骨骼", "뼈", "Ωμέγα"};
    return names;
}

// Their characters, each once.
inline std::set<ImWchar> ScriptCharacters()
{
    std::set<ImWchar> characters;
    for (const std::string& name : ScriptNames())
        for (const char* c = name.c_str(); *c;)
        {
            unsigned int character = 0;
            c += ImTextCharFromUtf8(&character, c, nullptr);
            characters.insert(static_cast<ImWchar>(character));
        }
    return characters;
}

// Whether the last rendered frame drew `glyph` of `font` somewhere.
inline bool Drew(const ImFontGlyph& glyph)
{
    for (const ImDrawList* list : ImGui::GetDrawData()->CmdLists)
        for (const ImDrawVert& v : list->VtxBuffer)
            if (v.uv.x == glyph.U0 && v.uv.y == glyph.V0)
                return true;
    return false;
}

// The renderer builds the atlas before its first frame, for its texture.
inline void BuildAtlasAsTheRendererDoes()
{
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

// The main window as the frame loop runs it: the font update between frames.
class ScriptGlyphs
{
public:
    explicit ScriptGlyphs(const Platform& platform)
    {
        AttachShell(ui.Io(), shell);
        SetPlatform(platform);
        ui.Io().Fonts->Clear();
        AppInit(ui.Io());
        BuildAtlasAsTheRendererDoes();
    }
    ~ScriptGlyphs() { AppShutdown(); }

    // Frames until the atlas settles; how many times it was built meanwhile.
    int Frames(int count)
    {
        int builds = 0;
        for (int i = 0; i < count; ++i)
        {
            builds += AppUpdateFonts() ? 1 : 0;
            ui.Frame([&] { AppFrame(ui.Io()); });
        }
        return builds;
    }

    // Opens the graph as a dropped file would, and runs frames.
    int Open(const std::filesystem::path& file)
    {
        pendingOpenPath = file;
        return Frames(4);
    }

    UiFixture ui{ImVec2(1280, 800)};
    Shell shell;
};

// Every character of the five names has a real glyph of its own in all three
// fonts, the atlas grew by those glyphs alone in one build, the frame drew
// them and never the missing-glyph box, and opening the graph again builds
// nothing.
inline void CheckScriptGlyphs(const Platform& platform, const std::filesystem::path& graph)
{
    ScriptGlyphs app(platform);
    app.Frames(2);
    ASSERT_NE(fontCanvas, nullptr);
    ASSERT_NE(fontMenu, nullptr);
    ASSERT_NE(fontValue, nullptr);
    const ImFont* fonts[] = {fontCanvas, fontMenu, fontValue};
    std::vector<int> glyphsBefore;
    for (const ImFont* font : fonts)
        glyphsBefore.push_back(font->Glyphs.Size);

    EXPECT_EQ(app.Open(graph), 1) << "one build for the whole batch of new characters";
    const std::set<ImWchar> characters = ScriptCharacters();
    for (size_t f = 0; f < 3; ++f)
    {
        const ImFont& font = *fonts[f];
        EXPECT_EQ(font.Glyphs.Size - glyphsBefore[f], static_cast<int>(characters.size())) << "font " << f;
        for (const ImWchar c : characters)
        {
            const ImFontGlyph* glyph = font.FindGlyphNoFallback(c);
            ASSERT_NE(glyph, nullptr) << "font " << f << " has no glyph for U+" << std::hex << c;
            EXPECT_NE(glyph, font.FallbackGlyph);
            EXPECT_TRUE(glyph->Visible) << "U+" << std::hex << c;
        }
    }
    // The names are drawn in the value font, with those glyphs, and no box among them.
    for (const ImWchar c : characters)
        EXPECT_TRUE(Drew(*fontValue->FindGlyphNoFallback(c))) << "U+" << std::hex << c << " not drawn";
    ASSERT_NE(fontValue->FallbackGlyph, nullptr);
    EXPECT_FALSE(Drew(*fontValue->FallbackGlyph)) << "a missing-glyph box was drawn";

    EXPECT_EQ(app.Open(graph), 0) << "the same characters again built the atlas again";
    EXPECT_EQ(fontValue->Glyphs.Size - glyphsBefore[2], static_cast<int>(characters.size()));
}
