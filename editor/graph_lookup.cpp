#include "graph_lookup.h"

#include <algorithm>

#include "editor.h"

namespace {

// The stretch that differs between what was seen (`marks`) and the list as
// it is now (`count` items, `markOf(i)` each): [start, endBefore) of the
// marks became [start, endNow) of the list; what follows kept its order.
struct Stretch
{
    size_t start, endBefore, endNow;
};

template <typename Mark, typename MarkOf> Stretch Changed(const std::vector<Mark>& marks, size_t count, MarkOf&& markOf)
{
    const size_t shorter = std::min(marks.size(), count);
    size_t start = 0;
    while (start < shorter && marks[start] == markOf(start))
        ++start;
    size_t tail = 0;
    while (tail < shorter - start && marks[marks.size() - 1 - tail] == markOf(count - 1 - tail))
        ++tail;
    return {start, marks.size() - tail, count - tail};
}

} // namespace

void GraphLookup::News::Clear()
{
    whole = false;
    goneNodes.clear();
    goneLinks.clear();
    newNodes.clear();
    newLinks.clear();
}

uint64_t GraphLookup::PinOwner(uint64_t pinId) const
{
    const uint32_t owner = pinOwners_.Find(pinId);
    return owner == IdTable::kNone ? 0 : owner;
}

void GraphLookup::Update(const std::vector<Node>& nodes, const std::vector<Link>& links, bool whole)
{
    if (whole)
    {
        Rebuild(nodes, links);
        return;
    }
    UpdateNodes(nodes);
    UpdateLinks(links);
    // Pins of nodes taken out linger as owned by nobody; once as many nodes
    // went as the graph holds, start the pins afresh.
    if (replacedNodes_ > nodes.size() + 1024)
    {
        size_t pins = 0;
        for (const Node& node : nodes)
            pins += node.inputs.size() + node.outputs.size();
        pinOwners_.Reset(pins);
        for (const Node& node : nodes)
            IndexPins(node);
        replacedNodes_ = 0;
    }
}

void GraphLookup::Rebuild(const std::vector<Node>& nodes, const std::vector<Link>& links)
{
    news_.Clear();
    news_.whole = true;
    wideIds_ = false;
    nodeMarks_.clear();
    nodeMarks_.reserve(nodes.size());
    nodePlaces_.Reset(nodes.size());
    size_t pins = 0;
    for (const Node& node : nodes)
        pins += node.inputs.size() + node.outputs.size();
    pinOwners_.Reset(pins);
    replacedNodes_ = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const Node& node = nodes[i];
        nodeMarks_.push_back({node.id, PinStorage(node)});
        nodePlaces_.Insert(node.id, static_cast<uint32_t>(i));
        IndexPins(node);
    }
    linkMarks_.clear();
    linkMarks_.reserve(links.size());
    linkPlaces_.Reset(links.size());
    linkedPins_.Reset(links.size() + links.size() / 2); // inputs, and the outputs they share
    for (size_t i = 0; i < links.size(); ++i)
    {
        const Link& link = links[i];
        linkMarks_.push_back({link.id, link.startPinId, link.endPinId});
        linkPlaces_.Insert(link.id, static_cast<uint32_t>(i));
        CountLink(linkMarks_.back(), +1);
        wideIds_ |= link.id > UINT32_MAX;
    }
}

void GraphLookup::IndexPins(const Node& node)
{
    wideIds_ |= node.id > UINT32_MAX;
    for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
        for (const Pin& pin : *pins)
        {
            pinOwners_.Set(pin.id, static_cast<uint32_t>(node.id));
            wideIds_ |= pin.id > UINT32_MAX;
        }
}

void GraphLookup::CountLink(const LinkMark& link, int change)
{
    for (const uint64_t pin : {link.start, link.end})
    {
        if (pin == 0)
            continue;
        const uint32_t count = linkedPins_.Find(pin);
        const uint32_t now = (count == IdTable::kNone ? 0 : count) + static_cast<uint32_t>(change);
        if (now == 0)
            linkedPins_.Erase(pin);
        else
            linkedPins_.Set(pin, now);
    }
}

