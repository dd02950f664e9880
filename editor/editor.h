// The graph being edited: nodes built from catalogue types, their pins and
// literal values, the links between pins, and the one id counter they share.
// `Editor` also owns its canvas context and draws the graph each frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogue.h"
#include "find.h"
#include "node_chooser.h"
#include "graph_lookup.h"
#include "id_table.h"
#include "imgui.h"

namespace nodekit { struct EditorContext; }
class History;
struct DocumentState;
enum class StepKind : int;

enum class PinDirection : int32_t
{
    Output = 0,
    Input = 1,
};

// The output that feeds an input; pinId 0 means not connected.
struct PinSource
{
    uint64_t pinId = 0;
    uint64_t nodeId = 0;
    std::string output;
};

// Alternatives in this order: connection input, output targets, String, Int, Float, Bool.
using PinValue = std::variant<PinSource, std::vector<uint64_t>, std::string, int32_t, float, bool>;

// Whether two values are the same, bit for bit: -0 is not 0 to the writer.
bool SameValue(const PinValue& a, const PinValue& b);

struct Pin
{
    uint64_t id = 0;
    uint64_t nodeId = 0;
    std::string label;
    PinKind kind = PinKind::Data;
    PinDirection direction = PinDirection::Output;
    PinValue value;
    const PinSpec* spec = nullptr;
};

// Hands out one id per call: the Editor's counter, or a loader's own.
using IdSource = std::function<int32_t()>;

class Node
{
public:
    uint64_t id = 0;
    std::string name;
    std::vector<Pin> inputs;
    std::vector<Pin> outputs;
    ImVec4 color = ImVec4(0, 0, 0, 0);
    const NodeType* type = nullptr;

    // Fills a default node from `type`: one id for the node, then one per input, then per output.
    static void Build(const NodeType& type, const IdSource& ids, Node& node);
    // Owner ids, directions and default values of the pins.
    void BindPins();

    // The node's object in a blend-tree file (files/); the canvas context must be current.
    void ToJson(nlohmann::json& out) const;
    bool FromJson(nlohmann::json& in, uint64_t& maxId);
};

// Where a node keeps its pins: the same for the node's whole life wherever
// the node itself is moved to, and another for any copy of it.
inline const void* PinStorage(const Node& node)
{
    return node.inputs.empty() ? static_cast<const void*>(node.outputs.data()) : static_cast<const void*>(node.inputs.data());
}

struct Link
{
    uint64_t id = 0;
    uint64_t startPinId = 0; // output
    uint64_t endPinId = 0;   // input
    ImVec4 color = ImVec4(1, 1, 1, 1);
};

// A titled, coloured rectangle drawn behind the nodes around a group of
// them. Only a rectangle: which nodes it holds follows from where they lie.
struct GraphFrame
{
    uint64_t id = 0; // from the editor's counter; files do not keep it
    std::string title;
    ImVec2 position = ImVec2(0, 0); // top-left corner, canvas
    ImVec2 size = ImVec2(0, 0);
    ImU32 color = IM_COL32(255, 255, 255, 255); // opaque

    // The band at the top that holds the title, canvas units.
    static constexpr float kTitleHeight = 36.0f;
};
bool SameFrame(const GraphFrame& a, const GraphFrame& b); // ids aside

// The colours a frame can take, by name, in the order new frames take them.
struct FrameColor
{
    const char* name;
    ImU32 color;
};
const std::vector<FrameColor>& FrameColors();

class Editor
{
public:
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Interaction state. Pins are held by id and looked up with FindPin, so a
    // graph replaced mid-gesture leaves nothing dangling.
    bool createPopupOpen = false;
    uint64_t newNodeLinkPinId = 0; // the pin whose drag asked for the create popup
    uint64_t newLinkPinId = 0;     // the pin being dragged over empty canvas
    ImVec2 newNodePosition = ImVec2(0, 0);
    // The Add Node palette: open, and the canvas point its node goes to.
    bool paletteOpen = false;
    ImVec2 palettePosition = ImVec2(0, 0);

    nodekit::EditorContext* context = nullptr;
    int32_t lastId = 0;
    int pinIconSize = 24;
    IdSource idSource;
    std::vector<Node> nodes;
    std::vector<Link> links;
    // Drawn in this order (later ones on top), beneath every link and node.
    std::vector<GraphFrame> frames;

    // The font of the literal fields inside nodes; null gives the default font.
    ImFont* valueFont = nullptr;
    // Told of each text the canvas shows that holds characters beyond ASCII,
    // so the fonts can fetch their glyphs; empty: nobody asks.
    std::function<void(const char* text, const char* end)> onWideText;

