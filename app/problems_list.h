// The Problems list: every problem the live check found, in a window of its
// own, opened and closed by a click on the status line's count. A click on a
// problem selects its node and brings it into view; the graph's own problems
// (no "actor") say what to add.
#pragma once

#include <string>

// In the menu bar: the count ("2 problems"), in red, as the button of the list.
void ShowProblemCount(const std::string& count);
// Inside the main window, after the canvas: the list, while it is open.
void ShowProblemsList();
