// Undo, redo and the Edit menu through AppFrame: a fake desktop whose file
// dialogs answer what the test says, files in a folder of the test's own, and
// the keys and menu clicks of the Edit commands.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "blend_file.h"
#include "file_bytes.h"
#include "history.h"

inline const char* const kOneBasePose = R"({"nodes":[{"id":1,"pos":[4.0,8.0],"type":"base_pose"}],"version":1})";
// Two nodes with a link between them, and values of their own.
inline const char* const kTwoLinked =
    R"({"nodes":[{"id":1,"pos":[-30.0,10.0],"type":"fixed_val","values":{"val":2.5}},)"
    R"({"id":2,"inputs":{"1":[0,""],"2":[0,""],"val":[1,"output"]},"pos":[250.0,60.0],"type":"blend_1d"}],"version":1})";

class EditTest : public AppFrameTest
{
public:
    void SetUp() override
    {
        AppFrameTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("pelmora-edit-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        Platform platform = FakePlatform();
        platform.showError = [this](const std::string& text) { errors.push_back(text); };
        platform.showFileDialog = [this](bool, const std::filesystem::path&, const std::filesystem::path&) {
            return answer;
        };
        SetPlatform(platform);
        currentPath.clear();
        statusText.clear();
        editor->history->Reset(*editor);
    }

    void TearDown() override
    {
        AppFrameTest::TearDown();
        SetPlatform(FakePlatform()); // the one above refers to this test
        currentPath.clear();
        statusText.clear();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string Bytes() { return BlendGraphText(*editor); }
    History& Steps() { return *editor->history; }

    // Control (left or right), maybe Shift, and a key, as the hand presses them.
    void Chord(ImGuiKey key, bool shift = false, ImGuiKey control = ImGuiKey_LeftCtrl)
    {
        ui.KeyDown(control);
        if (shift)
            ui.KeyDown(ImGuiKey_LeftShift);
        Frame();
        ui.Tap(key, body);
        if (shift)
            ui.KeyUp(ImGuiKey_LeftShift);
        ui.KeyUp(control);
        Frame();
    }

    // The first glyph of `text` (blanks left out) in the last frame: its
    // first drawing, or its last (what is drawn last is on top).
    std::optional<DrawnGlyph> Drawn(const char* text, bool last = false)
    {
        const std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
        std::string drawn;
        for (const DrawnGlyph& glyph : glyphs)
            drawn += glyph.character;
        const size_t at = last ? drawn.rfind(text) : drawn.find(text);
        if (at == std::string::npos)
            return std::nullopt;
        return glyphs[at];
    }

    // Opens `menu` in the menu bar; the entries of its drop-down are drawn in the last frame.
    void OpenMenu(const char* menu)
    {
        Frames(2);
        const std::optional<DrawnGlyph> title = Drawn(menu);
        ASSERT_TRUE(title) << menu << " is not in the menu bar";
        ui.Click(Inside(title->position), body);
        Frames(2);
    }

    // Opens `menu` and clicks the entry drawn as `entry` (label then shortcut, no blanks).
    void ClickMenu(const char* menu, const char* entry)
    {
        OpenMenu(menu);
        const std::optional<DrawnGlyph> item = Drawn(entry, true);
        ASSERT_TRUE(item) << entry << " is not in " << menu << ": " << DrawnText();
        ui.MouseMove(Inside(item->position));
        Frames(2);
        ui.Click(Inside(item->position), body);
        Frames(2);
    }

    // Whether the entry drawn as `entry` in the open menu is greyed out (drawn see-through).
    bool Disabled(const char* entry)
    {
        const std::optional<DrawnGlyph> item = Drawn(entry, true);
        EXPECT_TRUE(item) << entry << ": " << DrawnText();
        return item && ((item->color >> IM_COL32_A_SHIFT) & 0xFF) < 255;
    }

    // A point a glyph's row surely covers, from the glyph's top-left corner.
    static ImVec2 Inside(ImVec2 glyph) { return ImVec2(glyph.x + 2, glyph.y + 4); }
    ImVec2 Title(uint64_t nodeId)
    {
        const ImVec2 position = NodePosition(nodeId);
        return ToScreen(ImVec2(position.x + 40, position.y + 14));
    }
    void Select(uint64_t nodeId) { ui.Click(Title(nodeId), body); }

    uint64_t AnimOut() { return editor->nodes[0].outputs[0].id; }
    uint64_t ActorIn() { return editor->nodes[1].inputs[0].id; }
    void LinkAnimToActor() { ASSERT_NE(editor->CreateLink(*editor->FindPin(AnimOut()), *editor->FindPin(ActorIn())), nullptr); }

    std::filesystem::path Write(const char* name, const std::string& bytes)
    {
        WriteFileBytes(folder / name, bytes);
        return folder / name;
    }

    std::filesystem::path folder;
    std::filesystem::path answer; // what the file dialogs return
    std::vector<std::string> errors;
};

