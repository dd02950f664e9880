// Large blend trees for the benchmarks.
#pragma once

class Editor;

// Replaces the editor's graph with a blend tree of `count` nodes: every type
// in turn, laid out on a grid, each connection input fed by one of the recent
// outputs of its kind, so links mostly run between neighbours as they do in a
// hand-made tree.
void BuildBlendTree(Editor& editor, int count);
