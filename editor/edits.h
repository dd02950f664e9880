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

// Deletes the selected nodes with their links, and the selected links, as
// the Delete key does: one step of `kind` (Delete, or Cut). False when
// nothing is selected.
bool DeleteSelection(Editor& editor, StepKind kind);
// Copies of the selected nodes and the links among them, 40 units down and
// right, selected: one step. False when no node is selected.
bool DuplicateSelection(Editor& editor);
// Selects every node and link.
void SelectAll(Editor& editor);

// Where pasted nodes land: the mouse when it is over the canvas, else the
// centre of the view; canvas coordinates.
ImVec2 PastePoint(Editor& editor);
