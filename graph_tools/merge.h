// The three-way merge of blend trees at node level: the changes that each of
// two versions made to a common base, put together, as long as they touch
// different nodes, values or links. Where both touch one thing differently,
// the merged tree holds ours' side and a conflict says what theirs' is, so
// that nothing that merged cleanly is lost and the choice can still be made.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tree.h"

// Nodes of a merge are counted in one row: first the merged tree's nodes,
// then the nodes of MergeOutcome::removed.
struct MergeConflict
{
    enum class Kind
    {
        Position, // both moved the node, to different places
        Value,    // both set one value differently
        Input,    // both linked one input differently (or one of them unlinked it)
        Deleted,  // one side deleted the node, the other changed it
        Frame,    // both changed one part of a frame differently, or one deleted it and the other changed it
    };
    // What of a frame conflicts.
    enum class FramePart
    {
        Title,
        Place,
        Size,
        Color,
        Deleted,
    };
    Kind kind = Kind::Position;
    int node = -1;
    ImVec2 ours, theirs;                // Position
    const PinSpec* spec = nullptr;      // Value, Input: the pin
    TreeLiteral oursValue, theirsValue; // Value
    int oursSource = -1, theirsSource = -1; // Input: the feeding node; -1: nothing
    // Deleted: by ours, so that the merged tree lacks the node and `node`
    // names it in `removed`; else by theirs, and the merged tree has it.
    bool deletedInOurs = false;
    // Deleted in ours: the inputs that theirs' side links from the node.
    std::vector<std::pair<int, const PinSpec*>> feeds;
    // Frame: `frame` is its place among the merged tree's frames, or -1 for
    // one ours deleted (Deleted, deletedInOurs), which the merged tree lacks.
    // The two frames hold each side's value of `part`, their other members
    // left as a new GraphFrame has them; for a frame ours deleted,
    // `theirsFrame` is the whole of theirs' frame.
    FramePart part = FramePart::Title;
    int frame = -1;
    GraphFrame oursFrame, theirsFrame;
    std::string text; // "conflict: fixed_val at (-200, 700): val is 2 in ours, 3 in theirs"
};

struct MergeOutcome
{
    // Every clean change of both sides, and ours' side of each conflict.
    Tree merged;
    // The nodes that ours deleted and theirs changed, as theirs has them; the
    // sources of their inputs count as MergeConflict::node does (-1: none).
    std::vector<TreeNode> removed;
    std::vector<MergeConflict> conflicts; // in the order they are found
};

// Nodes are matched base to ours and base to theirs (match.h). For each node
// that both keep, its position, each value and each input's source come from
// the side that changed it. A node deleted by one side is gone unless the
// other changed it: its place, a value, an input, or a new link from it into
// another node. Nodes added by either side are kept, once when both added the
// same; a link from a node that is gone is dropped with it.
//
// The merged nodes are in ours' order, then the nodes only theirs added, in
// theirs' order: the order of applying theirs' edits after ours.
MergeOutcome MergeTrees(const Tree& base, const Tree& ours, const Tree& theirs);
