// Replacing a file on disk: the old contents survive every failure, and no
// temporary file is left behind. The same cases for both implementations,
// plus what only one system has (permission bits and resource limits on
// POSIX; attributes and files held open by others on Windows).
#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "temp_folder.h"

#include "blend_file.h"

namespace fs = std::filesystem;

namespace {

#ifndef _WIN32
// The superuser ignores permissions: check them as nobody.
void DropPrivileges()
{
    if (::geteuid() == 0)
        ::setfsuid(65534);
}
void RestorePrivileges() { ::setfsuid(::geteuid()); }

// What a command prints, and whether it succeeded.
bool RunCommand(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return false;
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, read);
    return ::pclose(pipe) == 0;
}

std::string Attribute(const fs::path& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::string("(none)") : std::string(value, static_cast<size_t>(size));
}
#endif

// Gives each test a folder of its own and helpers that read the result back from disk without
// going through ReplaceFileContents.
class ReplaceFileTest : public ::testing::Test
{
protected:
    fs::path folder;

    void SetUp() override
    {
        folder = MakeTempFolder("pelmora-replace");
        ASSERT_FALSE(folder.empty());
        fs::permissions(folder, fs::perms(0755));
    }
    void TearDown() override
    {
        // The folder gets its owner bits first, then its entries: without them, what a test left
        // behind might not be listed or removed. A subfolder gets its bits before the iterator
        // steps into it.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static std::string Contents(const fs::path& path) { return FileBytes(path); }
    static void Write(const fs::path& path, const std::string& bytes) { WriteFileBytes(path, bytes); }

    // Every name in `folder`, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().u8string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplaceFileTest, WritesNewFilesAndReplacesOldOnes)
{
    const fs::path path = folder / "walk.bt";
    ASSERT_TRUE(ReplaceFileContents(path, "first"));
    EXPECT_EQ(Contents(path), "first");
    ASSERT_TRUE(ReplaceFileContents(path, std::string(100000, 'x')));
    EXPECT_EQ(Contents(path), std::string(100000, 'x'));
    EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});

    ASSERT_TRUE(ReplaceFileContents(path, ""));
    EXPECT_EQ(fs::file_size(path), 0u);

    // The longest name a folder takes still leaves room for the temporary file's.
    const fs::path longest = folder / (std::string(252, 'w') + ".bt");
    // 252 letters and .bt make 255, the usual limit for one name, so a temporary name made by
    // adding to this one would be too long.
    ASSERT_TRUE(ReplaceFileContents(longest, "long"));
    EXPECT_EQ(Contents(longest), "long");

    // Names outside ASCII, and paths past the old 260-character limit of
    // Windows (which the C++ library cannot list there: removed one by one).
    const fs::path deep = folder / std::string(120, 'd') / std::string(120, 'e') / fs::u8path(u8"歩く-é.bt");
    fs::create_directories(deep.parent_path());
    ASSERT_GT(deep.native().size(), 260u);
    ASSERT_TRUE(ReplaceFileContents(deep, "deep"));
    ASSERT_TRUE(ReplaceFileContents(deep, "deeper"));
    EXPECT_EQ(Contents(deep), "deeper");
    EXPECT_TRUE(fs::remove(deep));
    // fs::remove takes a folder only when it is empty, so a forgotten temporary file makes this
    // step fail.
    EXPECT_TRUE(fs::remove(deep.parent_path())) << "something was left beside the file";
    EXPECT_TRUE(fs::remove(deep.parent_path().parent_path()));
}

#ifndef _WIN32
TEST_F(ReplaceFileTest, KeepsThePermissionBits)
{
    const fs::path path = folder / "walk.bt";
    ASSERT_TRUE(ReplaceFileContents(path, "first"));
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), 0666 & ~mask);

    // Differs from the 0644 a new file gets under a mask of 022, so a replacement that kept its
    // own mode would show.
    fs::permissions(path, fs::perms(0640));
    ASSERT_TRUE(ReplaceFileContents(path, "second"));
    EXPECT_EQ(Contents(path), "second");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

