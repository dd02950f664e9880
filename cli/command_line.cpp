#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>
#include <string_view>
#include <unordered_map>

#include "arrange.h"
#include "blend_file.h"
#include "conflict_record.h"
#include "editor.h"
#include "git_setup.h"
#include "lint.h"
#include "program_path.h"
#include "tree.h"
#include "vcs_commands.h"

namespace fs = std::filesystem;

namespace {

const char* const kHelp =
    "Usage: pelmora [FILE]\n"
    "       pelmora --check FILE...\n"
    "       pelmora --format [--check] FILE...\n"
    "       pelmora --arrange FILE...\n"
    "       pelmora --lint FILE...\n"
    "       pelmora --render FILE -o OUT.png [--size WIDTHxHEIGHT]\n"
    "       pelmora --text FILE\n"
    "       pelmora --diff OLD NEW\n"
    "       pelmora --merge BASE OURS THEIRS [-o OUT]\n"
    "       pelmora --mergetool BASE LOCAL REMOTE MERGED\n"
    "       pelmora --git-setup [REPO]\n"
    "\n"
    "Pelmora edits animation blend trees (*.bt). Given a FILE, the editor opens it.\n"
    "The tools below need no window and no display.\n"
    "\n"
    "  --check          read each file as the editor would open it and print\n"
    "                   \"FILE: ok (N nodes, M links)\" or why it cannot be opened\n"
    "  --format         rewrite each file as the editor would save it; files\n"
    "                   already in that form are left untouched\n"
    "  --format --check list the files that are not in saved form, write nothing\n"
    "  --arrange        lay each tree out in layers toward its \"actor\" (as\n"
    "                   Node > Arrange does) and rewrite it as --format does\n"
    "  --lint           check that each tree is sound: one \"actor\" with its input\n"
    "                   connected, no cycle, links between pins of one kind and to\n"
    "                   nodes and outputs that exist; nodes the \"actor\" cannot be\n"
    "                   reached from, inputs left unconnected that are not\n"
    "                   \"(Optional)\" and clips without a file are warnings. One\n"
    "                   line per problem\n"
    "  --render         draw the graph of FILE, framed whole, into a PNG picture\n"
    "  -o, --output OUT the picture to write; for --merge, the merged tree\n"
    "  --size WxH       the picture's size in pixels (default 1920x1080)\n"
    "  --text           print the tree as lines: one per node, with the links into it\n"
    "  --diff           print what changed from OLD to NEW, one change per line,\n"
    "                   nodes matched by what they hold, not by their ids\n"
    "  --merge          merge the changes of OURS and THEIRS to BASE node by node\n"
    "                   into OUT (default OURS); on a conflict print each one and\n"
    "                   write what merged, ours' side of each conflict, and a record\n"
    "                   of the conflicts that the editor offers to settle\n"
    "  --mergetool      merge into MERGED (unless it records conflicts already) and\n"
    "                   open it in the editor with its conflicts listed; exit 0 once\n"
    "                   it is saved with none left\n"
    "  --git-setup      set the git repository REPO (default: the current folder's)\n"
    "                   up for blend trees with this program's path: .gitattributes,\n"
    "                   diff textconv, merge driver and merge tool\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "  --               end of options: what follows are file names\n"
    "\n"
    "Exit status: 0 success; 1 a file was refused, is not in saved form\n"
    "(--format --check) or has errors (--lint); 2 wrong arguments. --diff: 0 the\n"
    "same graph, 1 they differ, 2 a file was refused. --merge: 0 merged, 1\n"
    "conflicts, 2 a file was refused or the result could not be written.\n"
    "--mergetool: 0 saved with no conflict left, 1 conflicts left, 2 a file was refused.\n";

// A side of a picture: whole pixels, from 1 to kMaxPictureSide.
bool ParseSide(std::string_view text, int& side)
{
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxPictureSide)
        return false;
    side = value;
    return true;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    const size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

CommandLine UsageError(std::string error)
{
    CommandLine usage;
    usage.command = Command::UsageError;
    usage.error = std::move(error);
    return usage;
}

// "--name=value" gives value; "--name" and "-o" take the next argument.
bool TakeValue(std::string_view arg, std::string_view name, int argc, const char* const argv[], int& i,
               std::string& value, bool& missing)
{
    if (arg == name)
    {
        missing = i + 1 >= argc;
        if (!missing)
            value = argv[++i];
        return true;
    }
    if (name.size() > 2 && arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
    {
        value = std::string(arg.substr(name.size() + 1));
        missing = value.empty();
        return true;
    }
    return false;
}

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

// Whether everything written to `out` reached it (a full disk, a closed
// file): false, with the system's reason, when it did not.
bool Delivered(std::ostream& out, std::string& reason)
{
    errno = 0;
    const bool synced = out.rdbuf() && out.rdbuf()->pubsync() == 0;
    const int error = errno;
    if (synced && out.good())
        return true;
    reason = error ? std::strerror(error) : "the output was refused";
    return false;
}

// The exit code for trouble of the program's own (no memory, output that
// never arrived): 2 for the tools that answer as diff and merge do, 1 for the others.
int TroubleExitCode(Command command)
{
    return command == Command::Diff || command == Command::Merge ? 2 : 1;
}

StartUp RunTool(const CommandLine& line, const PictureRenderer& render, std::ostream& out, std::ostream& err);

} // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[])
{
    CommandLine line;
    bool help = false, version = false, check = false, format = false, render = false, lint = false, arrange = false;
    Command tool = Command::Editor; // --text, --diff, --merge, --mergetool or --git-setup
    const char* toolName = nullptr;
    bool hasOutput = false, hasSize = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            line.files.emplace_back(arg); // "-" is a file name too
            continue;
        }
        std::string value;
        bool missing = false;
        if (arg == "--")
            optionsEnded = true;
        else if (arg == "--help" || arg == "-h")
            help = true;
        else if (arg == "--version")
            version = true;
        else if (arg == "--check")
            check = true;
        else if (arg == "--format")
            format = true;
        else if (arg == "--render")
            render = true;
        else if (arg == "--lint")
            lint = true;
        else if (arg == "--arrange")
            arrange = true;
        else if (arg == "--text" || arg == "--diff" || arg == "--merge" || arg == "--mergetool" || arg == "--git-setup")
        {
            const Command named = arg == "--text"        ? Command::Text
                                  : arg == "--diff"      ? Command::Diff
                                  : arg == "--merge"     ? Command::Merge
                                  : arg == "--mergetool" ? Command::MergeTool
                                                         : Command::GitSetup;
            if (toolName && tool != named)
                return UsageError(std::string(toolName) + " does not go with " + std::string(arg));
            tool = named;
            toolName = argv[i];
        }
        else if (TakeValue(arg, "-o", argc, argv, i, value, missing) ||
                 TakeValue(arg, "--output", argc, argv, i, value, missing))
        {
            if (missing)
                return UsageError("option '" + std::string(arg) + "' needs a file name");
            if (hasOutput)
                return UsageError("-o is given twice");
            line.output = value;
            hasOutput = true;
        }
        else if (TakeValue(arg, "--size", argc, argv, i, value, missing))
        {
            if (missing || !ParseSize(value, line.width, line.height))
                return UsageError("--size wants WIDTHxHEIGHT in pixels, each from 1 to " +
                                  std::to_string(kMaxPictureSide) + ", not '" + value + "'");
            hasSize = true;
        }
        else
            return UsageError("unknown option '" + std::string(arg) + "'");
    }

    if (help)
        line.command = Command::Help;
    else if (version)
        line.command = Command::Version;
    else if (arrange)
    {
        if (check || format || render || lint || toolName)
            return UsageError("--arrange goes with no other tool");
        if (hasOutput || hasSize)
            return UsageError("--arrange rewrites each file in place: no -o or --size");
        if (line.files.empty())
            return UsageError("--arrange needs at least one file");
        line.command = Command::Arrange;
    }
    else if (toolName)
    {
        if (check || format || render)
            return UsageError(std::string(toolName) + " does not go with --check, --format or --render");
        if (lint)
            return UsageError(std::string(toolName) + " does not go with --lint");
        const size_t wanted = tool == Command::Text        ? 1
                              : tool == Command::Diff      ? 2
                              : tool == Command::MergeTool ? 4
                                                           : 3;
        if (tool == Command::GitSetup ? line.files.size() > 1 : line.files.size() != wanted)
            return UsageError(tool == Command::Text        ? "--text prints one file"
                              : tool == Command::Diff      ? "--diff compares two files: OLD NEW"
                              : tool == Command::Merge     ? "--merge takes three files: BASE OURS THEIRS"
                              : tool == Command::MergeTool ? "--mergetool takes four files: BASE LOCAL REMOTE MERGED"
                                                           : "--git-setup takes one repository at most");
        if (hasSize || (hasOutput && tool != Command::Merge))
            return UsageError(std::string(hasSize ? "--size" : "-o") + " does not go with " + toolName);
        line.command = tool;
    }
    else if (render)
    {
        if (check || format || lint)
            return UsageError("--render does not go with --check, --format or --lint");
        if (line.files.size() != 1)
            return UsageError("--render draws one file");
        if (!hasOutput)
            return UsageError("--render needs the picture's name: -o OUT.png");
        line.command = Command::Render;
    }
    else if (hasOutput || hasSize)
        return UsageError("-o goes with --render or --merge, --size with --render");
    else if (lint)
    {
        if (check || format)
            return UsageError("--lint does not go with --check or --format");
        if (line.files.empty())
            return UsageError("--lint needs at least one file");
        line.command = Command::Lint;
    }
    else if (format || check)
    {
        if (line.files.empty())
            return UsageError(std::string(format ? "--format" : "--check") + " needs at least one file");
        line.command = format ? Command::Format : Command::Check;
        line.checkOnly = format && check;
    }
    return line;
}

