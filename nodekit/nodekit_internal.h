// The kit's inner state, shared by its source files and by nobody else.
//
// Objects live in flat pools addressed by index; the caller's ids reach them
// through open-addressing hash maps. Everything a frame needs is kept from
// frame to frame, so a steady frame allocates nothing.
#pragma once

#define IMGUI_DEFINE_MATH_OPERATORS
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "imgui.h"
#include "imgui_internal.h"
#include "nodekit.h"

namespace nodekit {

// ---------------------------------------------------------------------------
// Id map: caller's id (never 0) -> pool index. Linear probing, backward-shift
// erase, so there are no tombstones to slow lookups down over time.
struct IdMap
{
    // Twelve bytes a slot, the key and its value side by side: one look at
    // memory finds both.
#pragma pack(push, 4)
    struct Slot
    {
        uint64_t key = 0; // 0: a free slot
        int value = -1;
    };
#pragma pack(pop)
    std::vector<Slot> slots;
    int count = 0;

    int Find(uint64_t key) const;
    void Insert(uint64_t key, int value); // key must not be present
    void Erase(uint64_t key);
    void Clear();

private:
    void Grow();
};

// ---------------------------------------------------------------------------
// Uniform grid over the canvas: which items touch which cell. Used for hover,
// box selection and hit tests; huge items go to a short list of their own.
struct GridCells
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // inclusive cell range; empty when x1 < x0
    bool oversized = false;
    bool Empty() const { return x1 < x0 && !oversized; }
};

struct SpatialGrid
{
    static constexpr float CellSize = 512.0f;
    static constexpr int MaxCellsPerItem = 64;

    IdMap cellIndex;                      // packed cell coordinate -> bucket
    std::vector<std::vector<int>> buckets; // item indices per cell
    std::vector<int> oversized;           // items spanning too many cells

    // Moves `item` from the cells in `cells` to those of `rect`; updates `cells`.
    void Update(int item, GridCells& cells, const ImRect& rect);
    void Remove(int item, GridCells& cells);
    // Calls visit(item) for every item whose cells touch `rect`; an item may come more than once.
    template <typename Visit> void Query(const ImRect& rect, Visit&& visit) const;
    void Clear();

    static GridCells CellsOf(const ImRect& rect);
    std::vector<int>& Bucket(int x, int y);
    const std::vector<int>* FindBucket(int x, int y) const;
};

template <typename Visit> void SpatialGrid::Query(const ImRect& rect, Visit&& visit) const
{
    for (int item : oversized)
        visit(item);
    const GridCells range = CellsOf(rect);
    if (range.oversized)
    {
        // A query wider than the grid is dense: walk the buckets instead of the cells.
        for (const std::vector<int>& bucket : buckets)
            for (int item : bucket)
                visit(item);
        return;
    }
    for (int y = range.y0; y <= range.y1; ++y)
        for (int x = range.x0; x <= range.x1; ++x)
            if (const std::vector<int>* bucket = FindBucket(x, y))
                for (int item : *bucket)
                    visit(item);
}

// ---------------------------------------------------------------------------
// Draw layers: like ImDrawListSplitter, but the number of channels grows
// while the frame runs (one pair per drawn node) and they merge in any order.
// Channel 0 holds what the window drew before the canvas began.
struct DrawLayers
{
    ImVector<ImDrawChannel> channels;
    int count = 0;
    int current = 0;

    void Begin(ImDrawList* drawList);
    int Add();
    void Use(ImDrawList* drawList, int index);
    // Appends the channels listed in `order` after channel 0; the others are dropped.
    void Merge(ImDrawList* drawList, const int* order, int orderCount);
    ~DrawLayers();
};

