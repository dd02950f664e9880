// The main window around the canvas: UI set-up, the menu bar with the status
// line, and the canvas itself.
#include "app.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "conflicts_list.h"
#include "edit_commands.h"
#include "editor.h"
#include "file_commands.h"
#include "graph_problems.h"
#include "help_menu.h"
#include "menu_bar.h"
#include "merge_resolver.h"
#include "node_commands.h"
#include "out_of_memory.h"
#include "problems_list.h"
#include "shell.h"
#include "shortcut_table.h"
#include "ui_fonts.h"

namespace {

constexpr float kStatusMargin = 20.0f;
const char* const kUiFace = "Arial";

constexpr float kMinScale = 0.5f, kMaxScale = 4.0f;

UiLook& Look() { return CurrentShell().look; }

std::unique_ptr<UiFonts>& Fonts() { return Look().fonts; }

// A scale no desktop means (none, zero, tiny) is 1; a huge one is cut.
float ClampScale(float scale) { return scale >= kMinScale ? std::min(scale, kMaxScale) : 1.0f; }

// Dear ImGui's style as the window has it at scale 1.
ImGuiStyle UnscaledStyle()
{
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    // Menus, popups and tooltips are opaque: node text must not read through them.
    style.Colors[ImGuiCol_PopupBg] = ImVec4(0.07f, 0.07f, 0.08f, 1.0f);
    return style;
}

// The canvas draws its literal fields in the value font, at the UI's scale.
void HandLookTo(Editor& canvas)
{
    canvas.valueFont = fontValue;
    canvas.SetDisplayScale(Look().scale, UnscaledStyle());
}

// The three fonts at `scale` times their size, the style's sizes scaled, and
// the canvas told; the characters of earlier fonts are noted for the new ones.
void SetUpLook(ImGuiIO& io, float scale, const std::vector<ImWchar>& characters)
{
    Look().scale = scale;
    ImGuiStyle& style = ImGui::GetStyle();
    style = UnscaledStyle();
    if (scale != 1.0f)
        style.ScaleAllSizes(scale);

    // The first font added is the default one.
    Fonts().reset();
    fontCanvas = LoadSystemFont(kUiFace, 22.0f * scale, io);
    fontMenu = LoadSystemFont(kUiFace, 16.0f * scale, io);
    fontValue = LoadSystemFont(kUiFace, 18.5f * scale, io);
    if (Fonts())
        for (const ImWchar c : characters)
            Fonts()->Note(c);
    if (editor)
        HandLookTo(*editor);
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

bool AppFontsPending() { return Fonts() && Fonts()->HasPending(); }

bool AppSetScale(float scale)
{
    scale = ClampScale(scale);
    if (scale == Look().scale)
        return false;
    const std::vector<ImWchar> characters = Fonts() ? Fonts()->InUse() : std::vector<ImWchar>();
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    SetUpLook(io, scale, characters);
    AppUpdateFonts(); // builds the atlas with those characters, if any
    return true;
}

float AppScale() { return Look().scale; }

WindowPlace FirstWindowPlace(float scale, const WindowPlace& work)
{
    WindowPlace place{100, 100, 1280, 800};
    if (scale == 1.0f || work.width <= 0 || work.height <= 0)
        return place; // as it always was
    place.width = std::min(static_cast<int>(std::lround(1280 * scale)), work.width);
    place.height = std::min(static_cast<int>(std::lround(800 * scale)), work.height);
    place.x = std::max(work.x, std::min(work.x + 100, work.x + work.width - place.width));
    place.y = std::max(work.y, std::min(work.y + 100, work.y + work.height - place.height));
    return place;
}

void AppInit(ImGuiIO& io)
{
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard | ImGuiConfigFlags_NavEnableGamepad;
    io.IniFilename = nullptr;

    Shell& shell = CurrentShell();
    const Platform& platform = shell.platform;
    editor.reset();
    SetUpLook(io, ClampScale(platform.displayScale ? platform.displayScale() : 1.0f), {});

    shell.memory.Keep();
    editor = std::make_unique<Editor>();
    SetDocumentConflicts(nullptr);
    HandLookTo(*editor);
    editor->onWideText = [](const char* text, const char* end) {
        if (Fonts())
            Fonts()->Note(text, end);
    };
    StartRecoveryCopies(shell.copies, platform, editor.get());
    AnnounceRecoveryCopy(shell.copies);
}

void AppFrame(ImGuiIO& io)
{
    ImGui::PushFont(fontMenu);
    ImGui::SetNextWindowSize(io.DisplaySize, ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always, ImVec2(0, 0));
    // Behind every other window, also when the canvas is clicked.
    ImGui::Begin("Main", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_MenuBar |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);

    HandleFileRequests();
    HandleShortcuts();
    try
    {
        if (editor)
            RefreshGraphProblems(*editor);
    }
    catch (const std::bad_alloc&)
    {
        // The problems stay as last found; the next frame tries again.
    }
    // What is typed this frame may be new to the fonts (a popup's field, say).
    if (Fonts())
        for (const ImWchar typed : io.InputQueueCharacters)
            Fonts()->Note(typed);

    if (ImGui::BeginMenuBar())
    {
        ShowFileMenu();
        ShowEditMenu();
        ShowNodeMenu();
        ShowHelpMenu();
        const char* status = statusText.c_str();
        const char* statusEnd = status + statusText.size();
        if (Fonts())
            Fonts()->Note(status, statusEnd);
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
            ShowProblemCount(count);
            ImGui::SameLine(0, spacing);
        }
        ImGui::TextUnformatted(status, statusEnd);
        ImGui::EndMenuBar();
    }
    ImGui::PopFont();

    ImGui::PushFont(fontCanvas);
    if (editor)
        GuardMemory([] {
            try
            {
                editor->Draw();
            }
            catch (const std::bad_alloc&)
            {
                editor->AbandonDraw();
                throw;
            }
        });
    ImGui::PopFont();
    ImGui::PushFont(fontMenu);
    ShowConflictsList();
    ShowProblemsList();
    ShowHelpWindows();
    ImGui::PopFont();

    ImGui::End();

    Shell& shell = CurrentShell();
    if (shell.memory.Spent())
        ReportOutOfMemory();
    UpdateRecoveryCopy(shell.copies, editor.get(), currentPath);
    if (const Platform& platform = shell.platform; platform.setWindowTitle)
        platform.setWindowTitle(WindowTitle());
}

void AppShutdown()
{
    FinishRecoveryCopies(CurrentShell().copies, editor.get(), currentPath);
    editor.reset();
    Fonts().reset();
}
