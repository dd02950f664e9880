/*
 * Keeps tables that lead from ids to places in the graph's node and link lists, from pins to their
 * nodes, and from pins to how many links they have. Update compares the lists with the marks
 * remembered from last time, and Follow passes on only what came, went or moved, which adjusts the
 * tables and adds to news_. Marks and tables must change together, because the next comparison
 * trusts the marks to describe what the tables hold. A full Rebuild starts all of it afresh.
 */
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

// Matches from the front, then from the back. Marks 1 2 3 4 5 against a list 1 2 4 5 give start 2,
// endBefore 3 and endNow 2: one item went and none came.
template <typename Mark, typename MarkOf> Stretch Changed(const std::vector<Mark>& marks, size_t count, MarkOf&& markOf)
{
    const size_t shorter = std::min(marks.size(), count);
    size_t start = 0;
    while (start < shorter && marks[start] == markOf(start))
        ++start;
    size_t tail = 0;
    // The limit keeps the tail off items the front has already matched. Without it two equal lists
    // would be counted twice, and the ends would fall before the start.
    while (tail < shorter - start && marks[marks.size() - 1 - tail] == markOf(count - 1 - tail))
        ++tail;
    return {start, marks.size() - tail, count - tail};
}

} // namespace

// The updates only append to these lists, so news gathers over several calls until it is cleared.
void GraphLookup::News::Clear()
{
    whole = false;
    goneNodes.clear();
    goneLinks.clear();
    newNodes.clear();
    newLinks.clear();
}

namespace {

// Confirms an owner found in pinOwners_, where entries of nodes taken out may linger.
bool Holds(const Node& node, uint64_t pinId)
{
    for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
        for (const Pin& pin : *pins)
            if (pin.id == pinId)
                return true;
    return false;
}

} // namespace

// IndexPins stores a run of consecutive pin ids under its first id only. If node 10 has pins 11 to
// 13, looking up 13 tries 13, then 12, then 11, which names node 10. An entry that fails the check
// is passed over, since the right one may lie further back. The bound on `back` stops before id 0.
uint32_t GraphLookup::PinNodePlace(uint64_t pinId, const std::vector<Node>& nodes) const
{
    // The pin itself, or the first of a run it belongs to, names its node.
    for (uint64_t back = 0; back < static_cast<uint64_t>(kRunLength) && back < pinId; ++back)
    {
        const uint32_t owner = pinOwners_.Find(pinId - back);
        if (owner == IdTable::kNone)
            continue;
        const uint32_t place = NodePlace(owner);
        if (place != kNone && place < nodes.size() && Holds(nodes[place], pinId))
            return place;
    }
    return kNone;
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
        // Waiting for that many keeps this rare: a graph of 500 nodes starts afresh only after
        // more than 1524 were replaced.
        pinOwners_.Reset(nodes.size()); // one run a node, mostly
        for (const Node& node : nodes)
            IndexPins(node);
        replacedNodes_ = 0;
    }
}