// ---------------------------------------------------------------------------
// Objects.
struct NodeData
{
    NodeId id = 0;
    ImVec2 pos;            // top-left, canvas, whole numbers
    ImVec2 size;           // outer size from the last layout
    int lastFrame = -1;    // last frame the caller submitted it (or created it)
    int layoutFrame = -1;  // last frame its contents were laid out
    bool laidOut = false;
    bool selected = false;
    bool deleted = false;  // accepted for deletion; freed at End
    bool alive = false;
    bool skipped = false;  // BeginNode returned false this frame
    bool boxOnly = false;  // laid out unseen this frame, too small to read: drawn as a plain box
    bool stale = false;    // placed anew: its contents may have changed too
    int zOrder = 0;        // 0: submission order; above: raised, later on top
    int drawRank = -1;     // place in the last frame's draw order
    int rankFrame = -1;
    int bgChannel = -1;
    int fgChannel = -1;
    int firstPin = -1;     // pins of the last layout, linked through PinData::nextPin
    GridCells cells;
    // What a node too small to read still shows, from SetNodeHeader.
    ImU32 headerColor = 0;
    float headerHeight = 0.0f; // canvas units below the top
    int title = -1;            // in EditorContext::titles; -1: none

    ImRect Rect() const { return ImRect(pos, ImVec2(pos.x + size.x, pos.y + size.y)); }
};

struct PinData
{
    PinId id = 0;         // 0 once freed
    ImVec2 pivot;         // canvas
    int node = -1;
    PinKind kind = PinKind::Input;
    ImRect rect;          // canvas
    int lastFrame = -1;
    int nextPin = -1;
    int firstLink = -1;   // links ending here: LinkEnd codes, chained through the links
    bool alive = false;
};

// A link's place in a pin's list of links: the link's index and which end.
inline int LinkEnd(int link, bool atEnd) { return link * 2 + (atEnd ? 1 : 0); }

struct LinkData
{
    // What the spatial queries of every frame look at (hover, culling; long
    // links are visited by every query) comes first, together.
    LinkId id = 0;
    ImRect bounds;        // of the curve, canvas
    float thickness = 1.0f;
    bool alive = false;
    bool hasGeometry = false;
    bool selected = false;
    bool deleted = false;
    PinId startPinId = 0;
    PinId endPinId = 0;
    int startPin = -1;    // pool indices of the ends while known; the link is in their lists
    int endPin = -1;
    int nextAtStart = -1; // next LinkEnd in the start pin's list
    int nextAtEnd = -1;   // next LinkEnd in the end pin's list
    int lastFrame = -1;
    int waitPass = -1;    // the try of ResolveWaitingLinks that last looked at it
    bool waiting = false; // an end is a pin the kit does not know: in waitingLinks
    ImVec2 p0, p3;        // ends the geometry was built for
    float strength = -1.0f;
    ImU32 color = IM_COL32_WHITE;
    int queuedFrame = -1; // delete pass that already proposes it
    GridCells cells;
};

struct Bezier
{
    ImVec2 p0, p1, p2, p3;
};

// ---------------------------------------------------------------------------
// Gestures.
enum class Press
{
    None,
    Node,  // maybe a drag of the selection
    Link,
    Pin,   // the create gesture
    Empty, // box selection or clear
};

struct DragStart
{
    int node;
    ImVec2 pos;
};

struct CreateState
{
    bool active = false;       // a link is being dragged from a pin
    bool dropped = false;      // released this frame
    PinId startPin = 0;
    PinId candidatePin = 0;    // free end over this pin
    bool overEmpty = false;    // free end over empty canvas
    // The frame's block.
    bool inBlock = false;
    bool queried = false;      // a query returned true this frame
    bool rejected = false;
    ImU32 color = IM_COL32_WHITE;
    float thickness = 1.0f;
};

struct DeleteState
{
    bool pending = false; // the Delete key proposes the selection this frame
    bool inBlock = false;
    int frame = -1;
    std::vector<NodeId> nodes;
    std::vector<LinkId> links;
    int nextNode = 0;
    int nextLink = 0;
    NodeId currentNode = 0;
    LinkId currentLink = 0;
    // Links per node, built on the first accepted node with dependencies.
    bool adjacencyBuilt = false;
    std::vector<int> adjacencyStart; // per node index, into adjacency
    std::vector<int> adjacency;      // link indices
    std::vector<int> scratch;
};

// The minimap's picture: the canvas content rasterised into cells, each row
// merged into runs of one colour, in the minimap's own pixels. Painted again
// only where nodes or links changed; made anew when the content's bounds or
// the minimap's size do.
struct MinimapRun
{
    float x0, y0, x1, y1;
    ImU32 color;
};

