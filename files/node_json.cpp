// One node of a blend-tree file: its object, written and read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "editor.h"
#include "json_values.h"
#include "node_reading.h"
#include "nodekit.h"

using nlohmann::json;

namespace {

uint16_t KindValue(PinKind kind) { return static_cast<uint16_t>(kind); }

// The unknown type as the file writes it, cut short when it is long.
std::string QuotedType(const json& type)
{
    constexpr size_t kLongest = 60;
    std::string text = type.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kLongest)
        text = text.substr(0, kLongest) + "...";
    return text;
}

// " at (16, 256)" for a node whose "pos" holds two numbers; empty otherwise.
std::string PlaceText(const json& node)
{
    const json* pos = FindMember(node, "pos");
    if (!pos || !pos->is_array() || pos->size() < 2 || !(*pos)[0].is_number() || !(*pos)[1].is_number())
        return {};
    char text[64];
    std::snprintf(text, sizeof text, " at (%g, %g)", (*pos)[0].get<double>(), (*pos)[1].get<double>());
    return text;
}

} // namespace

void Node::ToJson(json& out) const
{
    // "inputs" and "values" come into being with the first pin that writes to them, so a node
    // without such pins lacks the member. Of pins sharing a key, the last one wins.
    for (const Pin& pin : inputs)
    {
        const std::string key(pin.spec->id);
        // Kinds numbered below 8 hold a PinSource and go to "inputs"; the literal kinds go to
        // "values". ReadNodeObject splits them by the same test, so the two must change together.
        if (KindValue(pin.kind) < 8)
        {
            const PinSource& source = std::get<PinSource>(pin.value);
            // `pinId` alone decides whether the pin is connected. An unconnected pin is still
            // written, as [0, ""], whatever its other fields hold.
            if (source.pinId != 0)
                out["inputs"][key] = json::array({source.nodeId, source.output});
            else
                out["inputs"][key] = json::array({uint64_t(0), ""});
            continue;
        }
        switch (pin.kind)
        {
        case PinKind::Int: out["values"][key] = std::get<int32_t>(pin.value); break;
        case PinKind::String: out["values"][key] = std::get<std::string>(pin.value); break;
        case PinKind::Float: out["values"][key] = FileNumber(std::get<float>(pin.value)); break;
        case PinKind::Bool: out["values"][key] = std::get<bool>(pin.value); break;
        default: break;
        }
    }
    out["id"] = id;
    out["type"] = std::string(type->id);
    // Needs the canvas that holds this node to be current.
    const ImVec2 position = nodekit::GetNodePosition(id);
    out["pos"] = json::array({FilePosition(position.x), FilePosition(position.y)});
}

bool Node::FromJson(json& in, uint64_t& maxId)
{
    nodekit::SetNodePosition(id, ReadNodeObject(*this, in, maxId).position);
    return true;
}

namespace {

// Why an id is refused, in the file's terms: the library turns a negative id
// into a huge one, which the limit then refuses as too large.
std::string IdReason(const json& id, uint64_t read)
{
    const bool negative = (id.is_number_integer() && id.get<int64_t>() < 0) || (id.is_number_float() && id.get<double>() <= -1.0);
    if (negative)
        return "node id " + id.dump() + " is negative: node ids are whole numbers from 1 to 2147483647";
    return "node id " + (id.is_number_float() ? id.dump() : std::to_string(read)) + " is above 2147483647, the largest";
}

double WithinCanvas(double value)
{
    return std::clamp(value, -static_cast<double>(nodekit::CanvasLimit), static_cast<double>(nodekit::CanvasLimit));
}

} // namespace

ReadPosition ReadNodeObject(Node& read, const json& node, uint64_t& maxId)
{
    const json& typeMember = MemberOrNull(node, "type");
    // A text is looked up where it lies; any other value goes through the
    // library's conversion, which raises the error the user sees.
    const NodeType* nodeType = typeMember.is_string() ? FindNodeType(typeMember.get_ref<const std::string&>())
                                                      : FindNodeType(typeMember.get<std::string>());
    if (!nodeType)
        throw UnknownNodeType(QuotedType(typeMember), PlaceText(node));

    const json& idMember = MemberOrNull(node, "id");
    const uint64_t fileId = ToObjectId(idMember);
    if (fileId > maxId)
        maxId = fileId;
    if (maxId > kMaxObjectId)
        throw LoadError("[N] Node ID exceeds maximum value.", IdReason(idMember, fileId));
    // 0 means "no node" to the canvas and to every link.
    if (fileId == 0)
        throw LoadError("Node ID 0 is not valid.");

    // Every pin takes the node's id for now; the reader numbers them once all nodes are in.
    Node::Build(*nodeType, [fileId] { return static_cast<int32_t>(fileId); }, read);
    read.BindPins();

    const json& pos = MemberOrNull(node, "pos");
    ReadPosition place;
    const json& yValue = ElementOrNull(pos, 1);
    place.position.y = ToFloat(yValue); // y first: its errors are told first
    const json& xValue = ElementOrNull(pos, 0);
    place.position.x = ToFloat(xValue);
    const float limit = nodekit::CanvasLimit;
    if (!(std::fabs(place.position.x) <= limit && std::fabs(place.position.y) <= limit))
    {
        // Beyond the canvas, perhaps beyond a float: the place as the file gives it.
        place.x = ToDouble(xValue);
        place.y = ToDouble(yValue);
        if (!std::isfinite(place.x) || !std::isfinite(place.y))
            throw LoadError("Node position is not a finite number.");
        place.outside = true;
        place.position = ImVec2(static_cast<float>(WithinCanvas(place.x)), static_cast<float>(WithinCanvas(place.y)));
    }

    const json& inputsMember = MemberOrNull(node, "inputs");
    const json& valuesMember = MemberOrNull(node, "values");
    for (Pin& pin : read.inputs)
    {
        const std::string_view key = pin.spec->id;
        if (KindValue(pin.kind) < 8)
        {
            const json* pair = FindMember(inputsMember, key);
            if (!pair)
                continue;
            PinSource& source = std::get<PinSource>(pin.value);
            source.nodeId = ToObjectId(ElementOrNull(*pair, 0));
            source.output = ElementOrNull(*pair, 1).get<std::string>();
            source.pinId = 0; // linked once every node is read
            continue;
        }
        const json* value = FindMember(valuesMember, key);
        if (!value)
            continue;
        switch (pin.kind)
        {
        case PinKind::Int: pin.value = ToInt32(*value, key); break;
        case PinKind::String: pin.value = value->get<std::string>(); break;
        case PinKind::Float:
        {
            const float number = ToFloat(*value);
            if (!std::isfinite(number))
                throw LoadError("Value of \"" + std::string(key) + "\" is not a finite number.");
            pin.value = number;
            break;
        }
        case PinKind::Bool: pin.value = value->get<bool>(); break;
        default: break;
        }
    }
    return place;
}
