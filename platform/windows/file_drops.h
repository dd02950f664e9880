// Files dropped on the window: the drop handle of WM_DROPFILES.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <filesystem>

// Owns a drop handle and releases it (DragFinish).
class DroppedFiles
{
public:
    explicit DroppedFiles(HDROP drop) : drop(drop) {}
    DroppedFiles(const DroppedFiles&) = delete;
    DroppedFiles& operator=(const DroppedFiles&) = delete;
    ~DroppedFiles() { DragFinish(drop); }

    // The first file of the drop, whole and in Unicode (no 259-character cut,
    // no code page in between); empty when the drop holds no file.
    std::filesystem::path First() const;

private:
    HDROP drop;
};
