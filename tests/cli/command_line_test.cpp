// The command line: how arguments are read, what each tool prints and
// returns, and what --check and --format do to real files.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "default_graph.h"
#include "blend_file.h"
#include "command_line.h"
#include "file_tools.h"
#include "refused_opens.h"
#include "system_reasons.h"
#include "conflict_record.h"
#include "file_bytes.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {


// Puts the program's name in front, where main's argv has it. The vector is taken by value, so the
// caller's list stays as it was. No null pointer follows the last argument, so the parser has to
// go by the count.
CommandLine Parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "pelmora");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// One command line and what it should be read as. The members after command have defaults, so a
// row gives values only up to the last one that differs.
struct ParseCase
{
    std::vector<const char*> args;
    Command command;
    std::vector<std::string> files = {};
    // True in the rows where --format and --check come together, in either order; --check alone is
    // a command of its own and leaves it false.
    bool checkOnly = false;
    std::string output = {};
    // The size expected when no --size is given, 1920 by 1080.
    int width = 1920;
    int height = 1080;
};

// Options and files may come in any order. The first "--" is dropped and what follows it is a file
// name, even a second "--" or "-o". --help wins over --check, yet the file names read along the
// way are kept.
TEST(ParseCommandLine, ReadsEachWayOfStarting)
{
    const ParseCase cases[] = {
        {{}, Command::Editor},
        {{"walk.bt"}, Command::Editor, {"walk.bt"}},
        {{"a.bt", "b.bt"}, Command::Editor, {"a.bt", "b.bt"}},
        {{"-"}, Command::Editor, {"-"}},
        {{"--", "--check"}, Command::Editor, {"--check"}},
        {{"--", "--", "-o"}, Command::Editor, {"--", "-o"}},
        {{"--help"}, Command::Help},
        {{"-h"}, Command::Help},
        {{"--check", "a.bt", "--help"}, Command::Help, {"a.bt"}},
        {{"--version"}, Command::Version},
        {{"--check", "a.bt", "b.bt"}, Command::Check, {"a.bt", "b.bt"}},
        {{"a.bt", "--check", "--", "--format"}, Command::Check, {"a.bt", "--format"}},
        {{"--format", "a.bt"}, Command::Format, {"a.bt"}},
        {{"--format", "--check", "a.bt"}, Command::Format, {"a.bt"}, true},
        {{"--check", "a.bt", "--format"}, Command::Format, {"a.bt"}, true},
        {{"--render", "a.bt", "-o", "a.png"}, Command::Render, {"a.bt"}, false, "a.png"},
        {{"-o", "a.png", "--render", "a.bt", "--size", "640x480"}, Command::Render, {"a.bt"}, false, "a.png", 640, 480},
        {{"--render", "--output=a.png", "--size=1x8192", "a.bt"}, Command::Render, {"a.bt"}, false, "a.png", 1, 8192},
        {{"--render", "a.bt", "--output", "-"}, Command::Render, {"a.bt"}, false, "-"},
        {{"--text", "a.bt"}, Command::Text, {"a.bt"}},
        {{"--diff", "old.bt", "new.bt"}, Command::Diff, {"old.bt", "new.bt"}},
        {{"--merge", "o.bt", "a.bt", "b.bt"}, Command::Merge, {"o.bt", "a.bt", "b.bt"}},
        {{"--merge", "o.bt", "a.bt", "b.bt", "-o", "out.bt"}, Command::Merge, {"o.bt", "a.bt", "b.bt"}, false, "out.bt"},
        {{"--mergetool", "o.bt", "a.bt", "b.bt", "m.bt"}, Command::MergeTool, {"o.bt", "a.bt", "b.bt", "m.bt"}},
        {{"--git-setup"}, Command::GitSetup},
        {{"--git-setup", "repo"}, Command::GitSetup, {"repo"}},
    };
    for (const ParseCase& c : cases)
    {
        const CommandLine line = Parse(c.args);
        // Copied into strings so that the trace shows the arguments as text, without the pointer
        // values that printing a const char* would add.
        SCOPED_TRACE(testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        // Prints the parser's reason, which tells at once why a line that should be accepted was
        // refused.
        EXPECT_EQ(line.command, c.command) << line.error;
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.checkOnly, c.checkOnly);
        EXPECT_EQ(line.output, c.output);
        EXPECT_EQ(line.width, c.width);
        EXPECT_EQ(line.height, c.height);
    }
}

