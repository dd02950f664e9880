// The conflicts a merge leaves, written into the merged file itself, so that
// the editor (and anyone reading the file) finds them without the terminal
// that ran the merge. The file stays a blend tree that opens as the merged
// graph, with one more top-level member before "nodes":
//
//   {"conflicts":{"graph":"5c0e...","list":[
//      {"node":4,"text":"fixed_val at (-200, 700): val is 2 in ours, 3 in theirs",
//       "value":{"key":"val","ours":2.0,"theirs":3.0}},
//      {"node":7,"text":"fixed_val at (-200, 400): deleted in ours, changed in theirs",
//       "deleted":{"in":"ours","feeds":[[2,"speedMod"]]}}],
//      {"frame":1,"text":"frame \"Legs\": moved to (10, 600) in ours, (20, 600) in theirs",
//       "moved":{"ours":[10.0,600.0],"theirs":[20.0,600.0]}},
//      {"frame":0,"text":"frame \"Arms\": deleted in ours, changed in theirs",
//       "deleted":{"in":"ours","theirs":{"color":[70,120,200],"pos":[0.0,0.0],"size":[600.0,300.0],"title":"Arms"}}}],
//    "removed":[{"id":7,"pos":[-200.0,400.0],"type":"fixed_val","values":{"val":1.0}}]},
//   "frames":[...],"nodes":[...],"version":1}
//
// Nodes are named by their file ids; a node ours deleted and theirs changed
// is not in "nodes" but in "removed", with an id after theirs. "graph" is a
// fingerprint of the graph's saved bytes: a record that no longer belongs to
// its graph (the file was edited by other means) is not believed. Each
// conflict holds what ours' and theirs' sides are ("moved", "value", "input"
// with source ids, 0 for none, or "deleted"), so that either can be chosen
// later. A frame, which has no id, is named by its place in "frames" from 1,
// and its conflict holds the part both sides changed ("title", "moved",
// "size" or "color") or "deleted"; a frame ours deleted and theirs changed is
// not in "frames" (0) and its conflict carries theirs' frame. A save with no
// conflict left writes the plain file again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "merge.h"
#include "tree.h"

struct ConflictRecord
{
    // As MergeOutcome has them: nodes counted in one row, the graph's first.
    std::vector<MergeConflict> conflicts;
    std::vector<TreeNode> removed;
    uint64_t graph = 0; // the fingerprint of the graph's saved bytes
};

// The fingerprint of a graph's saved bytes (TreeFileText, BlendGraphText).
uint64_t GraphFingerprint(std::string_view graphText);

// The bytes of a file that holds the graph `graphText` (saved bytes of
// `nodeCount` nodes) and the record: `graphText` itself when the record
// holds no conflict. The record's fingerprint is set from `graphText`.
std::string TextWithConflicts(std::string_view graphText, size_t nodeCount, ConflictRecord record);

// Reads the record from the bytes of a file whose graph holds nodes of
// `graphTypes`, in order, and `graphFrames` frames, and saves as bytes of
// `graphFingerprint`. False when the file holds none, or one that is
// malformed or belongs to another graph.
bool ReadConflictRecord(std::string_view fileBytes, const std::vector<const NodeType*>& graphTypes,
                        size_t graphFrames, uint64_t graphFingerprint, ConflictRecord& record);

// Whether the bytes may hold a record: a quick look for its name, before
// anything is parsed.
bool MayHoldConflicts(std::string_view fileBytes);
// Whether the document has a "conflicts" member at all, believed or not.
bool HoldsConflictsMember(std::string_view fileBytes);
