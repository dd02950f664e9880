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
#include "graph_problems.h"
#include "platform.h"
#include "recovery_copy.h"

std::filesystem::path pendingOpenPath;
std::unique_ptr<Editor> editor;
std::filesystem::path currentPath;
std::string statusText;
ImFont* fontCanvas = nullptr;
ImFont* fontMenu = nullptr;
ImFont* fontValue = nullptr;

namespace {

constexpr float kStatusMargin = 20.0f;

} // namespace

ImFont* LoadSystemFont(const char* faceName, float sizePixels, ImGuiIO& io)
{
    const Platform& platform = CurrentPlatform();
    if (!platform.systemFont)
        return nullptr;
    const FontBytes font = platform.systemFont(faceName);
    if (font.data.empty())
        return nullptr;

    // The atlas reads the bytes whenever it (re)builds, so it gets a copy it owns and frees.
    void* bytes = IM_ALLOC(font.data.size());
    std::memcpy(bytes, font.data.data(), font.data.size());
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    config.OversampleH = 2;
    config.OversampleV = 2;
    config.FontNo = font.faceIndex;
    return io.Fonts->AddFontFromMemoryTTF(bytes, static_cast<int>(font.data.size()), sizePixels, &config);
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
    fontCanvas = LoadSystemFont("Arial", 22.0f, io);
    fontMenu = LoadSystemFont("Arial", 16.0f, io);
    fontValue = LoadSystemFont("Arial", 18.5f, io);

    editor.reset();
    editor = std::make_unique<Editor>();
    editor->valueFont = fontValue;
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
    if (editor)
        RefreshGraphProblems(*editor);

    if (ImGui::BeginMenuBar())
    {
        ShowFileMenu();
        ShowEditMenu();
        const char* status = statusText.c_str();
        const char* statusEnd = status + statusText.size();
        const std::string count = ProblemCountText(editor ? editor->problems.count : 0);
        const float spacing = ImGui::GetStyle().ItemSpacing.x * 3;
        const float countWidth = count.empty() ? 0.0f : ImGui::CalcTextSize(count.c_str()).x + spacing;
        const float width = ImGui::CalcTextSize(status, statusEnd).x + countWidth;
        // Measured from the window's edge, not from the menu bar's content start.
        const float left = ImGui::GetWindowPos().x + ImGui::GetWindowWidth() - width - kStatusMargin;
        ImGui::SameLine(0, 0);
        ImGui::SetCursorScreenPos(ImVec2(left, ImGui::GetCursorScreenPos().y));
        if (!count.empty())
        {
            ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.45f, 1.0f), "%s", count.c_str());
            ImGui::SameLine(0, spacing);
        }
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
}
