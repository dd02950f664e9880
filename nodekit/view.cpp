// The frame and the view: Begin/End, the switch of Dear ImGui into canvas
// coordinates and back, Suspend/Resume, pan and zoom, framing.
//
// Between Begin and End the editor's child window runs in canvas units: the
// mouse, the cursor, the clip rectangle and everything drawn. End maps the
// vertices and clip rectangles drawn since Begin onto the screen, so widgets
// inside nodes work unchanged at every zoom.
#include <cfloat>
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

// The zoom goes down to MinZoom, or further when the content needs it to be
// seen whole, but never below LowestZoom: there the whole canvas (±CanvasLimit)
// fits a few hundred pixels and float coordinates still place every pixel.
constexpr float MinZoom = 0.02f;
constexpr float LowestZoom = 1.0e-7f;
constexpr float MaxZoom = 4.0f;
constexpr float ZoomStep = 1.18f; // per wheel notch
constexpr float FrameMargin = 40.0f; // screen pixels around framed content

ImVec2 Transform(ImVec2 p, ImVec2 origin, float zoom, ImVec2 screenMin)
{
    return ImVec2((p.x - origin.x) * zoom + screenMin.x, (p.y - origin.y) * zoom + screenMin.y);
}

ImRect SelectionBounds(const EditorContext& ed)
{
    ImRect bounds(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (const NodeData& node : ed.nodes)
        if (node.alive && !node.deleted && node.selected)
            bounds.Add(node.Rect());
    for (const Region& region : ed.regions)
        if (region.selected)
            bounds.Add(ImRect(region.min, region.max));
    return bounds;
}

bool HasSelection(const EditorContext& ed)
{
    if (!ed.selectedNodes.empty())
        return true;
    for (const Region& region : ed.regions)
        if (region.selected)
            return true;
    return false;
}

// The zoom at which `bounds` fills the editor's area, less a margin.
float FitZoom(const EditorContext& ed, const ImRect& bounds)
{
    const ImVec2 room(ImMax(ed.screenSize.x - 2 * FrameMargin, 1.0f), ImMax(ed.screenSize.y - 2 * FrameMargin, 1.0f));
    const ImVec2 extent(ImMax(bounds.GetWidth(), 1.0f), ImMax(bounds.GetHeight(), 1.0f));
    return ImMin(room.x / extent.x, room.y / extent.y);
}

// The lowest zoom: half the zoom that frames every node, when that is below MinZoom.
float ZoomFloor(EditorContext& ed)
{
    const ImRect& bounds = ContentBounds(ed);
    if (!ed.hasScreen || bounds.Min.x > bounds.Max.x)
        return MinZoom;
    return ImClamp(FitZoom(ed, bounds) * 0.5f, LowestZoom, MinZoom);
}

float ClampZoom(EditorContext& ed, float zoom) { return ImClamp(zoom, ZoomFloor(ed), MaxZoom); }

void UpdateViewSize(EditorContext& ed, ImVec2 screenMin, ImVec2 size)
{
    if (ed.hasScreen && (size.x != ed.screenSize.x || size.y != ed.screenSize.y))
    {
        // Resized: keep the canvas point at the centre (CanvasSizeMode::CenterOnly).
        const ImVec2 centre(ed.origin.x + ed.screenSize.x * 0.5f / ed.zoom, ed.origin.y + ed.screenSize.y * 0.5f / ed.zoom);
        if (ed.config.CanvasSizeMode == CanvasSizeMode::FitVerticalView && size.y > 0 && ed.screenSize.y > 0)
            ed.zoom = ClampZoom(ed, ed.zoom * size.y / ed.screenSize.y);
        else if (ed.config.CanvasSizeMode == CanvasSizeMode::FitHorizontalView && size.x > 0 && ed.screenSize.x > 0)
            ed.zoom = ClampZoom(ed, ed.zoom * size.x / ed.screenSize.x);
        ed.origin = ImVec2(centre.x - size.x * 0.5f / ed.zoom, centre.y - size.y * 0.5f / ed.zoom);
    }
    ed.screenMin = screenMin;
    ed.screenSize = size;
    ed.hasScreen = true;
}

void ZoomAbout(EditorContext& ed, ImVec2 screenPoint, float zoom)
{
    zoom = ClampZoom(ed, zoom);
    const ImVec2 anchor = ToCanvas(ed, screenPoint);
    ed.zoom = zoom;
    ed.origin = ImVec2(anchor.x - (screenPoint.x - ed.screenMin.x) / zoom, anchor.y - (screenPoint.y - ed.screenMin.y) / zoom);
}

void Frame(EditorContext& ed, const ImRect& bounds)
{
    if (!ed.hasScreen || bounds.Min.x > bounds.Max.x)
        return;
    ed.zoom = ClampZoom(ed, FitZoom(ed, bounds));
    const ImVec2 centre = bounds.GetCenter();
    ed.origin = ImVec2(centre.x - ed.screenSize.x * 0.5f / ed.zoom, centre.y - ed.screenSize.y * 0.5f / ed.zoom);
}

void Navigate(EditorContext& ed)
{
    // Wheel zoom about the mouse.
    ImGuiIO& io = ImGui::GetIO();
    if (ed.hovered && io.MouseWheel != 0.0f)
        ZoomAbout(ed, ed.mouseScreen, ed.zoom * std::pow(ZoomStep, io.MouseWheel));

    // Pan with either navigate button; a click without movement does nothing.
    for (const int button : {ed.config.NavigateButtonIndex, ed.config.SecondNavigateButtonIndex})
        if (!ed.panning && ed.hovered && button >= 0 && ImGui::IsMouseClicked(button))
        {
            ed.panning = true;
            ed.panButton = button;
        }
    if (ed.panning)
    {
        if (!ImGui::IsMouseDown(ed.panButton))
            ed.panning = false;
        else if (io.MouseDelta.x != 0.0f || io.MouseDelta.y != 0.0f)
            ed.origin -= io.MouseDelta / ed.zoom;
    }

    // F frames the selection, or everything.
    if ((ed.hovered || ed.focused) && !IsTextFieldActive() && !io.KeyCtrl && !io.KeyAlt && !io.KeySuper &&
        ImGui::IsKeyPressed(ImGuiKey_F, false))
        ed.navigateRequest = HasSelection(ed) ? 2 : 1;
    ApplyNavigateRequest(ed);
}

// A click of the context button on empty canvas: press and release without
// moving beyond Dear ImGui's drag threshold. A drag with it pans instead.
void UpdateContextClick(EditorContext& ed, bool overItem)
{
    const int button = ed.config.ContextMenuButtonIndex;
    ImGuiIO& io = ImGui::GetIO();
    ed.backgroundClicked = false;
    if (ImGui::IsMouseClicked(button))
        ed.contextPressOnEmpty = ed.hovered && !overItem;
    if (ImGui::IsMouseReleased(button) && ed.contextPressOnEmpty)
    {
        ed.contextPressOnEmpty = false;
        const float threshold = io.MouseDragThreshold;
        ed.backgroundClicked = io.MouseDragMaxDistanceSqr[button] <= threshold * threshold;
    }
}

} // namespace