struct MinimapPicture
{
    bool built = false;
    ImVec2 size = ImVec2(0, 0);
    ImRect content;           // canvas rectangle the picture shows
    int columns = 0, rows = 0;
    float scale = 1.0f;       // minimap pixels per canvas unit
    ImVec2 offset;            // minimap pixel of content.Min
    std::vector<ImU32> cells;
    std::vector<MinimapRun> runs;
    std::vector<int> found; // scratch of a repaint
};

struct StyleChange
{
    StyleVar var;
    ImVec4 previous;
};

// ---------------------------------------------------------------------------
struct EditorContext
{
    Config config;
    Style style;
    std::vector<StyleChange> styleStack;

    // Pools and maps.
    std::vector<NodeData> nodes;
    // Node titles, each text once: nodes of one type share theirs.
    std::vector<std::string> titles;
    std::unordered_map<std::string, int> titleIndex;
    std::vector<int> freeNodes;
    IdMap nodeMap;
    int liveNodes = 0;
    uint64_t nodeMoves = 0; // every move of any node
    // The latest moves, in order: which node, and the move count after it
    // (a node moving again and again in a row takes one entry). Moves up to
    // moveLogFloor are no longer told.
    struct MoveRecord
    {
        uint64_t count;
        NodeId id;
    };
    std::vector<MoveRecord> moveLog;
    uint64_t moveLogFloor = 0;
    std::vector<PinData> pins;
    std::vector<int> freePins;
    IdMap pinMap;
    std::vector<LinkData> links;
    std::vector<int> freeLinks;
    IdMap linkMap;
    int liveLinks = 0;
    SpatialGrid nodeGrid;
    SpatialGrid linkGrid;

    // Submission order of the last frame: a node or link usually comes back
    // at the same place, which spares the hash lookup.
    std::vector<int> nodeOrder, lastNodeOrder;
    std::vector<int> linkOrder, lastLinkOrder;
    int stampedNodes = 0; // nodes stamped with the current frame
    int stampedLinks = 0;
    int keepFrame = -1;   // the frame that asked to keep what it did not submit

    // Links with an end the kit has not seen, tried again when pins appear.
    std::vector<int> waitingLinks;
    uint64_t pinsCreated = 0;
    uint64_t waitingTried = 0;
    int waitPass = 0;

    // Every node's rectangle together, for framing, the zoom floor and the
    // minimap: grown as nodes move or grow, walked again only when a node on
    // its edge moves in, shrinks or goes.
    ImRect contentBounds;
    // The caller's regions beneath the nodes; a change of them counts as a change of shape.
    std::vector<Region> regions;
    bool boundsValid = false;
    // Canvas rectangles whose look in the minimap changed since its picture
    // was made; all of it when they were too many to list.
    std::vector<ImRect> changedRects;
    bool changedEverywhere = true;
    int laidOutNodes = 0; // of the live ones
    int queryStamp = 0;
    std::vector<int> nodeMarks, linkMarks; // per pool index: the query that last named it
    std::vector<int> pinScratch;

    // Selection, in the order items were selected.
    std::vector<NodeId> selectedNodes;
    std::vector<LinkId> selectedLinks;
    std::vector<NodeId> boxBaseNodes; // selection when a Ctrl+box began
    std::vector<LinkId> boxBaseLinks;

    // View.
    ImVec2 origin = ImVec2(0, 0); // canvas point at the top-left corner
    float zoom = 1.0f;            // screen pixels per canvas unit: the display's scale included
    // The display's scale: inside the canvas, Dear ImGui's sizes and fonts are
    // these unscaled ones, and the zoom makes them `displayScale` times larger.
    float displayScale = 1.0f;
    ImGuiStyle canvasStyle;
    ImVec2 screenMin, screenSize; // editor rectangle on screen
    bool hasScreen = false;
    int navigateRequest = 0; // 1: content, 2: selection, applied at Begin
    bool viewRequest = false;
    ImVec2 requestedOrigin;
    float requestedZoom = 1.0f;

