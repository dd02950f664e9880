// The Linux desktop behind the platform seam: GTK's "Error" box and file
// chooser, fontconfig's fonts, the XDG state folder, and the quit requests
// the loop watches.
#include "desktop.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "error_box.h"
#include "file_chooser.h"
#include "imgui.h"

SDL_Window* mainWindow = nullptr;

namespace {

// Key-ups that happened while a modal box or dialog had the keyboard never
// reached us: forget every key, then take the modifiers as they are now.
void ResyncKeyboard()
{
    if (!ImGui::GetCurrentContext())
        return;
    ImGuiIO& io = ImGui::GetIO();
    io.ClearInputKeys();
    SDL_PumpEvents();
    const SDL_Keymod mods = SDL_GetModState();
    io.AddKeyEvent(ImGuiMod_Ctrl, (mods & KMOD_CTRL) != 0);
    io.AddKeyEvent(ImGuiMod_Shift, (mods & KMOD_SHIFT) != 0);
    io.AddKeyEvent(ImGuiMod_Alt, (mods & KMOD_ALT) != 0);
    io.AddKeyEvent(ImGuiKey_LeftCtrl, (mods & KMOD_LCTRL) != 0);
    io.AddKeyEvent(ImGuiKey_RightCtrl, (mods & KMOD_RCTRL) != 0);
    io.AddKeyEvent(ImGuiKey_LeftShift, (mods & KMOD_LSHIFT) != 0);
    io.AddKeyEvent(ImGuiKey_RightShift, (mods & KMOD_RSHIFT) != 0);
    io.AddKeyEvent(ImGuiKey_LeftAlt, (mods & KMOD_LALT) != 0);
    io.AddKeyEvent(ImGuiKey_RightAlt, (mods & KMOD_RALT) != 0);
}

void ShowErrorBox(const std::string& text, const std::function<bool()>& quitRequested)
{
    if (!RunErrorBox(text, mainWindow, quitRequested))
        SDL_Log("Error: %s", text.c_str()); // no message system: at least leave a trace
    ResyncKeyboard();
}

std::filesystem::path ShowFileDialog(bool save, const std::filesystem::path& folder,
                                     const std::function<bool()>& quitRequested)
{
    std::filesystem::path chosen = RunFileChooser(save, folder, mainWindow, quitRequested);
    ResyncKeyboard();
    return chosen;
}

struct FcPatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// The installed face fontconfig picks for `face`: regular, upright, scalable.
FontBytes FindSystemFont(const char* face)
{
    FontBytes font;
    if (!FcInit())
        return font;
    FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(face)));
    if (!pattern)
        return font;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return font;
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
        font.faceIndex = index;
    std::ifstream in(reinterpret_cast<const char*>(file), std::ios::binary);
    if (in)
        font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        font.data.clear();
    return font;
}

// $XDG_STATE_HOME/pelmora, or ~/.local/state/pelmora when that is unset or
// not an absolute path (relative ones are to be ignored).
std::filesystem::path StateFolder()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && std::filesystem::path(state).is_absolute())
        return std::filesystem::path(state) / "pelmora";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "pelmora";
    return std::filesystem::path();
}

} // namespace

Platform MakeDesktopPlatform(std::function<bool()> quitRequested)
{
    Platform desktop;
    desktop.showError = [quitRequested](const std::string& text) { ShowErrorBox(text, quitRequested); };
    desktop.showFileDialog = [quitRequested](bool save, const std::filesystem::path& folder) {
        return ShowFileDialog(save, folder, quitRequested);
    };
    desktop.quitRequested = quitRequested;
    desktop.systemFont = FindSystemFont;
    desktop.now = [] { return std::time(nullptr); };
    desktop.stateFolder = StateFolder;
    return desktop;
}
