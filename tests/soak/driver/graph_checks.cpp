/*
 * Checks a graph for consistency and returns a message about the first broken rule found, or an
 * empty string. CheckGraph goes over the nodes first and maps their pins by id, then resolves the
 * links against that map, and last compares what the pins store about their connections with the
 * links it saw, so each pass relies on the one before. The two file checks load a file into a
 * separate Dear ImGui context and compare the text written from it, byte for byte, with that of
 * the editor in use.
 */
#include "graph_checks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "blend_file.h"
#include "editor.h"
#include "imgui.h"
#include "nodekit.h"

namespace {

std::string Id(uint64_t id) { return std::to_string(id); }

// The alternative a pin of this kind and direction holds.
bool HoldsItsKind(const Pin& pin)
{
    // Direction comes before kind: an output holds a list of target ids whatever its kind.
    if (pin.direction == PinDirection::Output)
        return std::holds_alternative<std::vector<uint64_t>>(pin.value);
    if (IsConnectionKind(pin.kind))
        return std::holds_alternative<PinSource>(pin.value);
    switch (pin.kind)
    {
    case PinKind::String: return std::holds_alternative<std::string>(pin.value);
    case PinKind::Int: return std::holds_alternative<int32_t>(pin.value);
    case PinKind::Float: return std::holds_alternative<float>(pin.value);
    case PinKind::Bool: return std::holds_alternative<bool>(pin.value);
    // A kind not listed above counts as a mismatch, so a new value kind needs a case here.
    default: return false;
    }
}

} // namespace

std::string CheckGraph(Editor& editor, const std::unordered_set<uint64_t>& fileLinks)
{
    // A negative counter becomes 0, which rejects every id; cast as it is, it would wrap to a huge
    // number and let them all pass.
    const uint64_t lastId = editor.lastId < 0 ? 0 : static_cast<uint64_t>(editor.lastId);
    // Nodes, pins and links share this one set, so a pin with the id of some node is a duplicate
    // as well.
    std::unordered_set<uint64_t> ids;
    auto newId = [&](uint64_t id, const char* what) -> std::string {
        if (id == 0 || id > lastId)
            return std::string(what) + " id " + Id(id) + " is 0 or above the counter " + Id(lastId);
        if (!ids.insert(id).second)
            return std::string(what) + " id " + Id(id) + " is used twice";
        return {};
    };

    // The pointers lead into the nodes' own pin lists, so nothing may add or remove nodes or pins
    // until the function returns.
    std::unordered_map<uint64_t, const Pin*> pins;
    nodekit::SetCurrentEditor(editor.context);
    std::string broken;
    for (const Node& node : editor.nodes)
    {
        if (!(broken = newId(node.id, "node")).empty())
            break;
        const ImVec2 position = nodekit::GetNodePosition(node.id);
        // Put as "not within" on purpose: every comparison with NaN is false, so a NaN position
        // ends up here, which a plain "greater than" would let through.
        if (!(std::fabs(position.x) <= nodekit::CanvasLimit && std::fabs(position.y) <= nodekit::CanvasLimit))
        {
            broken = "node " + Id(node.id) + " lies outside the canvas or has no position";
            break;
        }
        for (const std::vector<Pin>* list : {&node.inputs, &node.outputs})
            for (const Pin& pin : *list)
            {
                // Each check runs only while nothing is broken, so the first message is the one
                // that is kept.
                if (broken.empty())
                    broken = newId(pin.id, "pin");
                const PinDirection direction = list == &node.inputs ? PinDirection::Input : PinDirection::Output;
                if (broken.empty() && (pin.nodeId != node.id || pin.direction != direction || !HoldsItsKind(pin)))
                    broken = "pin " + Id(pin.id) + " does not match its node, its list or its kind";
                const float* value = std::get_if<float>(&pin.value);
                if (broken.empty() && value && !std::isfinite(*value))
                    broken = "pin " + Id(pin.id) + " holds a Float that is not finite";
                pins.emplace(pin.id, &pin);
            }
        if (!broken.empty())
            break;
    }
    // The loop above leaves by break, not return, so that the current editor is reset on failure
    // too.
    nodekit::SetCurrentEditor(nullptr);
    if (!broken.empty())
        return broken;

    std::unordered_map<uint64_t, const Link*> linkOfInput;
    std::unordered_map<uint64_t, std::unordered_multiset<uint64_t>> linkedTargets;
    for (const Link& link : editor.links)
    {
        if (!(broken = newId(link.id, "link")).empty())
            return broken;
        auto start = pins.find(link.startPinId);
        auto end = pins.find(link.endPinId);
        if (start == pins.end() || end == pins.end())
            return "link " + Id(link.id) + " has an end that is no pin";
        const Pin& output = *start->second;
        const Pin& input = *end->second;
        if (output.direction != PinDirection::Output || input.direction != PinDirection::Input)
            return "link " + Id(link.id) + " does not run from an output to an input";
        if (!fileLinks.count(link.id) && (output.kind != input.kind || output.nodeId == input.nodeId))
            return "link " + Id(link.id) + " joins pins of different kinds or of one node";
        // emplace refuses a key that is already there, which means an earlier link ends at this
        // input.
        if (!linkOfInput.emplace(input.id, &link).second)
            return "input " + Id(input.id) + " is the end of two links";
        const PinSource* source = std::get_if<PinSource>(&input.value);
        if (!source || source->pinId != output.id)
            return "input " + Id(input.id) + " does not name the output of its link " + Id(link.id);
        linkedTargets[output.id].insert(input.id);
    }

    for (const auto& [id, pin] : pins)
    {
        if (pin->direction == PinDirection::Input)
        {
            const PinSource* source = std::get_if<PinSource>(&pin->value);
            // The links pass checked from link to input; this is the way back. A source of 0 or
            // one naming a removed pin is allowed, a live pin without a link is not.
            if (source && source->pinId != 0 && !linkOfInput.count(id) && pins.count(source->pinId))
                return "input " + Id(id) + " names the live pin " + Id(source->pinId) + " but has no link";
            continue;
        }
        // Multisets ignore order but count repeats: targets {7, 7} do not match a single link to
        // 7.
        std::unordered_multiset<uint64_t> live;
        // std::get cannot throw here: HoldsItsKind has already made sure that every output holds
        // this list.
        for (uint64_t target : std::get<std::vector<uint64_t>>(pin->value))
            if (pins.count(target))
                live.insert(target);
        auto linked = linkedTargets.find(id);
        // An output without links has no entry, so its live targets must be empty.
        if (live != (linked == linkedTargets.end() ? std::unordered_multiset<uint64_t>() : linked->second))
            return "the targets of output " + Id(id) + " do not match its links";
    }
    return {};
}

