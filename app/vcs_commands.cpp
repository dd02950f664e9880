/*
 * Runs the command-line tools that print, compare and merge saved trees. Each loads its inputs
 * through one helper that reports a refused file on `err`, then hands the trees to the text, diff
 * or merge code and turns the outcome into an exit status. The merge holds its result in memory
 * and touches the disk only once it knows whether there are conflicts.
 */
#include "vcs_commands.h"

#include <ostream>

#include "blend_file.h"
#include "command_line.h"
#include "diff.h"
#include "editor.h"
#include "graph_text.h"
#include "merge.h"
#include "tree.h"

namespace fs = std::filesystem;

namespace {

bool Read(const std::string& file, Tree& tree, std::ostream& err, std::string* bytes = nullptr)
{
    std::string error;
    if (ReadTree(ArgumentPath(file), tree, error, bytes))
        return true;
    err << file << ": " << error << '\n';
    return false;
}

// Equal paths match without touching the disk. Otherwise the file system decides, so two spellings
// of one file match; a lookup error, as for an output not yet created, counts as different instead
// of throwing.
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code failed;
    return a == b || fs::equivalent(a, b, failed);
}

} // namespace

int PrintTreeText(const std::string& file, std::ostream& out, std::ostream& err)
{
    Tree tree;
    if (!Read(file, tree, err))
        return 1;
    out << TreeText(tree);
    return 0;
}

int DiffFiles(const std::string& older, const std::string& newer, std::ostream& out, std::ostream& err)
{
    Tree before, after;
    // `||` stops at the first refused file, so only that one is reported.
    if (!Read(older, before, err) || !Read(newer, after, err))
        return 2;
    const std::vector<std::string> lines = DiffTrees(before, after);
    for (const std::string& line : lines)
        out << line << '\n';
    return lines.empty() ? 0 : 1;
}

int MergeFiles(const std::string& base, const std::string& ours, const std::string& theirs, const std::string& output,
               std::ostream& out, std::ostream& err)
{
    Tree baseTree, oursTree, theirsTree;
    std::string oursBytes;
    if (!Read(base, baseTree, err) || !Read(ours, oursTree, err, &oursBytes) || !Read(theirs, theirsTree, err))
        return 2;
    const std::string& targetName = output.empty() ? ours : output;
    const fs::path target = ArgumentPath(targetName);

    MergeOutcome outcome = MergeTrees(baseTree, oursTree, theirsTree);
    std::string merged;
    if (outcome.conflicts.empty())
    {
        // What is written must open as it is: read it back as the editor
        // would before it replaces anything.
        merged = TreeFileText(outcome.merged);
        Editor check;
        // A merged text that fails to load, or that saves back differently, becomes a conflict and
        // so takes the path below, leaving `merged` unwritten.
        if (ParseBlendGraph(check, merged).result != LoadResult::Loaded || BlendGraphText(check) != merged)
            outcome.conflicts.push_back("conflict: the merged tree would not open as it was written");
    }
    if (!outcome.conflicts.empty())
    {
        for (const std::string& conflict : outcome.conflicts)
            out << conflict << '\n';
        // `oursBytes` are the bytes read at the start, not a re-saved tree.
        if (!SameFile(target, ArgumentPath(ours)) && !ReplaceFileContents(target, oursBytes))
            err << targetName << ": Failed to save file.\n";
        return 1;
    }
    if (!ReplaceFileContents(target, merged))
    {
        err << targetName << ": Failed to save file.\n";
        return 2;
    }
    return 0;
}
