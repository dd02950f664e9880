/*
 * Turns the program's arguments into one CommandLine value, then carries it out. ParseCommandLine
 * only decides: it prints nothing and hands a wrong combination back as a command of its own, with
 * the message in it. RunCommandLine switches on the result, writes to the two streams it is given
 * and returns whether to open the editor or which exit code to use. The tools that take a list of
 * files share ForEachTree, which loads each file and folds the outcomes into one code. Formatting
 * and arranging both go through RewriteFiles and differ only in the change made before the text is
 * compared and saved.
 */
#include "command_line.h"

#include <ostream>
#include <string_view>

#include "arrange.h"
#include "blend_file.h"
#include "editor.h"
#include "lint.h"
#include "vcs_commands.h"

namespace fs = std::filesystem;

namespace {

// The exit statuses promised at the end are produced by ForEachTree, RunCommandLine and the
// functions it calls, so a change to a return value there must be told here too.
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
    "                   reached from are warnings. One line per problem\n"
    "  --render         draw the graph of FILE, framed whole, into a PNG picture\n"
    "  -o, --output OUT the picture to write; for --merge, the merged tree\n"
    "  --size WxH       the picture's size in pixels (default 1920x1080)\n"
    "  --text           print the tree as lines: one per node, then one per link\n"
    "  --diff           print what changed from OLD to NEW, one change per line,\n"
    "                   nodes matched by what they hold, not by their ids\n"
    "  --merge          merge the changes of OURS and THEIRS to BASE node by node\n"
    "                   into OUT (default OURS); on a conflict print each one\n"
    "                   and leave OURS as it is (a separate OUT gets its bytes)\n"
    "  --help           show this help\n"
    "  --version        show the version\n"
    "  --               end of options: what follows are file names\n"
    "\n"
    "Exit status: 0 success; 1 a file was refused, is not in saved form\n"
    "(--format --check) or has errors (--lint); 2 wrong arguments. --diff: 0 the\n"
    "same graph, 1 they differ, 2 a file was refused. --merge: 0 merged, 1\n"
    "conflicts, 2 a file was refused or the result could not be written.\n";

// A side of a picture: whole pixels, from 1 to kMaxPictureSide.
bool ParseSide(std::string_view text, int& side)
{
    // Five characters keep the sum below at 99999 or less, so it cannot overflow before the range
    // is checked. Leading zeros count: "00640" is 640, but "000640" is refused.
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        // "640" goes 6, 64, 640. A sign, a space or a decimal point has already been refused as
        // not a digit.
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxPictureSide)
        return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    side = value;
    return true;
}

bool ParseSize(std::string_view text, int& width, int& height)
{
    // The first 'x' splits the text: in "800x600" it is at 3, giving "800" and "600". In
    // "800x600x2" the second part is "600x2", which ParseSide refuses, and "x600" fails on its
    // empty width.
    const size_t x = text.find('x');
    // The width may already be stored when the height is refused; the caller then returns an error
    // and drops the line being built.
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

// Starts from a new CommandLine, so files and options gathered before the error do not travel with
// it. The text has no program name or final punctuation, because RunCommandLine puts both around
// it.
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
    // True means the option was recognised, even when its value is missing; the caller must look
    // at `missing` before it uses `value`. On false nothing was touched, so another name can be
    // tried with the same variables.
    if (arg == name)
    {
        // The next argument is taken whatever it looks like, a leading dash included. Advancing
        // the caller's index keeps the loop from reading the value again as an option or a file.
        missing = i + 1 >= argc;
        if (!missing)
            value = argv[++i];
        return true;
    }
    // The length test leaves the two-character "-o" out of the '=' form. For "--size=800x600" the
    // name has 6 characters, '=' is at index 6 and the value starts at 7; "--sizes" has no '='
    // there and ends up as an unknown option.
    if (name.size() > 2 && arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
    {
        value = std::string(arg.substr(name.size() + 1));
        missing = value.empty();
        return true;
    }
    return false;
}

void Report(std::ostream& out, const std::string& file, const std::string& what)
{
    out << file << ": " << what << '\n';
}


// Reads `file` for a tool: true when it holds a blend tree, else reports why.
// The editor opens any JSON object as a graph, one without "nodes" as an
// empty one; the tools refuse it, so that --format never turns some other
// program's settings into an empty tree.
bool ReadForTool(Editor& editor, const std::string& file, std::string& bytes, std::ostream& out)
{
    // Fills both the editor and `bytes`; RewriteFiles later compares `bytes` with what a save
    // would write.
    const LoadOutcome outcome = ReadBlendGraph(editor, ArgumentPath(file), bytes);
    if (outcome.result != LoadResult::Loaded)
        Report(out, file, outcome.message);
    else if (!outcome.blendTree)
        Report(out, file, kNotABlendTree);
    return outcome.result == LoadResult::Loaded && outcome.blendTree;
}

// Runs `tool` on each file that holds a blend tree, each in an editor of its
// own as if opened first thing, and reports the others as refused. 0 when
// every file was read and `tool` was content with each, 1 otherwise.
template <typename Tool>
int ForEachTree(const std::vector<std::string>& files, std::ostream& out, Tool&& tool)
{
    // Once set to 1 it is not set back, so one bad file decides the exit status however many good
    // ones follow.
    int exitCode = 0;
    for (const std::string& file : files)
    {
        Editor editor;
        std::string bytes;
        // The tool is skipped when the read was refused. Either failure only marks the code and
        // the loop goes on, so a single run reports on the whole list.
        if (!ReadForTool(editor, file, bytes, out) || !tool(file, editor, bytes))
            exitCode = 1;
    }
    return exitCode;
}

} // namespace

