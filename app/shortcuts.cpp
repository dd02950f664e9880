// Dear ImGui keeps the input events it applied in this frame, in order. Each
// key starts from its state in the previous frame and follows those events;
// the back-ends queue the modifiers' state with every key event, so at a
// letter's event the modifiers are as the platform reported them then.
#include "shortcuts.h"

#include "imgui_internal.h"

bool ReleasedWhileHeld(ImGuiKey key, ImGuiKey held)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context)
        return false;
    ImGuiContext& g = *context;
    const ImGuiKeyData* keyData = ImGui::GetKeyData(&g, key);
    const ImGuiKeyData* heldData = ImGui::GetKeyData(&g, held);
    bool keyDown = keyData->DownDurationPrev >= 0.0f;
    bool heldDown = heldData->DownDurationPrev >= 0.0f;

    for (const ImGuiInputEvent& event : g.InputEventsTrail)
    {
        if (event.Type != ImGuiInputEventType_Key)
            continue;
        const ImGuiKeyData* data = ImGui::GetKeyData(&g, event.Key.Key);
        if (data == heldData)
            heldDown = event.Key.Down;
        else if (data == keyData)
        {
            const bool released = keyDown && !event.Key.Down;
            keyDown = event.Key.Down;
            if (released && heldDown)
                return true;
        }
    }
    return false;
}
