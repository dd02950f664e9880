// The main window driven headless through AppFrame with a fake desktop and
// real mouse and key events: the fixture and the helpers its tests share.
#pragma once

#include <algorithm>
#include <cfloat>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "editor.h"
#include "fake_platform.h"
#include "imgui_internal.h"
#include "nodekit.h"
#include "platform.h"
#include "ui_fixture.h"

// One glyph of the last rendered frame: the character, the top-left corner
// of its quad on screen and its colour. A glyph of '\n' ends each draw list.
struct DrawnGlyph
{
    char character;
    ImVec2 position;
    ImU32 color;
};

// The glyphs of the last rendered frame, read back from the glyph quads of
// its draw lists (each glyph is known by its place in the font atlas).
// Blanks draw nothing, so they are left out.
inline std::vector<DrawnGlyph> DrawnGlyphs()
{
    std::map<std::pair<float, float>, const ImFontGlyph*> glyphs;
    for (const ImFont* font : ImGui::GetIO().Fonts->Fonts)
        for (const ImFontGlyph& glyph : font->Glyphs)
            if (glyph.Visible)
                glyphs.emplace(std::make_pair(glyph.U0, glyph.V0), &glyph);

    std::vector<DrawnGlyph> drawn;
    for (const ImDrawList* list : ImGui::GetDrawData()->CmdLists)
    {
        const ImVector<ImDrawVert>& v = list->VtxBuffer;
        for (int i = 0; i + 3 < v.Size; ++i)
        {
            auto found = glyphs.find(std::make_pair(v[i].uv.x, v[i].uv.y));
            if (found == glyphs.end())
                continue;
            const ImFontGlyph& glyph = *found->second;
            if (v[i + 1].uv.x != glyph.U1 || v[i + 1].uv.y != glyph.V0 || v[i + 2].uv.y != glyph.V1)
                continue;
            if (glyph.Codepoint < 0x80)
                drawn.push_back({static_cast<char>(glyph.Codepoint), v[i].pos, v[i].col});
            i += 3;
        }
        drawn.push_back({'\n', ImVec2(0, 0), 0});
    }
    return drawn;
}

// The texts of the last rendered frame, one line per draw list.
inline std::string DrawnText()
{
    std::string text;
    for (const DrawnGlyph& glyph : DrawnGlyphs())
        text += glyph.character;
    return text;
}

// Whether `needle` was drawn in `drawn` (as DrawnText gives it), and where.
inline size_t Find(const std::string& drawn, const char* needle)
{
    std::string glyphs(needle);
    glyphs.erase(std::remove(glyphs.begin(), glyphs.end(), ' '), glyphs.end());
    return drawn.find(glyphs);
}

class AppFrameTest : public ::testing::Test
{
public: // the helpers are shared with case tables
    void SetUp() override
    {
        AttachShell(ui.Io(), shell);
        SetPlatform(FakePlatform());
        AppInit(ui.Io());
        Frames(3);
    }

    void TearDown() override { AppShutdown(); }

    void Frame() { ui.Frame(body); }
    void Frames(int count) { ui.Frames(count, body); }

    // One frame; returns the texts it drew.
    std::string LoggedFrame()
    {
        Frame();
        return DrawnText();
    }

    // Runs `call` with the editor's canvas current, as between frames a tool would.
    template <typename Call> auto OnCanvas(Call call)
    {
        nodekit::SetCurrentEditor(editor->context);
        auto result = call();
        nodekit::SetCurrentEditor(nullptr);
        return result;
    }

    ImVec2 ToScreen(ImVec2 canvas)
    {
        return OnCanvas([&] { return nodekit::CanvasToScreen(canvas); });
    }
    ImVec2 ToCanvas(ImVec2 screen)
    {
        return OnCanvas([&] { return nodekit::ScreenToCanvas(screen); });
    }
    ImVec2 NodePosition(uint64_t nodeId)
    {
        return OnCanvas([&] { return nodekit::GetNodePosition(nodeId); });
    }
    float Zoom()
    {
        return OnCanvas([] { return nodekit::GetCurrentZoom(); });
    }

    // A point inside the pin's area, a few pixels in from the edge where links attach.
    ImVec2 PinPoint(uint64_t pinId)
    {
        const Pin* pin = editor->FindPin(pinId);
        EXPECT_NE(pin, nullptr);
        ImVec2 pivot(0, 0);
        EXPECT_TRUE(OnCanvas([&] { return nodekit::GetPinPivot(pinId, &pivot); })) << pinId;
        const ImVec2 screen = ToScreen(pivot);
        const float inward = 6.0f * Zoom();
        return ImVec2(pin->direction == PinDirection::Input ? screen.x + inward : screen.x - inward, screen.y);
    }