bool IsBackgroundClicked() { return Current().backgroundClicked; }

ImVec2 ToScreen(const EditorContext& ed, ImVec2 canvas) { return Transform(canvas, ed.origin, ed.zoom, ed.screenMin); }

ImVec2 ToCanvas(const EditorContext& ed, ImVec2 screen)
{
    return ImVec2((screen.x - ed.screenMin.x) / ed.zoom + ed.origin.x, (screen.y - ed.screenMin.y) / ed.zoom + ed.origin.y);
}

void ApplyNavigateRequest(EditorContext& ed)
{
    if (ed.viewRequest)
    {
        ed.origin = ed.requestedOrigin;
        ed.zoom = ClampZoom(ed, ed.requestedZoom);
        ed.viewRequest = false;
    }
    if (ed.navigateRequest == 0 || !ed.hasScreen)
        return;
    const bool selection = ed.navigateRequest == 2 && HasSelection(ed);
    Frame(ed, selection ? SelectionBounds(ed) : ContentBounds(ed));
    ed.navigateRequest = 0;
}

// Nodes skipped off screen keep their last layout. When new links point at
// pins the kit does not know, and no node is still waiting for its first
// layout, every node is measured once more, a batch per frame.
void UpdateRefresh(EditorContext& ed)
{
    const int deferred = ed.deferredLayouts, unresolved = ed.unresolvedLinks;
    ed.deferredLayouts = ed.unresolvedLinks = 0;
    if (ed.refreshing && deferred == 0)
        ed.refreshing = false;
    if (ed.staleLinkSeen && deferred == 0)
    {
        if (unresolved > 0 && !ed.refreshing)
        {
            ed.refreshing = true;
            ed.refreshFrame = ed.frame;
        }
        ed.staleLinkSeen = false;
    }
}

