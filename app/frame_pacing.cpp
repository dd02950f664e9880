#include "frame_pacing.h"

#include <algorithm>
#include <cmath>

#include "app.h"
#include "editor.h"
#include "graph_problems.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "shell.h"

namespace {

constexpr int kFramesPerEvent = 2;

// Windows that are still sizing themselves or not yet shown (a menu or a
// popup just opened), or a modal's dimming still fading.
bool UiSettling()
{
    const ImGuiContext& g = *GImGui;
    for (const ImGuiWindow* window : g.Windows)
        if (window->Active && (window->HiddenFramesCanSkipItems > 0 || window->HiddenFramesCannotSkipItems > 0 ||
                               window->HiddenFramesForRenderOnly > 0 || window->AutoFitFramesX > 0 || window->AutoFitFramesY > 0))
            return true;
    return g.DimBgRatio > 0.0f && g.DimBgRatio < 1.0f;
}

// Dear ImGui shows the caret for the first 0.8 s of every 1.2 s.
std::chrono::milliseconds UntilCaretToggle(float anim)
{
    const float phase = std::fmod(std::max(anim, 0.0f), 1.2f);
    const float left = phase <= 0.8f ? 0.8f - phase : 1.2f - phase;
    return std::chrono::milliseconds(static_cast<int>(std::ceil(left * 1000.0f)) + 1);
}

} // namespace

bool FramePacing::DrawNow(int events, Clock::time_point now)
{
    if (events > 0)
        framesOwed = std::max(framesOwed, kFramesPerEvent);
    return framesOwed > 0 || now >= due;
}

void FramePacing::FrameDone(const FrameDemand& demand, Clock::time_point now)
{
    if (framesOwed > 0)
        --framesOwed;
    if (demand.busy)
    {
        due = now;
        return;
    }
    std::chrono::milliseconds wait = demand.untilTimedWork;
    if (demand.caretBlinks)
        wait = std::min(wait, demand.untilCaretToggle);
    // Far off is never: a day of waiting is woken by some event anyway.
    due = wait >= std::chrono::hours(24) ? Clock::time_point::max() : now + wait;
}

int FramePacing::WaitMilliseconds(Clock::time_point now) const
{
    if (framesOwed > 0 || now >= due)
        return 0;
    if (due == Clock::time_point::max())
        return kWaitForever;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count());
}

FrameDemand CurrentFrameDemand()
{
    const ImGuiContext& g = *GImGui;
    FrameDemand demand;
    // Dear ImGui takes the input events of a long frame one key change per
    // frame: those it still holds get their frames without another event.
    // An item pressed or let go in this frame acted at its end (a button's
    // choice, say): the next frame shows what it did.
    demand.busy = ImGui::IsAnyMouseDown() || UiSettling() || !pendingOpenPath.empty() || (editor && editor->WantsFrame()) ||
                  AppFontsPending() || !g.InputEventsQueue.empty() || g.ActiveId != g.ActiveIdPreviousFrame;
    // A field being typed into: its caret blinks while the keyboard is its.
    if (g.ActiveId != 0 && g.InputTextState.ID == g.ActiveId && g.IO.ConfigInputTextCursorBlink)
    {
        demand.caretBlinks = true;
        demand.untilCaretToggle = UntilCaretToggle(g.InputTextState.CursorAnim);
    }
    demand.untilTimedWork = UntilRecoveryCopy(CurrentShell().copies, editor.get());
    if (editor)
        demand.untilTimedWork = std::min(demand.untilTimedWork, UntilProblemCheck(*editor));
    return demand;
}
