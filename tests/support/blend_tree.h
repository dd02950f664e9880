// Large blend trees made up for benchmarks, soaks and big-file tests.
#pragma once

class Editor;

// Replaces the graph of `editor` with `count` nodes: every type in turn, laid
// out on a grid shaped like the window, each connection input fed by one of
// the recent outputs of its kind, so links mostly run between neighbours as
// they do in a hand-made tree.
void BuildBlendTree(Editor& editor, int count);