// ---------------------------------------------------------------------------
// Canvas mode.

namespace {

// `style` with the sizes of `sizes` and its own colours and alpha.
void UseStyleSizes(ImGuiStyle& style, const ImGuiStyle& sizes)
{
    ImGuiStyle sized = sizes;
    for (int i = 0; i < ImGuiCol_COUNT; ++i)
        sized.Colors[i] = style.Colors[i];
    sized.Alpha = style.Alpha;
    sized.DisabledAlpha = style.DisabledAlpha;
    style = sized;
}

// Fonts are made at the display's scale: in canvas units they are that much smaller.
void UseCanvasScale(EditorContext& ed, bool canvas)
{
    if (ed.displayScale == 1.0f)
        return;
    ImGuiStyle& style = ImGui::GetStyle();
    if (canvas)
    {
        ed.screenStyle = style;
        UseStyleSizes(style, ed.canvasStyle);
    }
    else
        UseStyleSizes(style, ed.screenStyle);
    ImGuiWindow* window = ed.window;
    if (canvas)
        ed.savedFontScale = window->FontWindowScale;
    window->FontWindowScale = canvas ? ed.savedFontScale / ed.displayScale : ed.savedFontScale;
    ImGuiContext& g = *GImGui;
    if (g.CurrentWindow == window)
        g.FontSize = g.DrawListSharedData.FontSize = window->CalcFontSize();
}

} // namespace

void EnterCanvas(EditorContext& ed)
{
    ImGuiIO& io = ImGui::GetIO();
    ImGuiWindow* window = ed.window;
    ed.savedMousePos = io.MousePos;
    ed.savedMousePosPrev = io.MousePosPrev;
    ed.savedMouseDelta = io.MouseDelta;
    for (int i = 0; i < IM_ARRAYSIZE(io.MouseClickedPos); ++i)
        ed.savedClickedPos[i] = io.MouseClickedPos[i];
    if (ImGui::IsMousePosValid(&io.MousePos))
        io.MousePos = ToCanvas(ed, io.MousePos);
    if (ImGui::IsMousePosValid(&io.MousePosPrev))
        io.MousePosPrev = ToCanvas(ed, io.MousePosPrev);
    io.MouseDelta = io.MouseDelta / ed.zoom;
    for (int i = 0; i < IM_ARRAYSIZE(io.MouseClickedPos); ++i)
        io.MouseClickedPos[i] = ToCanvas(ed, io.MouseClickedPos[i]);

    ed.savedCursor = window->DC.CursorPos;
    ed.savedCursorMax = window->DC.CursorMaxPos;
    ed.savedWorkRect = window->WorkRect;
    ed.screenClip = window->ClipRect;
    window->DC.CursorPos = ed.canvasCursor;
    window->DC.CursorMaxPos = ed.canvasCursor;
    window->WorkRect = ed.viewRect;
    ImGui::PushClipRect(ed.viewRect.Min, ed.viewRect.Max, false);
    ed.savedFringe = window->DrawList->_FringeScale;
    window->DrawList->_FringeScale = 1.0f / ed.zoom; // keeps anti-aliasing one screen pixel wide
    UseCanvasScale(ed, true);
    ed.suspended = false;
}

void LeaveCanvas(EditorContext& ed)
{
    ImGuiIO& io = ImGui::GetIO();
    ImGuiWindow* window = ed.window;
    UseCanvasScale(ed, false);
    io.MousePos = ed.savedMousePos;
    io.MousePosPrev = ed.savedMousePosPrev;
    io.MouseDelta = ed.savedMouseDelta;
    for (int i = 0; i < IM_ARRAYSIZE(io.MouseClickedPos); ++i)
        io.MouseClickedPos[i] = ed.savedClickedPos[i];
    ed.canvasCursor = window->DC.CursorPos;
    ImGui::PopClipRect();
    window->DrawList->_FringeScale = ed.savedFringe;
    window->DC.CursorPos = ed.savedCursor;
    window->DC.CursorMaxPos = ed.savedCursorMax;
    window->DC.IsSetPos = false;
    window->WorkRect = ed.savedWorkRect;
}

