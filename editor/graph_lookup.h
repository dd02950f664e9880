// What the editor works out from the graph's shape and keeps between
// frames: where each node and link sits in its list, which node owns each
// pin, which pins are linked, and what the canvas has yet to hear of.
//
// It is brought up to date from the lists themselves, by comparing them with
// what it saw last: the stretch between the unchanged start and the
// unchanged end is looked at, and the places after it are moved, so an edit
// costs what it changed plus one pass along the lists, never a rebuild.
// Any change reaches it this way, whichever code made it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "id_table.h"

class Node;
struct Link;
struct Pin;

class GraphLookup
{
public:
    static constexpr uint32_t kNone = IdTable::kNone;

    // What the canvas must be told, gathered since it was last told.
    struct News
    {
        bool whole = false;                // everything: the graph was replaced
        std::vector<uint64_t> goneNodes;   // may have come back since
        std::vector<uint64_t> goneLinks;
        std::vector<uint64_t> newNodes;    // may have gone again since
        std::vector<uint64_t> newLinks;
        bool Empty() const
        {
            return !whole && goneNodes.empty() && goneLinks.empty() && newNodes.empty() && newLinks.empty();
        }
        void Clear();
    };

    // Brings everything up to date with `nodes` and `links`; `whole` starts
    // afresh (a replaced graph, whose ids may name other objects now).
    void Update(const std::vector<Node>& nodes, const std::vector<Link>& links, bool whole);

    // Places in the lists as of the last Update; kNone for an unknown id.
    uint32_t NodePlace(uint64_t id) const { return nodePlaces_.Find(id); }
    uint32_t LinkPlace(uint64_t id) const { return linkPlaces_.Find(id); }
    // The place of the node holding the pin, kNone if none: `nodes` are the
    // lists as of the last Update.
    uint32_t PinNodePlace(uint64_t pinId, const std::vector<Node>& nodes) const;
    // Whether some link starts or ends at the pin.
    bool Linked(uint64_t pinId) const { return linkedPins_.Contains(pinId); }
    // Whether ids too wide for the tables came by: lookups must walk the lists.
    bool HasWideIds() const { return wideIds_; }

    News& Pending() { return news_; }
    const News& Pending() const { return news_; }

private:
    struct NodeMark
    {
        uint64_t id;
        const void* pins; // the node's PinStorage: a copy of a node has another
        bool operator==(const NodeMark& other) const { return id == other.id && pins == other.pins; }
    };
    struct LinkMark
    {
        uint64_t id, start, end;
        bool operator==(const LinkMark& other) const { return id == other.id && start == other.start && end == other.end; }
    };

    void Rebuild(const std::vector<Node>& nodes, const std::vector<Link>& links);
    void UpdateNodes(const std::vector<Node>& nodes);
    void UpdateLinks(const std::vector<Link>& links);
    // Brings `marks` and `places` up to date with `items`: in the stretch
    // that changed, `gone` hears of each mark that is no longer there as it
    // was (and whether its id is still there, in another form), `came` of
    // each item that was not there as it is; what only moved, neither.
    template <typename Item, typename Mark, typename MarkOf, typename Gone, typename Came>
    void Follow(const std::vector<Item>& items, std::vector<Mark>& marks, IdTable& places, MarkOf&& markOf, Gone&& gone,
                Came&& came);
    void IndexPins(const Node& node);
    void CountLink(const LinkMark& link, int change);

    std::vector<NodeMark> nodeMarks_;
    std::vector<LinkMark> linkMarks_;
    IdTable nodePlaces_, linkPlaces_;
    // Pin id -> owner's node id, for the first pin of each node whose pins
    // have consecutive ids (as Node::Build and loading give them; the others
    // follow from it) and for every pin of any other node. A node taken out
    // leaves its entries behind until the next fresh start: their owner is
    // then no longer in the graph.
    static constexpr int kRunLength = 12; // pins a node may hold in one run
    IdTable pinOwners_;
    IdTable linkedPins_; // pin id -> links at it
    size_t replacedNodes_ = 0; // taken out or replaced since the pins were last indexed afresh
    bool wideIds_ = false;
    IdTable scratch_, came_; // Follow's
    News news_;
};
