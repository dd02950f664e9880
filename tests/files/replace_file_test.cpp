// Replacing a file on disk: the old contents survive every failure, and no
// temporary file is left behind.
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"

#include "blend_file.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public ::testing::Test
{
protected:
    fs::path folder;

    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "pelmora-replace-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::permissions(folder, fs::perms(0755));
    }
    void TearDown() override
    {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static std::string Contents(const fs::path& path) { return FileBytes(path); }
    static void Write(const fs::path& path, const std::string& bytes) { WriteFileBytes(path, bytes); }

    // Every name in `folder`, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplaceFileTest, WritesNewFilesAndReplacesOldOnes)
{
    const fs::path path = folder / "walk.bt";
    ASSERT_TRUE(ReplaceFileContents(path, "first"));
    EXPECT_EQ(Contents(path), "first");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), 0666 & ~mask);

    fs::permissions(path, fs::perms(0640));
    ASSERT_TRUE(ReplaceFileContents(path, std::string(100000, 'x')));
    EXPECT_EQ(Contents(path), std::string(100000, 'x'));
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});

    ASSERT_TRUE(ReplaceFileContents(path, ""));
    EXPECT_EQ(fs::file_size(path), 0u);

    // The longest name a folder takes still leaves room for the temporary file's.
    const fs::path longest = folder / (std::string(252, 'w') + ".bt");
    ASSERT_TRUE(ReplaceFileContents(longest, "long"));
    EXPECT_EQ(Contents(longest), "long");
}

TEST_F(ReplaceFileTest, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    fs::create_directory(folder / "real");
    Write(folder / "real" / "walk.bt", "old");
    fs::create_symlink("real/walk.bt", folder / "link.bt");

    ASSERT_TRUE(ReplaceFileContents(folder / "link.bt", "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.bt"));
    EXPECT_EQ(Contents(folder / "real" / "walk.bt"), "new");
}

struct Failure
{
    const char* name;
    const char* path; // in the test's folder, beside "walk.bt", the file that must survive
    std::function<void(const fs::path& path)> arm;
    std::function<void()> disarm;
};

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    const fs::path target = folder / "walk.bt";
    rlimit fileSize = {};
    ::getrlimit(RLIMIT_FSIZE, &fileSize);
    const Failure failures[] = {
        {"missing folder", "gone/walk.bt", [](const fs::path&) {}, [] {}},
        {"target is a folder", "folder.bt",
         [](const fs::path& path) { fs::create_directory(path); },
         [] {}},
        {"read-only folder", "walk.bt",
         [this](const fs::path&) {
             fs::permissions(folder, fs::perms(0555));
             if (::geteuid() == 0)
                 ::setfsuid(65534); // the superuser ignores permissions: check them as nobody
         },
         [this] {
             ::setfsuid(::geteuid());
             fs::permissions(folder, fs::perms(0755));
         }},
        {"read-only file in a writable folder", "walk.bt",
         [this](const fs::path& path) {
             fs::permissions(folder, fs::perms(0777));
             fs::permissions(path, fs::perms(0444));
             if (::geteuid() == 0)
                 ::setfsuid(65534);
         },
         [this] {
             ::setfsuid(::geteuid());
             fs::permissions(folder, fs::perms(0755));
             fs::permissions(folder / "walk.bt", fs::perms(0644));
         }},
        {"write fails part way (file size limit)", "walk.bt",
         [&](const fs::path&) {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit small = fileSize;
             small.rlim_cur = 1000;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &fileSize); }},
    };
    for (const Failure& failure : failures)
    {
        SCOPED_TRACE(failure.name);
        Write(target, "old contents");
        const fs::path path = folder / failure.path;
        failure.arm(path);
        const bool replaced = ReplaceFileContents(path, std::string(50000, 'n'));
        failure.disarm();

        EXPECT_FALSE(replaced);
        EXPECT_EQ(Contents(target), "old contents");
        if (fs::is_directory(path))
        {
            EXPECT_TRUE(fs::is_empty(path));
        }
        fs::remove_all(folder / "folder.bt");
        EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});
    }
}

} // namespace
