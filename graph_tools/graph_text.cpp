/*
 * Builds the text of a tree from the inside out: TreeText joins a NodeLine per node, which adds
 * links to ValuesText, and puts the frames' lines last.
 */
#include "graph_text.h"

#include "frames.h"

std::string ValuesText(const TreeNode& node)
{
    std::string text;
    for (const TreeValue& value : node.values)
    {
        text += ' ';
        text += value.spec->id;
        text += '=';
        text += LiteralText(value.value);
    }
    return text;
}

std::string NodeLine(const Tree& tree, size_t node)
{
    const TreeNode& n = tree.nodes[node];
    std::string line = NodeText(n) + ValuesText(n);
    // Inputs without a source are left out, so linking one adds to the line.
    for (const TreeInput& input : n.inputs)
        if (input.source >= 0)
        {
            line += "; ";
            line += input.spec->id;
            line += " <- ";
            line += NodeText(tree.nodes[static_cast<size_t>(input.source)]);
        }
    return line;
}

std::string TreeText(const Tree& tree)
{
    std::string text;
    for (size_t i = 0; i < tree.nodes.size(); ++i)
        text += NodeLine(tree, i) + '\n';
    text += FramesText(tree.frames);
    return text;
}