TEST_F(ReplaceFileTest, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    fs::create_directory(folder / "real");
    Write(folder / "real" / "walk.bt", "old");
    fs::create_symlink("real/walk.bt", folder / "link.bt");

    ASSERT_TRUE(ReplaceFileContents(folder / "link.bt", "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.bt"));
    EXPECT_EQ(Contents(folder / "real" / "walk.bt"), "new");

    // A link to a file not there yet (merge -o through it, say) makes that file.
    fs::create_symlink("real/merged.bt", folder / "dangling.bt");
    ASSERT_TRUE(ReplaceFileContents(folder / "dangling.bt", "merged"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.bt"));
    EXPECT_EQ(Contents(folder / "real" / "merged.bt"), "merged");
}
// A save keeps who may read and write the file: its access list (getfacl
// shows the same before and after; the mode's group bits are its mask, and
// copying them alone would give the owning group write access) and its
// other extended attributes. A list the folder hands new files is not given
// to a replacement of a file that had none.
TEST_F(ReplaceFileTest, KeepsTheAccessListAndTheExtendedAttributes)
{
    std::string output;
    const fs::path path = folder / "walk.bt";
    Write(path, "old");
    fs::permissions(path, fs::perms(0640));
    ASSERT_TRUE(RunCommand("setfacl -m u:nobody:rw " + path.string(), output)) << output;
    ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "rig v2", 6, 0), 0) << "no extended attributes here";
    std::string before;
    ASSERT_TRUE(RunCommand("getfacl -c " + path.string(), before)) << before;
    ASSERT_NE(before.find("user:nobody:rw-"), std::string::npos) << before;

    ASSERT_TRUE(ReplaceFileContents(path, "new"));
    EXPECT_EQ(Contents(path), "new");
    ASSERT_TRUE(RunCommand("getfacl -c " + path.string(), output)) << output;
    EXPECT_EQ(output, before);
    EXPECT_EQ(Attribute(path, "user.origin"), "rig v2");

    const fs::path plain = folder / "plain.bt";
    ASSERT_TRUE(RunCommand("setfacl -d -m u:nobody:rw " + folder.string(), output)) << output;
    Write(plain, "old");
    ASSERT_TRUE(RunCommand("setfacl -b " + plain.string(), output)) << output;
    fs::permissions(plain, fs::perms(0600));
    ASSERT_TRUE(ReplaceFileContents(plain, "new"));
    ASSERT_TRUE(RunCommand("getfacl -c " + plain.string(), output)) << output;
    EXPECT_EQ(output.find("nobody"), std::string::npos) << output;
    EXPECT_EQ(fs::status(plain).permissions(), fs::perms(0600));
    EXPECT_EQ(Attribute(plain, "system.posix_acl_access"), "(none)");
}