// Works in two passes. The loop records options in whatever order they come and stops at an
// unknown or malformed one, even when --help is present. The chain after it then picks one command
// and refuses combinations that do not fit; its order is the precedence. With no tool option, no
// branch sets the command and the default one stays.
CommandLine ParseCommandLine(int argc, const char* const argv[])
{
    CommandLine line;
    bool help = false, version = false, check = false, format = false, render = false, lint = false, arrange = false;
    Command tool = Command::Editor; // --text, --diff or --merge
    // Null until --text, --diff or --merge is seen. It then points at the argument as typed, for
    // use in the messages.
    const char* toolName = nullptr;
    bool hasOutput = false, hasSize = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        // The length test comes before arg[0] is read, so an empty argument is taken as a file
        // name too. After "--", even "--check" is a file name.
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
        else if (arg == "--text" || arg == "--diff" || arg == "--merge")
        {
            const Command named = arg == "--text" ? Command::Text : arg == "--diff" ? Command::Diff : Command::Merge;
            // The same tool named twice is accepted; only a different second one is refused.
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
            // A repeated option overrides the earlier one, so the last name given is used.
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

    // Decided before the combinations are checked, so "--help --lint" shows the help instead of
    // asking for files.
    if (help)
        line.command = Command::Help;
    else if (version)
        line.command = Command::Version;
    else if (arrange)
    {
        // The flags of the other tools are checked before the file count, so a mixed-up command
        // line is told about the mix first.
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
        // The count must match exactly, because RunCommandLine indexes files[0] to files[2] for
        // these tools without checking again.
        const size_t wanted = tool == Command::Text ? 1 : tool == Command::Diff ? 2 : 3;
        if (line.files.size() != wanted)
            return UsageError(tool == Command::Text   ? "--text prints one file"
                              : tool == Command::Diff ? "--diff compares two files: OLD NEW"
                                                      : "--merge takes three files: BASE OURS THEIRS");
        // Of the three tools only --merge writes a file, so only it may have an output name. When
        // both options are out of place the message names --size.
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
        // The branch before this one has refused -o and --size, so only the other tools' flags are
        // left to rule out.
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
        // --format wins when both are given: "--format --check" becomes Format with checkOnly set,
        // while --check alone becomes Check with checkOnly false.
        line.command = format ? Command::Format : Command::Check;
        line.checkOnly = format && check;
    }
    return line;
}

fs::path ArgumentPath(const std::string& argument)
{
    // The argument's bytes are read as UTF-8, not in the system's narrow encoding, so callers must
    // pass UTF-8 on Windows as well.
    return fs::u8path(argument);
}

// The picture drawing is passed in, so this code needs no renderer of its own. `render` may be
// empty, which ends --render with a message and exit code 1.
StartUp RunCommandLine(int argc, const char* const argv[], const PictureRenderer& render, std::ostream& out,
                       std::ostream& err)
{
    const CommandLine line = ParseCommandLine(argc, argv);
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
    // The file list can be indexed directly here and in the two cases below, because the parser
    // checked its size.
    case Command::Text: start.exitCode = PrintTreeText(line.files[0], out, err); break;
    case Command::Diff: start.exitCode = DiffFiles(line.files[0], line.files[1], out, err); break;
    case Command::Merge:
        start.exitCode = MergeFiles(line.files[0], line.files[1], line.files[2], line.output, out, err);
        break;
    case Command::UsageError:
        err << "pelmora: " << line.error << "; see 'pelmora --help'\n";
        start.exitCode = 2;
        break;
    }
    // Pushes the results out before the caller acts on the exit code or opens the editor.
    out.flush();
    return start;
}

// The callback accepts each tree it is given, so exit code 1 can only come from a file that
// ReadForTool refused. The counts are those of the loaded graph.
int CheckFiles(const std::vector<std::string>& files, std::ostream& out)
{
    return ForEachTree(files, out, [&](const std::string& file, Editor& editor, const std::string&) {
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
    // The change is made to the loaded graph in memory; the file itself is touched only at the
    // replacement further down.
    return ForEachTree(files, out, [&](const std::string& file, Editor& editor, const std::string& bytes) {
        change(editor);
        const std::string saved = BlendGraphText(editor);
        // Compared byte for byte, so a difference in spacing alone counts. An unchanged file
        // returns before anything is written.
        if (saved == bytes)
            return true;
        // Returning false makes the exit status 1 when at least one file differs, which lets a
        // script test for it.
        if (checkOnly)
        {
            Report(out, file, "not formatted");
            return false;
        }
        // A failed replacement counts against this file only; the files after it are still
        // handled.
        if (const FileResult written = ReplaceFileContents(ArgumentPath(file), saved); !written)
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
    // The change does nothing: loading and writing the tree again is the whole of the formatting.
    return RewriteFiles(files, checkOnly, out, "formatted", [](Editor&) {});
}

int ArrangeFiles(const std::vector<std::string>& files, std::ostream& out)
{
    // There is no list-only form for this tool, since the parser refuses --check beside --arrange.
    return RewriteFiles(files, false, out, "arranged", [](Editor& editor) { ArrangeNodes(editor); });
}

int LintFiles(const std::vector<std::string>& files, std::ostream& out)
{
    // Prints errors and warnings alike, but only errors count: a tree with two warnings still
    // gives 0, and one error among them gives 1.
    return ForEachTree(files, out, [&](const std::string& file, Editor& editor, const std::string&) {
        bool sound = true;
        for (const GraphProblem& problem : LintGraph(editor))
        {
            out << ProblemLine(file, problem) << '\n';
            // Once false it stays false, while the loop goes on to print the remaining problems.
            sound = sound && problem.level != ProblemLevel::Error;
        }
        return sound;
    });
}
