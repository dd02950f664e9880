// The last step of replacing a file on Windows, apart so that tests can make
// the system's replacement fail in each of the ways it can.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "file_access.h"

// ReplaceFileW's own arguments: the file to replace, the new file, and the
// name the old one is moved to on the way. Sets the last error as it does.
using ReplaceCall = std::function<BOOL(const wchar_t* target, const wchar_t* replacement, const wchar_t* backup)>;

// Puts the complete file `replacement` in the place of the existing file
// `target` through `replace`, with `backup` (a free name in the same folder)
// for the old file on the way; neither version is ever lost:
// - a sharing violation (a virus scanner, an indexer or a sync client that
//   holds either file for a moment) is tried again, for about a second;
// - when the old file is gone but the new one could not take its name
//   (ERROR_UNABLE_TO_MOVE_REPLACEMENT), the new one is moved into place;
// - when the new file could not be moved and the old one waits under the
//   backup name (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2), the old one gets its
//   name back and the save fails (or, if it cannot, the new one takes it).
// Takes `replacement` over: on success nothing is left beside `target`; on
// failure `target` holds the old file and `replacement` is removed, or, where
// neither version could take the name, both stay and the result says where.
FileResult PutReplacementInPlace(const std::wstring& target, const std::wstring& replacement,
                                 const std::wstring& backup, const ReplaceCall& replace);