// ---------------------------------------------------------------------------
// The frame.

void Begin(const char* id, const ImVec2& size)
{
    EditorContext& ed = Current();
    IM_ASSERT(!ed.inBegin && "nodekit: Begin without End");
    ForgetUnsubmitted(ed);
    ResolveWaitingLinks(ed);
    ++ed.frame;
    ed.inBegin = true;
    std::swap(ed.nodeOrder, ed.lastNodeOrder);
    std::swap(ed.linkOrder, ed.lastLinkOrder);
    ed.nodeOrder.clear();
    ed.linkOrder.clear();
    ed.drawnNodes.clear();
    ed.visibleLinks.clear();
    ed.screenVtxRanges.clear();
    ed.currentNode = -1;
    ed.currentPin = -1;

    // The editor's own child window, which we keep from scrolling: its
    // content lives in canvas coordinates.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild(id, size, ImGuiChildFlags_None,
                      ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoMove);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    ed.window = window;
    window->Scroll = ImVec2(0, 0);
    window->ScrollTarget = ImVec2(FLT_MAX, FLT_MAX);
    ed.canvasId = window->GetID("##nodekit-canvas");
    UpdateViewSize(ed, window->InnerRect.Min, window->InnerRect.GetSize());

    ImGuiIO& io = ImGui::GetIO();
    const bool mouseKnown = ImGui::IsMousePosValid(&io.MousePos);
    if (mouseKnown) // a mouse gone from the window leaves gestures where they were
        ed.mouseScreen = io.MousePos;
    // The minimap, shown in the last frame, keeps the left button and hover
    // for itself; panning and the wheel go on through it.
    const bool minimapShown = ed.minimapFrame == ed.frame - 1;
    ed.onMinimap = minimapShown && (ed.minimapDragging || ed.minimapRect.Contains(io.MousePos));
    const bool overMinimapWindow = minimapShown && GImGui->HoveredWindow == ed.minimapWindow;
    ed.hovered = mouseKnown &&
                 (ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) || overMinimapWindow) &&
                 ImRect(ed.screenMin, ed.screenMin + ed.screenSize).Contains(io.MousePos);
    ed.focused = ImGui::IsWindowFocused();
    if (ImGui::GetActiveID() == ed.canvasId)
        ImGui::KeepAliveID(ed.canvasId);

    // Hover is still the last frame's here: a press that starts a pan clears it.
    const bool overItem = ed.hoveredNode != 0 || ed.hoveredPin != 0 || ed.hoveredLink != 0;
    UpdateContextClick(ed, overItem || ed.onMinimap);
    Navigate(ed);
    ed.mouseCanvas = ToCanvas(ed, ed.mouseScreen);
    ed.viewRect = ImRect(ed.origin, ToCanvas(ed, ed.screenMin + ed.screenSize));
    ed.simplified = ImGui::GetFontSize() / ed.displayScale * ed.zoom < ed.style.SimplifiedTextHeight * ed.displayScale;
    // Off-screen nodes never seen before are laid out a batch at a time, so
    // a huge first frame stays short; the rest follow over the next frames.
    ed.layoutBudget = ed.style.OffscreenLayoutsPerFrame;
    UpdateRefresh(ed);

    UpdateHover(ed);
    UpdateMouse(ed);
    UpdateCreate(ed);
    UpdateDelete(ed);

    DrawBackground(ed, window->DrawList);

    // Layers: links under nodes, nodes in z order, free drawing on top,
    // and what is drawn while suspended in screen space above all.
    ImDrawList* drawList = window->DrawList;
    ed.layers.Begin(drawList);
    ed.linksChannel = ed.layers.Add();
    ed.simpleChannel = ed.layers.Add();
    ed.topChannel = ed.layers.Add();
    ed.screenChannel = ed.layers.Add();
    ed.hiddenChannel = ed.layers.Add();
    ed.regionsChannel = -1;
    ed.vtxStart = drawList->VtxBuffer.Size;
    ed.canvasCursor = ed.origin;
    EnterCanvas(ed);
    ed.layers.Use(drawList, ed.topChannel);
}

