// The version-control tools of the command line: a tree as text for line
// diffs, the node-by-node diff of two versions, the three-way merge that
// git can use as a merge driver, and the merge tool that settles what the
// merge could not in the editor. Each reads files as opening them in the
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
// `output` (OURS when empty) and returns 0. With conflicts, the tree written
// holds every clean change and ours' side of each conflict, and the record
// of the conflicts (conflict_record.h); each is printed on `out`; 1. A
// refused file, or a result that cannot be written: 2, the reason on `err`.
int MergeFiles(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& output,
               std::ostream& out, std::ostream& err);

// --mergetool BASE LOCAL REMOTE MERGED, before the editor opens MERGED: a
// MERGED that records its own conflicts is being settled and is left as it
// is; any other is written as --merge writes it. 0 when the editor is to
// open it, else the exit code (a refused file: 2).
int PrepareMergeTool(const std::string& base, const std::string& local, const std::string& remote,
                     const std::string& merged, std::ostream& out, std::ostream& err);
// Once the editor has closed: 0 when MERGED is a blend tree that records no
// conflict (git then takes it as resolved), 1 otherwise.
int MergeToolOutcome(const std::string& merged);
