// Dear ImGui keeps the input events it applied in this frame, in order. Each
// key starts from its state in the previous frame and follows those events;
// the back-ends queue the modifiers' state with every key event, so at a
// letter's event the modifiers are as the platform reported them then.
#include "shortcuts.h"

#include "imgui_internal.h"

namespace {

constexpr int kMaxTracked = 8;

struct TrackedKey
{
    const ImGuiKeyData* data = nullptr;
    bool down = false;
};

struct KeyWalk
{
    TrackedKey keys[kMaxTracked];
    int count = 0;

    TrackedKey* Find(const ImGuiKeyData* data)
    {
        for (int i = 0; i < count; ++i)
            if (keys[i].data == data)
                return &keys[i];
        return nullptr;
    }
    // Follows `key` from its state before this frame's events.
    void Track(ImGuiContext& g, ImGuiKey key)
    {
        const ImGuiKeyData* data = ImGui::GetKeyData(&g, key);
        if (Find(data))
            return;
        IM_ASSERT(count < kMaxTracked && "KeyEdgeWhile: too many keys");
        if (count < kMaxTracked)
            keys[count++] = TrackedKey{data, data->DownDurationPrev >= 0.0f};
    }
};

} // namespace

bool KeyEdgeWhile(ImGuiKey key, KeyEdge edge, std::initializer_list<ImGuiKey> held,
                  std::initializer_list<ImGuiKey> notHeld)
{
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context)
        return false;
    ImGuiContext& g = *context;

    KeyWalk walk;
    walk.Track(g, key);
    const ImGuiKeyData* targetData = ImGui::GetKeyData(&g, key);
    for (ImGuiKey k : held)
        walk.Track(g, k);
    for (ImGuiKey k : notHeld)
        walk.Track(g, k);
    auto isDown = [&](ImGuiKey k) {
        const TrackedKey* tracked = walk.Find(ImGui::GetKeyData(&g, k));
        return tracked && tracked->down;
    };

    for (const ImGuiInputEvent& event : g.InputEventsTrail)
    {
        if (event.Type != ImGuiInputEventType_Key)
            continue;
        TrackedKey* tracked = walk.Find(ImGui::GetKeyData(&g, event.Key.Key));
        if (!tracked)
            continue;
        const bool wasDown = tracked->down;
        tracked->down = event.Key.Down;
        if (tracked->data != targetData || wasDown == event.Key.Down)
            continue;
        if ((edge == KeyEdge::Press) != event.Key.Down)
            continue;
        bool chord = true;
        for (ImGuiKey k : held)
            chord = chord && isDown(k);
        for (ImGuiKey k : notHeld)
            chord = chord && !isDown(k);
        if (chord)
            return true;
    }
    return false;
}
