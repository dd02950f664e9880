// Bone names in five scripts, drawn with glyphs of the faces fontconfig
// finds for them: in the window and in --render.
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "command_line.h"
#include "desktop.h"
#include "render_picture.h"
#include "script_glyphs.h"
#include "temp_folder.h"

namespace {

const std::filesystem::path kScripts = std::filesystem::path(PELMORA_TEST_DATA) / "scripts.bt";

TEST(ScriptGlyphsTest, FontconfigFallbacksDrawEveryScript)
{
    CheckScriptGlyphs(MakeDesktopPlatform([] { return false; }), kScripts);
}

// The picture's pixels as PNG bytes, from --render.
std::string RenderedBytes(const std::filesystem::path& file, const std::filesystem::path& output)
{
    CommandLine request;
    request.command = Command::Render;
    request.files = {file.string()};
    request.output = output.string();
    request.width = 1280;
    request.height = 640;
    std::ostringstream err;
    EXPECT_EQ(RenderGraphPicture(request, err), 0) << err.str();
    std::ifstream in(output, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Drawn as "?", the names would give the very picture of a graph whose names
// are question marks, one per character.
TEST(ScriptGlyphsTest, RenderDrawsTheNamesNotQuestionMarks)
{
    TempFolder folder("pelmora-scripts");
    std::ifstream in(kScripts, std::ios::binary);
    std::string graph((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string questions = graph;
    for (const std::string& name : ScriptNames())
    {
        size_t characters = 0;
        for (const char c : name)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        questions.replace(questions.find(name), name.size(), std::string(characters, '?'));
    }
    const std::filesystem::path asQuestions = folder / "questions.bt";
    std::ofstream(asQuestions, std::ios::binary) << questions;

    const std::string drawn = RenderedBytes(kScripts, folder / "scripts.png");
    const std::string marks = RenderedBytes(asQuestions, folder / "questions.png");
    ASSERT_FALSE(drawn.empty());
    ASSERT_FALSE(marks.empty());
    EXPECT_NE(drawn, marks);
}

} // namespace