fs::path ArgumentPath(const std::string& argument)
{
    return fs::u8path(argument);
}

StartUp RunCommandLine(int argc, const char* const argv[], const PictureRenderer& render, std::ostream& out,
                       std::ostream& err)
{
    const CommandLine line = ParseCommandLine(argc, argv);
    StartUp start;
    try
    {
        start = RunTool(line, render, out, err);
    }
    catch (const std::bad_alloc&)
    {
        err << "pelmora: " << kOutOfMemory << '\n';
        start.exitCode = TroubleExitCode(line.command);
    }
    std::string reason;
    if (!start.openEditor && !Delivered(out, reason))
    {
        err << "pelmora: cannot write the output: " << reason << '\n';
        start.exitCode = std::max(start.exitCode, TroubleExitCode(line.command));
    }
    return start;
}

namespace {

StartUp RunTool(const CommandLine& line, const PictureRenderer& render, std::ostream& out, std::ostream& err)
{
    StartUp start;
    switch (line.command)
    {
    case Command::Editor:
        start.openEditor = true;
        if (!line.files.empty())
            start.openPath = ArgumentPath(line.files.front());
        break;
    case Command::Help: out << kHelp; break;
    case Command::Version: out << "pelmora " << PELMORA_VERSION << '\n'; break;
    case Command::Check: start.exitCode = CheckFiles(line.files, out); break;
    case Command::Format: start.exitCode = FormatFiles(line.files, line.checkOnly, out); break;
    case Command::Arrange: start.exitCode = ArrangeFiles(line.files, out); break;
    case Command::Lint: start.exitCode = LintFiles(line.files, out); break;
    case Command::Render:
        if (render)
            start.exitCode = render(line, err);
        else
        {
            err << "pelmora: --render is not available on this system\n";
            start.exitCode = 1;
        }
        break;
    case Command::Text: start.exitCode = PrintTreeText(line.files[0], out, err); break;
    case Command::Diff: start.exitCode = DiffFiles(line.files[0], line.files[1], out, err); break;
    case Command::Merge:
        start.exitCode = MergeFiles(line.files[0], line.files[1], line.files[2], line.output, out, err);
        break;
    case Command::MergeTool:
        start.exitCode = PrepareMergeTool(line.files[0], line.files[1], line.files[2], line.files[3], out, err);
        if (start.exitCode == 0)
        {
            start.openEditor = true;
            start.openPath = ArgumentPath(line.files[3]);
            start.mergeTool = line.files[3];
        }
        break;
    case Command::GitSetup:
        start.exitCode = SetUpGit(line.files.empty() ? std::string() : line.files[0], RunningProgramPath(), out, err);
        break;
    case Command::UsageError:
        err << "pelmora: " << line.error << "; see 'pelmora --help'\n";
        start.exitCode = 2;
        break;
    }
    return start;
}

} // namespace

int EditorExitCode(const StartUp& start)
{
    return start.mergeTool.empty() ? 0 : MergeToolOutcome(start.mergeTool);
}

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