    // Frame.
    int frame = 0;
    bool inBegin = false;
    bool suspended = false;
    ImGuiWindow* window = nullptr;
    ImGuiID canvasId = 0;
    ImRect viewRect; // visible canvas rectangle
    bool simplified = false;
    bool hovered = false;
    bool focused = false;
    ImVec2 mouseScreen;
    ImVec2 mouseCanvas;
    NodeId hoveredNode = 0;
    PinId hoveredPin = 0;
    LinkId hoveredLink = 0;
    int currentNode = -1; // between BeginNode and EndNode
    int currentPin = -1;  // between BeginPin and EndPin
    ImVec2 pinPivotAlignment = ImVec2(0.5f, 0.5f); // of the current pin
    ImVec2 pinPivotSize = ImVec2(0, 0);
    int layoutBudget = 0; // unknown off-screen nodes still to lay out this frame
    ImVec4 nodePadding;   // of the node being laid out
    ImGuiID aliveBeforeNode = 0; // Dear ImGui's live active id when the node began
    int activeWidgetNode = -1;   // node holding the widget being used, laid out even off screen
    ImGuiID activeWidgetId = 0;
    int deferredLayouts = 0; // nodes that wanted a layout but had to wait, this frame
    int unresolvedLinks = 0; // links with an unknown pin, this frame
    bool staleLinkSeen = false; // a new or changed link had an unknown pin
    bool refreshing = false;    // nodes laid out before refreshFrame are measured again
    int refreshFrame = -1;
    ImVec2 typicalNodeSize = ImVec2(200, 100); // the last measured, a guess for new ones

    // What Begin changed in Dear ImGui, restored by Suspend and End.
    ImVec2 savedMousePos, savedMousePosPrev, savedMouseDelta;
    ImVec2 savedClickedPos[IM_ARRAYSIZE(ImGuiIO::MouseClickedPos)];
    ImVec2 savedCursor, savedCursorMax;
    ImVec2 canvasCursor; // where the canvas cursor was at Suspend
    float savedFringe = 1.0f;
    float savedFontScale = 1.0f;
    ImGuiStyle screenStyle;
    ImRect savedWorkRect;
    ImRect screenClip;

    // Drawing.
    DrawLayers layers;
    int vtxStart = 0;
    std::vector<int> screenVtxRanges; // pairs [begin, end) drawn in screen pixels: while suspended, and the links
    int linksChannel = -1, simpleChannel = -1, topChannel = -1, screenChannel = -1;
    int regionsChannel = -1; // beneath the links, made in a frame that draws regions
    int hiddenChannel = -1; // never merged: what a node drawn as a plain box painted
    int resumeChannel = -1;
    std::vector<int> visibleLinks; // submitted this frame and on screen
    std::vector<int> drawnNodes;  // submitted and drawn this frame, in order
    std::vector<int> raisedNodes; // scratch: drawn nodes with a zOrder
    std::vector<int> channelOrder;
    int zCounter = 0;
    std::vector<int> pendingFreeNodes, pendingFreeLinks;

    // Mouse gestures.
    Press press = Press::None;
    bool pressCtrl = false;
    ImVec2 pressCanvas;
    bool moved = false;        // beyond the drag threshold
    int pressNode = -1;
    bool pressNodeWasSelected = false;
    std::vector<DragStart> dragStarts;
    bool dragging = false;
    int dragEndFrame = -1; // the frame whose Begin released a drag of nodes
    bool panning = false;
    int panButton = 0; // the button that pans while panning
    bool contextPressOnEmpty = false; // the context button went down over empty canvas
    bool backgroundClicked = false;   // ... and came up there this frame, without a drag
    bool boxSelecting = false;
    ImRect boxRect;

    CreateState create;
    DeleteState del;

    // The minimap: its screen rectangle as of the last frame (empty: none),
    // a drag in it, and the cached picture (minimap.cpp).
    ImRect minimapRect = ImRect(0, 0, 0, 0);
    int minimapFrame = -1;
    bool minimapDragging = false;
    bool onMinimap = false;                 // the mouse is on it (or dragging in it), as of Begin
    ImGuiWindow* minimapWindow = nullptr;   // its window, which takes the mouse from the canvas
    MinimapPicture minimap;
};

extern EditorContext* currentEditor;

