// The version-control tools of the command line: a tree as text for line
// diffs, the node-by-node diff of two versions and the three-way merge that
// git can use as a merge driver. Each reads files as opening them in the
// editor would and names a refused file with the text of the "Error" box.
#pragma once

#include <iosfwd>
#include <string>

// --text FILE: the tree as lines (graph_text.h) on `out`. 0, or 1 when the
// file is refused.
int PrintTreeText(const std::string& file, std::ostream& out, std::ostream& err);
// --diff OLD NEW: the changes, one per line (diff.h), on `out`. 0 when the two
// are the same graph, 1 when they differ, 2 when a file is refused.
int DiffFiles(const std::string& older, const std::string& newer, std::ostream& out, std::ostream& err);
// --merge BASE OURS THEIRS [-o OUT]: writes the merged tree in saved form to
// `output` (OURS when empty) and returns 0. With conflicts it prints each on
// `out`, leaves OURS as it is (and puts its bytes in a separate OUT) and
// returns 1; a refused file: 2, nothing written.
int MergeFiles(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& output,
               std::ostream& out, std::ostream& err);
