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

#include "arguments.h"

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
