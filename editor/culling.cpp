// What a frame submits: the canvas is told of every node and link when the
// graph changed, nodes never measured take the layout of a measured node of
// their type, and each frame looks up what meets the view.
#include <algorithm>

#include "current_canvas.h"
#include "editor.h"
#include "nodekit.h"

namespace {

// Nodes of one type look alike: a node's size and pin places follow from its
// type alone (the literal fields have fixed widths), as long as its texts are
// the type's.
bool SameTexts(const Node& a, const Node& b)
{
    if (a.name != b.name || a.inputs.size() != b.inputs.size() || a.outputs.size() != b.outputs.size())
        return false;
    for (size_t i = 0; i < a.inputs.size(); ++i)
        if (a.inputs[i].label != b.inputs[i].label)
            return false;
    for (size_t i = 0; i < a.outputs.size(); ++i)
        if (a.outputs[i].label != b.outputs[i].label)
            return false;
    return true;
}

// Canvas pixels around the view within which nodes and links are submitted.
constexpr float kViewMargin = 64.0f;

} // namespace

bool Editor::GraphChanged() const
{
    return structureRevision_ != indexedRevision_ || nodes.size() != indexedNodeCount_ || links.size() != indexedLinkCount_ ||
           nodes.data() != indexedNodes_ || links.data() != indexedLinks_;
}

void Editor::IndexGraph()
{
    indexedRevision_ = structureRevision_;
    indexedNodeCount_ = nodes.size();
    indexedLinkCount_ = links.size();
    indexedNodes_ = nodes.data();
    indexedLinks_ = links.data();

    nodeIndex_.Reset(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        nodeIndex_.Insert(nodes[i].id, static_cast<uint32_t>(i));
        nodekit::KeepNode(nodes[i].id);
    }
    linkIndex_.Reset(links.size());
    for (size_t i = 0; i < links.size(); ++i)
    {
        linkIndex_.Insert(links[i].id, static_cast<uint32_t>(i));
        nodekit::KeepLink(links[i].id, links[i].startPinId, links[i].endPinId);
    }
    CollectLinkedPins();
    layoutPending_ = true;
}

void Editor::MeasureNewNodes()
{
    // One node of each type that has no measured model yet is laid out now...
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        Node& node = nodes[i];
        if (!nodekit::NodeNeedsLayout(node.id))
            continue;
        uint64_t& model = layoutModels_[node.type];
        const uint32_t modelAt = nodeIndex_.Find(model);
        if (modelAt != IdTable::kNone)
        {
            const bool measured = !nodekit::NodeNeedsLayout(model) && SameTexts(nodes[modelAt], node);
            const bool beingMeasured = std::find(measuredNow_.begin(), measuredNow_.end(), modelAt) != measuredNow_.end();
            if (measured || beingMeasured)
                continue;
        }
        model = node.id;
        measuredNow_.push_back(static_cast<uint32_t>(i));
        DrawNode(node);
    }
    // ...and the others take its layout.
    layoutPending_ = false;
    for (Node& node : nodes)
    {
        if (!nodekit::NodeNeedsLayout(node.id))
            continue;
        const uint32_t modelAt = nodeIndex_.Find(layoutModels_[node.type]);
        pinIds_.clear();
        for (const Pin& pin : node.inputs)
            pinIds_.push_back(pin.id);
        for (const Pin& pin : node.outputs)
            pinIds_.push_back(pin.id);
        const bool copied = modelAt != IdTable::kNone && SameTexts(nodes[modelAt], node) &&
                            nodekit::CopyNodeLayout(node.id, nodes[modelAt].id, pinIds_.data(), static_cast<int>(pinIds_.size()));
        // A node whose model could not be measured this frame waits for the next.
        layoutPending_ |= !copied;
    }
}

bool Editor::WantsFrame() const
{
    // A palette, a find step or a node to show asked for acts in the next frame.
    if (layoutPending_ || selectAfterDraw_ || paletteRequested_ || findStep_ != 0 || itemToShow_ != 0 || GraphChanged())
        return true;
    CurrentCanvas canvas(context);
    return nodekit::IsLayoutPending();
}

void Editor::FindVisible(ImVec2& min, ImVec2& max) const
{
    nodekit::GetViewRect(&min, &max);
    const float margin = kViewMargin / nodekit::GetCurrentZoom();
    min = ImVec2(min.x - margin, min.y - margin);
    max = ImVec2(max.x + margin, max.y + margin);
}