    // Problems the shell found in the graph, drawn on the canvas: each node
    // named in `reasons` gets a red outline and, under the mouse, its reasons
    // (one a line) in a tooltip.
    struct ProblemMarkers
    {
        std::unordered_map<uint64_t, std::string> reasons;
        // Every problem, the graph's own first: the node it is told at (0
        // for the graph's own) and its reason.
        struct Listed
        {
            bool error = true;
            uint64_t node = 0;
            std::string reason;
        };
        std::vector<Listed> list;
        size_t count = 0;         // every problem, the graph's own too
        uint64_t fingerprint = 0; // of the graph they were found in
        bool found = false;
        // A large graph is checked once it stays as it is: since when it
        // has (Dear ImGui's time), as which fingerprint.
        bool waiting = false;
        double waitingSince = 0.0;
        uint64_t waitingFor = 0;
    };
    ProblemMarkers problems;

    // Undo and redo. Whatever changes the graph ends its step with EndStep.
    std::unique_ptr<History> history;

    // The next id, or 0 once the counter is exhausted at 2147483647.
    int32_t NextId();
    // Forgets the pins of a gesture in progress, the canvas selection and the
    // field being typed into; whoever replaces the graph calls it, since new
    // nodes and pins may reuse the old ids after a load.
    void ClearInteraction();
    // Appends a node of `type` with fresh ids; null when the ids are exhausted.
    // Does not place it: set its position through the canvas.
    Node* AddNode(const NodeType& type);
    // The default graph: "Full Animation" at (16, 256), "Actor" at (1056, 256).
    void ResetGraph();
    Node* FindNode(uint64_t id);
    Pin* FindPin(uint64_t id);
    // Links `output` to `input`, replacing a link that already feeds `input`;
    // null when the ids are exhausted.
    Link* CreateLink(Pin& output, Pin& input);
    void RemoveLink(size_t index);

    // Frames (frames.cpp). AddFrame appends one with the next id; null when
    // the ids are exhausted. Erasing frames keeps the nodes in them.
    GraphFrame* AddFrame(ImVec2 position, ImVec2 size, std::string title, ImU32 color);
    GraphFrame* FindFrame(uint64_t id);
    void EraseFrames(const std::vector<uint64_t>& ids);
    // The selected frames: the editor keeps them beside the canvas's
    // selection of nodes and links. Ids of frames that are gone drop out.
    std::vector<uint64_t> SelectedFrames() const;
    void SelectFrames(std::vector<uint64_t> ids);
    // Opens the title of frame `id` for typing in the next frame.
    void RenameFrame(uint64_t id);
    // Tells the history and the canvas that the frames changed.
    void TouchFrames();

    // The link compatibility test shared by the canvas gestures and the popup.
    bool CanLink(const Pin* a, const Pin* b) const;

    // Erases nodes (with their pins) and links by id, as the Delete key does:
    // the nodes first, then the links.
    void EraseItems(const std::unordered_set<uint64_t>& nodeIds, const std::unordered_set<uint64_t>& linkIds);
    // Selects exactly these nodes and links once the next frame has shown
    // them to the canvas (new links are unknown to it until then).
    void SelectAfterDraw(std::vector<uint64_t> nodeIds, std::vector<uint64_t> linkIds);

    // Code outside the editor's own operations added nodes or links to the
    // lists (a paste): the lookup and the next step look for them.
    void NoteAddedItems() { Touch(); }
    // ... or wrote a value into a pin: the next step compares its node.
    void NoteChangedValue(const Pin& pin) { TouchValue(pin); }

    // Ends the step that the changes since the last one belong to; nothing
    // when nothing changed. `label` names what a field edit or a creation was about.
    void EndStep(StepKind kind, std::string_view label = {});
    // Takes the last step back, or brings the last one taken back again; the
    // items it brings back become the selection. A step that replaced the
    // whole graph swaps `document` (the shell's) with the one it kept. False
    // when there is nothing to take back or bring back.
    bool Undo(DocumentState& document);
    bool Redo(DocumentState& document);

    // The canvas, once per frame inside the current window.
    void Draw();
    // After an exception out of Draw (memory ran out): the canvas's frame
    // ends where it got to, the kit's current editor is cleared, and the next
    // frame works out the canvas's view of the graph again.
    void AbandonDraw();
    // Ends every edit in progress, before the graph is written out: the
    // number being typed into a field is read as if the field were left (it
    // stays the one being typed into), and a field edit becomes a step.
    void SettleEdits();
    // Opens the Add Node palette in the next frame: at the mouse when it is
    // over the canvas, else in the middle of the view.
    void RequestPalette() { paletteRequested_ = true; }

