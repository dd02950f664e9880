// --git-setup: the settings written into a repository's configuration, in
// whatever shape the file already has, and a second run that changes nothing.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "git_setup.h"
#include "temp_folder.h"

namespace {

// Whole texts are compared, so the bytes around the key count too: blank lines, other sections,
// and whether the file ends in a line break.
TEST(GitSetup, SetsOneKeyInTheConfigurationWhateverItHoldsAlready)
{
    struct Case
    {
        const char* what;
        std::string config, expected;
    };
    // A missing section is appended at the end. In one that exists, the key goes after its last
    // filled line, ahead of the blank line that parts it from the next section. A key already
    // there has its whole line replaced, trailing remark included, while the header keeps its
    // spelling. "diff" with another subsection is a different section, and a setting that already
    // matches returns the text untouched.
    const Case cases[] = {
        {"an empty file", "", "[diff \"pelmora\"]\n\ttextconv = \"'/p' --text\"\n"},
        {"other sections", "[core]\n\tbare = false\n",
         "[core]\n\tbare = false\n[diff \"pelmora\"]\n\ttextconv = \"'/p' --text\"\n"},
        {"the section with other keys, then another section",
         "[diff \"pelmora\"]\n\tbinary = true\n\n[core]\n\tbare = false\n",
         "[diff \"pelmora\"]\n\tbinary = true\n\ttextconv = \"'/p' --text\"\n\n[core]\n\tbare = false\n"},
        {"the key set by hand, names in other cases", "[Diff \"pelmora\"]\n  TextConv = pelmora --text # by hand\n",
         "[Diff \"pelmora\"]\n\ttextconv = \"'/p' --text\"\n"},
        {"another subsection of the same name", "[diff \"other\"]\n\ttextconv = cat\n",
         "[diff \"other\"]\n\ttextconv = cat\n[diff \"pelmora\"]\n\ttextconv = \"'/p' --text\"\n"},
        {"already so, without a last line break", "[diff \"pelmora\"]\n\ttextconv = \"'/p' --text\"",
         "[diff \"pelmora\"]\n\ttextconv = \"'/p' --text\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WithGitSetting(c.config, "diff", "pelmora", "textconv", "'/p' --text"), c.expected);
    }
    // Quotes and backslashes in a value are escaped for git; the shell's quoting is inside.
    EXPECT_EQ(ShellQuoted("C:\\Pel'mora\\pelmora.com"), "'C:\\Pel'\\''mora\\pelmora.com'");
    // Each backslash is doubled and each double quote gets a backslash; single quotes pass through
    // as they are.
    EXPECT_EQ(WithGitSetting("", "merge", "pelmora", "driver", "'C:\\p' \"%A\""),
              "[merge \"pelmora\"]\n\tdriver = \"'C:\\\\p' \\\"%A\\\"\"\n");
}

TEST(GitSetup, SetsUpTheRepositoryAFolderIsInOnceAndThenChangesNothing)
{
    TempFolder folder("pelmora-git-setup");
    // A worktree: ".git" names its own folder, which names the shared one.
    std::filesystem::create_directories(folder / "main.git/worktrees/tree");
    std::filesystem::create_directories(folder / "tree/deep");
    // Relative to the folder holding ".git", so this leads to main.git/worktrees/tree; "commondir"
    // there climbs two levels to main.git, whose config must receive the settings.
    WriteFileBytes(folder / "tree/.git", "gitdir: ../main.git/worktrees/tree\n");
    WriteFileBytes(folder / "main.git/worktrees/tree/commondir", "../..\n");
    WriteFileBytes(folder / "main.git/config", "[core]\n\tbare = false\n");
    // No final line break: it has to be ended before the new pattern is appended, or "*.bt" would
    // run on from "binary".
    WriteFileBytes(folder / "tree/.gitattributes", "*.png binary");

    std::ostringstream out, err;
    // Started one level below the worktree's root, so the ".git" file has to be found by going up.
    ASSERT_EQ(SetUpGit((folder / "tree/deep").string(), "/opt/pelmora/pelmora", out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "set up " + (folder / "tree").u8string() +
                             " for blend trees (.gitattributes and the repository's configuration)\n");
    EXPECT_EQ(FileBytes(folder / "tree/.gitattributes"), "*.png binary\n*.bt diff=pelmora merge=pelmora\n");
    const std::string config = FileBytes(folder / "main.git/config");
    EXPECT_EQ(config, "[core]\n\tbare = false\n"
                      "[diff \"pelmora\"]\n\ttextconv = \"'/opt/pelmora/pelmora' --text\"\n"
                      "[merge \"pelmora\"]\n\tname = \"Pelmora blend trees\"\n"
                      "\tdriver = \"'/opt/pelmora/pelmora' --merge %O %A %B -o %A\"\n"
                      "[mergetool \"pelmora\"]\n"
                      "\tcmd = \"'/opt/pelmora/pelmora' --mergetool \\\"$BASE\\\" \\\"$LOCAL\\\" \\\"$REMOTE\\\" \\\"$MERGED\\\"\"\n"
                      "\ttrustExitCode = \"true\"\n");

    out.str("");
    // The message of the first run is cleared above, so the exact comparison sees this run's
    // alone.
    ASSERT_EQ(SetUpGit((folder / "tree").string(), "/opt/pelmora/pelmora", out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "already set up: " + (folder / "tree").u8string() + "\n");
    EXPECT_EQ(FileBytes(folder / "main.git/config"), config);

    std::ostringstream refused;
    // main.git has a config but no ".git" entry of its own, so it is refused with 1.
    EXPECT_EQ(SetUpGit((folder / "main.git").string(), "/opt/pelmora/pelmora", out, refused), 1);
    EXPECT_EQ(refused.str(), "pelmora: " + (folder / "main.git").string() + " is not in a git repository\n");
}

} // namespace