// Without /proc (a chroot, a container), the unnamed temporary file could
// never be named: the save takes a named one from the start.
TEST_F(ReplaceFileTest, SavesWithoutProc)
{
    const fs::path path = folder / "walk.bt";
    Write(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A mount namespace of its own, where /proc is an empty folder. What
        // is mounted there must not reach the system's namespace: the tmpfs
        // stacks on /proc's own mount, so that mount (or all of them) goes
        // private first. In a chroot "/" is no mount point, but /proc is.
        if (::unshare(::geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
            (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 &&
             ::mount(nullptr, "/proc", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ||
            ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0)
            ::_exit(2);
        if (::access("/proc/self", F_OK) == 0)
            ::_exit(3);
        ::_exit(ReplaceFileContents(path, "new") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "no mount namespace to hide /proc in";
    ASSERT_NE(WEXITSTATUS(status), 3) << "/proc still there";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});
}
#else
TEST_F(ReplaceFileTest, KeepsTheAttributes)
{
    const fs::path path = folder / "walk.bt";
    Write(path, "old");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(ReplaceFileContents(path, "new"));
    EXPECT_EQ(Contents(path), "new");
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});
}
#endif

struct Failure
{
    const char* name;
    const char* path; // in the test's folder, beside "walk.bt", the file that must survive
    std::function<void(const fs::path& path)> arm;
    std::function<void()> disarm;
    const char* reason; // what the failure says; empty: the system's words, whatever they are
};

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile)
{
    const fs::path target = folder / "walk.bt";
#ifdef _WIN32
    HANDLE holder = INVALID_HANDLE_VALUE;
#else
    rlimit fileSize = {};
    ::getrlimit(RLIMIT_FSIZE, &fileSize);
#endif
    const Failure failures[] = {
        {"missing folder", "gone/walk.bt", [](const fs::path&) {}, [] {}, ""},
        {"target is a folder", "folder.bt", [](const fs::path& path) { fs::create_directory(path); }, [] {},
         "is a folder"},
        {"read-only file in a writable folder", "walk.bt",
         [this](const fs::path& path) {
             fs::permissions(folder, fs::perms(0777));
             fs::permissions(path, fs::perms(0444));
#ifndef _WIN32
             DropPrivileges();
#endif
         },
         [this] {
#ifndef _WIN32
             RestorePrivileges();
#endif
             fs::permissions(folder, fs::perms(0755));
             fs::permissions(folder / "walk.bt", fs::perms(0644));
         },
         "is read-only"},
#ifdef _WIN32
        {"file held open by another program", "walk.bt",
         [&](const fs::path& path) {
             holder = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
             ASSERT_NE(holder, INVALID_HANDLE_VALUE);
         },
         [&] { CloseHandle(holder); }, ""},
        {"name Windows refuses", "walk?.bt", [](const fs::path&) {}, [] {}, ""},
#else
        // The superuser may write anything, but a file without a write bit
        // was made read-only on purpose.
        {"file without write bits, as whoever runs the test", "walk.bt",
         [](const fs::path& path) { fs::permissions(path, fs::perms(0444)); },
         [this] { fs::permissions(folder / "walk.bt", fs::perms(0644)); }, "is read-only"},
        {"read-only folder", "walk.bt",
         [this](const fs::path&) {
             fs::permissions(folder, fs::perms(0555));
             DropPrivileges();
         },
         [this] {
             RestorePrivileges();
             fs::permissions(folder, fs::perms(0755));
         },
         "Permission denied"},
        {"write fails part way (file size limit)", "walk.bt",
         [&](const fs::path&) {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit small = fileSize;
             small.rlim_cur = 1000;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &fileSize); }, "File too large"},
#endif
    };
    for (const Failure& failure : failures)
    {
        SCOPED_TRACE(failure.name);
        Write(target, "old contents");
        const fs::path path = folder / failure.path;
        failure.arm(path);
        const FileResult replaced = ReplaceFileContents(path, std::string(50000, 'n'));
        failure.disarm();

        EXPECT_FALSE(replaced.ok);
        if (*failure.reason)
            EXPECT_EQ(replaced.reason, failure.reason);
        else
            EXPECT_FALSE(replaced.reason.empty());
        EXPECT_EQ(Contents(target), "old contents");
        if (fs::is_directory(path))
        {
            EXPECT_TRUE(fs::is_empty(path));
        }
        fs::remove_all(folder / "folder.bt");
        EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});
    }
}

#ifndef _WIN32
// A process killed while it writes leaves nothing beside the file: the
// signal a file size limit raises kills as abruptly as kill -9, at a moment
// inside the write that does not depend on timing.
TEST_F(ReplaceFileTest, AProcessKilledWhileWritingLeavesNothingBehind)
{
    const fs::path target = folder / "walk.bt";
    Write(target, "old contents");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit small = {100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        (void)ReplaceFileContents(target, std::string(1000000, 'n'));
        ::_exit(0); // not reached: the limit kills the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not cut off";
    EXPECT_EQ(Contents(target), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"walk.bt"});
}

#endif

// Where a temporary file did get a name and its process died, the next save
// of that file removes it; a live process's file, another file's, another
// machine's (on a shared folder) and other programs' names stay.
TEST_F(ReplaceFileTest, ASaveRemovesItsOwnTemporaryFilesOfProcessesThatEnded)
{
#ifdef _WIN32
    const std::string endedPid = "4294967292"; // far above any process id in use
    const std::string livePid = std::to_string(GetCurrentProcessId());
#else
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string endedPid = std::to_string(ended), livePid = std::to_string(::getppid());
#endif
    const std::string here = "." + MachineName() + ".";
    Write(folder / (".walk.bt" + here + endedPid + "-12345.tmp"), "left by a crash");
    const std::vector<std::string> kept = {
        ".walk.bt" + here + livePid + "-12345.tmp",         // its process still runs
        ".other.bt" + here + endedPid + "-7.tmp",           // another file's
        ".walk.bt.elsewhere." + endedPid + "-7.tmp",        // another machine's
        ".walk.bt." + endedPid + "-12345.tmp",              // no machine: not ours
        ".walk.bt" + here + "12345.tmp",                    // not our pattern
        "walk.bt" + here + endedPid + "-1.tmp",             // not hidden
        ".walk.bt" + here + endedPid + "-1.txt",
    };
    for (const std::string& name : kept)
        Write(folder / name, "not ours to remove");

    ASSERT_TRUE(ReplaceFileContents(folder / "walk.bt", "new"));
    std::vector<std::string> expected = kept;
    expected.push_back("walk.bt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

} // namespace