    // The find bar over the canvas: Ctrl+F opens it with the keyboard in its
    // field; a step selects the next (or previous) match and frames it.
    void OpenFind();
    void StepFind(bool forward) { findStep_ = forward ? 1 : -1; }
    bool FindOpen() const { return finder_.open; }
    bool FindFieldActive() const { return findFieldActive_; }
    const NodeFinder& Finder() const { return finder_; }
    // Selects the node (or the frame) alone and brings it into view in the
    // next frame: moved to the middle at the zoom the view has when it fits
    // there, framed when it does not (a frame is always framed).
    void ShowItem(uint64_t id) { itemToShow_ = id; }

    // The minimap in the canvas's lower-right corner: shown by itself while
    // the nodes reach beyond the view, until the user shows or hides it.
    void ToggleMinimap();
    bool MinimapShown() const { return minimapShown_; }


    // The display's UI scale (1 at 96 dpi) and Dear ImGui's style before the
    // shell scaled it: the canvas lays out in those sizes and draws them
    // `scale` times larger, so a graph looks the same at every scale.
    void SetDisplayScale(float scale, const ImGuiStyle& unscaled);
    // Whether the next frame has work of its own to do (nodes to lay out, a
    // selection to apply, a changed graph to show) even if no input comes.
    bool WantsFrame() const;

    // Goes up with every change to the graph's nodes and links, its
    // replacement and every step the history puts back (not with a typed
    // value): what is worked out from the graph's shape is stale once it moved.
    uint64_t StructureRevision() const { return structureRevision_; }
    // Grows with every change to the graph: a step, an undo or redo, a typed
    // value, a moved node. Equal counts: the graph is as it was.
    uint64_t ChangeCount() const;
    // Where each node, link and pin is, as of the last frame or look-up
    // (FindNode and FindPin bring it up to date).
    const GraphLookup& Lookup() const { return lookup_; }

private:
    // Culling: a frame submits the nodes and links that meet the view, found
    // through the canvas. After the graph's nodes or links changed, the
    // lookup tables follow the change, and the next frame tells the canvas
    // what came and went; after the whole graph was replaced, it tells the
    // canvas all it holds, so the canvas forgets the others.
    bool GraphChanged() const;
    void SyncLookup();
    // True when it told the canvas of everything: this frame must not keep the unsubmitted.
    bool TellCanvas();
    // The places of these nodes or links in their list, ascending; ids not there are passed over.
    std::vector<size_t> NodePlaces(const std::unordered_set<uint64_t>& ids);
    std::vector<size_t> LinkPlaces(const std::unordered_set<uint64_t>& ids);
    // Nodes never measured take the layout of a measured node of their type:
    // those of `candidates`, or every node.
    void MeasureNewNodes(const std::vector<uint64_t>* candidates);
    void FindVisible(ImVec2& min, ImVec2& max) const;
    void DrawNodes();
    void DrawNode(Node& node);
    void DrawLinks();
    void DrawPinIcon(const Pin& pin, bool linked, int alpha);
    void DrawLiteralEditor(Pin& pin);
    // A number field: its text is read whole when the field is left (Enter,
    // Tab, a click elsewhere); the step buttons change the number at once.
    // True when the pin's value changed.
    bool DrawNumberField(Pin& pin);
    // Reads the text typed into the number field being typed into, and
    // applies it as one step or marks the field refused; `stillTyping` keeps
    // it the field being typed into.
    void CommitTypedNumber(bool stillTyping = false);
    void DrawProblemOutline(uint64_t nodeId, ImVec2 min, ImVec2 max);
    // The tooltip of what is under the mouse: a refused field's reason, what
    // a node's type does over its header, a node's problems.
    void ShowNodeTooltip();
    void TextOf(const std::string& text);
    // Tells onWideText of `text` when it holds characters beyond ASCII.
    void NoteText(const std::string& text);
    // The graph's nodes or links changed: the next undo or redo ends a step
    // first, and the lookup follows. Called once the lists are changed, as a
    // look-up meanwhile sees them as they were.
    void Touch();
    // A literal value changed: as Touch, but the nodes and links stay as
    // they are; naming the pin spares the next step comparing the others.
    void TouchValue();
    void TouchValue(const Pin& pin);
    // Link bookkeeping changed the values of these pins.
    void TouchPins(const Pin& output, const Pin& input);
    // A link between these pins goes: the output forgets the input, the input its source.
    void UnhookPins(Pin& output, Pin& input);
    // ClearInteraction for a graph the history has just put back.
    void ForgetGestures();
    void ApplySelection();
    bool TakeStep(bool undo, DocumentState& document);
    void HandleCreate();
    void HandleDelete();
    void ShowCreatePopup();
    // Right-click on empty canvas, Tab or Shift+A over the canvas, or a request.
    void HandlePaletteRequests();
    void ShowPalette();
    void ShowEmptyCanvasHint();
    // The step asked for, while the canvas is current and not suspended.
    void HandleFindStep();
    // The node or frame ShowItem asked for, likewise.
    void HandleShowRequest();
    void ShowFindBar();
    void ShowMinimap();
    // Frames: the canvas told of them, drawn beneath everything, the press
    // on a title or an edge and the drag that follows, the title's field.
    void TellCanvasOfFrames();
    void DrawFrames();
    void HandleFrameGestures();
    void ShowFrameTitleField();
    // Right-click on a frame's title: its menu (rename, colour, delete); false elsewhere.
    bool OpenFrameMenu();
    void ShowFrameMenu();
    // Delete with frames selected: erases them; true when it did.
    bool HandleFrameDelete();
    // The pin the popup links to, if the graph still holds it: a load that
    // replaced the graph meanwhile may have given its id to another pin.
    Pin* FindNewNodeLinkPin();