void GraphLookup::Rebuild(const std::vector<Node>& nodes, const std::vector<Link>& links)
{
    news_.Clear();
    // Stands for everything having changed, so the lists of single ids stay empty.
    news_.whole = true;
    // Cleared only here. Updates can set it but never take it back, even when the wide id has
    // gone.
    wideIds_ = false;
    nodeMarks_.clear();
    nodeMarks_.reserve(nodes.size());
    nodePlaces_.Reset(nodes.size());
    pinOwners_.Reset(nodes.size()); // one run a node, mostly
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

// Node::Build numbers inputs and then outputs in a row, so one entry usually serves the whole
// node. Pins out of sequence, or more than kRunLength of them, get an entry each, as PinNodePlace
// looks back no further than that.
void GraphLookup::IndexPins(const Node& node)
{
    wideIds_ |= node.id > UINT32_MAX;
    const size_t count = node.inputs.size() + node.outputs.size();
    if (count == 0)
        return;
    const uint64_t first = node.inputs.empty() ? node.outputs[0].id : node.inputs[0].id;
    bool run = count <= static_cast<size_t>(kRunLength);
    uint64_t next = first;
    for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
        for (const Pin& pin : *pins)
        {
            run = run && pin.id == next++;
            // Tested for each pin even after the run is broken, because one id beyond 32 bits is
            // enough to make the tables unfit.
            wideIds_ |= pin.id > UINT32_MAX;
        }
    if (run)
    {
        pinOwners_.Set(first, static_cast<uint32_t>(node.id));
        return;
    }
    for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
        for (const Pin& pin : *pins)
            pinOwners_.Set(pin.id, static_cast<uint32_t>(node.id));
}

void GraphLookup::CountLink(const LinkMark& link, int change)
{
    for (const uint64_t pin : {link.start, link.end})
    {
        if (pin == 0)
            continue;
        const uint32_t count = linkedPins_.Find(pin);
        // A change of -1 becomes the largest 32-bit value and the sum wraps round: 2 becomes 1.
        // That holds only for pins counted before, which is why links are counted off by their
        // marks.
        const uint32_t now = (count == IdTable::kNone ? 0 : count) + static_cast<uint32_t>(change);
        // A pin without links has no entry at all, rather than a count of 0.
        if (now == 0)
            linkedPins_.Erase(pin);
        else
            linkedPins_.Set(pin, now);
    }
}

// A node whose id stays but whose PinStorage differs counts as replaced: its pins are indexed
// again and it is listed in newNodes, but not in goneNodes.
void GraphLookup::UpdateNodes(const std::vector<Node>& nodes)
{
    const auto markOf = [&](size_t i) { return NodeMark{nodes[i].id, PinStorage(nodes[i])}; };
    Follow(nodes, nodeMarks_, nodePlaces_, markOf,
           [&](const NodeMark& gone, bool stillHeld) {
               // Its pins stay behind in pinOwners_ until too many have.
               ++replacedNodes_;
               if (!stillHeld)
                   news_.goneNodes.push_back(gone.id);
           },
           [&](size_t i, const NodeMark&) {
               IndexPins(nodes[i]);
               news_.newNodes.push_back(nodes[i].id);
           });
}

// A link that keeps its id but changes its ends gives up the old pins' counts and adds the new
// ones. Follow reports arrivals before departures, so a pin in both never drops to 0 in between.
void GraphLookup::UpdateLinks(const std::vector<Link>& links)
{
    const auto markOf = [&](size_t i) { return LinkMark{links[i].id, links[i].startPinId, links[i].endPinId}; };
    Follow(links, linkMarks_, linkPlaces_, markOf,
           [&](const LinkMark& gone, bool stillHeld) {
               CountLink(gone, -1);
               if (!stillHeld)
                   news_.goneLinks.push_back(gone.id);
           },
           [&](size_t i, const LinkMark& came) {
               CountLink(came, +1);
               wideIds_ |= links[i].id > UINT32_MAX;
               news_.newLinks.push_back(links[i].id);
           });
}

template <typename Item, typename Mark, typename MarkOf, typename Gone, typename Came>
void GraphLookup::Follow(const std::vector<Item>& items, std::vector<Mark>& marks, IdTable& places, MarkOf&& markOf,
                         Gone&& gone, Came&& came)
{
    const Stretch changed = Changed(marks, items.size(), markOf);
    if (changed.start == changed.endBefore && changed.start == changed.endNow)
        return;
    // What the stretch held, by id; what it holds now either is one of those
    // that only moved (scattered deletions move much of a list), or came.
    const size_t before = changed.endBefore - changed.start;
    scratch_.Reset(before);
    for (size_t k = 0; k < before; ++k)
        scratch_.Insert(marks[changed.start + k].id, static_cast<uint32_t>(k));
    std::vector<bool> stayed(before, false);
    came_.Reset(0);
    std::vector<Mark> now;
    now.reserve(changed.endNow - changed.start);
    for (size_t i = changed.start; i < changed.endNow; ++i)
    {
        now.push_back(markOf(i));
        // Set for every item in the stretch, including those that only moved, since their places
        // changed too.
        places.Set(items[i].id, static_cast<uint32_t>(i));
        const uint32_t k = scratch_.Find(items[i].id);
        // The same id with an equal mark only changed its place, so neither callback hears of it.
        if (k != IdTable::kNone && marks[changed.start + k] == now.back())
            stayed[k] = true;
        else
        {
            came_.Insert(items[i].id);
            came(i, now.back());
        }
    }
    // A second pass, because whether an id is still held is known only once came_ is complete.
    for (size_t k = 0; k < before; ++k)
    {
        if (stayed[k])
            continue;
        const Mark& mark = marks[changed.start + k];
        const bool stillHeld = came_.Contains(mark.id); // in another form
        // Erasing an id that is still held would wipe out the place the first pass has just given
        // it.
        if (!stillHeld)
            places.Erase(mark.id);
        gone(mark, stillHeld);
    }
    // Only now, after the last use of the old marks above. Once the new ones are in, the marks
    // match the list item for item, as the next comparison requires.
    marks.erase(marks.begin() + static_cast<std::ptrdiff_t>(changed.start),
                marks.begin() + static_cast<std::ptrdiff_t>(changed.endBefore));
    marks.insert(marks.begin() + static_cast<std::ptrdiff_t>(changed.start), now.begin(), now.end());
    // What follows the stretch moved by the difference in length.
    if (changed.endNow != changed.endBefore)
        for (size_t i = changed.endNow; i < items.size(); ++i)
            places.Set(items[i].id, static_cast<uint32_t>(i));
}