void GraphLookup::UpdateNodes(const std::vector<Node>& nodes)
{
    auto markOf = [&](size_t i) {
        const Node& node = nodes[i];
        return NodeMark{node.id, PinStorage(node)};
    };
    const Stretch changed = Changed(nodeMarks_, nodes.size(), markOf);
    if (changed.start == changed.endBefore && changed.start == changed.endNow)
        return;

    // What the stretch holds now; the ids it held before and no longer does are gone.
    scratch_.Reset(changed.endNow - changed.start);
    for (size_t i = changed.start; i < changed.endNow; ++i)
        scratch_.Insert(nodes[i].id);
    for (size_t i = changed.start; i < changed.endBefore; ++i)
    {
        const NodeMark& gone = nodeMarks_[i];
        if (scratch_.Contains(gone.id))
            continue;
        nodePlaces_.Erase(gone.id);
        news_.goneNodes.push_back(gone.id);
    }
    // Their pins stay behind in pinOwners_ until too many have.
    replacedNodes_ += changed.endBefore - changed.start;
    std::vector<NodeMark> marks;
    marks.reserve(changed.endNow - changed.start);
    for (size_t i = changed.start; i < changed.endNow; ++i)
    {
        const Node& node = nodes[i];
        marks.push_back(markOf(i));
        nodePlaces_.Set(node.id, static_cast<uint32_t>(i));
        IndexPins(node);
        news_.newNodes.push_back(node.id);
    }
    nodeMarks_.erase(nodeMarks_.begin() + static_cast<std::ptrdiff_t>(changed.start),
                     nodeMarks_.begin() + static_cast<std::ptrdiff_t>(changed.endBefore));
    nodeMarks_.insert(nodeMarks_.begin() + static_cast<std::ptrdiff_t>(changed.start), marks.begin(), marks.end());
    // What follows the stretch moved by the difference in length.
    if (changed.endNow != changed.endBefore)
        for (size_t i = changed.endNow; i < nodes.size(); ++i)
            nodePlaces_.Set(nodes[i].id, static_cast<uint32_t>(i));
}

void GraphLookup::UpdateLinks(const std::vector<Link>& links)
{
    auto markOf = [&](size_t i) { return LinkMark{links[i].id, links[i].startPinId, links[i].endPinId}; };
    const Stretch changed = Changed(linkMarks_, links.size(), markOf);
    if (changed.start == changed.endBefore && changed.start == changed.endNow)
        return;

    scratch_.Reset(changed.endNow - changed.start);
    for (size_t i = changed.start; i < changed.endNow; ++i)
        scratch_.Insert(links[i].id);
    for (size_t i = changed.start; i < changed.endBefore; ++i)
    {
        const LinkMark& gone = linkMarks_[i];
        CountLink(gone, -1);
        if (scratch_.Contains(gone.id))
            continue;
        linkPlaces_.Erase(gone.id);
        news_.goneLinks.push_back(gone.id);
    }
    std::vector<LinkMark> marks;
    marks.reserve(changed.endNow - changed.start);
    for (size_t i = changed.start; i < changed.endNow; ++i)
    {
        marks.push_back(markOf(i));
        CountLink(marks.back(), +1);
        linkPlaces_.Set(links[i].id, static_cast<uint32_t>(i));
        wideIds_ |= links[i].id > UINT32_MAX;
        news_.newLinks.push_back(links[i].id);
    }
    linkMarks_.erase(linkMarks_.begin() + static_cast<std::ptrdiff_t>(changed.start),
                     linkMarks_.begin() + static_cast<std::ptrdiff_t>(changed.endBefore));
    linkMarks_.insert(linkMarks_.begin() + static_cast<std::ptrdiff_t>(changed.start), marks.begin(), marks.end());
    if (changed.endNow != changed.endBefore)
        for (size_t i = changed.endNow; i < links.size(); ++i)
            linkPlaces_.Set(links[i].id, static_cast<uint32_t>(i));
}
