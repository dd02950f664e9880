// The tools that read and rewrite trees one file after another: --check,
// --format, --arrange and --lint.
#include "file_tools.h"

#include <charconv>
#include <new>
#include <ostream>
#include <string_view>

#include "arguments.h"
#include "arrange.h"
#include "blend_file.h"
#include "conflict_record.h"
#include "editor.h"
#include "lint.h"
#include "tree.h"

namespace {

// A file name as the tools' lines show it: as it is, or, when it holds a
// line break or another control character, in JSON quotes and escapes, so
// that each line still speaks of one file.
std::string ShownName(const std::string& file)
{
    if (std::none_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
        return file;
    std::string shown = "\"";
    for (const char c : file)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            shown += std::string("\\") + c;
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\t')
            shown += "\\t";
        else if (c == '\r')
            shown += "\\r";
        else if (byte < 0x20 || byte == 0x7f)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            shown += escape;
        }
        else
            shown += c;
    }
    return shown + "\"";
}

// One report: the file's name, then what; a second line of `what` that names
// the file again ("walk.bt: No such file or directory") names it as shown.
void Report(std::ostream& out, const std::string& file, std::string what)
{
    const std::string shown = ShownName(file);
    if (shown != file)
    {
        const std::string named = "\n" + file + ": ", renamed = "\n" + shown + ": ";
        for (size_t at = what.find(named); at != std::string::npos; at = what.find(named, at + renamed.size()))
            what.replace(at, named.size(), renamed);
    }
    out << shown << ": " << what << '\n';
}

// Reads `file` for a tool: true when it holds a blend tree, else reports why.
// The editor opens any JSON object as a graph, one without "nodes" as an
// empty one; the tools refuse it, so that --format never turns some other
// program's settings into an empty tree.
bool ReadForTool(Editor& editor, const std::string& file, std::string& bytes, LoadOutcome& outcome, std::ostream& out)
{
    outcome = ReadBlendGraph(editor, ArgumentPath(file), bytes);
    const std::string refusal = ToolRefusal(outcome);
    if (!refusal.empty())
        Report(out, file, refusal);
    return refusal.empty();
}

// A place as the file gave it, shortest first: "5e+09", the same on every system.
std::string Coordinate(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The lint's problems and, as warnings among them in node order, the nodes
// the reader brought onto the canvas from a place beyond it: the editor shows
// them at the edge, and a save writes them there.
std::vector<GraphProblem> WithPlacesBeyondTheCanvas(Editor& editor, std::vector<GraphProblem> problems,
                                                    const std::vector<OutsidePosition>& outside)
{
    if (outside.empty())
        return problems;
    std::unordered_map<uint64_t, size_t> placeOf;
    for (size_t i = 0; i < editor.nodes.size(); ++i)
        placeOf.emplace(editor.nodes[i].id, i);
    for (const OutsidePosition& node : outside)
    {
        const auto found = placeOf.find(node.node);
        if (found == placeOf.end())
            continue;
        problems.push_back({ProblemLevel::Warning, {node.node}, NodePlace(editor, editor.nodes[found->second]),
                            "its place in the file, (" + Coordinate(node.x) + ", " + Coordinate(node.y) +
                                "), lies beyond the canvas, which reaches 1073741824 each way: it opens at the edge"});
    }
    // The graph's own problems first, then by the node each is told at.
    const auto place = [&](const GraphProblem& problem) {
        return problem.nodes.empty() ? size_t(0) : placeOf[problem.nodes.front()] + 1;
    };
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const GraphProblem& a, const GraphProblem& b) { return place(a) < place(b); });
    return problems;
}

// Runs `tool` on each file that holds a blend tree, each in an editor of its
// own as if opened first thing, and reports the others as refused. 0 when
// every file was read and `tool` was content with each, 1 otherwise.
// Memory that runs out while a file's tree is worked on ends the work on
// that file only, told as a file that could not be read (a tool that writes
// tells of its own failure): its memory is freed for the next.
template <typename Tool>
int ForEachTree(const std::vector<std::string>& files, std::ostream& out, Tool&& tool)
{
    int exitCode = 0;
    for (const std::string& file : files)
    {
        bool done = false;
        try
        {
            Editor editor;
            std::string bytes;
            LoadOutcome outcome;
            done = ReadForTool(editor, file, bytes, outcome, out) && tool(file, editor, bytes, outcome);
        }
        catch (const std::bad_alloc&)
        {
            Report(out, file, "Failed to open file.\n" + file + ": " + kOutOfMemory);
        }
        if (!done)
            exitCode = 1;
    }
    return exitCode;
}

} // namespace

int CheckFiles(const std::vector<std::string>& files, std::ostream& out)
{
    return ForEachTree(files, out, [&](const std::string& file, Editor& editor, const std::string&, const LoadOutcome&) {
        Report(out, file,
               "ok (" + std::to_string(editor.nodes.size()) + " nodes, " + std::to_string(editor.links.size()) +
                   " links)");
        return true;
    });
}

namespace {

// Rewrites each tree, after `change`, in the exact bytes a save writes, in
// one atomic step, and reports it as `done`; a file already in that form is
// left untouched. With `checkOnly` it only lists the files that differ.
template <typename Change>
int RewriteFiles(const std::vector<std::string>& files, bool checkOnly, std::ostream& out, const char* done,
                 Change&& change)
{
    return ForEachTree(files, out, [&](const std::string& file, Editor& editor, const std::string& bytes, const LoadOutcome&) {
        std::string saved;
        FileResult written;
        try
        {
            change(editor);
            saved = BlendGraphText(editor);
            if (saved == bytes)
                return true;
            if (checkOnly)
            {
                Report(out, file, "not formatted");
                return false;
            }
            // Its record of a merge's conflicts would go: they are settled first.
            if (HoldsConflictsMember(bytes))
            {
                Report(out, file, "holds merge conflicts: settle them in the editor (pelmora --mergetool) first");
                return false;
            }
            written = ReplaceFileContents(ArgumentPath(file), saved);
        }
        catch (const std::bad_alloc&)
        {
            written = FileFailure(kOutOfMemory); // nothing was written
        }
        if (!written)
        {
            Report(out, file, "Failed to save file.\n" + file + ": " + written.reason);
            return false;
        }
        Report(out, file, done);
        return true;
    });
}

} // namespace

int FormatFiles(const std::vector<std::string>& files, bool checkOnly, std::ostream& out)
{
    return RewriteFiles(files, checkOnly, out, "formatted", [](Editor&) {});
}

int ArrangeFiles(const std::vector<std::string>& files, std::ostream& out)
{
    return RewriteFiles(files, false, out, "arranged", [](Editor& editor) { ArrangeNodes(editor); });
}

int LintFiles(const std::vector<std::string>& files, std::ostream& out)
{
    return ForEachTree(files, out, [&](const std::string& file, Editor& editor, const std::string&,
                                       const LoadOutcome& outcome) {
        bool sound = true;
        for (const GraphProblem& problem : WithPlacesBeyondTheCanvas(editor, LintGraph(editor), outcome.outside))
        {
            out << ProblemLine(ShownName(file), problem) << '\n';
            sound = sound && problem.level != ProblemLevel::Error;
        }
        return sound;
    });
}
