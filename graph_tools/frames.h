// Frames in the tools over whole trees: their lines in --text, what --diff
// says of them, and their part of --merge. A frame has no id in the file, so
// versions are matched by what they hold: first the untouched frames, then
// those of the same title, then those of the same rectangle (renamed).
// The tree model, the text, the diff and the merge each call in here once.
#pragma once

#include <string>
#include <vector>

#include "editor.h"
#include "merge.h"

// "frame \"Locomotion\" at (0, 200) size 900x420 colour #4678c8"
std::string FrameLine(const GraphFrame& frame);
// One line per frame, in order, each ending in a line break.
std::string FramesText(const std::vector<GraphFrame>& frames);

// For each frame of `older`, its place in `newer`, or -1.
std::vector<int> MatchFrames(const std::vector<GraphFrame>& older, const std::vector<GraphFrame>& newer);

// Appends what changed among the frames, one change a line:
//   removed frame "Legs" at (0, 600)
//   added frame "Arms" at (0, 900) size 600x300 colour #4b9b5a
//   renamed frame "Legs" -> "Lower body"
//   moved frame "Legs" (0, 600) -> (40, 640)
//   resized frame "Legs" 600x300 -> 700x320
//   recoloured frame "Legs" #4678c8 -> #be4646
void DiffFrames(const std::vector<GraphFrame>& older, const std::vector<GraphFrame>& newer,
                std::vector<std::string>& lines);

// The three-way merge of the frames: a title, a place, a size or a colour
// that one side changed comes from that side; both changing one differently,
// or one deleting a frame the other changed, is a conflict of kind Frame,
// appended to `conflicts`, and `merged` holds ours' side of it. Frames both
// sides added alike are kept once. The merged frames (appended to an empty
// `merged`) are in ours' order, then those only theirs added.
void MergeFrames(const std::vector<GraphFrame>& base, const std::vector<GraphFrame>& ours,
                 const std::vector<GraphFrame>& theirs, std::vector<GraphFrame>& merged,
                 std::vector<MergeConflict>& conflicts);
