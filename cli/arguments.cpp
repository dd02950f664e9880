// The arguments: which tool, on which files, with which options.
#include "arguments.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// A side of a picture: whole pixels, from 1 to kMaxPictureSide.
bool ParseSide(std::string_view text, int& side)
{
    // Five characters keep the value at 99999 or less, so the sum below cannot overflow an int.
    // Leading zeros count: "08192" passes, "008192" does not.
    if (text.empty() || text.size() > 5)
        return false;
    int value = 0;
    for (char c : text)
    {
        // Digits only, so a sign, a space or a decimal point refuses the whole text.
        if (c < '0' || c > '9')
            return false;
        // "640" grows as 6, 64, 640.
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxPictureSide)
        return false;
    // Written on success only; a refused text leaves the caller's number as it was.
    side = value;
    return true;
}

// Splits at the first small "x". "800x600x2" leaves "600x2" as the height, which ParseSide
// refuses. A good width is stored even if the height then fails, so on false the caller has to
// discard both.
bool ParseSize(std::string_view text, int& width, int& height)
{
    const size_t x = text.find('x');
    return x != std::string_view::npos && ParseSide(text.substr(0, x), width) && ParseSide(text.substr(x + 1), height);
}

// Starts from a fresh CommandLine, so files and options read so far are dropped along with the
// command.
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
    // True means that the argument is this option, even when its value is missing; the caller has
    // to look at the missing flag as well.
    if (arg == name)
    {
        missing = i + 1 >= argc;
        // Moves the caller's loop index, so that the value is not read again as an argument. It is
        // taken as it stands, even with a leading dash: "-o --check" names a file "--check".
        if (!missing)
            value = argv[++i];
        return true;
    }
    // The length test keeps "-o" out, so "-o=x" is an unknown option. For "--output=a.png" the
    // name has 8 characters, the "=" is at index 8 and the value starts at 9.
    if (name.size() > 2 && arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=')
    {
        value = std::string(arg.substr(name.size() + 1));
        missing = value.empty();
        return true;
    }
    return false;
}

} // namespace

// Works in two passes: the loop gathers options and files in any order, then the chain below picks
// the command and refuses combinations that do not fit.
CommandLine ParseCommandLine(int argc, const char* const argv[])
{
    CommandLine line;
    bool help = false, version = false, check = false, format = false, render = false, lint = false, arrange = false;
    Command tool = Command::Editor; // --text, --diff, --merge, --mergetool or --git-setup
    const char* toolName = nullptr;
    // Whether -o and --size were given has to be remembered apart, because the default size cannot
    // be told from the same size typed in.
    bool hasOutput = false, hasSize = false, optionsEnded = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        // After "--" everything is a file, even "--help". The length test also makes an empty
        // argument a file name and guards the look at the first character.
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
            // Naming the same tool twice is accepted; two different ones are refused.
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
            // Parses straight into the result, so a repeated --size is accepted and the last one
            // counts.
            if (missing || !ParseSize(value, line.width, line.height))
                return UsageError("--size wants WIDTHxHEIGHT in pixels, each from 1 to " +
                                  std::to_string(kMaxPictureSide) + ", not '" + value + "'");
            hasSize = true;
        }
        else
            return UsageError("unknown option '" + std::string(arg) + "'");
    }

    // Help, then version, wins over any combination of tools, so "--help --diff --check" shows the
    // help. Errors found in the loop, such as an unknown option, have already returned.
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
        // The 3 at the end is for --merge. --git-setup gets it too but does not use it, as the
        // next test allows it no file or one.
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
        // Of these tools only --merge takes -o, and none takes --size.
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
        // With both flags the command is Format, and checkOnly turns it into a report.
        line.command = format ? Command::Format : Command::Check;
        line.checkOnly = format && check;
    }
    // With no tool named the command is still Editor, and any number of files is accepted.
    return line;
}

fs::path ArgumentPath(const std::string& argument)
{
    // Reads the bytes as UTF-8, where the plain path constructor on Windows would use the active
    // code page.
    return fs::u8path(argument);
}
