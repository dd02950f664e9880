// The last step of a save on Windows when ReplaceFileW fails part way, as it
// does when a virus scanner, an indexer or a sync client holds one of the
// files: each failure is made to happen as the system documents it, and
// neither version of the file may be lost.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "temp_folder.h"
#include "windows/replace_steps.h"

namespace fs = std::filesystem;

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

BOOL RealReplace(const wchar_t* target, const wchar_t* replacement, const wchar_t* backup)
{
    return ReplaceFileW(target, replacement, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
}

struct Case
{
    const char* name;
    // The system's replacement on its `call`th attempt (from 0).
    std::function<BOOL(int call, const wchar_t* target, const wchar_t* replacement, const wchar_t* backup)> replace;
    bool saved;
    const char* contents; // what the target holds afterwards
};

TEST(ReplaceStepsTest, NeitherVersionIsLostWhateverTheReplacementDoes)
{
    const Case cases[] = {
        {"the old file went, the new one kept its temporary name (1176)",
         [](int, const wchar_t* target, const wchar_t*, const wchar_t*) {
             DeleteFileW(target);
             return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT);
         },
         true, "new"},
        {"the old file waits under the backup name (1177)",
         [](int, const wchar_t* target, const wchar_t*, const wchar_t* backup) {
             MoveFileW(target, backup);
             return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
         },
         false, "old"},
        {"nothing moved: names kept (1176 with a backup name)",
         [](int, const wchar_t*, const wchar_t*, const wchar_t*) { return Fail(ERROR_UNABLE_TO_MOVE_REPLACEMENT); },
         false, "old"},
        {"the old file could not be removed (1175)",
         [](int, const wchar_t*, const wchar_t*, const wchar_t*) { return Fail(ERROR_UNABLE_TO_REMOVE_REPLACED); },
         false, "old"},
        {"a scanner holds the file for a moment",
         [](int call, const wchar_t* target, const wchar_t* replacement, const wchar_t* backup) {
             return call < 3 ? Fail(ERROR_SHARING_VIOLATION) : RealReplace(target, replacement, backup);
         },
         true, "new"},
        {"a program holds the file for good",
         [](int, const wchar_t*, const wchar_t*, const wchar_t*) { return Fail(ERROR_SHARING_VIOLATION); }, false,
         "old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path target = folder / "walk.bt", replacement = folder / ".walk.bt.tmp";
        WriteFileBytes(target, "old");
        WriteFileBytes(replacement, "new");
        int calls = 0;
        const FileResult placed = PutReplacementInPlace(
            target.native(), replacement.native(), (folder / ".walk.bt.bak").native(),
            [&](const wchar_t* old, const wchar_t* fresh, const wchar_t* backup) { return c.replace(calls++, old, fresh, backup); });

        EXPECT_EQ(placed.ok, c.saved) << placed.reason;
        EXPECT_EQ(placed.reason.empty(), c.saved) << placed.reason;
        EXPECT_EQ(FileBytes(target), c.contents);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"walk.bt"}) << "a file was left beside it";
    }
}

} // namespace
