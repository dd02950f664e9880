// A Dear ImGui context with no window and no renderer, stepped frame by
// frame with real mouse and key events, for testing what a user's hand does.
#pragma once

#include <functional>
#include <string>

#include "imgui.h"

class UiFixture
{
public:
    explicit UiFixture(ImVec2 displaySize = ImVec2(1600, 1000));
    ~UiFixture();
    UiFixture(const UiFixture&) = delete;
    UiFixture& operator=(const UiFixture&) = delete;

    // One frame: NewFrame, `body`, Render. Events queued before it apply in it.
    void Frame(const std::function<void()>& body);
    // `count` frames of the same body.
    void Frames(int count, const std::function<void()>& body);

    // Input, queued for the next frame.
    void MouseMove(ImVec2 position);
    void MouseDown(int button = 0);
    void MouseUp(int button = 0);
    void Wheel(float vertical);
    void KeyDown(ImGuiKey key); // Ctrl, Shift, Alt and Super keys also set their modifier
    void KeyUp(ImGuiKey key);
    void Type(const char* utf8);

    // Press, hold for one frame, release: a click at `position`.
    void Click(ImVec2 position, const std::function<void()>& body, int button = 0);
    // Press at `from`, move in `steps` frames to `to`, release there.
    void Drag(ImVec2 from, ImVec2 to, const std::function<void()>& body, int button = 0, int steps = 4);
    // Press, one frame, release, one frame.
    void Tap(ImGuiKey key, const std::function<void()>& body);

    ImGuiIO& Io() { return ImGui::GetIO(); }
    ImGuiContext* Context() { return context_; }

private:
    ImGuiContext* context_ = nullptr;
    // Copy and paste stay inside the test: a system clipboard (Windows has one
    // Dear ImGui uses by default) is shared with whatever else runs meanwhile.
    std::string clipboard_;
    double time_ = 0.0;
};
