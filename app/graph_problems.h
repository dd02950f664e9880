// The editor's live check of the graph: the problems --lint would report,
// marked on the canvas and counted on the status line. Worked out again only
// when the graph changed, so a frame costs one quick pass over it.
#pragma once

#include <cstdint>
#include <string>

class Editor;

// Checks the graph of `editor` again if it changed since its problems were
// found, and puts them on its nodes (Editor::problems).
void RefreshGraphProblems(Editor& editor);

// "1 problem", "2 problems"; empty for none.
std::string ProblemCountText(size_t count);