namespace {

// Reads `path` into an editor of a Dear ImGui context of its own, which the
// one in use never sees: the file's text as the writer puts it, or empty
// with `broken` set.
std::string TextOfFile(const std::string& path, std::string& broken)
{
    ImGuiContext* inUse = ImGui::GetCurrentContext();
    ImGuiContext* own = ImGui::CreateContext();
    ImGui::SetCurrentContext(own);
    std::string text;
    {
        // The inner block destroys this editor while its own context still exists and is current;
        // DestroyContext may only come after that.
        Editor loaded;
        const LoadOutcome outcome = ReadBlendGraph(loaded, path);
        if (outcome.result == LoadResult::Loaded)
            text = BlendGraphText(loaded);
        else
            broken = outcome.message;
    }
    ImGui::DestroyContext(own);
    ImGui::SetCurrentContext(inUse);
    return text;
}

// Where two texts part, with some of each around it.
std::string Difference(const std::string& a, const std::string& b)
{
    // With both ends given, mismatch stops at the end of the shorter text. If one text is the
    // start of the other, the position is the shorter one's length.
    const size_t at = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    // Shows 60 bytes before the difference and 60 from it on: at byte 200 the excerpt starts at
    // 140, at byte 10 it starts at 0.
    const size_t from = at < 60 ? 0 : at - 60;
    return "from byte " + std::to_string(at) + ": " + a.substr(from, 120) + " | " + b.substr(from, 120);
}

} // namespace

std::string CheckOpenedAsFile(Editor& editor, const std::string& path)
{
    std::string broken;
    const std::string file = TextOfFile(path, broken);
    if (!broken.empty())
        return "an opened file no longer loads: " + broken;
    const std::string shown = BlendGraphText(editor);
    return shown == file ? std::string() : "the opened graph is not the file's " + Difference(shown, file);
}

std::string CheckRoundTrip(Editor& editor, const std::string& folder)
{
    // Written once and used both as the file's contents and as the text to compare with, so a
    // difference can only come from loading and writing again.
    const std::string saved = BlendGraphText(editor);
    const std::string path = folder + "/roundtrip.bt";
    if (!ReplaceFileContents(path, saved))
        return "the round trip could not write " + path;
    std::string broken;
    const std::string again = TextOfFile(path, broken);
    if (!broken.empty())
        return "a saved graph does not load: " + broken;
    return again == saved ? std::string() : "save, load, save gives other bytes " + Difference(saved, again);
}
