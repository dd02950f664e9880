// A desktop for the shell's tests: error boxes are recorded, the clock stands
// still, no font is installed, and files go to the real file system, counted
// and refused on demand (the recovery copy writes from a thread of its own);
// and the shell started on it and ended again.
#pragma once

#include <atomic>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app.h"
#include "blend_file.h"
#include "imgui.h"
#include "platform.h"

struct FakeDesktop
{
    std::vector<std::string> errors;
    std::atomic<int> writes{0};
    std::atomic<bool> failWrites{false};
    Shell shell; // the one StartShell starts

    // Its services for SetPlatform; this object must outlive their use.
    Platform MakePlatform()
    {
        Platform fake;
        fake.showError = [this](const std::string& text) { errors.push_back(text); };
        fake.systemFont = [](const char*) { return FontBytes{}; };
        fake.now = [] { return std::time_t(1700000000); };
        fake.writeFile = [this](const std::filesystem::path& path, const std::string& bytes) {
            ++writes;
            return failWrites ? FileFailure("No space left on device") : ReplaceFileContents(path, bytes);
        };
        return fake;
    }

    // Installs `platform` and starts the shell on a new, untitled document.
    void StartShell(Platform platform, ImGuiIO& io)
    {
        currentPath.clear();
        statusText.clear();
        pendingOpenPath.clear();
        AttachShell(io, shell);
        SetPlatform(std::move(platform));
        AppInit(io);
    }

    // Ends the shell and takes the desktop away again.
    static void EndShell()
    {
        AppShutdown();
        SetPlatform(Platform());
        currentPath.clear();
        statusText.clear();
    }
};
