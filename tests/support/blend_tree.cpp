/*
 * Builds a large linked graph in a single pass: each node is added, placed on the grid, fed from
 * outputs remembered from earlier nodes, and only then offers its own. Links therefore run from
 * earlier nodes to later ones and cannot form a loop.
 */
#include "blend_tree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "editor.h"
#include "nodekit.h"

void BuildBlendTree(Editor& editor, int count)
{
    editor.ResetGraph();
    editor.nodes.clear();
    editor.links.clear();
    editor.nodes.reserve(static_cast<size_t>(count));

    // Shaped like the window, so an overview frames as much of it as the zoom allows.
    constexpr float kColumnWidth = 520, kRowHeight = 440;
    // Solves columns * 520 = 1.6 * rows * 440 with columns * rows = count: 1,000 nodes give the
    // root of about 1354, so 37 columns.
    const int kColumns = std::max(1, static_cast<int>(std::lround(std::sqrt(count * 1.6 * kRowHeight / kColumnWidth))));
    constexpr size_t kRecent = 4;
    std::array<std::vector<Pin*>, 8> recentOutputs; // per connection kind; pins keep their addresses

    const std::vector<const NodeType*>& types = GetNodeTypes();
    nodekit::SetCurrentEditor(editor.context);
    for (int i = 0; i < count; ++i)
    {
        Node* node = editor.AddNode(*types[static_cast<size_t>(i) % types.size()]);
        if (!node)
            break;
        nodekit::SetNodePosition(node->id, ImVec2((i % kColumns) * kColumnWidth, (i / kColumns) * kRowHeight));
        for (size_t p = 0; p < node->inputs.size(); ++p)
        {
            Pin& input = node->inputs[p];
            if (!IsConnectionKind(input.kind))
                continue;
            const std::vector<Pin*>& recent = recentOutputs[static_cast<size_t>(input.kind)];
            if (recent.empty())
                continue;
            // Adding p spreads a node's inputs: with four outputs remembered, node 10 takes entry
            // 2 for input 0 and entry 3 for input 1.
            Pin* output = recent[(static_cast<size_t>(i) + p) % recent.size()];
            if (editor.CanLink(output, &input))
                editor.CreateLink(*output, input);
        }
        for (Pin& output : node->outputs)
        {
            std::vector<Pin*>& recent = recentOutputs[static_cast<size_t>(output.kind)];
            if (recent.size() == kRecent)
                recent.erase(recent.begin());
            recent.push_back(&output);
        }
    }
    nodekit::SetCurrentEditor(nullptr);
}
