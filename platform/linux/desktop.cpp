// The Linux desktop behind the platform seam: GTK's "Error" box and file
// chooser, fontconfig's fonts, the XDG state folder, and the quit requests
// the loop watches.
#include "desktop.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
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

std::filesystem::path ShowFileDialog(bool save, const std::filesystem::path& folder, const std::filesystem::path& name,
                                     const std::function<bool()>& quitRequested)
{
    std::filesystem::path chosen = RunFileChooser(save, folder, name, mainWindow, quitRequested);
    ResyncKeyboard();
    return chosen;
}

struct FcPatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

struct FcFontSetDeleter
{
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct FcCharSetDeleter
{
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};

// `face` as a pattern: regular, upright, scalable, with the desktop's substitutions.
FcPatternPtr FacePattern(const char* face, FcCharSet* characters)
{
    FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(face)));
    if (!pattern)
        return pattern;
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (characters)
        FcPatternAddCharSet(pattern.get(), FC_CHARSET, characters);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

FontBytes ReadFontFile(const char* file, int faceIndex)
{
    FontBytes font;
    font.faceIndex = faceIndex;
    std::ifstream in(file, std::ios::binary);
    if (in)
        font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        font.data.clear();
    return font;
}

// The installed face fontconfig picks for `face`: regular, upright, scalable.
FontBytes FindSystemFont(const char* face)
{
    if (!FcInit())
        return FontBytes{};
    FcPatternPtr pattern = FacePattern(face, nullptr);
    if (!pattern)
        return FontBytes{};
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
        return FontBytes{};
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    return ReadFontFile(reinterpret_cast<const char*>(file), index);
}

// A fallback face's name: its index in the file, a colon, the file.
std::string FaceName(const char* file, int index) { return std::to_string(index) + ":" + file; }

FontBytes ReadNamedFace(const std::string& name)
{
    const size_t colon = name.find(':');
    if (colon == std::string::npos || colon == 0)
        return FontBytes{};
    return ReadFontFile(name.c_str() + colon + 1, std::atoi(name.substr(0, colon).c_str()));
}

// The faces fontconfig ranks best for `face` with `characters`, each taken
// when it draws one still left; those a face draws are no longer left.
std::vector<std::string> FindFallbackFaces(const char* face, const std::u32string& characters)
{
    std::vector<std::string> faces;
    if (characters.empty() || !FcInit())
        return faces;
    std::unique_ptr<FcCharSet, FcCharSetDeleter> wanted(FcCharSetCreate());
    for (const char32_t c : characters)
        FcCharSetAddChar(wanted.get(), c);
    FcPatternPtr pattern = FacePattern(face, wanted.get());
    if (!pattern)
        return faces;
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FcFontSetDeleter> sorted(FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result));
    if (!sorted)
        return faces;
    std::u32string left = characters;
    for (int i = 0; i < sorted->nfont && !left.empty(); ++i)
    {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        FcChar8* format = nullptr;
        FcCharSet* has = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        // The atlas reads TrueType and OpenType outlines only.
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format &&
            std::string(reinterpret_cast<const char*>(format)) != "TrueType" &&
            std::string(reinterpret_cast<const char*>(format)) != "CFF")
            continue;
        const size_t before = left.size();
        left.erase(std::remove_if(left.begin(), left.end(), [has](char32_t c) { return FcCharSetHasChar(has, c); }),
                   left.end());
        if (left.size() == before)
            continue;
        int index = 0;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        faces.push_back(FaceName(reinterpret_cast<const char*>(file), index));
    }
    return faces;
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
    desktop.showFileDialog = [quitRequested](bool save, const std::filesystem::path& folder,
                                             const std::filesystem::path& name) {
        return ShowFileDialog(save, folder, name, quitRequested);
    };
    desktop.closeWindow = [] {
        // The event the window manager's close button gives: the loop ends at its next drain.
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = mainWindow ? SDL_GetWindowID(mainWindow) : 0;
        SDL_PushEvent(&close);
    };
    desktop.setWindowTitle = [shown = std::string()](const std::string& title) mutable {
        if (title == shown || !mainWindow)
            return;
        SDL_SetWindowTitle(mainWindow, title.c_str());
        shown = title;
    };
    desktop.quitRequested = quitRequested;
    desktop.systemFont = FindSystemFont;
    desktop.fallbackFaces = FindFallbackFaces;
    desktop.fallbackFont = ReadNamedFace;
    desktop.now = [] { return std::time(nullptr); };
    desktop.stateFolder = StateFolder;
    return desktop;
}