// The whole message is compared, not a part of it. Some rows also fix which complaint comes first:
// "--help --bogus" is refused for the unknown option rather than answered with the help.
TEST(ParseCommandLine, RefusesWrongArgumentsWithAReason)
{
    const std::pair<std::vector<const char*>, const char*> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "a.bt"}, "unknown option '-x'"},
        {{"--check=a.bt"}, "unknown option '--check=a.bt'"},
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
        {{"--check"}, "--check needs at least one file"},
        {{"--format", "--check"}, "--format needs at least one file"},
        {{"--render", "a.bt"}, "--render needs the picture's name: -o OUT.png"},
        {{"--render", "-o", "a.png"}, "--render draws one file"},
        {{"--render", "a.bt", "b.bt", "-o", "a.png"}, "--render draws one file"},
        {{"--render", "a.bt", "-o"}, "option '-o' needs a file name"},
        {{"--render", "a.bt", "--output="}, "option '--output=' needs a file name"},
        {{"--render", "--check", "a.bt", "-o", "a.png"}, "--render does not go with --check, --format or --lint"},
        {{"--lint"}, "--lint needs at least one file"},
        {{"--lint", "--format", "a.bt"}, "--lint does not go with --check or --format"},
        {{"--diff", "a.bt", "b.bt", "--lint"}, "--diff does not go with --lint"},
        {{"-o", "a.png", "a.bt"}, "-o goes with --render or --merge, --size with --render"},
        {{"--size", "64x64", "a.bt"}, "-o goes with --render or --merge, --size with --render"},
        {{"--text"}, "--text prints one file"},
        {{"--diff", "a.bt"}, "--diff compares two files: OLD NEW"},
        {{"--merge", "o.bt", "a.bt"}, "--merge takes three files: BASE OURS THEIRS"},
        {{"--diff", "a.bt", "b.bt", "--merge"}, "--diff does not go with --merge"},
        {{"--diff", "a.bt", "b.bt", "--check"}, "--diff does not go with --check, --format or --render"},
        {{"--text", "a.bt", "-o", "a.txt"}, "-o does not go with --text"},
        {{"--merge", "o.bt", "a.bt", "b.bt", "--size", "9x9"}, "--size does not go with --merge"},
        {{"--merge", "o.bt", "a.bt", "b.bt", "-o", "x.bt", "--output=y.bt"}, "-o is given twice"},
        {{"--mergetool", "o.bt", "a.bt", "b.bt"}, "--mergetool takes four files: BASE LOCAL REMOTE MERGED"},
        {{"--mergetool", "o.bt", "a.bt", "b.bt", "m.bt", "-o", "x.bt"}, "-o does not go with --mergetool"},
        {{"--git-setup", "a", "b"}, "--git-setup takes one repository at most"},
        {{"--git-setup", "--merge"}, "--git-setup does not go with --merge"},
        {{"--render", "a.bt", "-o", "a.png", "--size"}, "--size wants WIDTHxHEIGHT in pixels, each from 1 to 8192, not ''"},
    };
    for (const auto& [args, error] : cases)
    {
        const CommandLine line = Parse(args);
        SCOPED_TRACE(error);
        EXPECT_EQ(line.command, Command::UsageError);
        EXPECT_EQ(line.error, error);
    }
    // Sizes that a lenient number parser could let through: zero, a missing side, another
    // separator, a third number, a sign or a space. 8193 is one above the limit, where the test
    // above accepts 8192, and 99999999999 does not fit in a 32-bit int.
    for (const char* size : {"0x10", "10x0", "640x", "x480", "640X480", "640*480", "8193x10", "99999999999x1",
                             "64x48x2", "-64x48", "+64x48", " 64x48", "6 4x48"})
    {
        const CommandLine line = Parse({"--render", "a.bt", "-o", "a.png", "--size", size});
        EXPECT_EQ(line.command, Command::UsageError) << size;
        // The refused value is quoted exactly as it was typed, spaces and signs included.
        EXPECT_EQ(line.error, std::string("--size wants WIDTHxHEIGHT in pixels, each from 1 to 8192, not '") + size + "'");
    }
}

