// What `pelmora` does with its arguments: open the editor, with a file or
// without, or run one of its tools and exit without a window:
//
//   pelmora [FILE]
//   pelmora --check FILE...
//   pelmora --format [--check] FILE...
//   pelmora --arrange FILE...
//   pelmora --lint FILE...
//   pelmora --render FILE -o OUT.png [--size WIDTHxHEIGHT]
//   pelmora --text FILE
//   pelmora --diff OLD NEW
//   pelmora --merge BASE OURS THEIRS [-o OUT]
//   pelmora --mergetool BASE LOCAL REMOTE MERGED
//   pelmora --git-setup [REPO]
//   pelmora --help | --version
//
// `--` ends the options. Exit codes: 0 success, 1 a file was refused (or,
// for --format --check, is not in saved form; for --lint, has errors), 2 the
// arguments were wrong; --diff, --merge and --mergetool answer as diff and
// merge tools do (vcs_commands.h).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

enum class Command
{
    Editor,
    Help,
    Version,
    Check,
    Format,
    Arrange,
    Lint,
    Render,
    Text,
    Diff,
    Merge,
    MergeTool,
    GitSetup,
    UsageError,
};

// The largest picture side --render accepts, in pixels.
constexpr int kMaxPictureSide = 8192;

struct CommandLine
{
    Command command = Command::Editor;
    std::vector<std::string> files; // as given; the editor opens the first
    bool checkOnly = false;         // --format --check: report, write nothing
    std::string output;             // --render: the PNG file; --merge: the merged tree
    int width = 1920;               // --render: the picture's size
    int height = 1080;
    std::string error; // UsageError: what is wrong, in one line
};

CommandLine ParseCommandLine(int argc, const char* const argv[]);

// The file an argument names. Arguments are UTF-8 on every system (main()
// on Windows converts them from the wide command line), so a name outside
// the ANSI code page arrives whole.
std::filesystem::path ArgumentPath(const std::string& argument);

// Draws the graph of `request.files[0]` into the PNG `request.output`;
// returns the exit code, telling what went wrong on `err`.
using PictureRenderer = std::function<int(const CommandLine& request, std::ostream& err)>;

struct StartUp
{
    bool openEditor = false;
    std::filesystem::path openPath; // the file to open, or empty
    int exitCode = 0;               // when the editor is not to open
    std::string mergeTool;          // --mergetool: MERGED, which the exit code tells of
};

// What the program returns once the editor it opened has closed: 0; after
// --mergetool, whether MERGED was saved with no conflict left (vcs_commands.h).
int EditorExitCode(const StartUp& start);

// Runs the tool the arguments ask for and tells how it went, or says that the
// editor should open. The tools report on `out`, usage errors go to `err`.
StartUp RunCommandLine(int argc, const char* const argv[], const PictureRenderer& render, std::ostream& out,
                       std::ostream& err);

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
