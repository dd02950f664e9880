// What the Edit menu does to the graph and its selection, each change one
// step. Call them outside the canvas frame.
#pragma once

#include <cstdint>
#include <vector>

#include "editor.h"
#include "imgui.h"

enum class StepKind : int;

// The selected nodes that the graph holds, in graph order.
std::vector<uint64_t> SelectedNodes(Editor& editor);
// Whether any link is selected.
bool HasSelectedLinks(Editor& editor);

// Deletes the selected nodes with their links, the selected links and the
// selected frames (their nodes stay), as the Delete key does: one step of
// `kind` (Delete, or Cut). False when nothing is selected.
bool DeleteSelection(Editor& editor, StepKind kind);
// Copies of the selected nodes and frames and the links among the nodes, 40
// units down and right, selected: one step. False when neither a node nor a
// frame is selected.
bool DuplicateSelection(Editor& editor);
// Selects every node, link and frame.
void SelectAll(Editor& editor);

// Adds the nodes linked to the selected ones, on and on: those that feed
// them (upstream), those they feed (downstream), or both. The selected
// nodes stay selected; links and frames are left as they are. False when
// no node is selected.
enum class LinkedWay
{
    Upstream,
    Downstream,
    Both,
};
bool SelectLinked(Editor& editor, LinkedWay way);

// A frame titled "Frame" around the selected nodes and frames, beneath
// every frame it holds, or one of a default size at PastePoint when nothing
// is selected; it becomes the selection and its title opens for typing. One
// step. False when the ids are exhausted.
bool AddFrameAroundSelection(Editor& editor);

// Where pasted nodes land: the mouse when it is over the canvas, else the
// centre of the view; canvas coordinates.
ImVec2 PastePoint(Editor& editor);
