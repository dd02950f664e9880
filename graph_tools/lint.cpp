#include "lint.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "editor.h"
#include "nodekit.h"

namespace {

constexpr size_t kNamedOnCycle = 8; // a longer cycle names its first nodes and counts the rest

// The reader and the writer leave no canvas current: put back the one that was.
class CanvasOf
{
public:
    explicit CanvasOf(Editor& editor) : previous_(nodekit::GetCurrentEditor())
    {
        nodekit::SetCurrentEditor(editor.context);
    }
    ~CanvasOf() { nodekit::SetCurrentEditor(previous_); }
    CanvasOf(const CanvasOf&) = delete;
    CanvasOf& operator=(const CanvasOf&) = delete;

private:
    nodekit::EditorContext* previous_;
};

// As "%g" writes it, on every system (some C libraries write three exponent digits).
std::string Number(float value)
{
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, std::isfinite(value) ? value : 0.0f, std::chars_format::general, 6);
    return std::string(text, written.ptr);
}

const char* KindName(PinKind kind)
{
    switch (kind)
    {
    case PinKind::Data: return "data";
    case PinKind::Pose: return "pose";
    case PinKind::Vector: return "vector";
    case PinKind::Value: return "value";
    default: return "literal";
    }
}

// The graph as the checks see it: nodes by place, pins by id, and for each
// node the nodes its links come from.
struct GraphIndex
{
    std::unordered_map<uint64_t, size_t> nodeAt; // node id -> place
    struct PinAt
    {
        size_t node;
        const Pin* pin;
    };
    std::unordered_map<uint64_t, PinAt> pinAt;
    std::vector<std::vector<size_t>> sources; // per node, where its inputs' links come from

    explicit GraphIndex(const Editor& editor) : sources(editor.nodes.size())
    {
        nodeAt.reserve(editor.nodes.size());
        size_t pins = 0;
        for (const Node& node : editor.nodes)
            pins += node.inputs.size() + node.outputs.size();
        pinAt.reserve(pins); // grown a rehash at a time, it was a sixth of the check
        for (size_t i = 0; i < editor.nodes.size(); ++i)
        {
            const Node& node = editor.nodes[i];
            nodeAt.emplace(node.id, i);
            for (const Pin& pin : node.inputs)
                pinAt.emplace(pin.id, PinAt{i, &pin});
            for (const Pin& pin : node.outputs)
                pinAt.emplace(pin.id, PinAt{i, &pin});
        }
        for (const Link& link : editor.links)
        {
            const auto from = pinAt.find(link.startPinId), to = pinAt.find(link.endPinId);
            if (from != pinAt.end() && to != pinAt.end())
                sources[to->second.node].push_back(from->second.node);
        }
    }
};

bool IsActor(const Node& node)
{
    return node.type && node.type->id == "actor";
}

// An input the node works without says so in its label.
bool IsOptional(const Pin& input)
{
    return input.label.find("(Optional)") != std::string::npos;
}

// "Full Animation" and "Static Pose" play the file their "File" names.
bool TakesAFile(const Node& node)
{
    return node.type && (node.type->id == "anim" || node.type->id == "pose");
}

// A pin as the node shows it: "\"Input Pose\"".
std::string Label(const Pin& pin)
{
    return "\"" + pin.label + "\"";
}

// Strongly connected parts of the graph of links (Tarjan, without recursion:
// a chain of 100,000 nodes must not exhaust the stack). Each part of more
// than one node, or a node linked to itself, is a cycle.
std::vector<std::vector<size_t>> Cycles(const GraphIndex& graph)
{
    const size_t count = graph.sources.size();
    constexpr size_t kUnseen = static_cast<size_t>(-1);
    std::vector<size_t> order(count, kUnseen), low(count, 0);
    std::vector<bool> onStack(count, false);
    std::vector<size_t> stack;
    std::vector<std::pair<size_t, size_t>> walk; // node, next source to visit
    std::vector<std::vector<size_t>> cycles;
    size_t next = 0;
    for (size_t start = 0; start < count; ++start)
    {
        if (order[start] != kUnseen)
            continue;
        walk.emplace_back(start, 0);
        while (!walk.empty())
        {
            auto& [node, edge] = walk.back();
            if (edge == 0 && order[node] == kUnseen)
            {
                order[node] = low[node] = next++;
                stack.push_back(node);
                onStack[node] = true;
            }
            const std::vector<size_t>& sources = graph.sources[node];
            if (edge < sources.size())
            {
                const size_t source = sources[edge++];
                if (order[source] == kUnseen)
                    walk.emplace_back(source, 0);
                else if (onStack[source])
                    low[node] = std::min(low[node], order[source]);
                continue;
            }
            const size_t done = node;
            walk.pop_back();
            if (!walk.empty())
                low[walk.back().first] = std::min(low[walk.back().first], low[done]);
            if (low[done] != order[done])
                continue;
            std::vector<size_t> part;
            size_t member;
            do
            {
                member = stack.back();
                stack.pop_back();
                onStack[member] = false;
                part.push_back(member);
            } while (member != done);
            const bool selfLinked = std::find(graph.sources[done].begin(), graph.sources[done].end(), done) !=
                                    graph.sources[done].end();
            if (part.size() > 1 || selfLinked)
            {
                std::sort(part.begin(), part.end());
                cycles.push_back(std::move(part));
            }
        }
    }
    return cycles;
}

// "anim at (16, 256)", with the node's canvas current.
std::string Place(const Node& node)
{
    const ImVec2 position = nodekit::GetNodePosition(node.id);
    return std::string(node.type ? node.type->id : std::string_view("node")) + " at (" + Number(position.x) + ", " +
           Number(position.y) + ")";
}

} // namespace

