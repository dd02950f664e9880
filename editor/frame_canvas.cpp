// Frames on the canvas: drawn beneath every link and node, a press on a
// title drags the frame with the nodes inside it, a press on an edge resizes
// it, a double-click on the title (or its menu) opens the title for typing.
// A graph without frames costs a frame nothing here.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <algorithm>
#include <cmath>

#include "editor.h"
#include "history.h"
#include "imgui_stdlib.h"
#include "nodekit.h"

namespace {

constexpr float kTitlePadding = 7.0f;    // canvas units around the title's text
constexpr float kEdgePixels = 6.0f;      // screen pixels either side of an edge that grab it
constexpr float kReadableTitle = 14.0f;  // screen pixels: a title zoomed out stays this tall
constexpr const char* kFrameMenu = "Frame##menu";

// Bit flags, so a corner is two of them together: the bottom right is 4 | 8 = 12. HitFrame picks
// at most one of left and right and one of top and bottom, so opposite edges don't come paired.
enum Edge
{
    kLeft = 1,
    kTop = 2,
    kRight = 4,
    kBottom = 8,
};

// What a point falls on. A frameId of 0 means no frame was hit, and edges then says nothing: it is
// 0 for a title hit as well, so test frameId first.
struct FrameHit
{
    uint64_t frameId = 0;
    int edges = 0; // 0: the title
};

ImVec2 Max(const GraphFrame& frame) { return frame.position + frame.size; }

// Rounds a drag's movement to whole canvas units. The frame and everything it carries get the same
// rounded delta, so their distances from one another don't drift.
ImVec2 Whole(ImVec2 v) { return ImVec2(std::round(v.x), std::round(v.y)); }

// The smallest frame: room for its title and a little below it.
ImVec2 MinimumSize() { return ImVec2(GraphFrame::kTitleHeight * 3, GraphFrame::kTitleHeight * 2); }

// The frame drawn topmost whose title or edge is at `p`; a press in its body
// is the canvas's (a box selection), so it goes on to the frames beneath.
FrameHit HitFrame(const std::vector<GraphFrame>& frames, ImVec2 p, float zoom)
{
    // Points are in canvas units, so the pixel width is divided by the zoom: at zoom 0.5 the 6
    // pixels become 12 units, and an edge stays as easy to grab when zoomed out.
    const float grab = kEdgePixels / zoom;
    // Backwards, because DrawFrames paints from the front of the list: the last frame lies on top
    // and must be asked first.
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
    {
        const ImVec2 min = frame->position, max = Max(*frame);
        // The bounds are widened by `grab`, since an edge can also be taken from just outside the
        // frame.
        if (p.x < min.x - grab || p.y < min.y - grab || p.x > max.x + grab || p.y > max.y + grab)
            continue;
        int edges = 0;
        // With else-if the left edge wins over the right where a very narrow frame has both within
        // reach.
        if (p.x < min.x + grab)
            edges |= kLeft;
        else if (p.x > max.x - grab)
            edges |= kRight;
        // The top edge reaches only half as far into the frame as the others, at zoom 1 three
        // units instead of six, which leaves more of the title bar for dragging.
        if (p.y < min.y + grab * 0.5f)
            edges |= kTop;
        else if (p.y > max.y - grab)
            edges |= kBottom;
        // A point in the body matches neither test, so the loop goes on and may still find the
        // title of a frame drawn beneath.
        if (edges != 0 || p.y < min.y + GraphFrame::kTitleHeight)
            return {frame->id, edges};
    }
    return {};
}

// Left with top (3) and right with bottom (12) share one diagonal. The default takes the two
// corners that remain, right with top (6) and left with bottom (9).
ImGuiMouseCursor CursorFor(int edges)
{
    switch (edges)
    {
    case 0: return ImGuiMouseCursor_ResizeAll;
    case kLeft:
    case kRight: return ImGuiMouseCursor_ResizeEW;
    case kTop:
    case kBottom: return ImGuiMouseCursor_ResizeNS;
    case kLeft | kTop:
    case kRight | kBottom: return ImGuiMouseCursor_ResizeNWSE;
    default: return ImGuiMouseCursor_ResizeNESW;
    }
}

// Shared borders count as inside, so a node that exactly touches the frame's edge still moves with
// it.
bool Inside(ImVec2 min, ImVec2 max, ImVec2 innerMin, ImVec2 innerMax)
{
    return innerMin.x >= min.x && innerMin.y >= min.y && innerMax.x <= max.x && innerMax.y <= max.y;
}

// Replaces the colour's alpha and doesn't scale it by the old one. `alpha` must be within 0 to
// 255.
ImU32 WithAlpha(ImU32 color, int alpha) { return (color & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT); }

} // namespace

