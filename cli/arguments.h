// The arguments of `pelmora`, as command_line.h lists them: which tool, on
// which files, with which options, or why they are wrong.
#pragma once

#include <filesystem>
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