inline EditorContext& Current()
{
    IM_ASSERT(currentEditor != nullptr && "nodekit: no current editor (SetCurrentEditor)");
    return *currentEditor;
}

// Pools (context.cpp).
NodeData* FindNode(EditorContext& ed, NodeId id);
int FindNodeIndex(EditorContext& ed, NodeId id);
int CreateNode(EditorContext& ed, NodeId id);
void FreeNode(EditorContext& ed, int index);
int FindPinIndex(EditorContext& ed, PinId id);
PinData* FindPin(EditorContext& ed, PinId id);
void FreePin(EditorContext& ed, int index);
int FindLinkIndex(EditorContext& ed, LinkId id);
void FreeLink(EditorContext& ed, int index);
// Out of the graph from now on, freed at End.
void MarkNodeDeleted(EditorContext& ed, int index);
void MarkLinkDeleted(EditorContext& ed, int index);
void ForgetUnsubmitted(EditorContext& ed);
void MoveNode(EditorContext& ed, int index, ImVec2 pos);
// A node's rectangle went from `before` to `after`; null for a node coming or going.
void NodeRectChanged(EditorContext& ed, const ImRect* before, const ImRect* after);
// What the minimap shows within `rect` (canvas) changed.
void PictureChanged(EditorContext& ed, const ImRect& rect);
const ImRect& ContentBounds(EditorContext& ed);

// View (view.cpp).
ImVec2 ToScreen(const EditorContext& ed, ImVec2 canvas);
ImVec2 ToCanvas(const EditorContext& ed, ImVec2 screen);
void EnterCanvas(EditorContext& ed);
void LeaveCanvas(EditorContext& ed);
void ApplyNavigateRequest(EditorContext& ed);
void UpdateRefresh(EditorContext& ed);
void TransformCanvasDrawing(EditorContext& ed);

// Nodes (nodes.cpp).
void UseTopLayer(EditorContext& ed);

// Links and curves (links.cpp).
Bezier LinkCurve(ImVec2 from, ImVec2 to, float strength);
ImRect CurveBounds(const Bezier& curve);
void UpdateNodeLinks(EditorContext& ed, int node);
// Appends the links whose ends are bound to the node's pins (one at both ends comes twice).
void CollectNodeLinks(EditorContext& ed, int node, std::vector<int>& out);
void DetachLinkEnds(EditorContext& ed, int link);
void ReleasePinLinks(EditorContext& ed, int pin);
void MarkWaiting(EditorContext& ed, int link);
void ResolveWaitingLinks(EditorContext& ed);
float CurveDistance(const Bezier& curve, ImVec2 point);
bool CurveTouchesRect(const Bezier& curve, const ImRect& rect);
bool ResolveLinkEnds(EditorContext& ed, LinkData& link);
// `pixelsPerUnit`: the zoom for a curve in canvas units, 1 for one in screen
// pixels; `straight`: one line from end to end whatever its bend.
void DrawCurve(ImDrawList* drawList, const Bezier& curve, ImU32 color, float thickness, float pixelsPerUnit,
               bool straight = false);
void DrawLinks(EditorContext& ed, ImDrawList* drawList);

// Interaction (interaction.cpp).
void UpdateHover(EditorContext& ed);
void UpdateMouse(EditorContext& ed);
void TakeLateClick(EditorContext& ed);
bool IsTextFieldActive();
void BringToFront(EditorContext& ed, int node);
void SetNodeSelected(EditorContext& ed, int node, bool selected);
void SetLinkSelected(EditorContext& ed, int link, bool selected);
void ClearSelectionOf(EditorContext& ed);
void DrawSelectionRect(EditorContext& ed, ImDrawList* drawList);

// Gestures (gestures.cpp).
void UpdateCreate(EditorContext& ed);
void UpdateDelete(EditorContext& ed);
void DrawCreateCandidate(EditorContext& ed, ImDrawList* drawList);

// Drawing (drawing.cpp).
void DrawBackground(EditorContext& ed, ImDrawList* drawList);
void DrawNodeFrame(EditorContext& ed, const NodeData& node, ImDrawList* drawList, bool simple);
void FinishCanvasDrawing(EditorContext& ed);

} // namespace nodekit
