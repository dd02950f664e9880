// The Help menu, the keys the menus show and File > Quit, clicked through AppFrame.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "command_line.h"
#include "edit_fixture.h"
#include "shortcut_table.h"

namespace {

// Drives the menus by clicks and keys and searches the text drawn in response. The shortcuts
// window is compared with the table from Shortcuts(), and the About window with what the command
// line prints for its version. SetUp replaces the platform's closeWindow with a counter, so Quit
// can be chosen without a window closing. ScrolledThrough gathers the text of a window too long
// for one view, and needs that window to be open already.
class HelpMenuTest : public EditTest
{
public:
    void SetUp() override
    {
        EditTest::SetUp();
        Platform platform = CurrentPlatform();
        platform.closeWindow = [this] { ++closes; };
        SetPlatform(platform);
    }

    // Every text drawn in the window `name` while its contents scroll past, top to bottom.
    std::string ScrolledThrough(const char* name)
    {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        EXPECT_TRUE(window && window->Active) << name << " is not open";
        if (!window)
            return {};
        ui.MouseMove(window->Rect().GetCenter());
        std::string seen = LoggedFrame();
        // Stops at the bottom or after 60 wheel steps, so a window that won't scroll cannot hang
        // the test. Overlapping views log the same line more than once, so callers may ask only
        // whether a text is there, not how often.
        for (int i = 0; i < 60 && window->Scroll.y < window->ScrollMax.y; ++i)
        {
            ui.Wheel(-1.0f);
            seen += LoggedFrame();
        }
        return seen + LoggedFrame();
    }

    int closes = 0;
};

TEST_F(HelpMenuTest, KeyboardShortcutsListsEveryRowOfTheTableTheKeysAreDecidedBy)
{
    ClickMenu("Help", "KeyboardShortcuts");
    const std::string seen = ScrolledThrough("Keyboard Shortcuts");
    std::set<std::string> groups;
    for (const Shortcut& row : Shortcuts())
    {
        groups.insert(row.group);
        // Keys and action are joined with nothing between them, so a row counts as listed only
        // when its action is logged right after its own keys.
        EXPECT_NE(Find(seen, (std::string(row.keys) + row.action).c_str()), std::string::npos)
            << row.keys << " " << row.action << " is not listed";
        // A row the shell decides runs something; one decided elsewhere says where.
        EXPECT_TRUE(row.chord == Chord::Elsewhere ? row.decidedBy != nullptr : row.command != nullptr) << row.keys;
    }
    for (const std::string& group : groups)
        EXPECT_NE(Find(seen, group.c_str()), std::string::npos) << group;
    for (const char* key : {"Ctrl+N", "Ctrl+Shift+S", "Ctrl+Q", "Right-dragormiddle-drag"})
        EXPECT_NE(Find(seen, key), std::string::npos) << key;
}

TEST_F(HelpMenuTest, AboutTellsTheVersionAndTheLibrariesWithTheirLicences)
{
    std::ostringstream version, errors;
    const char* const arguments[] = {"pelmora", "--version"};
    RunCommandLine(2, arguments, nullptr, version, errors);
    // Takes off the 8 characters of "pelmora " and one character at the end: an output of 12
    // characters leaves substr(8, 3), the 3 of the number.
    const std::string number = version.str().substr(std::string("pelmora ").size(), version.str().size() - 9);
    ASSERT_FALSE(number.empty()) << version.str();

    ClickMenu("Help", "AboutPelmora");
    const std::string seen = ScrolledThrough("About Pelmora");
    EXPECT_NE(Find(seen, ("Pelmora " + number).c_str()), std::string::npos) << seen;
    EXPECT_NE(Find(seen, "Dear ImGui " IMGUI_VERSION "MIT licence"), std::string::npos) << seen;
    EXPECT_NE(Find(seen, "nlohmann/jsonMIT licence"), std::string::npos) << seen;
}

TEST_F(HelpMenuTest, TheMenusShowTheTablesKeysAndQuitClosesTheWindow)
{
    OpenMenu("File");
    const std::string file = DrawnText();
    for (const char* entry : {"NewCtrl+N", "Open...Ctrl+O", "SaveCtrl+S", "SaveAs...Ctrl+Shift+S", "QuitCtrl+Q"})
        EXPECT_NE(Find(file, entry), std::string::npos) << entry << ": " << file;
    // Closes the File menu that was opened for reading, so that ClickMenu opens it afresh.
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);
    ClickMenu("File", "QuitCtrl+Q");
    EXPECT_EQ(closes, 1);

    OpenMenu("Edit");
    const std::string edit = DrawnText();
    for (const char* entry : {"RedoCtrl+Y", "DeleteDel", "SelectAllCtrl+A"})
        EXPECT_NE(Find(edit, entry), std::string::npos) << entry << ": " << edit;
}

TEST_F(HelpMenuTest, TheMiddleButtonPansAsTheRightOneDoes)
{
    const ImVec2 empty = ToScreen(ImVec2(600, 700));
    for (const int button : {1, 2})
    {
        SCOPED_TRACE(button);
        // Read anew for each button, since the first drag leaves the view shifted. Dragging the
        // content right by 120 lowers the canvas x at the screen's corner by 120, from 0 to -120
        // for example.
        const ImVec2 before = ToCanvas(ImVec2(0, 0));
        ui.Drag(empty, empty + ImVec2(120, 40), body, button);
        Frames(2);
        EXPECT_NEAR(ToCanvas(ImVec2(0, 0)).x, before.x - 120, 1.0f);
        EXPECT_NEAR(ToCanvas(ImVec2(0, 0)).y, before.y - 40, 1.0f);
        EXPECT_FALSE(PopupOpen());
    }
}

} // namespace
