// The tools' output on Windows: UTF-8 lines to a redirected handle as bytes,
// to a console as the characters they spell, in order and whole however much
// is written.
#include <windows.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "standard_output.h"
#include "temp_folder.h"

namespace {

// Puts a standard handle back as it was when the test ends.
struct StandardHandle
{
    DWORD which;
    HANDLE previous = GetStdHandle(which);
    explicit StandardHandle(DWORD which, HANDLE replacement) : which(which) { SetStdHandle(which, replacement); }
    ~StandardHandle() { SetStdHandle(which, previous); }
};

// Lines with names outside every ANSI code page, more than the buffer holds.
std::string ManyLines()
{
    std::string text;
    for (int i = 0; text.size() < 200 * 1024; ++i)
        text += "w\u00E4lk \u6B69\u304F " + std::to_string(i) + ".bt: ok (3 nodes, 2 links)\n";
    return text;
}

TEST(StandardOutputTest, ARedirectedHandleGetsTheUtf8BytesInOrder)
{
    TempFolder folder;
    const std::wstring file = (folder / "out.txt").native();
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const std::string text = ManyLines() + "no newline at the end";
    {
        const StandardHandle redirected(STD_ERROR_HANDLE, handle);
        StandardOutput buffer(STD_ERROR_HANDLE);
        std::ostream err(&buffer);
        err << text;
    }
    CloseHandle(handle);
    EXPECT_EQ(FileBytes(folder / "out.txt"), text);
}

TEST(StandardOutputTest, AConsoleShowsTheCharactersTheUtf8Spells)
{
    // A console of the test's own, as cmd would give one.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    {
        const StandardHandle redirected(STD_OUTPUT_HANDLE, console);
        StandardOutput buffer(STD_OUTPUT_HANDLE);
        std::ostream out(&buffer);
        out << "w\u00E4lk \u6B69\u304F.bt: ok\n" << std::flush;
    }
    const std::wstring expected = L"w\u00E4lk \u6B69\u304F.bt: ok";
    std::wstring shown(expected.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()), COORD{0, 0}, &read));
    shown.resize(read);
    EXPECT_EQ(shown, expected);
    CloseHandle(console);
    FreeConsole();
}

} // namespace
