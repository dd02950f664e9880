/*
 * Drives a headless Dear ImGui context through frames, so that a test can act out mouse and
 * keyboard input and see how a UI body reacts. The input methods only queue events on the current
 * context; Frame then makes the fixture's own context current and runs one full frame, which takes
 * them in. Click, Drag and Tap are built from these two parts, so one gesture calls the body
 * several times.
 */
#include "ui_fixture.h"

#include <cstdint>

namespace {

// ImGuiKey_None is zero, so callers can use the result directly as a condition: LeftShift yields
// ImGuiMod_Shift, while a letter key skips the branch.
ImGuiKey ModifierOf(ImGuiKey key)
{
    switch (key)
    {
    case ImGuiKey_LeftCtrl:
    case ImGuiKey_RightCtrl: return ImGuiMod_Ctrl;
    case ImGuiKey_LeftShift:
    case ImGuiKey_RightShift: return ImGuiMod_Shift;
    case ImGuiKey_LeftAlt:
    case ImGuiKey_RightAlt: return ImGuiMod_Alt;
    case ImGuiKey_LeftSuper:
    case ImGuiKey_RightSuper: return ImGuiMod_Super;
    default: return ImGuiKey_None;
    }
}

} // namespace

UiFixture::UiFixture(ImVec2 displaySize)
{
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = displaySize;
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DeltaTime = 1.0f / 60.0f;
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Asking for the pixels builds the font atlas. With no renderer back-end to do it, NewFrame
    // would otherwise assert on an unbuilt atlas.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    io.ClipboardUserData = this;
    // These lambdas capture nothing, so they convert to plain function pointers; the fixture
    // reaches them through ClipboardUserData and must stay at the same address.
    io.SetClipboardTextFn = [](void* fixture, const char* text) { static_cast<UiFixture*>(fixture)->clipboard_ = text; };
    io.GetClipboardTextFn = [](void* fixture) { return static_cast<UiFixture*>(fixture)->clipboard_.c_str(); };
}

UiFixture::~UiFixture()
{
    ImGui::DestroyContext(context_);
}

void UiFixture::Frame(const std::function<void()>& body)
{
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    time_ += io.DeltaTime;
    ImGui::NewFrame();
    if (body)
        body();
    ImGui::Render();
}

void UiFixture::Frames(int count, const std::function<void()>& body)
{
    for (int i = 0; i < count; ++i)
        Frame(body);
}

void UiFixture::MouseMove(ImVec2 position) { Io().AddMousePosEvent(position.x, position.y); }
void UiFixture::MouseDown(int button) { Io().AddMouseButtonEvent(button, true); }
void UiFixture::MouseUp(int button) { Io().AddMouseButtonEvent(button, false); }
void UiFixture::Wheel(float vertical) { Io().AddMouseWheelEvent(0.0f, vertical); }

void UiFixture::KeyDown(ImGuiKey key)
{
    if (ImGuiKey mod = ModifierOf(key))
        Io().AddKeyEvent(mod, true);
    Io().AddKeyEvent(key, true);
}

void UiFixture::KeyUp(ImGuiKey key)
{
    if (ImGuiKey mod = ModifierOf(key))
        Io().AddKeyEvent(mod, false);
    Io().AddKeyEvent(key, false);
}

void UiFixture::Type(const char* utf8) { Io().AddInputCharactersUTF8(utf8); }

void UiFixture::Click(ImVec2 position, const std::function<void()>& body, int button)
{
    MouseMove(position);
    // The pointer gets a frame of its own before the press, so the widget under it can become
    // hovered first.
    Frame(body);
    MouseDown(button);
    Frame(body);
    MouseUp(button);
    Frame(body);
}

void UiFixture::Drag(ImVec2 from, ImVec2 to, const std::function<void()>& body, int button, int steps)
{
    MouseMove(from);
    Frame(body);
    MouseDown(button);
    Frame(body);
    for (int i = 1; i <= steps; ++i)
    {
        // With 4 steps from x = 100 to x = 200 the pointer visits 125, 150, 175 and 200. The last
        // t is exactly 1, so the release happens at `to`.
        const float t = static_cast<float>(i) / steps;
        MouseMove(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        Frame(body);
    }
    MouseUp(button);
    Frame(body);
}

void UiFixture::Tap(ImGuiKey key, const std::function<void()>& body)
{
    KeyDown(key);
    Frame(body);
    KeyUp(key);
    Frame(body);
}
