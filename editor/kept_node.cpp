/*
 * Keeps a node as little more than pin ids and values when everything else can be rebuilt from its
 * type, and as a full copy when it cannot. The constructor settles which through FollowsType, and
 * from then on a set whole_ is what the other methods test first. In the small form pins_ lists
 * the inputs and then the outputs, so a slot number counts through both. The type is borrowed by
 * pointer and must outlive the kept node.
 */
#include "kept_node.h"

namespace {

bool SameColor(const ImVec4& a, const ImVec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// Specs are compared by address: each pin must point at the entry with its own index in the type's
// list, since WholePins rebuilds exactly that. Values are not looked at, as they are kept
// separately.
bool PinsFollow(const Node& node, const std::vector<Pin>& pins, const std::vector<PinSpec>& specs, PinDirection direction)
{
    if (pins.size() != specs.size())
        return false;
    for (size_t i = 0; i < pins.size(); ++i)
    {
        const Pin& pin = pins[i];
        const PinSpec& spec = specs[i];
        if (pin.spec != &spec || pin.nodeId != node.id || pin.kind != spec.kind || pin.direction != direction ||
            pin.label != spec.label)
            return false;
    }
    return true;
}

// Whether the node is what Node::Build and Node::BindPins make of its type, but for ids and values.
bool FollowsType(const Node& node)
{
    // A node without a type fails here and is kept whole, as there would be nothing to rebuild it
    // from.
    const NodeType* type = node.type;
    return type && node.name == type->name && SameColor(node.color, type->color) &&
           PinsFollow(node, node.inputs, type->inputs, PinDirection::Input) &&
           PinsFollow(node, node.outputs, type->outputs, PinDirection::Output);
}

bool SamePins(const std::vector<Pin>& a, const std::vector<Pin>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id || a[i].spec != b[i].spec || a[i].kind != b[i].kind || a[i].nodeId != b[i].nodeId)
            return false;
    return true;
}

// Fills in all but each pin's id and value, which the caller adds from pins_.
void WholePins(std::vector<Pin>& pins, const std::vector<PinSpec>& specs, PinDirection direction, uint64_t nodeId)
{
    pins.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i)
    {
        Pin& pin = pins[i];
        pin.nodeId = nodeId;
        pin.label = std::string(specs[i].label);
        pin.kind = specs[i].kind;
        pin.direction = direction;
        pin.spec = &specs[i];
    }
}

} // namespace

KeptNode::KeptNode(const Node& node) : id(node.id), storage(PinStorage(node)), type_(node.type)
{
    if (!FollowsType(node))
    {
        whole_ = std::make_unique<Node>(node);
        return;
    }
    // Inputs go first because Whole, Same and Value split slots at the input count.
    pins_.reserve(node.inputs.size() + node.outputs.size());
    for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
        for (const Pin& pin : *pins)
            pins_.push_back({pin.id, pin.value});
}

KeptNode::KeptNode(const KeptNode& other)
    : id(other.id), storage(other.storage), type_(other.type_), pins_(other.pins_),
      whole_(other.whole_ ? std::make_unique<Node>(*other.whole_) : nullptr)
{
}

KeptNode& KeptNode::operator=(const KeptNode& other)
{
    // The copy is made in full before the move, so if copying throws, this node is still as it
    // was.
    if (this != &other)
        *this = KeptNode(other);
    return *this;
}

Node KeptNode::Whole() const
{
    if (whole_)
        return *whole_;
    Node node;
    node.id = id;
    node.name = std::string(type_->name);
    node.color = type_->color;
    node.type = type_;
    WholePins(node.inputs, type_->inputs, PinDirection::Input, id);
    WholePins(node.outputs, type_->outputs, PinDirection::Output, id);
    for (uint32_t slot = 0; slot < pins_.size(); ++slot)
    {
        // With 2 inputs and 3 outputs, slot 3 is outputs[1].
        Pin& pin = slot < node.inputs.size() ? node.inputs[slot] : node.outputs[slot - node.inputs.size()];
        pin.id = pins_[slot].id;
        pin.value = pins_[slot].value;
    }
    return node;
}

size_t KeptNode::Bytes(size_t (*nodeBytes)(const Node&), size_t (*valueBytes)(const PinValue&)) const
{
    // The Node itself sits on the heap behind whole_, so its own size is added to what it owns.
    if (whole_)
        return sizeof(Node) + nodeBytes(*whole_);
    size_t bytes = pins_.capacity() * sizeof(KeptPin);
    for (const KeptPin& pin : pins_)
        bytes += valueBytes(pin.value);
    return bytes;
}

bool KeptNode::Same(const Node& node) const
{
    if (whole_)
        return whole_->id == node.id && whole_->type == node.type && SamePins(whole_->inputs, node.inputs) &&
               SamePins(whole_->outputs, node.outputs);
    // The total alone would let a node with 1 input and 2 outputs pass for a type with 2 and 1;
    // checking the inputs too keeps the indexes into the type's lists below in range.
    if (node.id != id || node.type != type_ || node.inputs.size() + node.outputs.size() != pins_.size() ||
        node.inputs.size() != type_->inputs.size())
        return false;
    for (uint32_t slot = 0; slot < pins_.size(); ++slot)
    {
        const bool input = slot < node.inputs.size();
        const Pin& pin = input ? node.inputs[slot] : node.outputs[slot - node.inputs.size()];
        const PinSpec& spec = input ? type_->inputs[slot] : type_->outputs[slot - node.inputs.size()];
        if (pin.id != pins_[slot].id || pin.spec != &spec || pin.kind != spec.kind || pin.nodeId != id)
            return false;
    }
    return true;
}

// The reference leads into the kept node itself, so writing through it changes what Whole returns.
// The slot is not checked and must be below the pin count.
PinValue& KeptNode::Value(uint32_t slot)
{
    if (whole_)
        return slot < whole_->inputs.size() ? whole_->inputs[slot].value : whole_->outputs[slot - whole_->inputs.size()].value;
    return pins_[slot].value;
}