std::vector<GraphProblem> LintGraph(Editor& editor)
{
    CanvasOf canvas(editor);
    const GraphIndex graph(editor);
    std::vector<std::pair<size_t, GraphProblem>> found; // the place of the node it is told at
    const size_t wholeGraph = 0;
    // A node with several problems is named once.
    std::vector<std::string> placeTexts(editor.nodes.size());
    const auto place = [&](size_t at) -> const std::string& {
        if (placeTexts[at].empty())
            placeTexts[at] = Place(editor.nodes[at]);
        return placeTexts[at];
    };
    const auto add = [&](ProblemLevel level, std::vector<size_t> places, std::string reason) {
        GraphProblem problem{level, {}, places.empty() ? std::string() : place(places.front()), std::move(reason)};
        for (size_t at : places)
            problem.nodes.push_back(editor.nodes[at].id);
        found.emplace_back(places.empty() ? wholeGraph : places.front() + 1, std::move(problem));
    };

    // One "actor", its input connected.
    std::vector<size_t> actors;
    for (size_t i = 0; i < editor.nodes.size(); ++i)
        if (IsActor(editor.nodes[i]))
            actors.push_back(i);
    if (actors.empty())
        add(ProblemLevel::Error, {}, "no \"actor\" node: a blend tree ends in one; add an \"Actor\" node");
    for (size_t actor : actors)
    {
        if (actors.size() > 1)
            add(ProblemLevel::Error, {actor},
                "one of " + std::to_string(actors.size()) + " \"actor\" nodes: a blend tree has exactly one");
    }

    // Inputs a node needs left unconnected (the actor's are errors), and clips without a file.
    for (size_t i = 0; i < editor.nodes.size(); ++i)
    {
        const bool actor = IsActor(editor.nodes[i]);
        for (const Pin& input : editor.nodes[i].inputs)
        {
            const PinSource* source = std::get_if<PinSource>(&input.value);
            if (IsConnectionKind(input.kind) && source && source->pinId == 0 && source->nodeId == 0 &&
                (actor || !IsOptional(input)))
                add(actor ? ProblemLevel::Error : ProblemLevel::Warning, {i},
                    "its input " + Label(input) + " is not connected");
            const std::string* text = std::get_if<std::string>(&input.value);
            if (text && text->empty() && input.spec->id == "file" && TakesAFile(editor.nodes[i]))
                add(ProblemLevel::Warning, {i}, "its " + Label(input) + " is empty: it names no file");
        }
    }

    // Links the file names but the graph does not have, and links between kinds.
    for (size_t i = 0; i < editor.nodes.size(); ++i)
        for (const Pin& input : editor.nodes[i].inputs)
        {
            const PinSource* source = std::get_if<PinSource>(&input.value);
            if (!IsConnectionKind(input.kind) || !source || source->pinId != 0 || source->nodeId == 0)
                continue;
            const std::string pin = "input " + Label(input);
            const auto from = graph.nodeAt.find(source->nodeId);
            if (from == graph.nodeAt.end())
                add(ProblemLevel::Error, {i},
                    pin + " is linked to node " + std::to_string(source->nodeId) + ", which does not exist");
            else
                add(ProblemLevel::Error, {i},
                    pin + " is linked to output \"" + source->output + "\" of " + place(from->second) +
                        ", which has no such output");
        }
    for (const Link& link : editor.links)
    {
        const auto from = graph.pinAt.find(link.startPinId), to = graph.pinAt.find(link.endPinId);
        if (from == graph.pinAt.end() || to == graph.pinAt.end() || from->second.pin->kind == to->second.pin->kind)
            continue;
        const Pin& input = *to->second.pin;
        add(ProblemLevel::Error, {to->second.node},
            "input " + Label(input) + " takes a " + KindName(input.kind) +
                " but is linked to the " + KindName(from->second.pin->kind) + " output of " +
                place(from->second.node));
    }

    // Cycles, each named by its nodes.
    for (const std::vector<size_t>& cycle : Cycles(graph))
    {
        std::string names;
        for (size_t k = 0; k < cycle.size() && k < kNamedOnCycle; ++k)
            names += (k ? ", " : "") + place(cycle[k]);
        if (cycle.size() > kNamedOnCycle)
            names += " and " + std::to_string(cycle.size() - kNamedOnCycle) + " more";
        add(ProblemLevel::Error, cycle, "on a cycle of " + std::to_string(cycle.size()) + " nodes: " + names);
    }

    // Nodes whose output never reaches an "actor": walk back from the actors.
    if (!actors.empty())
    {
        std::vector<bool> reaches(editor.nodes.size(), false);
        std::vector<size_t> pending = actors;
        for (size_t actor : actors)
            reaches[actor] = true;
        while (!pending.empty())
        {
            const size_t node = pending.back();
            pending.pop_back();
            for (size_t source : graph.sources[node])
                if (!reaches[source])
                {
                    reaches[source] = true;
                    pending.push_back(source);
                }
        }
        for (size_t i = 0; i < editor.nodes.size(); ++i)
            if (!reaches[i])
                add(ProblemLevel::Warning, {i}, "the \"actor\" cannot be reached from it");
    }

    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GraphProblem> problems;
    problems.reserve(found.size());
    for (auto& [at, problem] : found)
        problems.push_back(std::move(problem));
    return problems;
}

std::string NodePlace(Editor& editor, const Node& node)
{
    CanvasOf canvas(editor);
    return Place(node);
}

std::string ProblemLine(const std::string& file, const GraphProblem& problem)
{
    std::string line = file + ": ";
    if (!problem.place.empty())
        line += problem.place + ": ";
    line += problem.level == ProblemLevel::Error ? "error: " : "warning: ";
    return line + problem.reason;
}
