#include "standard_output.h"

#include <cerrno>

#include "wide_text.h"

namespace {

// Text waits until this much has gathered, then its whole lines go out.
constexpr size_t kWriteSize = 64 * 1024;

bool Usable(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE;
}

} // namespace

StandardOutput::~StandardOutput()
{
    sync();
    if (console)
        CloseHandle(console);
}

HANDLE StandardOutput::Handle()
{
    if (looked)
        return handle;
    looked = true;
    handle = GetStdHandle(which);
    if (Usable(handle))
        return handle;
    // Started from cmd or PowerShell without redirection: their console.
    // Attaching twice fails with ERROR_ACCESS_DENIED, and that is fine too.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return handle = nullptr;
    console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (!Usable(console))
        console = nullptr;
    return handle = console;
}

bool StandardOutput::Write(const std::string& text)
{
    const HANDLE to = Handle();
    if (!to || text.empty())
        return true;
    DWORD mode = 0;
    if (GetConsoleMode(to, &mode))
    {
        const std::wstring wide = WideFromUtf8(text);
        DWORD written = 0;
        return WriteConsoleW(to, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) || Refused();
    }
    size_t done = 0;
    while (done < text.size())
    {
        DWORD written = 0;
        if (!WriteFile(to, text.data() + done, static_cast<DWORD>(text.size() - done), &written, nullptr) ||
            written == 0)
            return Refused(); // a full disk, or a closed pipe: the reader is gone
        done += written;
    }
    return true;
}

// The tools tell why their output did not arrive in the C library's words.
bool StandardOutput::Refused()
{
    const DWORD error = GetLastError();
    errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC
            : error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA   ? EPIPE
                                                                      : EIO;
    failed = true;
    return false;
}

StandardOutput::int_type StandardOutput::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char character = traits_type::to_char_type(c);
    xsputn(&character, 1);
    return c;
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count)
{
    pending.append(text, static_cast<size_t>(count));
    if (pending.size() >= kWriteSize)
    {
        // Whole lines only: a console gets no character cut in two.
        const size_t end = pending.rfind('\n');
        if (end != std::string::npos)
        {
            const bool written = Write(pending.substr(0, end + 1));
            pending.erase(0, end + 1);
            if (!written)
                return 0;
        }
    }
    return count;
}

int StandardOutput::sync()
{
    const bool written = Write(pending);
    pending.clear();
    return written && !failed ? 0 : -1;
}
