// A blend tree of 100,000 nodes, made up here and never kept: it opens,
// pans and saves through the app's own commands and canvas.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "app.h"
#include "blend_file.h"
#include "blend_tree.h"
#include "editor.h"
#include "fake_platform.h"
#include "file_bytes.h"
#include "file_commands.h"
#include "nodekit.h"
#include "platform.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// Builds the graph in the global editor, keeps its serialized text as the reference, writes that
// to a temporary file and empties the editor. Key presses and a mouse drag, fed through the UI
// fixture frame by frame, then load the file, move the view and save. The reference text and link
// count taken before the reset are what the later checks compare against.
TEST(BigFileTest, HundredThousandNodesOpenPanAndSave)
{
    constexpr int kNodes = 100000;
    // The random suffix keeps runs apart; create_directory returns false for a folder that already
    // exists, so a clash stops the test.
    const fs::path folder = fs::temp_directory_path() / ("pelmora-big-" + std::to_string(std::random_device()()));
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path path = folder / "big.bt";

    std::vector<std::string> errors;
    Platform fake = FakePlatform();
    fake.showError = [&](const std::string& text) { errors.push_back(text); };
    // Opening gets the test file; a save dialog would get an empty path, so Ctrl+S has to write to
    // currentPath.
    fake.showFileDialog = [&](bool save, const fs::path&, const fs::path&) { return save ? fs::path() : path; };
    Shell shell;
    UiFixture ui(ImVec2(1280, 800));
    AttachShell(ui.Io(), shell);
    SetPlatform(fake);
    AppInit(ui.Io());
    const auto frame = [&] { AppFrame(ui.Io()); };

    BuildBlendTree(*editor, kNodes);
    const std::string written = BlendGraphText(*editor);
    WriteFileBytes(path, written);
    const size_t links = editor->links.size();
    editor->ResetGraph();
    ui.Frame(frame);

    // Ctrl+O, as a hand does it.
    ui.KeyDown(ImGuiKey_LeftCtrl);
    ui.Frame(frame);
    ui.Tap(ImGuiKey_O, frame);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    ui.Frames(2, frame);
    ASSERT_EQ(editor->nodes.size(), size_t(kNodes));
    EXPECT_EQ(editor->links.size(), links);
    // rfind from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(statusText.rfind("Loaded ", 0), 0u) << statusText;
    EXPECT_EQ(currentPath, path);

    // A right drag pans the view; the nodes stay where they are.
    nodekit::SetCurrentEditor(editor->context);
    const ImVec2 origin = nodekit::GetViewOrigin();
    nodekit::SetCurrentEditor(nullptr);
    ui.Drag(ImVec2(900, 600), ImVec2(300, 200), frame, 1, 6);
    ui.Frames(2, frame);
    nodekit::SetCurrentEditor(editor->context);
    const ImVec2 panned = nodekit::GetViewOrigin();
    const float zoom = nodekit::GetCurrentZoom();
    nodekit::SetCurrentEditor(nullptr);
    // The drag runs from x 900 to 300, so the origin moves the opposite way by 600 screen pixels,
    // divided by zoom to give canvas units.
    EXPECT_NEAR(panned.x - origin.x, 600 / zoom, 1.0f);
    EXPECT_NEAR(panned.y - origin.y, 400 / zoom, 1.0f);

    // Ctrl+S writes the same bytes back.
    fs::remove(path);
    ui.KeyDown(ImGuiKey_LeftCtrl);
    ui.Frame(frame);
    ui.Tap(ImGuiKey_S, frame);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    ui.Frame(frame);
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print both huge texts.
    EXPECT_TRUE(FileBytes(path) == written) << "the saved file differs from the opened one";
    EXPECT_TRUE(errors.empty());

    AppShutdown();
    // The fake's lambdas refer to this test's locals, so it is replaced before they go out of
    // scope.
    SetPlatform(Platform());
    currentPath.clear();
    statusText.clear();
    fs::remove_all(folder);
}

} // namespace