namespace {

void EndFrame(EditorContext& ed)
{
    if (ed.suspended)
        Resume();
    ImGuiWindow* window = ed.window;

    // The canvas is the last item: it is hovered only where no widget is,
    // which tells the next frame's Begin whether a click is ours.
    if (ImGui::ItemAdd(ed.viewRect, ed.canvasId, nullptr, ImGuiItemFlags_NoNav))
        ImGui::ItemHoverable(ed.viewRect, ed.canvasId, ImGuiItemFlags_None);
    TakeLateClick(ed);

    // A text field being edited in a node tells the system where to put the
    // input-method window: that point is on the canvas, the system wants the screen.
    ImGuiContext& g = *GImGui;
    if (g.PlatformImeData.WantVisible && g.ActiveIdWindow == window && IsTextFieldActive())
    {
        g.PlatformImeData.InputPos = ToScreen(ed, g.PlatformImeData.InputPos);
        g.PlatformImeData.InputLineHeight *= ed.zoom;
    }

    ed.layers.Use(window->DrawList, ed.topChannel);
    DrawSelectionRect(ed, window->DrawList);
    DrawCreateCandidate(ed, window->DrawList);
    FinishCanvasDrawing(ed);
    LeaveCanvas(ed);
    ImGui::EndChild();

    for (int index : ed.pendingFreeNodes)
        FreeNode(ed, index);
    for (int index : ed.pendingFreeLinks)
        FreeLink(ed, index);
    ed.pendingFreeNodes.clear();
    ed.pendingFreeLinks.clear();
    ed.create.inBlock = false;
    ed.del.pending = false;
    ed.inBegin = false;
}

} // namespace

void End()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && "nodekit: End without Begin");
    IM_ASSERT(ed.currentNode < 0 && "nodekit: End inside BeginNode/EndNode");
    EndFrame(ed);
}

void AbandonFrame()
{
    if (!currentEditor || !currentEditor->inBegin)
        return;
    EditorContext& ed = *currentEditor;
    ImGuiContext& g = *GImGui;
    // Windows opened on the canvas (its popups) end first, then what the
    // canvas's own window has open; the nodekit style goes back as it was.
    while (g.CurrentWindow && g.CurrentWindow != ed.window && g.CurrentWindowStack.Size > 1)
    {
        ImGui::ErrorCheckEndWindowRecover(nullptr);
        if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    if (g.CurrentWindow != ed.window)
    {
        ed.inBegin = false;
        return;
    }
    ImGui::ErrorCheckEndWindowRecover(nullptr);
    PopStyleVar(static_cast<int>(ed.styleStack.size()));
    ed.currentNode = -1;
    ed.currentPin = -1;
    // The frame never got to say what it keeps: it forgets nothing.
    ed.keepFrame = ed.frame;
    EndFrame(ed);
}

void Suspend()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && !ed.suspended && "nodekit: Suspend outside Begin/End or twice");
    ImDrawList* drawList = ed.window->DrawList;
    ed.resumeChannel = ed.layers.current;
    ed.layers.Use(drawList, ed.screenChannel);
    LeaveCanvas(ed);
    ed.screenVtxRanges.push_back(drawList->VtxBuffer.Size);
    ed.suspended = true;
}

void Resume()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.suspended && "nodekit: Resume without Suspend");
    ImDrawList* drawList = ed.window->DrawList;
    ed.screenVtxRanges.push_back(drawList->VtxBuffer.Size);
    ed.layers.Use(drawList, ed.resumeChannel);
    EnterCanvas(ed);
}

bool IsSuspended() { return currentEditor && currentEditor->suspended; }

