#include "file_dialog.h"

#include <commdlg.h>

#include <string>

const wchar_t kBlendTreeFilter[] = L"Blend Tree Files (*.bt)\0*.bt\0";

namespace {

// The longest path Windows takes, terminator included.
constexpr DWORD kPathCapacity = 32768;

// The working directory as it was: a dialog may move it to the folder the user
// browsed to, and a document named relatively on the command line must keep
// meaning the same file.
struct WorkingDirectoryKeeper
{
    std::wstring saved = Current();
    ~WorkingDirectoryKeeper()
    {
        if (!saved.empty())
            SetCurrentDirectoryW(saved.c_str());
    }

    static std::wstring Current()
    {
        std::wstring folder(kPathCapacity, L'\0');
        const DWORD length = GetCurrentDirectoryW(kPathCapacity, folder.data());
        folder.resize(length < kPathCapacity ? length : 0);
        return folder;
    }
};

} // namespace

DWORD FileDialogFlags(bool save)
{
    // A save names a file that need not exist yet: "the file must exist"
    // would refuse every new name, and the Win32 documentation rules it out there.
    return save ? OFN_PATHMUSTEXIST : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
}

std::filesystem::path ShowFileDialog(bool save, HWND owner, const wchar_t* filter, const std::filesystem::path& folder,
                                     const std::filesystem::path& name)
{
    std::wstring chosen(kPathCapacity, L'\0');
    // Saving, the document's name is offered, in the document's folder.
    const std::wstring& offered = name.native();
    if (save && offered.size() < kPathCapacity)
        chosen.replace(0, offered.size(), offered);
    const std::wstring& start = folder.native();
    OPENFILENAMEW record = {};
    if (!start.empty())
        record.lpstrInitialDir = start.c_str();
    record.lStructSize = sizeof(record);
    record.hwndOwner = owner;
    record.lpstrFilter = filter;
    record.nFilterIndex = 1;
    record.lpstrFile = chosen.data();
    record.nMaxFile = kPathCapacity;
    record.Flags = FileDialogFlags(save);

    const WorkingDirectoryKeeper keeper;
    const BOOL accepted = save ? GetSaveFileNameW(&record) : GetOpenFileNameW(&record);
    if (!accepted)
        return {};
    chosen.resize(chosen.find(L'\0'));
    return std::filesystem::path(chosen);
}
