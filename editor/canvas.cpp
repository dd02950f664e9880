// The canvas frame: the nodes with their pins and literal fields and the
// links that meet the view, then the gestures and the create popup.
#include <algorithm>

#include "editor.h"
#include "history.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "node_layout.h"
#include "nodekit.h"
#include "pin_icon.h"

namespace {

// While a link is dragged, pins it cannot join are drawn at the style alpha times this, about
// 0.19.
constexpr float kDimmedAlpha = 48.0f / 255.0f;
// Label widths of one node's outputs; no type has more than one output.
constexpr int kMaxOutputs = 100;

float LabelWidth(const std::string& label)
{
    return ImGui::CalcTextSize(label.data(), label.data() + label.size()).x;
}

bool HasWideCharacters(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// Where the object `id` is in `items` (`find` looks it up). The canvas
// names objects mostly in the order they were given to it, so the place
// after the last one found is tried before the table.
template <typename Item, typename Find>
uint32_t PlaceOf(const std::vector<Item>& items, Find&& find, uint64_t id, uint32_t& next)
{
    uint32_t index = next < items.size() && items[next].id == id ? next : find(id);
    if (index != GraphLookup::kNone)
        next = index + 1;
    return index;
}

} // namespace

void Editor::NoteText(const std::string& text)
{
    if (onWideText && HasWideCharacters(text))
        onWideText(text.data(), text.data() + text.size());
}

void Editor::TextOf(const std::string& text)
{
    NoteText(text);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

// Takes the two pins in either order: one must be an input and the other an output, of equal kind
// and on different nodes. An output that already feeds the input is refused, but an input fed by
// some other output passes, because CreateLink then replaces the old link.
bool Editor::CanLink(const Pin* a, const Pin* b) const
{
    if (!a || !b || a == b || a->id == b->id)
        return false;
    if (a->direction == b->direction || a->kind != b->kind || a->nodeId == b->nodeId)
        return false;
    const Pin& input = a->direction == PinDirection::Input ? *a : *b;
    const Pin& output = a->direction == PinDirection::Input ? *b : *a;
    const PinSource* source = std::get_if<PinSource>(&input.value);
    // An input of a literal kind holds no source: nothing can feed it.
    return source && source->pinId != output.id;
}

void Editor::Draw()
{
    nodekit::SetCurrentEditor(context);
    TellCanvasOfFrames();
    nodekit::Begin("Editor", ImVec2(0, 0));
    nodekit::PushStyleVar(nodekit::StyleVar_LinkStrength, 120.0f);
    if (nodekit::NodeDragEnded())
    {
        if (history)
            history->TouchKnown(); // a drag moves nodes, nothing else
        EndStep(StepKind::Move);
    }

    const bool replaced = TellCanvas();
    DrawFrames();
    editedFieldActive_ = false;
    DrawNodes();
    // A number typed into a field counts once the field is left, by whatever took the keyboard.
    if (typed_.pinId != 0 && ImGui::GetActiveID() != typed_.widget)
        CommitTypedNumber();
    // A field edit ends when the field is left (or its node went away).
    if (editedPinId_ != 0 && !editedFieldActive_)
        EndStep(StepKind::Edit);
    DrawLinks();
    ShowFrameTitleField();
    // The canvas keeps what this frame did not submit, unless the graph was
    // replaced: then it forgets what TellCanvas did not name.
    if (!replaced)
        nodekit::KeepUnsubmitted();
    ApplySelection();

    HandleCreate();
    HandleDelete();
    if (!createPopupOpen)
        newNodePosition = ImGui::GetMousePos();
    HandlePaletteRequests();
    HandleFindStep();
    HandleShowRequest();

    nodekit::Suspend();
    ShowMinimap();
    ShowFrameMenu();
    ShowCreatePopup();
    ShowPalette();
    ShowEmptyCanvasHint();
    ShowFindBar();
    nodekit::Resume();

    nodekit::PopStyleVar(1);
    nodekit::End();
    nodekit::SetCurrentEditor(nullptr);
}

void Editor::DrawNodes()
{
    draggedPin_ = FindPin(newLinkPinId);
    hoveredRefusedPin_ = hoveredHeaderNode_ = 0;
    styleAlpha_ = ImGui::GetStyle().Alpha;
    NodeLayout::PushPadding();
    ImGui::PushID(graphGeneration_);
    measuredNow_.clear();
    if (layoutPending_)
        MeasureNewNodes(measureAll_ ? nullptr : &toMeasure_);

    // What meets the view, in the graph's order (later nodes on top), and
    // the node of a field being typed into, wherever it is.
    ImVec2 min, max;
    FindVisible(min, max);
    nodekit::FindNodes(min, max, foundIds_);
    drawOrder_.clear();
    uint32_t next = 0;
    const auto nodePlace = [this](uint64_t id) { return lookup_.NodePlace(id); };
    for (uint64_t id : foundIds_)
        if (const uint32_t index = PlaceOf(nodes, nodePlace, id, next); index != GraphLookup::kNone)
            drawOrder_.push_back(index);
    if (const uint32_t active = lookup_.NodePlace(nodekit::GetActiveWidgetNode()); active != GraphLookup::kNone)
        drawOrder_.push_back(active);
    std::sort(drawOrder_.begin(), drawOrder_.end());
    drawOrder_.erase(std::unique(drawOrder_.begin(), drawOrder_.end()), drawOrder_.end());
    for (uint32_t index : drawOrder_)
        if (std::find(measuredNow_.begin(), measuredNow_.end(), index) == measuredNow_.end())
            DrawNode(nodes[index]);
    ImGui::PopID();
    NodeLayout::PopPadding();
    ShowNodeTooltip();
}

void Editor::DrawNode(Node& node)
{
    const Pin* dragged = draggedPin_;
    const float styleAlpha = styleAlpha_;
    auto alphaOf = [&](const Pin& pin) {
        if (dragged && &pin != dragged && !CanLink(dragged, &pin))
            return styleAlpha * kDimmedAlpha;
        return styleAlpha;
    };

    NodeLayout layout;
    if (!layout.Begin(node.id))
    {
        // Off screen: the kit keeps the node's size and pin pivots from its last layout.
        layout.End();
        return;
    }
    layout.Header(node.color);
    TextOf(node.name);
    layout.EndHeader();
    nodekit::SetNodeHeader(layout.headerColor, layout.headerMax.y, node.name.data(), node.name.data() + node.name.size());

    ImGui::BeginGroup();
    for (Pin& pin : node.inputs)
    {
        const float alpha = alphaOf(pin);
        layout.InputPin(pin.id);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
        if (IsConnectionKind(pin.kind))
            DrawPinIcon(pin, lookup_.Linked(pin.id), static_cast<int>(alpha * 255));
        else
            ImGui::Dummy(ImVec2(static_cast<float>(pinIconSize), static_cast<float>(pinIconSize)));
        if (!pin.label.empty())
        {
            ImGui::SameLine(0, -1);
            TextOf(pin.label);
        }
        ImGui::PopStyleVar(1);
        layout.EndInputPin();
        DrawLiteralEditor(pin);
    }
    ImGui::EndGroup();

    float outputLabelWidths[kMaxOutputs];
    float maxOutputLabelWidth = 0;
    const size_t outputCount = node.outputs.size();
    for (size_t i = 0; i < outputCount && i < kMaxOutputs; ++i)
    {
        outputLabelWidths[i] = LabelWidth(node.outputs[i].label);
        maxOutputLabelWidth = std::max(maxOutputLabelWidth, outputLabelWidths[i]);
    }
    for (size_t i = kMaxOutputs; i < outputCount; ++i)
        maxOutputLabelWidth = std::max(maxOutputLabelWidth, LabelWidth(node.outputs[i].label));

    layout.OutputColumn();
    for (size_t i = 0; i < outputCount; ++i)
    {
        Pin& pin = node.outputs[i];
        const float alpha = alphaOf(pin);
        const float width = i < kMaxOutputs ? outputLabelWidths[i] : LabelWidth(pin.label);
        ImGui::PushStyleVar(ImGuiStyleVar_Alpha, alpha);
        layout.OutputPin(pin.id, std::max(maxOutputLabelWidth - width, 0.0f));
        TextOf(pin.label);
        ImGui::SameLine(0, -1);
        DrawPinIcon(pin, lookup_.Linked(pin.id), static_cast<int>(alpha * 255));
        ImGui::PopStyleVar(1);
        layout.EndOutputPin();
    }
    ImGui::EndGroup();
    layout.End();
    if (node.id == nodekit::GetHoveredNode() && ImGui::GetMousePos().y <= layout.headerMax.y)
        hoveredHeaderNode_ = node.id;
    if (!problems.reasons.empty() && problems.reasons.count(node.id))
        DrawProblemOutline(node.id, layout.nodeMin, layout.nodeMax);
}

void Editor::DrawProblemOutline(uint64_t nodeId, ImVec2 min, ImVec2 max)
{
    if (!ImGui::IsRectVisible(min, max))
        return;
    const float gap = 3.0f;
    const nodekit::Style& style = nodekit::GetStyle();
    nodekit::GetNodeBackgroundDrawList(nodeId)->AddRect(ImVec2(min.x - gap, min.y - gap), ImVec2(max.x + gap, max.y + gap),
                                                       IM_COL32(235, 50, 50, 255), style.NodeRounding + gap, 0, 2.5f);
}

void Editor::ShowNodeTooltip()
{
    const uint64_t hovered = nodekit::GetHoveredNode();
    const auto reasons = hovered && !problems.reasons.empty() ? problems.reasons.find(hovered) : problems.reasons.end();
    const bool hasReasons = reasons != problems.reasons.end();
    // Not while a button is down: a node's header is where it is dragged by.
    const Node* header = hoveredHeaderNode_ && !ImGui::IsAnyMouseDown() ? FindNode(hoveredHeaderNode_) : nullptr;
    const NodeType* about = header ? header->type : nullptr;
    const auto refused = hoveredRefusedPin_ ? refused_.find(hoveredRefusedPin_) : refused_.end();
    const Pin* refusedPin = refused != refused_.end() ? FindPin(hoveredRefusedPin_) : nullptr;
    if (!hasReasons && !about && !refusedPin)
        return;
    nodekit::Suspend();
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 24.0f);
    if (refusedPin)
        ShowRefusedReason(*refusedPin, refused->second);
    else
    {
        if (about)
            ImGui::TextUnformatted(about->description.data(), about->description.data() + about->description.size());
        if (about && hasReasons)
            ImGui::Separator();
        if (hasReasons)
            ImGui::TextUnformatted(reasons->second.c_str(), reasons->second.c_str() + reasons->second.size());
    }
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
    nodekit::Resume();
}

void Editor::DrawLinks()
{
    ImVec2 min, max;
    FindVisible(min, max);
    nodekit::FindLinks(min, max, foundIds_);
    uint32_t next = 0;
    const auto linkPlace = [this](uint64_t id) { return lookup_.LinkPlace(id); };
    for (uint64_t id : foundIds_)
        if (const uint32_t index = PlaceOf(links, linkPlace, id, next); index != GraphLookup::kNone)
        {
            const Link& link = links[index];
            nodekit::Link(link.id, link.startPinId, link.endPinId, link.color, 2.0f);
        }
}

void Editor::DrawPinIcon(const Pin& pin, bool linked, int alpha)
{
    const int kind = static_cast<int>(pin.kind);
    if (kind > 7)
        return;
    // Kind 0 is the arrow, 7 the square, and 1 to 6 share the circle.
    const IconShape shape = kind == 0 ? IconShape::Arrow : kind == 7 ? IconShape::Square : IconShape::Circle;
    ImVec4 color = PinKindColor(pin.kind);
    color.w = alpha / 255.0f;
    const ImVec4 inner(32 / 255.0f, 32 / 255.0f, 32 / 255.0f, alpha / 255.0f);
    const float size = static_cast<float>(pinIconSize);
    PinIcon(ImVec2(size, size), shape, linked, color, inner);
}

namespace {

// Dear ImGui does not draw a field of 2 MB or more (it would take too many
// vertices): such a text shows its start, read-only, and keeps its whole.
constexpr size_t kLongestFieldText = size_t(1) << 20;

void ShowLongText(const std::string& text)
{
    size_t cut = 256;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut; // not inside a character
    std::string start = text.substr(0, cut) + "...";
    ImGui::InputText("", start.data(), start.size() + 1, ImGuiInputTextFlags_ReadOnly);
    if (ImGui::IsItemHovered())
        ImGui::SetTooltip("%s bytes of text, too long to edit here: kept and saved as they are",
                          std::to_string(text.size()).c_str());
}

} // namespace

void Editor::DrawLiteralEditor(Pin& pin)
{
    float width;
    switch (pin.kind)
    {
    case PinKind::Int: width = 100; break;
    case PinKind::String: width = 200; break;
    case PinKind::Float: width = 130; break;
    case PinKind::Bool: width = 35; break;
    default: return;
    }

    ImGui::SameLine(0, -1);
    ImGui::PushItemWidth(width);
    ImGui::PushFont(valueFont);
    ImGui::PushID(static_cast<int>(pin.id));
    bool changed = false;
    if (std::holds_alternative<int32_t>(pin.value) || std::holds_alternative<float>(pin.value))
        changed = DrawNumberField(pin);
    else if (std::string* text = std::get_if<std::string>(&pin.value))
    {
        if (text->size() < kLongestFieldText)
        {
            NoteText(*text);
            changed = ImGui::InputText("", text);
        }
        else
            ShowLongText(*text);
    }
    else if (bool* flag = std::get_if<bool>(&pin.value))
        changed = ImGui::Checkbox("", flag);
    if (changed)
        TouchValue(pin);
    if (changed && editedPinId_ != pin.id)
    {
        if (editedPinId_ != 0)
            EndStep(StepKind::Edit);
        editedPinId_ = pin.id;
        editedLabel_ = pin.label;
    }
    if (editedPinId_ == pin.id)
        editedFieldActive_ = ImGui::IsItemActive();
    ImGui::PopID();
    ImGui::PopFont();
    ImGui::PopItemWidth();
}

void Editor::AbandonDraw()
{
    nodekit::SetCurrentEditor(context);
    nodekit::AbandonFrame();
    nodekit::SetCurrentEditor(nullptr);
}
