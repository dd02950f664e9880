#include "desktop.h"

#include <windows.h>

#include <cstdlib>
#include <ctime>

#include "display_dpi.h"
#include "file_dialog.h"
#include "font_fallback.h"
#include "main_window.h"
#include "system_font.h"
#include "wide_text.h"

namespace {

// The texts we show are UTF-8 (the parser quotes the file's own bytes): the
// box gets them in Unicode, so no code page mangles them.
void ShowErrorBox(const std::string& text)
{
    MessageBoxW(mainWindow, WideFromUtf8(text).c_str(), L"Error", MB_OK);
}

std::filesystem::path ShowBlendFileDialog(bool save, const std::filesystem::path& folder,
                                          const std::filesystem::path& name)
{
    return ShowFileDialog(save, mainWindow, kBlendTreeFilter, folder, name);
}

// Per-user, per-machine program state lives under %LOCALAPPDATA%; none without it.
std::filesystem::path StateFolder()
{
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local)
        return {};
    const std::filesystem::path folder(local);
    return folder.is_absolute() ? folder / L"Pelmora" : std::filesystem::path();
}

} // namespace

Platform MakeDesktopPlatform(std::function<bool()> quitRequested)
{
    Platform desktop;
    desktop.quitRequested = std::move(quitRequested);
    desktop.showError = ShowErrorBox;
    desktop.showFileDialog = ShowBlendFileDialog;
    // WM_CLOSE, as the close button sends it: the window goes and the loop ends.
    desktop.closeWindow = [] { PostMessageW(mainWindow, WM_CLOSE, 0, 0); };
    desktop.setWindowTitle = [shown = std::string()](const std::string& title) mutable {
        if (title == shown || !mainWindow)
            return;
        SetWindowTextW(mainWindow, WideFromUtf8(title).c_str());
        shown = title;
    };
    desktop.systemFont = SystemFontBytes;
    desktop.fallbackFaces = FallbackFaces;
    desktop.fallbackFont = FallbackFontBytes;
    desktop.displayScale = [] { return WindowScale(mainWindow); };
    desktop.now = [] { return std::time(nullptr); };
    desktop.stateFolder = StateFolder;
    desktop.clipboardChanges = [] { return static_cast<uint64_t>(GetClipboardSequenceNumber()); };
    return desktop;
}
