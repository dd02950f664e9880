// The end of a session and quits from outside, through the main window's
// procedure with the real "Error" box and file dialogs of the desktop: a
// WM_CLOSE while one is up closes it as cancelled and asks the loop to end;
// WM_ENDSESSION writes the recovery copy and exits with 0, whatever is up.
#include <windows.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app.h"
#include "blend_file.h"
#include "desktop.h"
#include "editor.h"
#include "history.h"
#include "fake_desktop.h"
#include "file_bytes.h"
#include "imgui_impl_win32.h"
#include "main_window.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

enum class Modal
{
    None,
    ErrorBox,
    SaveDialog,
    OpenDialog,
};

const char* ModalName(Modal modal)
{
    switch (modal)
    {
    case Modal::None: return "nothing";
    case Modal::ErrorBox: return "the Error box";
    case Modal::SaveDialog: return "the Save As dialog";
    case Modal::OpenDialog: return "the Open dialog";
    }
    return "";
}

// What gtest prints for a case.
void PrintTo(Modal modal, std::ostream* out)
{
    *out << ModalName(modal);
}

std::string TestName(Modal modal)
{
    switch (modal)
    {
    case Modal::None: return "Nothing";
    case Modal::ErrorBox: return "ErrorBox";
    case Modal::SaveDialog: return "SaveDialog";
    case Modal::OpenDialog: return "OpenDialog";
    }
    return "";
}

// The shell on the real desktop of a real main window (fonts aside), its
// state folder in a folder of the test's own. The folder's name is fixed per
// test, so that a death test's child process writes where its parent looks.
class EndOfSessionTest : public ::testing::TestWithParam<Modal>, protected FakeDesktop
{
protected:
    UiFixture ui;
    WindowState windowState;
    fs::path folder;

    void SetUp() override
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pelmora-end-of-session-") + test->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        folder = fs::temp_directory_path() / name;
        fs::remove_all(folder);
        fs::create_directories(folder);

        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = AppWindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Pelmora End Of Session";
        RegisterClassExW(&windowClass);
        mainWindow = CreateWindowExW(0, windowClass.lpszClassName, L"Pelmora", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                     nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        ASSERT_TRUE(ImGui_ImplWin32_Init(mainWindow)); // it sees every message first
        AttachWindowState(mainWindow, &windowState);

        Platform desktop = MakeDesktopPlatform([this] { return windowState.quitRequested; });
        desktop.systemFont = [](const char*) { return FontBytes{}; };
        desktop.stateFolder = [this] { return folder / "state"; };
        StartShell(desktop, ui.Io());
        Frame();
    }

    void TearDown() override
    {
        EndShell();
        ImGui_ImplWin32_Shutdown();
        if (IsWindow(mainWindow))
            DestroyWindow(mainWindow);
        mainWindow = nullptr;
        DrainMessages();
        UnregisterClassW(L"Pelmora End Of Session", GetModuleHandleW(nullptr));
        fs::remove_all(folder);
    }

    void Frame()
    {
        ui.Frame([this] { AppFrame(ui.Io()); });
    }

    // The one recovery copy in the state folder; empty when there is none.
    fs::path CopyFile() const
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder / "state", error))
            if (entry.path().extension() == ".bt")
                return entry.path();
        return fs::path();
    }

    // walk.bt, opened as a file named on the command line is, and changed:
    // work no file holds. Returns the graph.
    std::string ChangeDocument()
    {
        const fs::path document = folder / "walk.bt";
        fs::copy_file(fs::path(PELMORA_TEST_DATA) / "example.bt", document, fs::copy_options::overwrite_existing);
        pendingOpenPath = document;
        Frame();
        EXPECT_EQ(statusText.rfind("Loaded ", 0), 0u) << statusText;
        editor->AddNode(*FindNodeType("base_pose"));
        editor->EndStep(StepKind::Create, "Base Pose");
        Frame();
        return BlendGraphText(*editor);
    }

    // Shows `modal` through the shell's own desktop, as a command would; the
    // dialog's answer, empty for the box.
    fs::path Show(Modal modal)
    {
        const Platform& desktop = CurrentPlatform();
        switch (modal)
        {
        case Modal::None: break;
        case Modal::ErrorBox: desktop.showError("Failed to open file."); break;
        case Modal::SaveDialog: return desktop.showFileDialog(true, folder, fs::path());
        case Modal::OpenDialog: return desktop.showFileDialog(false, folder, fs::path());
        }
        return {};
    }

    void EndSessionWith(Modal modal);
};

// In a child process: a changed graph, then the session ends while `modal` is up.
void EndOfSessionTest::EndSessionWith(Modal modal)
{
    ChangeDocument();
    PostMessageW(mainWindow, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    Show(modal);
    DrainMessages(); // with nothing up: the frame loop's next drain
}

TEST_P(EndOfSessionTest, AQuitWhileAModalIsUpCancelsItAndEndsTheLoopAfterTheFrame)
{
    const Modal modal = GetParam();
    if (modal == Modal::None)
    {
        // Nothing up: the window goes at once, as the system closes it.
        SendMessageW(mainWindow, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(mainWindow));
        EXPECT_FALSE(windowState.quitRequested);
        return;
    }
    // taskkill or the session posts WM_CLOSE; the modal's own loop takes it.
    PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(Show(modal), fs::path()) << ModalName(modal) << " was not cancelled";
    EXPECT_TRUE(windowState.quitRequested) << ModalName(modal);
    EXPECT_TRUE(IsWindow(mainWindow)) << "the window went while " << ModalName(modal) << " was up";
    EXPECT_TRUE(IsWindowEnabled(mainWindow));
}

TEST_P(EndOfSessionTest, TheSessionsEndWritesTheRecoveryCopyAndExitsWithZero)
{
    const Modal modal = GetParam();
    // Asked first, the program lets the session end and changes nothing.
    EXPECT_EQ(SendMessageW(mainWindow, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    // A session end called off (another program refused) leaves it running.
    EXPECT_EQ(SendMessageW(mainWindow, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0);
    EXPECT_TRUE(IsWindow(mainWindow));
    EXPECT_FALSE(windowState.quitRequested);

    EXPECT_EXIT(EndSessionWith(modal), ::testing::ExitedWithCode(0), "") << ModalName(modal);
    const fs::path copy = CopyFile();
    ASSERT_FALSE(copy.empty()) << "no copy with " << ModalName(modal) << " up";
    EXPECT_EQ(FileBytes(copy), ChangeDocument()) << "with " << ModalName(modal) << " up";
}

INSTANTIATE_TEST_SUITE_P(Modals, EndOfSessionTest,
                         ::testing::Values(Modal::None, Modal::ErrorBox, Modal::SaveDialog, Modal::OpenDialog),
                         [](const ::testing::TestParamInfo<Modal>& info) { return TestName(info.param); });

} // namespace
