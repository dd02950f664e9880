/*
 * Runs the tool that the arguments name and turns the outcome into a StartUp: an exit code, or the
 * request to open the editor with a file. RunCommandLine parses the arguments, hands them to
 * RunTool, which passes the work to one function per tool, and then checks that the output
 * arrived. Results go to one stream and trouble to the other, so a script can read the first
 * alone. EditorExitCode serves the runs that opened the editor, and finds the file of a merge tool
 * run in the same StartUp.
 */
#include "command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <ostream>

#include "file_access.h"
#include "file_tools.h"
#include "git_setup.h"
#include "program_path.h"
#include "vcs_commands.h"

namespace {

// Adjacent literals join into one string. The text repeats rules that ParseCommandLine enforces
// and the default size in CommandLine, so a change to either has to be made here too.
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


// Whether everything written to `out` reached it (a full disk, a closed
// file): false, with the system's reason, when it did not.
bool Delivered(std::ostream& out, std::string& reason)
{
    // Cleared first, because a successful call need not reset errno and an old error would be
    // reported as the reason.
    errno = 0;
    // A stream may have no buffer, which counts as a failure here. pubsync returns 0 on success
    // and pushes out what is still held back, so that a full disk shows now.
    const bool synced = out.rdbuf() && out.rdbuf()->pubsync() == 0;
    // Saved at once, before another library call can change it.
    const int error = errno;
    // The sync can succeed although an earlier write failed; the stream's state keeps that
    // failure, so both are tested.
    if (synced && out.good())
        return true;
    reason = error ? std::strerror(error) : "the output was refused";
    return false;
}

// The exit code for trouble of the program's own (no memory, output that
// never arrived): 2 for the tools that answer as diff and merge do, 1 for the others.
int TroubleExitCode(Command command)
{
    // For these two, 1 already means that the graphs differ or that there are conflicts, so
    // trouble needs a code of its own.
    return command == Command::Diff || command == Command::Merge ? 2 : 1;
}

// Declared ahead for RunCommandLine; the definition follows in the same unnamed namespace,
// reopened below.
StartUp RunTool(const CommandLine& line, const PictureRenderer& render, std::ostream& out, std::ostream& err);

} // namespace

StartUp RunCommandLine(int argc, const char* const argv[], const PictureRenderer& render, std::ostream& out,
                       std::ostream& err)
{
    // Parsed before the try block, so that the handler can still ask which command was running.
    const CommandLine line = ParseCommandLine(argc, argv);
    StartUp start;
    try
    {
        // If RunTool throws, nothing is assigned and the handler sets only the exit code.
        // Exceptions other than a lack of memory pass on to the caller.
        start = RunTool(line, render, out, err);
    }
    catch (const std::bad_alloc&)
    {
        err << "pelmora: " << kOutOfMemory << '\n';
        start.exitCode = TroubleExitCode(line.command);
    }
    std::string reason;
    // When the editor is to open, the output is not checked, as the run goes on from there.
    if (!start.openEditor && !Delivered(out, reason))
    {
        err << "pelmora: cannot write the output: " << reason << '\n';
        // Keeps the higher code. A --diff that found changes goes from 1 to 2 when its output is
        // lost, while wrong arguments stay at 2 although trouble there counts as 1.
        start.exitCode = std::max(start.exitCode, TroubleExitCode(line.command));
    }
    return start;
}

namespace {

// Indexes the file list without checking its length: ParseCommandLine has already made sure of the
// number each tool needs, so a looser count there would read past the end here.
StartUp RunTool(const CommandLine& line, const PictureRenderer& render, std::ostream& out, std::ostream& err)
{
    StartUp start;
    switch (line.command)
    {
    case Command::Editor:
        start.openEditor = true;
        // Only the first file is opened, and further ones are ignored. With none the path keeps
        // its default.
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
        // The renderer comes from the caller and may be empty; then --render reports that and ends
        // with 1, while the other tools work as usual.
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
        // The output name is empty when no -o was given; the help promises OURS as the target
        // then.
        start.exitCode = MergeFiles(line.files[0], line.files[1], line.files[2], line.output, out, err);
        break;
    case Command::MergeTool:
        start.exitCode = PrepareMergeTool(line.files[0], line.files[1], line.files[2], line.files[3], out, err);
        // The editor opens only after a preparation that returned 0; any other code ends the run
        // with that code.
        if (start.exitCode == 0)
        {
            start.openEditor = true;
            start.openPath = ArgumentPath(line.files[3]);
            // Kept as the argument was typed, beside the path, because EditorExitCode needs it to
            // judge the merge.
            start.mergeTool = line.files[3];
        }
        break;
    case Command::GitSetup:
        // Without a REPO the first argument is an empty string. The program's own path goes along
        // because the git settings name it.
        start.exitCode = SetUpGit(line.files.empty() ? std::string() : line.files[0], RunningProgramPath(), out, err);
        break;
    case Command::UsageError:
        // The parser's message has no prefix, so the program's name and the hint at the help are
        // added here.
        err << "pelmora: " << line.error << "; see 'pelmora --help'\n";
        start.exitCode = 2;
        break;
    }
    return start;
}

} // namespace

// Ignores the exit code in StartUp. A plain editor run gives 0; after --mergetool the file itself
// decides, through MergeToolOutcome.
int EditorExitCode(const StartUp& start)
{
    return start.mergeTool.empty() ? 0 : MergeToolOutcome(start.mergeTool);
}
