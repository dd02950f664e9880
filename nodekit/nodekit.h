// nodekit: a node canvas for Dear ImGui. Pan, zoom, nodes with pins, bezier
// links, selection, and the create and delete gestures, driven in immediate
// mode: submit the nodes and links each frame between Begin and End (every
// one, or only those that meet the view: see "Culling" below).
//
// Ids are the caller's own (0 means none). Between Begin and End (while not
// suspended) Dear ImGui's cursor and mouse position are in canvas
// coordinates; the kit maps what is drawn onto the screen. Widgets drawn in
// the editor's own window work at every zoom (text, number and check-box
// fields, buttons); widgets that open windows of their own (combo boxes,
// child windows, tooltips) belong between Suspend and Resume.
#pragma once

#include <cstdint>

#include "imgui.h"

namespace nodekit {

using NodeId = uint64_t;
using PinId = uint64_t;
using LinkId = uint64_t;

enum class PinKind
{
    Input,
    Output,
};

// What the view does when the editor's area changes size.
enum class CanvasSizeMode
{
    FitVerticalView,   // keep the visible canvas height
    FitHorizontalView, // keep the visible canvas width
    CenterOnly,        // keep the zoom and the canvas point at the centre
};

struct Config
{
    // The kit keeps no settings between runs: view, zoom and selection start
    // afresh. Only the empty name is accepted.
    const char* SettingsFile = "";
    ::nodekit::CanvasSizeMode CanvasSizeMode = ::nodekit::CanvasSizeMode::CenterOnly;
    int DragButtonIndex = 0;        // drags nodes
    int SelectButtonIndex = 0;      // clicks and box selection
    int NavigateButtonIndex = 1;    // pans the view
    int SecondNavigateButtonIndex = 2; // pans it too (the middle button); -1: none
    int ContextMenuButtonIndex = 1; // a click without movement on empty canvas: IsBackgroundClicked
};

enum StyleVar
{
    StyleVar_NodePadding,     // ImVec4: left, top, right, bottom
    StyleVar_NodeRounding,    // float
    StyleVar_NodeBorderWidth, // float
    StyleVar_LinkStrength,    // float: tangent length of a link's ends
    StyleVar_Count,
};

struct Style
{
    ImVec4 NodePadding = ImVec4(8, 8, 8, 8);
    float NodeRounding = 12.0f;
    float NodeBorderWidth = 1.5f;
    float HoveredNodeBorderWidth = 3.5f;
    float SelectedNodeBorderWidth = 3.5f;
    float LinkStrength = 100.0f;
    ImU32 BackgroundColor = IM_COL32(60, 60, 70, 200);
    ImU32 GridColor = IM_COL32(120, 120, 120, 40);
    ImU32 NodeBackgroundColor = IM_COL32(32, 32, 32, 200);
    ImU32 NodeBorderColor = IM_COL32(255, 255, 255, 96);
    ImU32 HoveredNodeBorderColor = IM_COL32(50, 176, 255, 255);
    ImU32 SelectedNodeBorderColor = IM_COL32(255, 176, 50, 255);
    ImU32 HoveredPinColor = IM_COL32(60, 180, 255, 100);
    ImU32 HoveredLinkColor = IM_COL32(50, 176, 255, 255);
    ImU32 SelectedLinkColor = IM_COL32(255, 176, 50, 255);
    ImU32 SelectionRectColor = IM_COL32(5, 130, 255, 64);
    ImU32 SelectionRectBorderColor = IM_COL32(5, 130, 255, 128);
    // Below this on-screen text height (pixels) nodes are drawn as plain
    // boxes and BeginNode lets the caller skip their contents.
    float SimplifiedTextHeight = 4.0f;
    // Such a node still shows its header colour and its title, drawn this
    // many pixels high, clipped to the node; not below the minimum height.
    float SummaryTitleHeight = 13.0f;
    float SummaryTitleMinHeight = 7.0f;
    // How many off-screen nodes that need measuring (never laid out yet, or
    // placed anew) BeginNode lets through per frame; the others return false
    // and follow in the next frames. Nodes on screen are always laid out.
    // This keeps the first frame of a huge graph short.
    int OffscreenLayoutsPerFrame = 4000;
};

struct EditorContext;

// Contexts. Several may live at once; every other call works on the current one.
EditorContext* CreateEditor(const Config* config = nullptr);
void DestroyEditor(EditorContext* context);
void SetCurrentEditor(EditorContext* context); // nullptr clears
EditorContext* GetCurrentEditor();

Style& GetStyle();
void PushStyleVar(StyleVar var, float value);
void PushStyleVar(StyleVar var, const ImVec4& value);
void PopStyleVar(int count = 1);

// The frame. Begin fills `size` (zero: the rest of the current window).
void Begin(const char* id, const ImVec2& size = ImVec2(0, 0));
void End();
// In place of End after an exception between Begin and End (memory ran
// out): ends whatever is open on the canvas (its popups, a node, the stacks
// of Dear ImGui its window pushed) and the frame, with what got drawn.
// Nothing when the current editor is not between Begin and End.
void AbandonFrame();
// Screen space for popups, tooltips and overlays between Suspend and Resume.
void Suspend();
void Resume();
bool IsSuspended();

// Nodes. Widgets between BeginNode and EndNode make up the node; after EndNode
// the last item is the node's outer rectangle (visible when on screen).
// BeginNode returns false when the node lies wholly off screen, or is drawn
// as a plain box because the zoom makes its text unreadable, and its layout
// is known: the caller may then skip its contents (pins keep their last
// pivots, so links still draw) but must still call EndNode. Nodes are drawn
// in the order submitted, a node the user clicked or dragged on top.
bool BeginNode(NodeId id);
void EndNode();
// What the node shows when the zoom makes its contents unreadable, and its
// colour in the minimap: the header colour, the header's bottom edge (canvas
// y) and the title. Between BeginNode and EndNode.
void SetNodeHeader(ImU32 color, float headerBottom, const char* title, const char* titleEnd = nullptr);
// Paints above the node's background and below its widgets, in canvas coordinates.
ImDrawList* GetNodeBackgroundDrawList(NodeId id);

// Pins: an area inside a node; links attach at its pivot.
void BeginPin(PinId id, PinKind kind);
void PinPivotAlignment(const ImVec2& alignment); // 0..1 within the pivot rectangle
void PinPivotSize(const ImVec2& size);           // zero: a point
void EndPin();

// Links, from an output pin to an input pin, every frame (or, culling, those
// that meet the view). False while an end is a pin the kit has not seen laid out.
bool Link(LinkId id, PinId startPinId, PinId endPinId, const ImVec4& color = ImVec4(1, 1, 1, 1),
          float thickness = 1.0f);

// The create gesture: a left drag from a pin. Call EndCreate after every BeginCreate.
bool BeginCreate(const ImVec4& color = ImVec4(1, 1, 1, 1), float thickness = 1.0f);
bool QueryNewLink(PinId* startId, PinId* endId); // free end over another pin
bool QueryNewNode(PinId* pinId);                 // free end over empty canvas
bool AcceptNewItem();                            // true in the frame of the drop
bool AcceptNewItem(const ImVec4& color, float thickness = 1.0f);
void RejectNewItem();
void RejectNewItem(const ImVec4& color, float thickness = 1.0f);
void EndCreate();

// The delete gesture: the Delete key proposes the selection. Call EndDelete
// after every BeginDelete.
bool BeginDelete();
bool QueryDeletedNode(NodeId* nodeId);
bool QueryDeletedLink(LinkId* linkId, PinId* startId = nullptr, PinId* endId = nullptr);
bool AcceptDeletedItem(bool deleteDependencies = true);
bool RejectDeletedItem();
void EndDelete();

// Positions: top-left corner in canvas coordinates, whole numbers, kept
// within ±CanvasLimit on both axes (Dear ImGui rounds the cursor through
// 32-bit integers, and nodes are laid out at their canvas positions).
constexpr float CanvasLimit = 1073741824.0f; // 2^30
void SetNodePosition(NodeId id, const ImVec2& position);
// Grows whenever a node moves, dragged or placed: whether any did since it was last read.
uint64_t GetNodeMoveCount();
// The nodes that moved since the move count was `moveCount`, each once, in
// no order. False, and `out` empty, when that was too many moves ago for the
// kit to tell: then any node may have.
bool GetNodesMovedSince(uint64_t moveCount, ImVector<NodeId>& out);
ImVec2 GetNodePosition(NodeId id); // (FLT_MAX, FLT_MAX) for an unknown id
ImVec2 GetNodeSize(NodeId id);     // (0, 0) until laid out
bool GetPinPivot(PinId id, ImVec2* canvasPosition);

// Culling: a frame of a huge graph may submit only what meets the view.
// FindNodes and FindLinks name the laid-out nodes and the links whose
// rectangles meet a canvas rectangle (the view with a margin, or any other:
// a minimap's). In a frame that calls KeepUnsubmitted, nodes and links not
// submitted stay exactly as they are: position, size, pins, selection and
// link ends; links follow the nodes they join even while not submitted.
// In a frame without it, whatever was neither submitted nor named by
// KeepNode or KeepLink is forgotten at the next Begin.
void GetViewRect(ImVec2* min, ImVec2* max); // the visible canvas rectangle, as of this frame's Begin
void FindNodes(const ImVec2& min, const ImVec2& max, ImVector<NodeId>& out);
void FindLinks(const ImVec2& min, const ImVec2& max, ImVector<LinkId>& out);
void KeepUnsubmitted();
void KeepNode(NodeId id);
void KeepLink(LinkId id, PinId startPinId, PinId endPinId);
// The caller took the node (with its pins) or the link out of its graph:
// gone from now on, whether this frame keeps the unsubmitted or not. Links
// at the node's pins wait for their pins, as they do when a node goes.
// Unknown ids are passed over.
void ForgetNode(NodeId id);
void ForgetLink(LinkId id);
// The node holding the widget being used (a field being typed into), 0 if
// none: submit it even off screen, or the widget is let go.
NodeId GetActiveWidgetNode();
// Whether BeginNode would measure the node: never laid out, or placed anew.
bool NodeNeedsLayout(NodeId id);
// Whether the kit wants more frames for work of its own: nodes waiting for
// their layout, or a pass that measures them again.
bool IsLayoutPending();
// Gives node `id` the layout of `model`: its size, and the pins `pins`
// (`pinCount` of them, in the order the model's pins were first submitted)
// at the same places relative to the node. For nodes the caller knows look
// alike: a huge graph is then measured whole in its first frame without
// laying out every node. False, and nothing changes, when either node is
// unknown, the model needs a layout itself or has another number of pins.
bool CopyNodeLayout(NodeId id, NodeId model, const PinId* pins, int pinCount);

// Selection.
bool IsNodeSelected(NodeId id);
bool IsLinkSelected(LinkId id);
void SelectNode(NodeId id, bool append = false);
void SelectLink(LinkId id, bool append = false);
void DeselectNode(NodeId id);
void DeselectLink(LinkId id);
void ClearSelection();
// The graph behind the ids has been replaced: clears the selection, ends
// every mouse gesture in progress (a node drag, a box selection, a link being
// dragged from a pin) and lets go of a widget in a node that is being used (a
// field being typed into), so nothing carries over to objects that take old
// ids. The view stays.
void ForgetInteraction();
int GetSelectedObjectCount();
int GetSelectedNodes(NodeId* nodes, int size);
int GetSelectedLinks(LinkId* links, int size);

// Hover, as of the current frame.
NodeId GetHoveredNode();
PinId GetHoveredPin();
LinkId GetHoveredLink();
// Whether the mouse was over the canvas at the last Begin.
bool IsCanvasHovered();
// True from the Begin that saw a click of the context button (press and
// release without a drag) that began on empty canvas, until the next Begin.
bool IsBackgroundClicked();
// True from the Begin that released a drag of nodes (one that moved them)
// until the next Begin: the moment a move is complete.
bool NodeDragEnded();

// The minimap: every node as a rectangle in its header colour, links as
// faint lines, the visible area as a frame, in the editor's lower-right
// corner at `size` pixels times the display's scale. A left click or drag
// in it moves the view there; the canvas takes no left button there, but
// pans and zooms through it. Between Suspend and Resume, every frame it is
// shown. Its picture is redrawn only when the nodes or links change.
void Minimap(const ImVec2& size = ImVec2(240, 160));
// Whether every node (and region) lies within the view.
bool IsContentInView();

// Regions: rectangles the caller draws beneath every link and node, such as
// frames around groups of nodes. They count as content: framing everything,
// the lowest zoom, IsContentInView and the minimap (which shows each in its
// colour) take them in, and a selected one is framed with the selected
// nodes (F, NavigateToSelection). The kit keeps a copy: set them again
// whenever they change.
struct Region
{
    ImVec2 min, max; // canvas
    ImU32 color = 0;
    bool selected = false;
};
void SetRegions(const Region* regions, int count);
// Between BeginRegions and EndRegions (inside Begin and End, outside a
// node) the draw list paints beneath every link and node, in canvas
// coordinates: where regions are drawn. A frame without it pays nothing for it.
ImDrawList* BeginRegions();
void EndRegions();

// The view.
ImVec2 CanvasToScreen(const ImVec2& canvas);
ImVec2 ScreenToCanvas(const ImVec2& screen);
float GetCurrentZoom();
ImVec2 GetViewOrigin(); // canvas point at the editor's top-left corner
ImVec2 GetViewCenter(); // canvas point at the centre of the editor's area
void SetView(const ImVec2& origin, float zoom);
// The display's UI scale (1 at 96 dpi): the canvas lays out with `unscaled`,
// Dear ImGui's style before the shell scaled it, and fonts made for it at
// `scale` times their size, and draws it all `scale` times larger; the
// zoom (and GetCurrentZoom) is in screen pixels, so it grows by the same factor.
void SetDisplayScale(float scale, const ImGuiStyle& unscaled);
// The lowest zoom follows the content: F can always frame every node.
void NavigateToContent(); // frame every node
void NavigateToSelection(); // frame the selection, or every node when none is selected

} // namespace nodekit
