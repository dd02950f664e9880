#include "graph_text.h"

#include "frames.h"

std::string NodeLine(const Tree& tree, size_t node)
{
    const TreeNode& n = tree.nodes[node];
    std::string line = std::to_string(node + 1) + ' ' + NodeText(n);
    for (const TreeValue& value : n.values)
    {
        line += ' ';
        line += value.spec->id;
        line += '=';
        line += LiteralText(value.value);
    }
    return line;
}

std::string LinkLine(const Tree& tree, size_t node, size_t input)
{
    const TreeInput& in = tree.nodes[node].inputs[input];
    const TreeNode& source = tree.nodes[static_cast<size_t>(in.source)];
    return std::to_string(in.source + 1) + '.' + std::string(source.type->outputs.front().id) + " -> " +
           std::to_string(node + 1) + '.' + std::string(in.spec->id);
}

std::string TreeText(const Tree& tree)
{
    std::string text;
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        text += NodeLine(tree, i) + '\n';
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        for (size_t k = 0; k < tree.nodes[i].inputs.size(); ++k)
            if (tree.nodes[i].inputs[k].source >= 0)
                text += LinkLine(tree, i, k) + '\n';
    text += FramesText(tree.frames);
    return text;
}
