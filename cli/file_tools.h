// The tools that read and rewrite trees one file after another. Each reports
// a line per file (or per problem) on `out`; a file name holding a line break
// or another control character is shown in JSON quotes.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// --check: reads each file as opening it in the editor would and prints
// "FILE: ok (N nodes, M links)" or "FILE: " and the text of the "Error" box.
// 0 when every file is good, 1 otherwise.
int CheckFiles(const std::vector<std::string>& files, std::ostream& out);

// --format: rewrites each file that reads well but differs from what a save
// would write, with the same atomic replace (its permission bits kept), and
// prints "FILE: formatted". A file already in that form is left untouched
// (its modification time too); a refused one is reported as --check does.
// With `checkOnly`, nothing is written and such files are listed as
// "FILE: not formatted". A file that records conflicts of a merge is left as
// it is, and said to be. 0 when every file is (or now is) in saved form.
int FormatFiles(const std::vector<std::string>& files, bool checkOnly, std::ostream& out);

// --arrange: lays out each tree as Node > Arrange does (graph_tools/arrange.h)
// and rewrites it as --format does, "FILE: arranged"; a tree already laid
// out so is left untouched. 0 when every file was read and written.
int ArrangeFiles(const std::vector<std::string>& files, std::ostream& out);

// --lint: reads each file as --check does and prints one line per problem
// of the tree (graph_tools/lint.h); a sound tree gives none. 0 when no file
// is refused and none has an error (warnings alone pass), 1 otherwise.
int LintFiles(const std::vector<std::string>& files, std::ostream& out);
