// What a frame submits: the canvas is told of the nodes and links that came
// and went (of every one when the graph was replaced), nodes never measured
// take the layout of a measured node of their type, and each frame looks up
// what meets the view.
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
    return graphReplaced_ || structureRevision_ != indexedRevision_ || nodes.size() != indexedNodeCount_ ||
           links.size() != indexedLinkCount_ || nodes.data() != indexedNodes_ || links.data() != indexedLinks_;
}

void Editor::SyncLookup()
{
    if (!GraphChanged())
        return;
    try
    {
        lookup_.Update(nodes, links, graphReplaced_);
    }
    catch (const std::bad_alloc&)
    {
        // Memory ran out half way: the next look starts afresh, and tells
        // the canvas of everything.
        graphReplaced_ = true;
        throw;
    }
    graphReplaced_ = false;
    indexedRevision_ = structureRevision_;
    indexedNodeCount_ = nodes.size();
    indexedLinkCount_ = links.size();
    indexedNodes_ = nodes.data();
    indexedLinks_ = links.data();
}

bool Editor::TellCanvas()
{
    SyncLookup();
    GraphLookup::News& news = lookup_.Pending();
    if (news.Empty())
        return false;
    const bool whole = news.whole;
    if (whole)
    {
        for (const Node& node : nodes)
            nodekit::KeepNode(node.id);
        for (const Link& link : links)
            nodekit::KeepLink(link.id, link.startPinId, link.endPinId);
        measureAll_ = true;
        toMeasure_.clear();
        layoutPending_ = true;
    }
    else
    {
        // Each list may name an id that came back, or went again, since.
        for (uint64_t id : news.goneNodes)
            if (lookup_.NodePlace(id) == GraphLookup::kNone)
                nodekit::ForgetNode(id);
        for (uint64_t id : news.goneLinks)
            if (lookup_.LinkPlace(id) == GraphLookup::kNone)
                nodekit::ForgetLink(id);
        for (uint64_t id : news.newNodes)
            if (lookup_.NodePlace(id) != GraphLookup::kNone)
            {
                nodekit::KeepNode(id);
                toMeasure_.push_back(id);
                layoutPending_ = true;
            }
        for (uint64_t id : news.newLinks)
            if (const uint32_t place = lookup_.LinkPlace(id); place != GraphLookup::kNone)
                nodekit::KeepLink(id, links[place].startPinId, links[place].endPinId);
    }
    news.Clear();
    return whole;
}

void Editor::MeasureNewNodes(const std::vector<uint64_t>* candidates)
{
    auto eachCandidate = [&](auto&& visit) {
        if (!candidates)
        {
            for (size_t i = 0; i < nodes.size(); ++i)
                visit(i);
            return;
        }
        for (uint64_t id : *candidates)
            if (const uint32_t place = lookup_.NodePlace(id); place != GraphLookup::kNone)
                visit(place);
    };
    // One node of each type that has no measured model yet is laid out now...
    eachCandidate([&](size_t i) {
        Node& node = nodes[i];
        if (!nodekit::NodeNeedsLayout(node.id))
            return;
        uint64_t& model = layoutModels_[node.type];
        const uint32_t modelAt = lookup_.NodePlace(model);
        if (modelAt != GraphLookup::kNone)
        {
            const bool measured = !nodekit::NodeNeedsLayout(model) && SameTexts(nodes[modelAt], node);
            const bool beingMeasured = std::find(measuredNow_.begin(), measuredNow_.end(), modelAt) != measuredNow_.end();
            if (measured || beingMeasured)
                return;
        }
        model = node.id;
        measuredNow_.push_back(static_cast<uint32_t>(i));
        DrawNode(node);
    });
    // ...and the others take its layout.
    layoutPending_ = false;
    eachCandidate([&](size_t i) {
        Node& node = nodes[i];
        if (!nodekit::NodeNeedsLayout(node.id))
            return;
        const uint32_t modelAt = lookup_.NodePlace(layoutModels_[node.type]);
        pinIds_.clear();
        for (const Pin& pin : node.inputs)
            pinIds_.push_back(pin.id);
        for (const Pin& pin : node.outputs)
            pinIds_.push_back(pin.id);
        const bool copied = modelAt != GraphLookup::kNone && SameTexts(nodes[modelAt], node) &&
                            nodekit::CopyNodeLayout(node.id, nodes[modelAt].id, pinIds_.data(), static_cast<int>(pinIds_.size()));
        // A node whose model could not be measured this frame waits for the next.
        layoutPending_ |= !copied;
    });
    if (!layoutPending_)
    {
        measureAll_ = false;
        toMeasure_.clear();
    }
}

bool Editor::WantsFrame() const
{
    // A palette, a find step or an item to show asked for acts in the next frame.
    if (layoutPending_ || selectAfterDraw_ || paletteRequested_ || findStep_ != 0 || itemToShow_ != 0 || GraphChanged() ||
        !lookup_.Pending().Empty())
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