// framesTold_ remembers whether the last list sent held frames. After the last frame is erased,
// one more call sends an empty list so the canvas drops the old regions; later calls return at
// once until a frame exists again.
void Editor::TellCanvasOfFrames()
{
    if (frames.empty() && !framesTold_)
        return;
    std::vector<nodekit::Region> regions;
    regions.reserve(frames.size());
    for (const GraphFrame& frame : frames)
    {
        const bool selected = std::find(selectedFrames_.begin(), selectedFrames_.end(), frame.id) != selectedFrames_.end();
        regions.push_back({frame.position, Max(frame), frame.color, selected});
    }
    nodekit::SetRegions(regions.data(), static_cast<int>(regions.size()));
    framesTold_ = !frames.empty();
}

// Gestures run first, so a dragged frame is drawn where this pass has put it. They run even with
// no frames left, because a gesture whose frame has gone must still be dropped.
void Editor::DrawFrames()
{
    HandleFrameGestures();
    if (frames.empty())
        return;
    ImVec2 viewMin, viewMax;
    FindVisible(viewMin, viewMax);
    const float zoom = nodekit::GetCurrentZoom();
    const nodekit::Style& style = nodekit::GetStyle();
    ImFont* font = ImGui::GetFont();
    // Sizes here are canvas units, hence the division: at zoom 0.5 a title needs 28 units to cover
    // 14 pixels. Zoomed in, the normal font size is the larger and wins.
    const float fontSize = std::max(ImGui::GetFontSize(), kReadableTitle / zoom);
    const int alpha = static_cast<int>(ImGui::GetStyle().Alpha * 255);

    ImDrawList* drawList = nodekit::BeginRegions();
    for (const GraphFrame& frame : frames)
    {
        const ImVec2 min = frame.position, max = Max(frame);
        if (max.x < viewMin.x || max.y < viewMin.y || min.x > viewMax.x || min.y > viewMax.y)
            continue;
        // The title bar stops at the bottom of a frame that is shorter than the bar.
        const ImVec2 titleMax(max.x, std::min(max.y, min.y + GraphFrame::kTitleHeight));
        // Multiplying before dividing keeps the integer arithmetic from falling to 0: a full alpha
        // of 255 gives 40, half of it (127) gives 19.
        drawList->AddRectFilled(min, max, WithAlpha(frame.color, alpha * 40 / 255), style.NodeRounding * 0.5f);
        drawList->AddRectFilled(min, titleMax, WithAlpha(frame.color, alpha * 150 / 255), style.NodeRounding * 0.5f,
                                ImDrawFlags_RoundCornersTop);
        const bool selected = std::find(selectedFrames_.begin(), selectedFrames_.end(), frame.id) != selectedFrames_.end();
        if (selected)
            drawList->AddRect(min, max, style.SelectedNodeBorderColor, style.NodeRounding * 0.5f, 0,
                              style.SelectedNodeBorderWidth / zoom);
        else
            drawList->AddRect(min, max, WithAlpha(frame.color, alpha * 200 / 255), style.NodeRounding * 0.5f, 0, 1.0f / zoom);
        // While a title is being typed, ShowFrameTitleField puts its field in this place, so the
        // old text isn't drawn under it.
        if (frame.id == renamingFrame_ || frame.title.empty())
            continue;
        NoteText(frame.title);
        // Without the clip a long title, or one enlarged for a distant zoom, would run out over
        // the canvas beside the frame.
        const ImVec4 clip(min.x, min.y, max.x, max.y);
        drawList->AddText(font, fontSize, ImVec2(min.x + kTitlePadding, min.y + kTitlePadding),
                          IM_COL32(255, 255, 255, alpha), frame.title.data(), frame.title.data() + frame.title.size(),
                          0.0f, &clip);
    }
    nodekit::EndRegions();
}

