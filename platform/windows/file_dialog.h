// The common Open and Save dialogs of Windows.
#pragma once

#include <windows.h>

#include <filesystem>

// The one filter: description and pattern, each ended by a zero, then an empty string.
extern const wchar_t kBlendTreeFilter[];

// The option flags of the save dialog (save true) or the open dialog: the
// folder must exist for both, the file only for opening.
DWORD FileDialogFlags(bool save);

// Runs the save dialog (save true) or the open dialog modally over `owner`
// with `filter`, in `folder` when given (else where Windows chooses), the
// save dialog with `name` filled in. The chosen path, or empty when cancelled
// or failed.
std::filesystem::path ShowFileDialog(bool save, HWND owner, const wchar_t* filter, const std::filesystem::path& folder,
                                     const std::filesystem::path& name);
