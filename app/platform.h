// What the program asks of the desktop, behind one seam that tests replace.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "file_access.h"

struct FontBytes
{
    std::vector<unsigned char> data; // the whole font file; empty: not found
    int faceIndex = 0;
};

struct Platform
{
    // A modal box titled "Error" with the text and one OK button; returns when dismissed.
    std::function<void(const std::string& text)> showError;
    // The open (save false) or save dialog for "*.bt" files, starting in
    // `folder`, the save dialog with `name` filled in (empty: none); the
    // chosen path, or empty when cancelled or failed.
    std::function<std::filesystem::path(bool save, const std::filesystem::path& folder,
                                        const std::filesystem::path& name)>
        showFileDialog;
    // The bytes of the installed face that best matches `face` (regular, scalable).
    std::function<FontBytes(const char* face)> systemFont;
    // Installed faces that draw some of `characters`, which the face that
    // systemFont gives for `face` lacks, best first, named as fallbackFont
    // reads them. Empty: none.
    std::function<std::vector<std::string>(const char* face, const std::u32string& characters)> fallbackFaces;
    std::function<FontBytes(const std::string& name)> fallbackFont;
    // The desktop's UI scale: its dots per inch over 96. Empty: 1.
    std::function<float()> displayScale;
    // Seconds since the epoch.
    std::function<std::time_t()> now;
    // Replaces the file at `path` with `bytes`, all or nothing; a failure
    // says why. Empty: the real file system (ReplaceFileContents). The
    // recovery copy calls it from its own thread.
    std::function<FileResult(const std::filesystem::path& path, const std::string& bytes)> writeFile;
    // The folder where the program keeps what outlives a run (the recovery
    // copy), made when first needed; empty: nowhere, and nothing is kept.
    std::function<std::filesystem::path()> stateFolder;
    // How often, at most, the recovery copy is written while the graph changes.
    std::chrono::milliseconds recoveryInterval = std::chrono::seconds(30);
    // Asks the window to close, as its close button does: the program quits
    // the way it does then. Empty: nothing happens.
    std::function<void()> closeWindow;
    // The window's title, as UTF-8; called every frame, so it should only
    // tell the window system when the title changed. Empty: nothing happens.
    std::function<void(const std::string& title)> setWindowTitle;
    // Whether the session or the user asked the program to quit (a signal,
    // say). The desktop then closes an open dialog or box as cancelled and
    // the shell starts no more file work; the loop ends after the frame.
    // Empty: never.
    std::function<bool()> quitRequested;
    // A count that grows whenever the system clipboard changes hands, so that
    // what it holds is read again only then. Empty: unknown; read it each time.
    std::function<uint64_t()> clipboardChanges;
};