// Runs one press, drag and release through a single invisible button. Its activation selects the
// frame and records the start in frameGesture_, its active state moves or resizes from that
// record, and its deactivation ends the step. The state has to outlive the call, because each call
// handles only one moment of the drag.
void Editor::HandleFrameGestures()
{
    FrameGesture& gesture = frameGesture_;
    const ImVec2 mouse = ImGui::GetMousePos();
    const float zoom = nodekit::GetCurrentZoom();
    FrameHit hit;
    // A gesture under way keeps its frame and edges whatever lies under the mouse, so a fast drag,
    // or a resize stopped at the least size, doesn't lose its hold.
    if (gesture.frameId != 0)
        hit = {gesture.frameId, gesture.edges};
    else if (!frames.empty() && nodekit::IsCanvasHovered() && nodekit::GetHoveredNode() == 0 &&
             nodekit::GetHoveredPin() == 0 && nodekit::GetHoveredLink() == 0 && !createPopupOpen && !paletteOpen)
        hit = HitFrame(frames, mouse, zoom);

    bool pressedOnFrame = false;
    if (GraphFrame* frame = hit.frameId != 0 ? FindFrame(hit.frameId) : nullptr)
    {
        // One invisible button where the mouse is: the canvas takes no press there.
        const float grab = kEdgePixels / zoom;
        // Centred on the mouse and moved with it on every call. The id comes from the graph
        // generation and the frame, not from the place, so Dear ImGui sees the same item
        // throughout the drag; the generation changes when the graph is replaced.
        ImGui::SetCursorScreenPos(ImVec2(mouse.x - grab, mouse.y - grab));
        ImGui::PushID(graphGeneration_);
        ImGui::PushID(static_cast<int>(frame->id));
        ImGui::InvisibleButton("##frame", ImVec2(grab * 2, grab * 2));
        ImGui::PopID();
        ImGui::PopID();
        if (ImGui::IsItemHovered() || ImGui::IsItemActive())
            ImGui::SetMouseCursor(CursorFor(hit.edges));
        if (ImGui::IsItemActivated())
        {
            pressedOnFrame = true;
            const bool control = ImGui::GetIO().KeyCtrl;
            auto selected = std::find(selectedFrames_.begin(), selectedFrames_.end(), frame->id);
            // Control toggles this frame and leaves the other selections alone. A plain press on a
            // frame already selected also keeps them, though the drag that may follow carries only
            // what lies inside this frame.
            if (control && selected != selectedFrames_.end())
                selectedFrames_.erase(selected);
            else if (control)
                selectedFrames_.push_back(frame->id);
            else if (selected == selectedFrames_.end())
            {
                selectedFrames_.assign(1, frame->id);
                nodekit::ClearSelection();
            }
            // The second press of a double-click opens the title and starts no drag. The edges are
            // tested first, so a double-click on an edge is just another resize press.
            if (hit.edges == 0 && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                RenameFrame(frame->id);
            else if (!control)
            {
                // Start values are kept and each move is worked out from them, not from the last
                // position, so rounding errors can't add up over a long drag.
                gesture = FrameGesture();
                gesture.frameId = frame->id;
                gesture.edges = hit.edges;
                gesture.press = mouse;
                gesture.startPosition = frame->position;
                gesture.startSize = frame->size;
                if (hit.edges == 0)
                {
                    // What lies wholly inside goes with it: nodes, and frames within this one.
                    const ImVec2 min = frame->position, max = Max(*frame);
                    // FindNodes supplies the candidates and Inside keeps those wholly within. The
                    // set is fixed at the press, so nodes the frame passes over on its way aren't
                    // picked up.
                    nodekit::FindNodes(min, max, foundIds_);
                    for (uint64_t id : foundIds_)
                    {
                        const ImVec2 position = nodekit::GetNodePosition(id);
                        if (Inside(min, max, position, position + nodekit::GetNodeSize(id)))
                            gesture.nodes.emplace_back(id, position);
                    }
                    for (const GraphFrame& other : frames)
                        if (other.id != frame->id && Inside(min, max, other.position, Max(other)))
                            gesture.inside.emplace_back(other.id, other.position);
                }
            }
        }
        if (gesture.frameId == frame->id && ImGui::IsItemActive())
        {
            // Once the mouse has passed Dear ImGui's drag threshold this stays true, even if it
            // returns to the start. Until then nothing moves, so a plain click that only selects
            // leaves no step.
            gesture.moved = gesture.moved || ImGui::IsMouseDragging(ImGuiMouseButton_Left);
            const ImVec2 delta = Whole(mouse - gesture.press);
            if (gesture.moved && gesture.edges == 0)
            {
                frame->position = gesture.startPosition + delta;
                for (const auto& [id, start] : gesture.nodes)
                    nodekit::SetNodePosition(id, start + delta);
                // Inner frames are held by id and looked up again on each call, as a pointer into
                // `frames` wouldn't survive a change to the list.
                for (const auto& [id, start] : gesture.inside)
                    if (GraphFrame* inner = FindFrame(id))
                        inner->position = start + delta;
                TouchFrames();
            }
            else if (gesture.moved)
            {
                const ImVec2 least = MinimumSize();
                ImVec2 min = gesture.startPosition, max = gesture.startPosition + gesture.startSize;
                // Only the grabbed side moves, and it is limited against the opposite side, which
                // stays put. With x from 100 to 400, a left drag of +50 gives 150 and a width of
                // 250; dragging further stops at 400 less the minimum width. A corner runs two of
                // these tests.
                if (gesture.edges & kLeft)
                    min.x = std::min(min.x + delta.x, max.x - least.x);
                if (gesture.edges & kRight)
                    max.x = std::max(max.x + delta.x, min.x + least.x);
                if (gesture.edges & kTop)
                    min.y = std::min(min.y + delta.y, max.y - least.y);
                if (gesture.edges & kBottom)
                    max.y = std::max(max.y + delta.y, min.y + least.y);
                frame->position = min;
                frame->size = max - min;
                TouchFrames();
            }
        }
        // On release the whole drag becomes one step. `gesture` refers to frameGesture_ itself, so
        // its values are copied out before the reset clears them.
        if (gesture.frameId == frame->id && ImGui::IsItemDeactivated())
        {
            const bool moved = gesture.moved;
            const int edges = gesture.edges;
            gesture = FrameGesture();
            if (moved)
                EndStep(StepKind::Named, edges == 0 ? "Move Frame" : "Resize Frame");
        }
    }
    else if (gesture.frameId != 0)
        gesture = FrameGesture(); // its frame went away (an undo)

    // A press anywhere else on the canvas leaves the frames, as it leaves the nodes.
    if (!pressedOnFrame && !selectedFrames_.empty() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
        nodekit::IsCanvasHovered() && !ImGui::GetIO().KeyCtrl)
        selectedFrames_.clear();
}

// Shows the field that RenameFrame prepared. Typing goes into frameTitle_, and the frame keeps its
// old title until the field closes, so the history gets one step and not one per letter.
void Editor::ShowFrameTitleField()
{
    if (renamingFrame_ == 0)
        return;
    GraphFrame* frame = FindFrame(renamingFrame_);
    if (!frame)
    {
        renamingFrame_ = 0;
        return;
    }
    // True only on the first call after RenameFrame. The field may not be active yet then, and the
    // closing test below would otherwise end the renaming before it began.
    const bool focusing = focusFrameTitle_;
    focusFrameTitle_ = false;
    ImGui::SetCursorScreenPos(ImVec2(frame->position.x + kTitlePadding * 0.5f, frame->position.y + kTitlePadding * 0.5f));
    ImGui::SetNextItemWidth(std::max(frame->size.x - kTitlePadding, GraphFrame::kTitleHeight * 2));
    if (focusing)
    {
        ImGui::SetWindowFocus(); // the keyboard comes here from a menu or a key as well
        ImGui::SetKeyboardFocusHere();
    }
    ImGui::PushID(graphGeneration_);
    ImGui::InputText("##frame title", &frameTitle_, ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::PopID();
    NoteText(frameTitle_);
    // Enter, a click elsewhere or Escape (which puts the old text back) ends it.
    if (ImGui::IsItemDeactivated() || (!focusing && !ImGui::IsItemActive()))
    {
        // The field closes whether or not the text changed, but only a changed title is written
        // and makes a step.
        renamingFrame_ = 0;
        if (frame->title != frameTitle_)
        {
            frame->title = frameTitle_;
            TouchFrames();
            EndStep(StepKind::Named, "Rename Frame");
        }
    }
}

// True only when the mouse is on a title. On an edge, in a body or off the frames it returns false
// and changes nothing.
bool Editor::OpenFrameMenu()
{
    const FrameHit hit = HitFrame(frames, ImGui::GetMousePos(), nodekit::GetCurrentZoom());
    if (hit.frameId == 0 || hit.edges != 0)
        return false;
    frameMenuFor_ = hit.frameId;
    // A frame that is already selected keeps the whole selection, although the menu's commands act
    // on frameMenuFor_ alone.
    if (std::find(selectedFrames_.begin(), selectedFrames_.end(), hit.frameId) == selectedFrames_.end())
    {
        selectedFrames_.assign(1, hit.frameId);
        nodekit::ClearSelection();
    }
    nodekit::Suspend();
    // Dear ImGui finds a popup by name and id stack, so ShowFrameMenu must run with the same stack
    // as this call for its BeginPopup to match.
    ImGui::OpenPopup(kFrameMenu);
    nodekit::Resume();
    return true;
}

void Editor::ShowFrameMenu()
{
    if (frameMenuFor_ == 0)
        return;
    // EndPopup is due only when BeginPopup returned true, so this path leaves without it. It is
    // also where the menu's frame is forgotten after the popup closes.
    if (!ImGui::BeginPopup(kFrameMenu))
    {
        frameMenuFor_ = 0;
        return;
    }
    GraphFrame* frame = FindFrame(frameMenuFor_);
    // The frame can go while its menu is open. The popup is closed here, and frameMenuFor_ is
    // reset on a later call, when BeginPopup returns false.
    if (!frame)
    {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    if (ImGui::MenuItem("Rename"))
        RenameFrame(frame->id);
    ImGui::Separator();
    const float swatch = ImGui::GetTextLineHeight();
    for (const FrameColor& color : FrameColors())
    {
        ImGui::PushID(color.name);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(swatch, swatch));
        ImGui::GetWindowDrawList()->AddRectFilled(at, at + ImVec2(swatch, swatch), color.color, 3.0f);
        ImGui::SameLine();
        // Choosing the colour the frame already has does nothing, so it adds no step.
        if (ImGui::MenuItem(color.name, nullptr, frame->color == color.color) && frame->color != color.color)
        {
            frame->color = color.color;
            TouchFrames();
            EndStep(StepKind::Named, "Change Frame Colour");
        }
        ImGui::PopID();
    }
    ImGui::Separator();
    if (ImGui::MenuItem("Delete Frame", "Del"))
    {
        // The id is copied into the list before the erase. `frame` no longer points to this frame
        // afterwards, so nothing below may use it.
        EraseFrames({frame->id});
        EndStep(StepKind::Delete);
    }
    ImGui::EndPopup();
}

// Returns whether frames were erased. Unlike the menu's Delete, it ends no step itself. A held key
// doesn't repeat, and Delete typed into a text field is left to that field.
bool Editor::HandleFrameDelete()
{
    if (selectedFrames_.empty() || ImGui::GetIO().WantTextInput || !ImGui::IsKeyPressed(ImGuiKey_Delete, false) ||
        !(nodekit::IsCanvasHovered() || ImGui::IsWindowFocused()))
        return false;
    // Taken before the selection is cleared. Ids whose frames are already gone are left out, so
    // the list can be empty and the result false.
    const std::vector<uint64_t> doomed = SelectedFrames();
    selectedFrames_.clear();
    EraseFrames(doomed);
    return !doomed.empty();
}
