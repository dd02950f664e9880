// A node as the history's copy of the graph keeps it: what tells it apart
// (its id, type and pin ids) and its pins' values. Its name, colour, pin
// labels, kinds and directions follow from its type and are not copied; a
// node that does not follow its type (made by code of its own) is kept
// whole. About half the memory of a copy of the node.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor.h"

class KeptNode
{
public:
    KeptNode() = default;
    explicit KeptNode(const Node& node);
    KeptNode(const KeptNode& other);
    KeptNode& operator=(const KeptNode& other);
    KeptNode(KeptNode&&) noexcept = default;
    KeptNode& operator=(KeptNode&&) noexcept = default;

    uint64_t id = 0;
    // Where the editor's node kept its pins when this copy was made (see
    // PinStorage): the same there still, with the same id, it is the same node.
    const void* storage = nullptr;

    // The node as it was, whole.
    Node Whole() const;
    // What the kept node holds on the heap, about: `nodeBytes` and
    // `valueBytes` tell a node's and a value's own.
    size_t Bytes(size_t (*nodeBytes)(const Node&), size_t (*valueBytes)(const PinValue&)) const;
    // Whether `node` is this node (the same id, type and pins), whatever its values.
    bool Same(const Node& node) const;
    // The value of pin `slot`: inputs first, then outputs.
    PinValue& Value(uint32_t slot);

private:
    struct KeptPin
    {
        uint64_t id;
        PinValue value;
    };
    const NodeType* type_ = nullptr;
    std::vector<KeptPin> pins_;
    std::unique_ptr<Node> whole_; // a node that does not follow its type
};
