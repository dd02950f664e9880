// Dear ImGui keeps the input events it applied in this frame, in order. Each
// key starts from its state in the previous frame and follows those events;
// the back-ends queue the modifiers' state with every key event, so at a
// letter's event the modifiers are as the platform reported them then.
#include "shortcuts.h"

#include "imgui_internal.h"

namespace {

// A key's state as the frame's events change it, from where the last frame left it.
struct TrackedKey
{
    const ImGuiKeyData* data;
    bool down;

    explicit TrackedKey(ImGuiKey key)
        : data(ImGui::GetKeyData(ImGui::GetCurrentContext(), key)), down(data->DownDurationPrev >= 0.0f)
    {
    }
    // Follows `event`; true when it changed this key.
    bool Follow(const ImGuiInputEvent& event)
    {
        if (ImGui::GetKeyData(ImGui::GetCurrentContext(), event.Key.Key) != data)
            return false;
        down = event.Key.Down;
        return true;
    }
};

} // namespace

KeyRelease ReleasedAfterPressWithHeld(ImGuiKey key, ImGuiKey held)
{
    KeyRelease release;
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context)
        return release;
    // What the key's press saw, until its release: bit 0 `held` was down, bit 1 Shift was.
    constexpr int kArmed = 1, kShifted = 2;
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID pressedWithHeld = ImGui::GetCurrentWindow()->GetID(static_cast<int>(key) * 1024 + static_cast<int>(held));
    int seen = storage->GetInt(pressedWithHeld);
    TrackedKey letter(key), modifier(held), shift(ImGuiMod_Shift);
    for (const ImGuiInputEvent& event : context->InputEventsTrail)
    {
        if (event.Type != ImGuiInputEventType_Key || modifier.Follow(event) || shift.Follow(event))
            continue;
        const bool wasDown = letter.down;
        if (!letter.Follow(event) || wasDown == letter.down)
            continue;
        if (letter.down)
            seen = (modifier.down ? kArmed : 0) | (shift.down ? kShifted : 0);
        else if ((seen & kArmed) || modifier.down)
        {
            release.released = true;
            release.shift = (seen & kShifted) != 0;
        }
    }
    storage->SetInt(pressedWithHeld, letter.down ? seen : 0);
    return release;
}

ControlPress PressedWithControl(ImGuiKey key)
{
    ControlPress press;
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context)
        return press;
    TrackedKey letter(key), control(ImGuiMod_Ctrl), shift(ImGuiMod_Shift), alt(ImGuiMod_Alt), super(ImGuiMod_Super);
    for (const ImGuiInputEvent& event : context->InputEventsTrail)
    {
        if (event.Type != ImGuiInputEventType_Key || control.Follow(event) || shift.Follow(event) ||
            alt.Follow(event) || super.Follow(event))
            continue;
        const bool wasDown = letter.down;
        if (letter.Follow(event) && letter.down && !wasDown && control.down && !alt.down && !super.down)
        {
            press.pressed = true;
            press.shift = shift.down;
            return press;
        }
    }
    return press;
}
