// The Conflicts list: while the document holds conflicts of a merge
// (merge_resolver.h), a small window over the canvas's top-left corner lists
// the first of those not settled, each with "Use Ours" and "Use Theirs" and
// the line that names the node and both sides; a click on the line selects
// the node and frames it. Each choice is one step Undo takes back, conflict
// and all; settled rows go, and the next ones come up.
#pragma once

// Once per frame, inside the main window, after the canvas.
void ShowConflictsList();
