/*
 * Turns the pairing that MatchNodes finds between two trees into lines of text. DiffTrees walks
 * the old nodes through newOf for removals, then the new ones through oldOf for additions, moves
 * and value changes. LostLinks then runs twice with the trees swapped, so one function finds both
 * the links that went and those that came. Frames have a matching of their own and go last. The
 * lines are appended to one shared vector, so the order of these steps is the order of the output.
 */
#include "diff.h"

#include <charconv>
#include <cmath>

#include "frames.h"
#include "graph_text.h"
#include "match.h"

namespace {

std::string DistanceText(ImVec2 a, ImVec2 b)
{
    // The longest result, for two floats at opposite ends of their range, is about 41 characters.
    // From (16, 256) to (56, 296) is the root of 3200, written as 56.6. to_chars adds no
    // terminator, hence the end pointer.
    char text[64];
    const double distance = std::hypot(double(a.x) - double(b.x), double(a.y) - double(b.y));
    const auto end = std::to_chars(text, text + sizeof(text), distance, std::chars_format::fixed, 1).ptr;
    return std::string(text, end);
}

// "3 fixed_val at (-200, 400) val=0.5": a node by its file id.
std::string IdLine(const Tree& tree, size_t node)
{
    return std::to_string(node + 1) + ' ' + NodeText(tree.nodes[node]) + ValuesText(tree.nodes[node]);
}

// "3.output -> 7.poseA": the link into input `input` of node `node`, by file ids.
std::string LinkLine(const Tree& tree, size_t node, size_t input)
{
    const TreeInput& in = tree.nodes[node].inputs[input];
    // The input must be linked: a source of -1 would index far out of range. LostLinks skips such
    // inputs before it calls here.
    const TreeNode& source = tree.nodes[static_cast<size_t>(in.source)];
    return std::to_string(in.source + 1) + '.' + std::string(source.type->outputs.front().id) + " -> " +
           std::to_string(node + 1) + '.' + std::string(in.spec->id);
}

// The links into `from`'s nodes that `to` has not got between the paired nodes.
void LostLinks(const Tree& from, const Tree& to, const std::vector<int>& pairOf, const char* what,
               std::vector<std::string>& lines)
{
    for (size_t t = 0; t < from.nodes.size(); ++t)
        for (size_t k = 0; k < from.nodes[t].inputs.size(); ++k)
        {
            const int source = from.nodes[t].inputs[k].source;
            if (source < 0)
                continue;
            const int target = pairOf[t];
            const int pairedSource = pairOf[static_cast<size_t>(source)];
            // A link survives only if both its ends are paired and the same input of the paired
            // target is fed by the paired source. Feeding an input from another node therefore
            // gives an "unlinked" line in one run and a "linked" line in the other. Using k on
            // both sides relies on paired nodes having the same inputs.
            if (target < 0 || pairedSource < 0 || to.nodes[static_cast<size_t>(target)].inputs[k].source != pairedSource)
                lines.push_back(what + LinkLine(from, t, k));
        }
}

} // namespace

std::vector<std::string> DiffTrees(const Tree& older, const Tree& newer)
{
    const NodeMatching matching = MatchNodes(older, newer);
    std::vector<std::string> lines;
    for (size_t o = 0; o < older.nodes.size(); ++o)
        if (matching.newOf[o] < 0)
            lines.push_back("removed " + IdLine(older, o));
    for (size_t n = 0; n < newer.nodes.size(); ++n)
    {
        const int o = matching.oldOf[n];
        if (o < 0)
        {
            lines.push_back("added " + IdLine(newer, n));
            continue;
        }
        const TreeNode& before = older.nodes[static_cast<size_t>(o)];
        const TreeNode& after = newer.nodes[n];
        // The old id too where renumbering changed it, so "unlinked" lines still read.
        std::string name = std::to_string(n + 1);
        if (static_cast<size_t>(o) != n)
            name += " (was " + std::to_string(o + 1) + ")";
        name += ' ' + std::string(after.type->id);
        if (before.position.x != after.position.x || before.position.y != after.position.y)
            lines.push_back("moved " + name + ' ' + PositionText(before.position) + " -> " +
                            PositionText(after.position) + ", by " + DistanceText(before.position, after.position));
        // Values are compared by index, so this too relies on paired nodes having the same values
        // in the same order.
        for (size_t k = 0; k < after.values.size(); ++k)
            if (!SameLiteral(before.values[k].value, after.values[k].value))
                lines.push_back("changed " + name + ' ' + std::string(after.values[k].spec->id) + ": " +
                                LiteralText(before.values[k].value) + " -> " + LiteralText(after.values[k].value));
    }
    LostLinks(older, newer, matching.newOf, "unlinked ", lines);
    LostLinks(newer, older, matching.oldOf, "linked ", lines);
    DiffFrames(older.frames, newer.frames, lines);
    return lines;
}