    // Who newNodeLinkPinId named when the popup opened.
    uint64_t newNodeLinkNodeId_ = 0;
    const PinSpec* newNodeLinkSpec_ = nullptr;
    // What the lookup last saw; a change of any of them brings it up to date.
    uint64_t structureRevision_ = 1;
    uint64_t indexedRevision_ = 0;
    size_t indexedNodeCount_ = 0, indexedLinkCount_ = 0;
    const Node* indexedNodes_ = nullptr;
    const Link* indexedLinks_ = nullptr;
    bool graphReplaced_ = true; // the lookup and the canvas start afresh
    GraphLookup lookup_;
    std::unordered_map<const NodeType*, uint64_t> layoutModels_;   // the node each type's layout comes from
    bool layoutPending_ = false;
    std::vector<uint64_t> toMeasure_; // new nodes the next layout pass looks at; empty with measureAll_
    bool measureAll_ = false;
    // Scratch of the frame, kept for its storage.
    ImVector<uint64_t> foundIds_;
    std::vector<uint32_t> drawOrder_;
    std::vector<uint32_t> measuredNow_;
    std::vector<uint64_t> pinIds_;
    const Pin* draggedPin_ = nullptr;
    float styleAlpha_ = 1.0f;
    // Counts graph replacements. The fields inside nodes are named within
    // it, so Dear ImGui's memory of a field (an edit it would still apply on
    // deactivation) never reaches a new node that took an old node's id.
    int graphGeneration_ = 0;

    // The field changed last, until it is left; its label names the step.
    uint64_t editedPinId_ = 0;
    std::string editedLabel_;
    bool editedFieldActive_ = false;
    // The number field being typed into: its Dear ImGui id, the text it
    // showed when it took the keyboard and the text typed since.
    struct TypedNumber
    {
        uint64_t pinId = 0;
        ImGuiID widget = 0;
        std::string shown;
        std::string text;
    };
    TypedNumber typed_;
    // Number fields left with a text that is no number: the text stays, in
    // red, with the reason; the pin keeps its value.
    struct RefusedText
    {
        std::string text;
        std::string reason;
    };
    std::unordered_map<uint64_t, RefusedText> refused_;
    void ShowRefusedReason(const Pin& pin, const RefusedText& refused);
    std::string fieldText_; // scratch: a number field's text as shown
    // Under the mouse this frame: a refused field, a node's header.
    uint64_t hoveredRefusedPin_ = 0;
    uint64_t hoveredHeaderNode_ = 0;
    // The search and menus of whichever node popup is open.
    NodeChooser chooser_;
    bool paletteRequested_ = false;
    NodeFinder finder_;
    int findStep_ = 0; // +1 next, -1 previous
    uint64_t itemToShow_ = 0;
    bool findFieldActive_ = false;
    enum class MinimapChoice { Auto, Shown, Hidden } minimapChoice_ = MinimapChoice::Auto;
    bool minimapShown_ = false; // as of the last frame
    ImVec2 paletteScreen_ = ImVec2(0, 0); // where the palette opens
    // Frames: the selected ones, the press on one and what it drags, the
    // title being typed, and the one whose menu is open.
    struct FrameGesture
    {
        uint64_t frameId = 0;
        int edges = 0; // the sides a press on an edge moves (frames.cpp); 0: the title
        ImVec2 press, startPosition, startSize;
        bool moved = false;
        std::vector<std::pair<uint64_t, ImVec2>> nodes;  // the nodes inside, where they began
        std::vector<std::pair<uint64_t, ImVec2>> inside; // frames inside, where they began
    };
    std::vector<uint64_t> selectedFrames_;
    FrameGesture frameGesture_;
    uint64_t renamingFrame_ = 0;
    std::string frameTitle_;
    bool focusFrameTitle_ = false;
    uint64_t frameMenuFor_ = 0;
    bool framesTold_ = false; // the canvas holds regions of ours
    // The selection the next frame applies.
    bool selectAfterDraw_ = false;
    std::vector<uint64_t> nodesToSelect_;
    std::vector<uint64_t> linksToSelect_;
};
