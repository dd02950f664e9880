// The editor's live check of the graph: the problems --lint would report,
// marked on the canvas and counted on the status line. Worked out again only
// when the graph changed, so a frame costs one quick pass over it; a large
// graph (20,000 nodes or more) is checked again once it has been left alone
// for 0.3 s with no mouse button held.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class Editor;

// Checks the graph of `editor` again if it changed since its problems were
// found, and puts them on its nodes (Editor::problems).
void RefreshGraphProblems(Editor& editor);

// How long until a large graph's check is due; the most for none.
std::chrono::milliseconds UntilProblemCheck(const Editor& editor);

// "1 problem", "2 problems"; empty for none.
std::string ProblemCountText(size_t count);
