// Where the command-line tools write on Windows. A GUI program started from a
// console gets no standard handles of its own: it then writes to the console
// of the program that started it. Redirected handles (a file, a pipe) are
// used as they are.
#pragma once

#include <windows.h>

#include <streambuf>
#include <string>

// A stream buffer over one standard handle (STD_OUTPUT_HANDLE or
// STD_ERROR_HANDLE), found at the first write. UTF-8 goes to files and pipes
// as it is and to a console as wide text, so no code page changes a name.
// Without any handle or console the text is dropped; text a handle refuses
// (a full disk) fails the stream.
class StandardOutput : public std::streambuf
{
public:
    explicit StandardOutput(DWORD which) : which(which) {}
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    HANDLE Handle();
    // False, with errno set and `failed` from then on, when the text did not arrive.
    bool Write(const std::string& text);
    bool Refused();

    DWORD which;
    bool looked = false;
    HANDLE handle = nullptr;
    HANDLE console = nullptr; // opened on the parent's console, ours to close
    std::string pending;      // whole lines are written, and whatever is left at a flush
    bool failed = false;      // some text did not arrive
};
