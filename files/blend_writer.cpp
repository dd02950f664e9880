// Writing the editor's graph as a blend-tree file.
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "editor.h"
#include "nodekit.h"

using nlohmann::json;

namespace {

// The canvas context is current while node positions are read, and cleared
// however the writing ends.
struct CurrentCanvas
{
    explicit CurrentCanvas(nodekit::EditorContext* context) { nodekit::SetCurrentEditor(context); }
    ~CurrentCanvas() { nodekit::SetCurrentEditor(nullptr); }
    CurrentCanvas(const CurrentCanvas&) = delete;
    CurrentCanvas& operator=(const CurrentCanvas&) = delete;
};

} // namespace

void RenumberNodeIds(json& nodes)
{
    if (!nodes.is_array())
        return;
    std::unordered_map<uint64_t, uint64_t> renumbered;
    renumbered.reserve(nodes.size());
    uint64_t n = 0;
    for (json& node : nodes)
    {
        json& id = node["id"];
        renumbered[id.get<uint64_t>()] = ++n;
        id = n;
    }
    for (json& node : nodes)
    {
        auto inputs = node.find("inputs");
        if (inputs == node.end())
            continue;
        for (json& pair : *inputs)
        {
            json& source = pair[0];
            auto found = renumbered.find(source.get<uint64_t>());
            source = found == renumbered.end() ? uint64_t(0) : found->second;
        }
    }
}

std::string BlendGraphText(Editor& editor)
{
    json document = json::object();
    document["version"] = 1;
    json& nodes = document["nodes"]; // stays null for an empty graph
    {
        CurrentCanvas canvas(editor.context);
        for (const Node& node : editor.nodes)
        {
            nodes.push_back(json());
            node.ToJson(nodes.back());
        }
    }
    RenumberNodeIds(nodes);
    // Text the model holds is UTF-8; should a stray invalid byte get in, it is
    // written as U+FFFD rather than failing the save.
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}
