// The main window around the canvas: UI set-up, the menu bar with the status
// line, and the canvas itself.
#include "app.h"

#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "edit_commands.h"
#include "editor.h"
#include "file_commands.h"
#include "platform.h"
#include "recovery_copy.h"
#include "ui_fonts.h"

std::filesystem::path pendingOpenPath;
std::unique_ptr<Editor> editor;
std::filesystem::path currentPath;
std::string statusText;
ImFont* fontCanvas = nullptr;
ImFont* fontMenu = nullptr;
ImFont* fontValue = nullptr;

namespace {

constexpr float kStatusMargin = 20.0f;
const char* const kUiFace = "Arial";

// The fonts of the UI context AppInit set up.
std::unique_ptr<UiFonts>& Fonts()
{
    static std::unique_ptr<UiFonts> fonts;
    return fonts;
}

} // namespace

ImFont* LoadSystemFont(const char* faceName, float sizePixels, ImGuiIO& io)
{
    const Platform& platform = CurrentPlatform();
    if (!platform.systemFont)
        return nullptr;
    const FontBytes font = platform.systemFont(faceName);
    if (font.data.empty())
        return nullptr;
    if (!Fonts())
        Fonts() = std::make_unique<UiFonts>();
    return Fonts()->AddFont(*io.Fonts, font, sizePixels);
}

bool AppUpdateFonts()
{
    return Fonts() && Fonts()->Update(CurrentPlatform(), kUiFace);
}

std::string TimeOfDayText()
{
    const Platform& platform = CurrentPlatform();
    const std::time_t now = platform.now ? platform.now() : std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%I:%M:%S %p");
    return text.str();
}

void AppInit(ImGuiIO& io)
{
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.IniFilename = nullptr;

    ImGui::StyleColorsDark();
    ImGui::GetStyle().Colors[ImGuiCol_PopupBg] = ImVec4(0, 0, 0, 0.5f);

    // The first font added is the default one.
    Fonts().reset();
    fontCanvas = LoadSystemFont(kUiFace, 22.0f, io);
    fontMenu = LoadSystemFont(kUiFace, 16.0f, io);
    fontValue = LoadSystemFont(kUiFace, 18.5f, io);

    editor.reset();
    editor = std::make_unique<Editor>();
    editor->valueFont = fontValue;
    editor->onWideText = [](const char* text, const char* end) {
        if (Fonts())
            Fonts()->Note(text, end);
    };
    StartRecoveryCopies();
}

void AppFrame(ImGuiIO& io)
{
    ImGui::PushFont(fontMenu);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
    ImGui::Begin("Main", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_MenuBar);

    HandleFileRequests();
    HandleEditShortcuts();
    // What is typed this frame may be new to the fonts (a popup's field, say).
    if (Fonts())
        for (const ImWchar typed : io.InputQueueCharacters)
            Fonts()->Note(typed);

    if (ImGui::BeginMenuBar())
    {
        ShowFileMenu();
        ShowEditMenu();
        const char* status = statusText.c_str();
        const char* statusEnd = status + statusText.size();
        if (Fonts())
            Fonts()->Note(status, statusEnd);
        const float width = ImGui::CalcTextSize(status, statusEnd).x;
        // Measured from the window's edge, not from the menu bar's content start.
        const float left = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - width - kStatusMargin;
        ImGui::SameLine(0, 0);
        ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        ImGui::TextUnformatted(status, statusEnd);
        ImGui::EndMenuBar();
    }
    ImGui::PopFont();

    ImGui::PushFont(fontCanvas);
    if (editor)
        editor->Draw();
    ImGui::PopFont();

    ImGui::End();

    UpdateRecoveryCopy();
}

void AppShutdown()
{
    FinishRecoveryCopies();
    editor.reset();
    Fonts().reset();
}