// What came of one run: the decision whether to open the editor, the two output streams kept
// apart, and the requests that reached the renderer.
struct ToolRun
{
    StartUp start;
    std::string out, err;
    std::vector<CommandLine> renders; // what the renderer was asked for
};

// Runs the whole command line without a window or graphics: the callback notes the request and
// returns renderResult, so a test can choose how rendering ends.
ToolRun RunWith(std::vector<const char*> args, int renderResult = 0)
{
    args.insert(args.begin(), "pelmora");
    ToolRun run;
    std::ostringstream out, err;
    run.start = RunCommandLine(
        static_cast<int>(args.size()), args.data(),
        [&](const CommandLine& request, std::ostream&) {
            // Stores a copy, because the reference is good for the length of the call while the
            // test looks at the request afterwards.
            run.renders.push_back(request);
            return renderResult;
        },
        out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Without a tool the run ends in openEditor, and openPath names the first file or is empty when
// there is none.
TEST(RunCommandLine, OpensTheEditorOnlyWhenNoToolIsAskedFor)
{
    ToolRun run = RunWith({});
    EXPECT_TRUE(run.start.openEditor);
    EXPECT_EQ(run.start.openPath, fs::path());

    run = RunWith({"walk.bt", "other.bt"}); // the first file is opened
    EXPECT_TRUE(run.start.openEditor);
    EXPECT_EQ(run.start.openPath, fs::path("walk.bt"));

    run = RunWith({"--", "--check"});
    EXPECT_TRUE(run.start.openEditor);
    // After "--" the word --check is a file to open, so no check runs and the editor starts.
    EXPECT_EQ(run.start.openPath, fs::path("--check"));
    // Joins both streams so that one comparison shows that starting the editor prints nothing.
    EXPECT_EQ(run.out + run.err, "");
}

// Help and version go to the output stream with exit code 0. A usage error goes to the error
// stream with code 2, and the output stream stays empty.
TEST(RunCommandLine, HelpVersionAndUsageErrors)
{
    ToolRun run = RunWith({"--help"});
    EXPECT_FALSE(run.start.openEditor);
    EXPECT_EQ(run.start.exitCode, 0);
    // rfind with position 0 can match at the very start only, so this asks whether the text begins
    // with the usage line.
    EXPECT_EQ(run.out.rfind("Usage: pelmora [FILE]\n", 0), 0u) << run.out;
    // The two spaces before and the one after pick out an entry in the list of options. A mention
    // with a single space in front, as in the middle of a sentence, would not do.
    for (const char* option : {"--check", "--format", "--render", "--size", "--version", "--help", "--"})
        EXPECT_NE(run.out.find(std::string("  ") + option + " "), std::string::npos) << option;
    EXPECT_EQ(run.err, "");

    run = RunWith({"--version"});
    EXPECT_FALSE(run.start.openEditor);
    EXPECT_EQ(run.start.exitCode, 0);
    // regex_match has to cover the whole output, so an extra line or a suffix after the third
    // number fails.
    EXPECT_TRUE(std::regex_match(run.out, std::regex("pelmora [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;

    run = RunWith({"--bogus", "walk.bt"});
    EXPECT_FALSE(run.start.openEditor);
    EXPECT_EQ(run.start.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "pelmora: unknown option '--bogus'; see 'pelmora --help'\n");
}

// The renderer is made to return 1, a code that a run reporting plain success would not give, so
// the test sees that its result is passed on.
TEST(RunCommandLine, RenderHandsTheRequestToThePlatformAndReturnsItsCode)
{
    ToolRun run = RunWith({"--render", "walk.bt", "-o", "walk.png", "--size", "320x200"}, 1);
    EXPECT_FALSE(run.start.openEditor);
    EXPECT_EQ(run.start.exitCode, 1);
    // Fatal, since the lines below read the first request and there may be none.
    ASSERT_EQ(run.renders.size(), 1u);
    EXPECT_EQ(run.renders[0].files, std::vector<std::string>{"walk.bt"});
    EXPECT_EQ(run.renders[0].output, "walk.png");
    EXPECT_EQ(run.renders[0].width, 320);
    EXPECT_EQ(run.renders[0].height, 200);

    // Without -o the parser refuses the line, so the exit code is the usage error's 2 and the
    // renderer is not called.
    run = RunWith({"--render", "walk.bt"});
    EXPECT_EQ(run.start.exitCode, 2);
    EXPECT_TRUE(run.renders.empty());
}

// Files on disk.
class FileToolsTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture object for each test, so each starts with a folder object of
    // its own and sees no files of the test before.
    TempFolder folder{"pelmora-tools"};

    // A fatal failure in SetUp keeps the test body from running, so no test goes on to write files
    // when there is no folder.
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }

    // Returns the path as the string a tool is given, which is also how its report lines begin.
    // The loops that write one name again and again count on the new bytes replacing the old.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        WriteFileBytes(folder / name, bytes);
        return (folder / name).string();
    }

    // Gives the exit code and puts the report in out. The string is replaced, not added to, so one
    // variable can serve several calls.
    static int Check(const std::vector<std::string>& files, std::string& out)
    {
        std::ostringstream stream;
        const int code = CheckFiles(files, stream);
        out = stream.str();
        return code;
    }
    // The same for FormatFiles. With checkOnly set, the files are judged and not written.
    static int Format(const std::vector<std::string>& files, bool checkOnly, std::string& out)
    {
        std::ostringstream stream;
        const int code = FormatFiles(files, checkOnly, stream);
        out = stream.str();
        return code;
    }
};

// The file with the byte-order mark shows two allowances at once: the mark is skipped, and "nodes"
// that is null counts as an empty tree rather than as a missing member.
TEST_F(FileToolsTest, CheckReportsGoodFilesWithTheirCounts)
{
    const std::string data = PELMORA_TEST_DATA;
    const std::pair<std::string, std::string> cases[] = {
        {Write("default.bt", kDefaultGraph), "ok (2 nodes, 0 links)"},
        {data + "/example.bt", "ok (3 nodes, 2 links)"},
        {Write("bom.bt", "\xEF\xBB\xBF" R"({"nodes":null})"), "ok (0 nodes, 0 links)"},
    };
    std::vector<std::string> files;
    std::string expected;
    for (const auto& [file, report] : cases)
    {
        files.push_back(file);
        expected += file + ": " + report + "\n";
    }
    std::string out;
    // All files go in with one call, so the order of the lines is checked as well as their text.
    EXPECT_EQ(Check(files, out), 0);
    EXPECT_EQ(out, expected);
}

// Each refusal is the editor's own "Error" box text, word for word
// (tools_match_editor_test.cpp holds the editor to the same texts).
TEST_F(FileToolsTest, CheckReportsRefusedFilesAsTheErrorBoxWould)
{
    // Pairs of a file made in the folder and the message expected for it. The list may not be
    // empty, since its first entry is used again below.
    const std::vector<std::pair<std::string, std::string>> cases = RefusedFiles(folder.Path());
    for (const auto& [file, message] : cases)
    {
        SCOPED_TRACE(file);
        std::string out;
        EXPECT_EQ(Check({file}, out), 1);
        EXPECT_EQ(out, file + ": " + message + "\n");
    }

    // One bad file among good ones: a line for each, in order, and exit 1.
    const std::string good = Write("good.bt", kDefaultGraph);
    std::string out;
    // The good file is named twice and reported twice: repeated names are not merged, and the
    // refusal between them does not stop the run.
    EXPECT_EQ(Check({good, cases[0].first, good}, out), 1);
    EXPECT_EQ(out, good + ": ok (2 nodes, 0 links)\n" + cases[0].first + ": " + cases[0].second + "\n" + good +
                       ": ok (2 nodes, 0 links)\n");
}

// JSON that is no blend tree opens in the editor as an empty graph, but the
// tools refuse it: --check does not call it good, --format never rewrites it.
TEST_F(FileToolsTest, ToolsRefuseJsonThatIsNoBlendTree)
{
    // An empty object, another program's settings, and each of the other JSON shapes: null, an
    // array, a number and a string that merely reads "nodes".
    for (const char* text : {"{}", R"({"theme":"dark","fontSize":14})", "null", "[1,2,3]", "7", R"("nodes")"})
    {
        SCOPED_TRACE(text);
        const std::string file = Write("settings.json", text);
        for (const bool format : {false, true})
        {
            std::ostringstream out;
            // Both tools have to give the same exit code and the same line for such a file.
            EXPECT_EQ(format ? FormatFiles({file}, false, out) : CheckFiles({file}, out), 1);
            EXPECT_EQ(out.str(), file + ": not a blend tree: the document has no \"nodes\"\n");
        }
        // Checked after both tools have run, so it covers the real --format too, which was allowed
        // to write.
        EXPECT_EQ(FileBytes(file), text);
    }
}

TEST_F(FileToolsTest, FormatRewritesFilesIntoSavedFormKeepingTheirPermissions)
{
    // The default graph as someone might write it by hand: indented, members
    // in another order, other ids, a byte-order mark, an unknown member.
    const std::string handWritten = "\xEF\xBB\xBF{\n  \"version\": 1,\n  \"nodes\": [\n"
                                    "    {\"type\": \"anim\", \"id\": 10, \"pos\": [16, 256], \"note\": \"walk\"},\n"
                                    "    {\"type\": \"actor\", \"id\": 20, \"pos\": [1056, 256]}\n  ]\n}\n";
    const std::string file = Write("hand.bt", handWritten);
    // Read and write for the owner, read for the group, nothing for others. New files commonly get
    // other permissions than these, so a rewrite that puts a fresh file in place without copying
    // the mode would show.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(file, mode);

    std::string out;
    // The check comes before the rewrite and has to leave the file alone, or the second call would
    // find nothing to format.
    EXPECT_EQ(Format({file}, true, out), 1);
    EXPECT_EQ(out, file + ": not formatted\n");
    EXPECT_EQ(FileBytes(file), handWritten);

    EXPECT_EQ(Format({file}, false, out), 0);
    EXPECT_EQ(out, file + ": formatted\n");
    // Equal to the default graph byte for byte: the ids 10 and 20 are renumbered, and the mark,
    // the indentation and the unknown "note" are gone.
    EXPECT_EQ(FileBytes(file), kDefaultGraph);
#ifndef _WIN32
    // Not compared on Windows, where the standard library maps little more than the read-only flag
    // to these permissions.
    EXPECT_EQ(fs::status(file).permissions(), mode);
#endif
}

// A merge's record of its conflicts is the user's to settle: --format would drop it.
TEST_F(FileToolsTest, FormatLeavesAFileWithMergeConflictsAlone)
{
    // One conflict over the actor, whose two sides moved it to different places, is added to the
    // text of the default graph.
    ConflictRecord record;
    MergeConflict& conflict = record.conflicts.emplace_back();
    conflict.node = 1;
    conflict.ours = ImVec2(1056, 256);
    conflict.theirs = ImVec2(0, 0);
    conflict.text = "conflict: actor at (1056, 256): moved to (1056, 256) in ours, to (0, 0) in theirs";
    const std::string text = TextWithConflicts(kDefaultGraph, 2, record);
    const std::string file = Write("merged.bt", text);
    std::string out;
    // The exit code is 1 although the graph itself is sound, so a script does not take the file
    // for formatted.
    EXPECT_EQ(Format({file}, false, out), 1);
    EXPECT_EQ(out, file + ": holds merge conflicts: settle them in the editor (pelmora --mergetool) first\n");
    // The check alone would lose nothing, so it gives the ordinary "not formatted" line and does
    // not mention the conflicts.
    EXPECT_EQ(Format({file}, true, out), 1);
    EXPECT_EQ(out, file + ": not formatted\n");
    EXPECT_EQ(FileBytes(file), text);
}

// Covers three files: one already in saved form, one that is valid JSON with an unknown type,
// "Anim" for "anim", and one that breaks off inside its array.
TEST_F(FileToolsTest, FormatLeavesCanonicalAndRefusedFilesUntouched)
{
    const std::string canonical = Write("canonical.bt", kDefaultGraph);
    const std::string refused = Write("refused.bt", R"({"nodes":[{"id":1,"pos":[0,0],"type":"Anim"}],"version":1})");
    const std::string broken = Write("broken.bt", "{\"nodes\":[");
    // An hour ago: a rewrite, even of the same bytes, would move it.
    const fs::file_time_type past = fs::last_write_time(canonical) - std::chrono::hours(1);
    // The same old time goes on all three, so one comparison value serves for them later.
    for (const std::string& file : {canonical, refused, broken})
        fs::last_write_time(file, past);

    for (bool checkOnly : {false, true})
    {
        SCOPED_TRACE(checkOnly ? "--format --check" : "--format");
        std::string out;
        EXPECT_EQ(Format({canonical}, checkOnly, out), 0);
        EXPECT_EQ(out, "");

        // The canonical file stands between the refused ones and adds no line, so the report has
        // to equal that of --check for the other two alone.
        EXPECT_EQ(Format({refused, canonical, broken}, checkOnly, out), 1);
        std::string checked;
        // The exit code is dropped here, as the call is made for its text, which keeps --format
        // and --check to the same wording.
        Check({refused, broken}, checked);
        EXPECT_EQ(out, checked);

        for (const std::string& file : {canonical, refused, broken})
            EXPECT_EQ(fs::last_write_time(file), past) << file;
        EXPECT_EQ(FileBytes(canonical), kDefaultGraph);
        EXPECT_EQ(FileBytes(broken), "{\"nodes\":[");
    }
    // Only the file itself was ever in the folder: nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
}

// --lint: one file per kind of problem, with its exact lines; sound trees give none.
TEST_F(FileToolsTest, LintTellsEachProblemOnALineOfItsOwn)
{
    // One tree and the full report expected for it. The lines leave out the file name because the
    // loop puts it in front.
    struct Case
    {
        const char* name;
        const char* tree;
        // 1 as soon as one line is an error, 0 when there are warnings only: an actor without its
        // input is an error, a blend node without one is a warning.
        int exitCode;
        std::vector<std::string> lines; // after "FILE: "
    };
    // Problems come node by node in file order, and a cycle is told once, at its first node. An
    // input linked to something wrong is not also called unconnected. A link of the wrong kind
    // still lets its source reach the actor, while one to an unknown output does not, so that
    // base_pose gets a warning too. Without an actor, reachability is not reported at all.
    const Case cases[] = {
        {"sound", R"({"nodes":[{"id":1,"pos":[16,256],"type":"anim","values":{"file":"walk.anim"}},{"id":2,"inputs":{"input":[1,"output"]},"pos":[1056,256],"type":"actor"}]})",
         0, {}},
        {"no actor", R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"}]})", 1,
         {R"(error: no "actor" node: a blend tree ends in one; add an "Actor" node)"}},
        {"two actors",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400,0],"type":"actor"},{"id":3,"inputs":{"input":[1,"output"]},"pos":[400,200],"type":"actor"}]})",
         1,
         {R"(actor at (400, 0): error: one of 2 "actor" nodes: a blend tree has exactly one)",
          R"(actor at (400, 200): error: one of 2 "actor" nodes: a blend tree has exactly one)"}},
        {"actor not connected", R"({"nodes":[{"id":1,"pos":[7,-3],"type":"actor"}]})", 1,
         {R"(actor at (7, -3): error: its input "Input Pose" is not connected)"}},
        // Inputs without "(Optional)" in their label are needed; a clip needs its file.
        {"needed inputs and files",
         R"({"nodes":[{"id":1,"inputs":{"2":[2,"output"]},"pos":[0,0],"type":"blend_1d"},{"id":2,"pos":[0,200],"type":"anim"},{"id":3,"pos":[0,400],"type":"pose","values":{"file":""}},{"id":4,"inputs":{"input":[1,"output"]},"pos":[400,0],"type":"actor"}]})",
         0,
         {R"(blend_1d at (0, 0): warning: its input "Pose 1" is not connected)",
          R"(blend_1d at (0, 0): warning: its input "Value Input" is not connected)",
          R"(anim at (0, 200): warning: its "File" is empty: it names no file)",
          R"(pose at (0, 400): warning: its "File" is empty: it names no file)",
          R"(pose at (0, 400): warning: the "actor" cannot be reached from it)"}},
        {"cycle",
         R"({"nodes":[{"id":1,"inputs":{"1":[2,"output"]},"pos":[0,0],"type":"blend_1d"},{"id":2,"inputs":{"1":[1,"output"]},"pos":[200,0],"type":"blend_1d"},{"id":3,"inputs":{"input":[1,"output"]},"pos":[400,0],"type":"actor"}]})",
         1,
         {R"(blend_1d at (0, 0): warning: its input "Pose 2" is not connected)",
          R"(blend_1d at (0, 0): warning: its input "Value Input" is not connected)",
          "blend_1d at (0, 0): error: on a cycle of 2 nodes: blend_1d at (0, 0), blend_1d at (200, 0)",
          R"(blend_1d at (200, 0): warning: its input "Pose 2" is not connected)",
          R"(blend_1d at (200, 0): warning: its input "Value Input" is not connected)"}},
        {"node linked to itself",
         R"({"nodes":[{"id":1,"inputs":{"1":[1,"output"]},"pos":[0,0],"type":"blend_1d"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400,0],"type":"actor"}]})",
         1,
         {R"(blend_1d at (0, 0): warning: its input "Pose 2" is not connected)",
          R"(blend_1d at (0, 0): warning: its input "Value Input" is not connected)",
          "blend_1d at (0, 0): error: on a cycle of 1 nodes: blend_1d at (0, 0)"}},
        {"kinds differ",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"fixed_val"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400,0],"type":"actor"}]})",
         1, {R"(actor at (400, 0): error: input "Input Pose" takes a pose but is linked to the value output of fixed_val at (0, 0))"}},
        {"no such node",
         R"({"nodes":[{"id":2,"inputs":{"input":[9,"output"]},"pos":[400,0],"type":"actor"}]})", 1,
         {R"(actor at (400, 0): error: input "Input Pose" is linked to node 9, which does not exist)"}},
        {"no such output",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"pose"]},"pos":[400,0],"type":"actor"}]})",
         1,
         {R"(base_pose at (0, 0): warning: the "actor" cannot be reached from it)",
          R"(actor at (400, 0): error: input "Input Pose" is linked to output "pose" of base_pose at (0, 0), which has no such output)"}},
        {"unreachable alone is a warning",
         R"({"nodes":[{"id":1,"pos":[0,0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[400,0],"type":"actor"},{"id":3,"pos":[0,300],"type":"base_pose"}]})",
         0, {R"(base_pose at (0, 300): warning: the "actor" cannot be reached from it)"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every tree is written under the same name, so the prefix of the expected lines stays the
        // same from case to case.
        const std::string file = Write("tree.bt", c.tree);
        std::string expected;
        for (const std::string& line : c.lines)
            expected += file + ": " + line + "\n";
        std::ostringstream out;
        EXPECT_EQ(LintFiles({file}, out), c.exitCode);
        // Compares the whole output, so an extra problem found in a tree fails the case just as a
        // missing one does.
        EXPECT_EQ(out.str(), expected);
    }

    // Refused files are told as --check tells them, and several files each get their lines.
    const std::string sound = std::string(PELMORA_TEST_DATA) + "/example.bt";
    const std::string missing = (folder / "missing.bt").string();
    const std::string settings = Write("settings.json", "{}");
    std::ostringstream out;
    // The first file has a warning only, which alone would give 0; the two refused files make it
    // 1. The missing file takes two lines, the failure and the system's reason, and both begin
    // with its path.
    EXPECT_EQ(LintFiles({sound, missing, settings}, out), 1);
    EXPECT_EQ(out.str(), sound + ": anim at (16, 256): warning: its \"File\" is empty: it names no file\n" + missing +
                             ": Failed to open file.\n" + missing + ": " + kNoSuchFile + "\n" + settings +
                             ": not a blend tree: the document has no \"nodes\"\n");
}

} // namespace
