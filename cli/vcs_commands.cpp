/*
 * Carries out the version-control commands on whole trees and turns their results into the exit
 * codes that git and scripts act on. Inputs are read in full before anything is written, so a
 * refused file leaves the output alone and the output may be one of the inputs. MergeFiles does
 * the merging; PrepareMergeTool calls it unless a merge is already being settled, and
 * MergeToolOutcome later judges the file from disk, sharing no state with the earlier steps.
 */
#include "vcs_commands.h"

#include <ostream>

#include "blend_file.h"
#include "arguments.h"
#include "conflict_record.h"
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

bool SameFile(const fs::path& a, const fs::path& b)
{
    // The error code form does not throw: when the files cannot be compared, such as when one does
    // not exist, they count as different.
    std::error_code failed;
    return a == b || fs::equivalent(a, b, failed);
}

bool Write(const std::string& file, const std::string& bytes, std::ostream& err)
{
    if (const FileResult written = ReplaceFileContents(ArgumentPath(file), bytes); !written)
    {
        err << file << ": Failed to save file.\n" << file << ": " << written.reason << '\n';
        return false;
    }
    return true;
}

std::vector<const NodeType*> TypesOf(const Tree& tree)
{
    std::vector<const NodeType*> types;
    types.reserve(tree.nodes.size());
    for (const TreeNode& node : tree.nodes)
        types.push_back(node.type);
    return types;
}

// Whether `file` is a blend tree that records conflicts of its own graph.
bool RecordsItsConflicts(const std::string& file)
{
    Tree tree;
    std::string error, bytes;
    ConflictRecord record;
    return ReadTree(ArgumentPath(file), tree, error, &bytes) && MayHoldConflicts(bytes) &&
           ReadConflictRecord(bytes, TypesOf(tree), tree.frames.size(), GraphFingerprint(TreeFileText(tree)), record);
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
    // A refusal is 2 here, not 1, since 1 already means that the trees differ.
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
    const std::string& target = output.empty() ? ours : output;

    MergeOutcome outcome = MergeTrees(baseTree, oursTree, theirsTree);
    const std::string graph = TreeFileText(outcome.merged);
    // What is written must open as it is: read it back as the editor would
    // before it replaces anything.
    Editor check;
    if (ParseBlendGraph(check, graph).result != LoadResult::Loaded || BlendGraphText(check) != graph)
    {
        out << "conflict: the merged tree would not open as it was written\n";
        // The target still gets a usable tree, the bytes of ours exactly as read. When the target
        // is ours itself, it already holds them and is not rewritten.
        if (!SameFile(ArgumentPath(target), ArgumentPath(ours)) && !Write(target, oursBytes, err))
            return 2;
        return 1;
    }
    for (const MergeConflict& conflict : outcome.conflicts)
        out << conflict.text << '\n';
    // Both values are taken before the outcome is moved from below; asked afterwards, the emptied
    // list could pass for a merge without conflicts.
    const bool clean = outcome.conflicts.empty();
    const size_t nodes = outcome.merged.nodes.size();
    if (!Write(target, TextWithConflicts(graph, nodes, {std::move(outcome.conflicts), std::move(outcome.removed)}), err))
        return 2;
    return clean ? 0 : 1;
}

int PrepareMergeTool(const std::string& base, const std::string& local, const std::string& remote,
                     const std::string& merged, std::ostream& out, std::ostream& err)
{
    if (RecordsItsConflicts(merged))
        return 0;
    // Conflicts (1) become 0 here, because the editor has to open for them to be settled; only 2
    // stops it.
    return MergeFiles(base, local, remote, merged, out, err) == 2 ? 2 : 0;
}

int MergeToolOutcome(const std::string& merged)
{
    Tree tree;
    std::string error, bytes;
    // The file must both read as a tree and hold no conflicts member; failing either gives 1, so
    // git does not take it as resolved.
    return ReadTree(ArgumentPath(merged), tree, error, &bytes) && !HoldsConflictsMember(bytes) ? 0 : 1;
}