    // A new node of `typeId` at the canvas point `position`, laid out by a frame.
    uint64_t Place(const char* typeId, ImVec2 position)
    {
        Node* node = editor->AddNode(*FindNodeType(typeId));
        EXPECT_NE(node, nullptr);
        const uint64_t id = node->id;
        OnCanvas([&] {
            nodekit::SetNodePosition(id, position);
            return 0;
        });
        Frames(2);
        return id;
    }

    // Presses at `from`, drags to `to` and releases; returns the texts drawn
    // while the free end hovered `to`, just before the release.
    std::string DragLink(ImVec2 from, ImVec2 to)
    {
        ui.MouseMove(from);
        Frame();
        ui.MouseDown();
        Frame();
        for (int i = 1; i <= 4; ++i)
        {
            const float t = i / 4.0f;
            ui.MouseMove(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
            Frame();
        }
        const std::string hovering = LoggedFrame();
        ui.MouseUp();
        Frame();
        return hovering;
    }

    // `key` tapped, with Shift held around it when `shift`, and a frame after.
    void Press(ImGuiKey key, bool shift = false)
    {
        if (shift)
        {
            ui.KeyDown(ImGuiKey_LeftShift);
            Frame();
        }
        ui.Tap(key, body);
        if (shift)
        {
            ui.KeyUp(ImGuiKey_LeftShift);
            Frame();
        }
        Frame();
    }

    bool PopupOpen() const { return GImGui->OpenPopupStack.Size > 0; }

    // The centre of row `row` of an open popup level; the create popup's
    // first level starts with a 4 px spacer.
    ImVec2 PopupRow(int level, int row)
    {
        EXPECT_GT(GImGui->OpenPopupStack.Size, level);
        ImGuiWindow* window = GImGui->OpenPopupStack[level].Window;
        EXPECT_NE(window, nullptr);
        const ImGuiStyle& style = ImGui::GetStyle();
        const float fontSize = (fontCanvas ? fontCanvas : ImGui::GetIO().Fonts->Fonts[0])->FontSize;
        float y = window->Pos.y + style.WindowPadding.y;
        if (level == 0)
            y += 4 + style.ItemSpacing.y;
        y += row * (fontSize + style.ItemSpacing.y) + fontSize * 0.5f;
        return ImVec2(window->Pos.x + style.WindowPadding.x + 10, y);
    }

    // Drops a link from `pinId` on the empty canvas point `dropCanvas`; the create popup opens.
    ImVec2 OpenCreatePopup(uint64_t pinId, ImVec2 dropCanvas)
    {
        const ImVec2 drop = ToScreen(dropCanvas);
        const std::string hovering = DragLink(PinPoint(pinId), drop);
        EXPECT_NE(Find(hovering, "+ Create Node"), std::string::npos) << hovering;
        Frame();
        EXPECT_TRUE(editor->createPopupOpen);
        EXPECT_TRUE(PopupOpen());
        return drop;
    }

    // "Pose Modifiers" -> "Blend Space 1D".
    void ChooseBlendSpace1D()
    {
        ui.Click(PopupRow(0, 1), body);
        ASSERT_EQ(GImGui->OpenPopupStack.Size, 2) << "Pose Modifiers did not open";
        ui.Click(PopupRow(1, 0), body);
        Frame();
    }

    // Where the field of input `pinId` starts on screen: after the blank
    // icon square and the label, each followed by the item spacing.
    ImVec2 FieldPoint(uint64_t pinId, float into)
    {
        const Pin* pin = editor->FindPin(pinId);
        ImVec2 pivot(0, 0);
        OnCanvas([&] { return nodekit::GetPinPivot(pinId, &pivot); });
        ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
        const float label = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, pin->label.c_str()).x;
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        return ToScreen(ImVec2(pivot.x + editor->pinIconSize + spacing + label + spacing + into, pivot.y));
    }

    void Activate(uint64_t pinId)
    {
        ui.Click(FieldPoint(pinId, 20), body);
        ASSERT_NE(GImGui->ActiveId, 0u) << "no field at the computed place";
    }

    // Everything in the field replaced by `text`, the field still being typed into.
    void Retype(uint64_t pinId, const char* text)
    {
        Activate(pinId);
        ui.KeyDown(ImGuiKey_LeftCtrl);
        Frame();
        ui.Tap(ImGuiKey_A, body);
        ui.KeyUp(ImGuiKey_LeftCtrl);
        Frame();
        ui.Type(text);
        Frame();
    }

    // Retyped, then Enter.
    void TypeInto(uint64_t pinId, const char* text)
    {
        Retype(pinId, text);
        ui.Tap(ImGuiKey_Enter, body);
        Frame();
    }

    UiFixture ui;
    Shell shell;
    std::function<void()> body = [this] { AppFrame(ui.Io()); };
};