// Maps everything drawn in canvas units onto the screen, then merges the layers.
void TransformCanvasDrawing(EditorContext& ed)
{
    ImDrawList* drawList = ed.window->DrawList;
    const ImVec2 origin = ed.origin, screenMin = ed.screenMin;
    const float zoom = ed.zoom;
    ImDrawVert* vtx = drawList->VtxBuffer.Data;
    int begin = ed.vtxStart;
    const int end = drawList->VtxBuffer.Size;
    for (size_t r = 0; r <= ed.screenVtxRanges.size(); r += 2)
    {
        const int stop = r < ed.screenVtxRanges.size() ? ed.screenVtxRanges[r] : end;
        for (int i = begin; i < stop; ++i)
            vtx[i].pos = Transform(vtx[i].pos, origin, zoom, screenMin);
        if (r + 1 < ed.screenVtxRanges.size())
            begin = ed.screenVtxRanges[r + 1];
    }

    const ImVec2 clipMin = ed.screenClip.Min, clipMax = ed.screenClip.Max;
    for (int c = 1; c < ed.layers.count; ++c)
    {
        if (c == ed.screenChannel)
            continue;
        ImVector<ImDrawCmd>& cmds = ed.layers.channels[c]._CmdBuffer;
        for (ImDrawCmd& cmd : cmds)
        {
            const ImVec2 a = Transform(ImVec2(cmd.ClipRect.x, cmd.ClipRect.y), origin, zoom, screenMin);
            const ImVec2 b = Transform(ImVec2(cmd.ClipRect.z, cmd.ClipRect.w), origin, zoom, screenMin);
            cmd.ClipRect = ImVec4(ImMax(a.x, clipMin.x), ImMax(a.y, clipMin.y), ImMin(b.x, clipMax.x), ImMin(b.y, clipMax.y));
        }
    }
}

// ---------------------------------------------------------------------------
// Public view queries.

ImVec2 CanvasToScreen(const ImVec2& canvas) { return ToScreen(Current(), canvas); }
ImVec2 ScreenToCanvas(const ImVec2& screen) { return ToCanvas(Current(), screen); }
float GetCurrentZoom() { return Current().zoom; }
ImVec2 GetViewOrigin() { return Current().origin; }

ImVec2 GetViewCenter()
{
    const EditorContext& ed = Current();
    return ToCanvas(ed, ed.screenMin + ed.screenSize * 0.5f);
}

// Within a frame the view must not change under what is already drawn:
// these take effect at the next Begin.
void SetView(const ImVec2& origin, float zoom)
{
    EditorContext& ed = Current();
    ed.requestedOrigin = origin;
    ed.requestedZoom = zoom;
    ed.viewRequest = true;
    if (!ed.inBegin)
        ApplyNavigateRequest(ed);
}

void SetDisplayScale(float scale, const ImGuiStyle& unscaled)
{
    EditorContext& ed = Current();
    IM_ASSERT(!ed.inBegin && "nodekit: SetDisplayScale inside Begin/End");
    if (!(scale > 0.0f))
        return;
    const float factor = scale / ed.displayScale;
    ed.zoom = ImClamp(ed.zoom * factor, MinZoom, MaxZoom);
    ed.requestedZoom = ImClamp(ed.requestedZoom * factor, MinZoom, MaxZoom);
    ed.displayScale = scale;
    ed.canvasStyle = unscaled;
}

void NavigateToContent()
{
    EditorContext& ed = Current();
    ed.navigateRequest = 1;
    if (!ed.inBegin)
        ApplyNavigateRequest(ed);
}

void NavigateToSelection()
{
    EditorContext& ed = Current();
    ed.navigateRequest = 2;
    if (!ed.inBegin)
        ApplyNavigateRequest(ed);
}

void SetRegions(const Region* regions, int count)
{
    EditorContext& ed = Current();
    bool same = static_cast<int>(ed.regions.size()) == count;
    for (int i = 0; same && i < count; ++i)
    {
        const Region& a = ed.regions[static_cast<size_t>(i)];
        const Region& b = regions[i];
        same = a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y &&
               a.color == b.color && a.selected == b.selected;
    }
    if (same)
        return;
    ed.regions.assign(regions, regions + count);
    ed.boundsValid = false; // the minimap draws regions as they are; its frame follows the bounds
}

ImDrawList* BeginRegions()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && !ed.suspended && ed.currentNode < 0 && "nodekit: BeginRegions outside Begin/End or in a node");
    ImDrawList* drawList = ed.window->DrawList;
    if (ed.regionsChannel < 0)
        ed.regionsChannel = ed.layers.Add();
    ed.layers.Use(drawList, ed.regionsChannel);
    return drawList;
}

void EndRegions() { UseTopLayer(Current()); }

} // namespace nodekit
