// The File commands with a fake desktop: dialogs answered by the test, error
// boxes recorded, and real files in a temporary folder. Shortcuts and the menu
// are driven through AppFrame with real key and mouse events.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "default_graph.h"
#include "fake_desktop.h"
#include "file_bytes.h"
#include "system_reasons.h"

#include "app.h"
#include "blend_file.h"
#include "edit_commands.h"
#include "editor.h"
#include "file_commands.h"
#include "imgui_internal.h"
#include "platform.h"
#include "temp_folder.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kOneBasePose = R"({"nodes":[{"id":1,"pos":[4.0,8.0],"type":"base_pose"}],"version":1})";

class FileCommandsTest : public ::testing::Test, protected FakeDesktop
{
protected:
    UiFixture ui;
    fs::path folder;
    std::deque<fs::path> answers; // what the next dialogs return; empty: cancel
    struct DialogCall
    {
        bool save;
        fs::path folder;
        fs::path name; // filled in
    };
    std::vector<DialogCall> dialogs;
    bool quit = false;        // what the platform answers when asked whether to quit
    bool quitInModal = false; // a quit request arrives while the next box or dialog is up
    std::string title;        // the window's, as last set
    int closes = 0;           // times the window was asked to close

    void SetUp() override
    {
        folder = MakeTempFolder("pelmora-commands");
        ASSERT_FALSE(folder.empty());
        fs::permissions(folder, fs::perms(0755));

        Platform fake = MakePlatform();
        fake.showError = [this](const std::string& text) {
            errors.push_back(text);
            quit = quit || quitInModal;
        };
        fake.showFileDialog = [this](bool save, const fs::path& start, const fs::path& name) {
            dialogs.push_back({save, start, name});
            quit = quit || quitInModal;
            if (answers.empty())
                return fs::path();
            fs::path answer = answers.front();
            answers.pop_front();
            return answer;
        };
        fake.quitRequested = [this] { return quit; };
        fake.setWindowTitle = [this](const std::string& text) { title = text; };
        fake.closeWindow = [this] { ++closes; };
        StartShell(fake, ui.Io());
    }

    void TearDown() override
    {
        EndShell();
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static std::string Contents(const fs::path& path) { return FileBytes(path); }
    static void Write(const fs::path& path, const std::string& bytes) { WriteFileBytes(path, bytes); }

    std::string Graph() { return BlendGraphText(*editor); }
    static std::string Saved(const fs::path& path) { return "Saved " + Shown(path) + " at " + TimeOfDayText(); }
    static std::string Loaded(const fs::path& path) { return "Loaded " + Shown(path) + " at " + TimeOfDayText(); }
    // As the status line shows a path: UTF-8, forward slashes.
    static std::string Shown(const fs::path& path)
    {
        std::string text = path.generic_u8string();
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    }

    void Frame() { ui.Frame([this] { AppFrame(ui.Io()); }); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
};

TEST(WithBlendExtension, ReplacesTheExtensionOfTheFileName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"walk", "walk.bt"},        {"walk.json", "walk.bt"}, {"walk.bt", "walk.bt"},
        {"a.b.c", "a.b.bt"},        {".hidden", ".hidden.bt"}, {"walk.", "walk.bt"},
        {"/rigs.v2/walk", "/rigs.v2/walk.bt"}, {"/rigs/..", "/rigs/...bt"},
    };
    for (const auto& [chosen, saved] : cases)
        EXPECT_EQ(WithBlendExtension(chosen), fs::path(saved)) << chosen;
}

TEST_F(FileCommandsTest, SaveOnAnUntitledGraphAsksThenWritesWithTheExtension)
{
    answers.push_back(folder / "walk.json");
    SaveCommand(false);

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].folder, fs::current_path());
    EXPECT_TRUE(dialogs[0].name.empty()) << "an untitled graph offers no name";
    EXPECT_EQ(currentPath, folder / "walk.bt");
    EXPECT_EQ(Contents(folder / "walk.bt"), kDefaultGraph);
    EXPECT_FALSE(fs::exists(folder / "walk.json"));
    EXPECT_EQ(statusText, Saved(folder / "walk.bt"));
    EXPECT_TRUE(errors.empty());

    // Titled now: the next Save neither asks nor renames.
    currentPath = folder / "walk.json";
    SaveCommand(false);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Contents(folder / "walk.json"), kDefaultGraph);
    EXPECT_EQ(statusText, Saved(folder / "walk.json"));
}

TEST_F(FileCommandsTest, SaveAsAlwaysAsksStartingInTheDocumentsFolderWithItsName)
{
    fs::create_directory(folder / "rigs");
    currentPath = folder / "rigs" / "walk.bt";
    answers.push_back(folder / "run");
    SaveCommand(true);

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].folder, folder / "rigs");
    EXPECT_EQ(dialogs[0].name, fs::path("walk.bt"));
    EXPECT_EQ(currentPath, folder / "run.bt");
    EXPECT_EQ(Contents(folder / "run.bt"), kDefaultGraph);
    EXPECT_FALSE(fs::exists(folder / "rigs" / "walk.bt"));
}

TEST_F(FileCommandsTest, CancelledDialogsChangeNothing)
{
    statusText = "Saved earlier";
    const std::string graph = Graph();
    SaveCommand(false); // untitled: asks
    OpenCommand();
    currentPath = folder / "walk.bt";
    SaveCommand(true);
    OpenCommand();

    EXPECT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(currentPath, folder / "walk.bt");
    EXPECT_EQ(statusText, "Saved earlier");
    EXPECT_EQ(Graph(), graph);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheOldFileTheStatusAndTheChosenName)
{
    const fs::path old = folder / "walk.bt";
    Write(old, kOneBasePose);
    currentPath = old;
    statusText = "Loaded earlier";

    // A write that fails half way, as the file system reports it.
    failWrites = true;
    SaveCommand(false);
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to save file.\n" + old.u8string() + ": No space left on device"});
    EXPECT_EQ(currentPath, old);
    answers.push_back(folder / "elsewhere");
    SaveCommand(true);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(currentPath, folder / "elsewhere.bt") << "the chosen name, for the next Save to try again";
    EXPECT_EQ(statusText, "Loaded earlier");
    EXPECT_EQ(Contents(old), kOneBasePose);
    EXPECT_FALSE(fs::exists(folder / "elsewhere.bt"));

    // The next Save retries that name without asking.
    failWrites = false;
    SaveCommand(false);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Contents(folder / "elsewhere.bt"), kDefaultGraph);
    EXPECT_EQ(statusText, Saved(folder / "elsewhere.bt"));
    EXPECT_EQ(Contents(old), kOneBasePose);

    currentPath = old;
    statusText = "Loaded earlier";
#ifdef _WIN32
    // A file its owner made read-only.
    fs::permissions(old, fs::perms(0444));
    SaveCommand(false);
    fs::permissions(old, fs::perms(0644));
#else
    // A folder we may not write to.
    fs::permissions(folder, fs::perms(0555));
    if (::geteuid() == 0)
        ::setfsuid(65534); // the superuser ignores permissions: try as nobody
    SaveCommand(false);
    ::setfsuid(::geteuid());
    fs::permissions(folder, fs::perms(0755));
#endif
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(statusText, "Loaded earlier");
    EXPECT_EQ(Contents(old), kOneBasePose);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(FileCommandsTest, OpenReportsEachOutcome)
{
    Write(folder / "good.bt", kOneBasePose);
    Write(folder / "broken.bt", R"({"nodes":[)");
    Write(folder / "wrong.bt", R"({"nodes":[{"id":1,"pos":[0,0],"type":"walk"}]})");
    const fs::path before = folder / "before.bt";

    currentPath = before;
    answers.push_back(folder / "good.bt");
    OpenCommand();
    EXPECT_FALSE(dialogs.back().save);
    EXPECT_EQ(currentPath, folder / "good.bt");
    EXPECT_EQ(statusText, Loaded(folder / "good.bt"));
    EXPECT_EQ(Graph(), kOneBasePose);
    EXPECT_TRUE(errors.empty());

    // Unreadable files leave the document as it was, path included.
    currentPath = before;
    answers.push_back(folder / "broken.bt");
    OpenCommand();
    answers.push_back(folder / "missing.bt");
    OpenCommand();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Failed to parse blend graph file. Error: [json.exception.parse_error.101]", 0), 0u);
    EXPECT_EQ(errors[1], "Failed to open file.\n" + (folder / "missing.bt").u8string() + ": " + kNoSuchFile);
    EXPECT_EQ(currentPath, before);
    EXPECT_EQ(statusText, Loaded(folder / "good.bt"));
    EXPECT_EQ(Graph(), kOneBasePose);

    // A file that is JSON but no blend tree: a new, untitled default graph.
    answers.push_back(folder / "wrong.bt");
    OpenCommand();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2].rfind("Failed to load blend graph file. Error: Node has unknown type.\n", 0), 0u) << errors[2];
    EXPECT_EQ(currentPath, fs::path());
    EXPECT_EQ(statusText, "");
    EXPECT_EQ(Graph(), kDefaultGraph);
}

// Things that are no file to read, or far too big to be a blend tree: each is
// refused at once, and the document stays as it was.
TEST_F(FileCommandsTest, OpenRefusesWhatIsNoRegularFileWithoutBlocking)
{
    std::vector<fs::path> refused;
    std::function<void()> release = [] {};
#ifdef _WIN32
    // A pipe that nobody writes to, and the null device.
    const std::wstring pipeName = L"\\\\.\\pipe\\pelmora-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE pipe = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                         0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    release = [pipe] { CloseHandle(pipe); };
    refused = {fs::path(pipeName), fs::path("NUL")};
#else
    const fs::path fifo = folder / "pipe.bt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = folder / "socket.bt";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    release = [listener] { ::close(listener); };
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.string().size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    refused = {fifo, fs::path("/dev/zero"), socketPath};
#endif
    const fs::path huge = folder / "huge.bt";
    Write(huge, "");
    fs::resize_file(huge, (std::uintmax_t(1) << 30) + 1); // sparse: costs no disk
    fs::create_directory(folder / "folder.bt");
    refused.push_back(folder / "folder.bt");
    refused.push_back(huge);

    Write(folder / "good.bt", kOneBasePose);
    pendingOpenPath = folder / "good.bt";
    Frame();
    const std::string status = statusText;
    const fs::path document = currentPath;
    ASSERT_EQ(Graph(), kOneBasePose);

    for (const fs::path& path : refused)
    {
        SCOPED_TRACE(path);
        errors.clear();
        const auto start = std::chrono::steady_clock::now();
        answers.push_back(path);
        OpenCommand();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Failed to open file.\n" + path.u8string() + ": ", 0), 0u) << errors[0];
        EXPECT_EQ(Graph(), kOneBasePose);
        EXPECT_EQ(currentPath, document);
        EXPECT_EQ(statusText, status);
    }
    release();
}

TEST_F(FileCommandsTest, PendingFileOpensAtTheNextFrame)
{
    Write(folder / "dropped.bt", kOneBasePose);
    pendingOpenPath = folder / "dropped.bt";
    Frame();
    EXPECT_TRUE(pendingOpenPath.empty());
    EXPECT_EQ(currentPath, folder / "dropped.bt");
    EXPECT_EQ(statusText, Loaded(folder / "dropped.bt"));
    EXPECT_EQ(Graph(), kOneBasePose);

    // An unreadable dropped file keeps the document as it was.
    pendingOpenPath = folder / "missing.bt";
    Frame();
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to open file.\n" + (folder / "missing.bt").u8string() + ": " +
                                               kNoSuchFile});
    EXPECT_EQ(currentPath, folder / "dropped.bt");
}

// A quit request (a signal, say) that arrives while a dialog or an "Error"
// box is up: the desktop closes it as cancelled, whatever it would have
// answered, and the shell writes nothing, opens nothing and starts no other
// box or dialog.
TEST_F(FileCommandsTest, QuitWhileABoxOrDialogIsUpEndsTheFileWork)
{
    Write(folder / "good.bt", kOneBasePose);
    auto chord = [this](ImGuiKey letter) { // Left Control held around the letter, released together
        ui.KeyDown(ImGuiKey_LeftCtrl);
        Frame();
        ui.KeyDown(letter);
        Frame();
        ui.KeyUp(letter);
        ui.KeyUp(ImGuiKey_LeftCtrl);
        Frame();
    };
    struct Case
    {
        const char* modal;
        std::function<void()> request;
    };
    const Case cases[] = {
        {"the save dialog of Ctrl+S on an untitled graph",
         [&] {
             answers.push_back(folder / "walk");
             chord(ImGuiKey_S);
         }},
        {"the open dialog of Ctrl+O",
         [&] {
             answers.push_back(folder / "good.bt");
             chord(ImGuiKey_O);
         }},
        {"the Error box of a dropped file, with Ctrl+S released in the same frame",
         [&] {
             ui.KeyDown(ImGuiKey_LeftCtrl);
             Frame();
             ui.KeyDown(ImGuiKey_S);
             Frame();
             pendingOpenPath = folder / "missing.bt";
             ui.KeyUp(ImGuiKey_S);
             Frame();
             ui.KeyUp(ImGuiKey_LeftCtrl);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.modal);
        quit = false;
        errors.clear();
        dialogs.clear();
        answers.clear();
        statusText = "before";
        quitInModal = true;
        c.request();
        quitInModal = false;
        EXPECT_TRUE(quit);
        EXPECT_EQ(errors.size() + dialogs.size(), 1u) << "one box or dialog, and no other after it";

        // Nothing more starts while the program is quitting.
        pendingOpenPath = folder / "good.bt";
        Frame();
        chord(ImGuiKey_S);
        chord(ImGuiKey_O);
        SaveCommand(true);
        OpenCommand();
        EXPECT_EQ(errors.size() + dialogs.size(), 1u);
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(Graph(), kDefaultGraph);
        EXPECT_EQ(currentPath, fs::path());
        EXPECT_EQ(statusText, "before");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        pendingOpenPath.clear();
    }
}

TEST_F(FileCommandsTest, TheTitleNamesTheDocumentAndStarsWhatIsNotSaved)
{
    Frame();
    EXPECT_EQ(title, "Untitled - Pelmora");
    SelectAllCommand();
    Frame();
    DeleteCommand();
    Frame();
    EXPECT_EQ(title, "*Untitled - Pelmora");

    answers.push_back(folder / "walk.bt");
    SaveCommand(false);
    Frame();
    EXPECT_EQ(title, "walk.bt - Pelmora");
    UndoCommand();
    Frame();
    EXPECT_EQ(title, "*walk.bt - Pelmora");
    RedoCommand(); // back to what the file holds
    Frame();
    EXPECT_EQ(title, "walk.bt - Pelmora");

    // Another document, opened and taken back: walk.bt is as saved again.
    Write(folder / "run.bt", kOneBasePose);
    answers.push_back(folder / "run.bt");
    OpenCommand();
    Frame();
    EXPECT_EQ(title, "run.bt - Pelmora");
    UndoCommand();
    Frame();
    EXPECT_EQ(title, "walk.bt - Pelmora");
    UndoCommand(); // the delete taken back, before the save
    Frame();
    EXPECT_EQ(title, "*walk.bt - Pelmora");

    // "New" is an untouched document; a name outside ASCII is shown as it is.
    NewCommand();
    Frame();
    EXPECT_EQ(title, "Untitled - Pelmora");
    const fs::path japanese = folder / fs::u8path("\xe6\xad\xa9\xe3\x81\x8f.bt");
    answers.push_back(japanese);
    SaveCommand(true);
    Frame();
    EXPECT_EQ(title, "\xe6\xad\xa9\xe3\x81\x8f.bt - Pelmora");
}

// Left Control and S, as the hand presses them, against a titled document.
class ShortcutTest : public FileCommandsTest
{
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        currentPath = folder / "walk.bt";
        Frames(2);
    }

    // Either Control, maybe Shift, and the letter, pressed and let go in that order.
    void Chord(ImGuiKey letter, bool shift = false, ImGuiKey control = ImGuiKey_RightCtrl)
    {
        ui.KeyDown(control);
        if (shift)
            ui.KeyDown(ImGuiKey_LeftShift);
        Frame();
        ui.Tap(letter, [this] { AppFrame(ui.Io()); });
        if (shift)
            ui.KeyUp(ImGuiKey_LeftShift);
        ui.KeyUp(control);
        Frames(2);
    }
};

TEST_F(ShortcutTest, CtrlNCtrlShiftSAndCtrlQ)
{
    Write(folder / "one.bt", kOneBasePose);
    LoadBlendGraph(currentPath = folder / "one.bt");
    Chord(ImGuiKey_N);
    EXPECT_EQ(Graph(), kDefaultGraph);
    EXPECT_EQ(currentPath, fs::path());

    // Ctrl+Shift+S asks for a name even for a titled document, and Left
    // Control's S, released with Shift held since its press, saves nothing else.
    currentPath = folder / "one.bt";
    answers.push_back(folder / "two");
    Chord(ImGuiKey_S, true, ImGuiKey_LeftCtrl);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_EQ(dialogs[0].name, fs::path("one.bt"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(currentPath, folder / "two.bt");
    EXPECT_EQ(Contents(folder / "one.bt"), kOneBasePose);

    EXPECT_EQ(closes, 0);
    Chord(ImGuiKey_Q);
    EXPECT_EQ(closes, 1);
}

TEST_F(ShortcutTest, SaveHappensOnceWhenSIsReleasedWithLeftCtrlDown)
{
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.KeyDown(ImGuiKey_S);
    Frames(10);
    EXPECT_EQ(writes, 0) << "nothing while S is held";
    ui.KeyUp(ImGuiKey_S);
    Frame();
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Contents(folder / "walk.bt"), kDefaultGraph);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frames(3);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ShortcutTest, NothingWithoutLeftCtrlHeldAtThePressOrTheRelease)
{
    // Left Control released before S went down.
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frame();
    ui.KeyDown(ImGuiKey_S);
    Frame();
    ui.KeyUp(ImGuiKey_S);
    Frames(2);

    // Right Control with S, then with O.
    ui.KeyDown(ImGuiKey_RightCtrl);
    Frame();
    ui.Tap(ImGuiKey_S, [this] { AppFrame(ui.Io()); });
    ui.Tap(ImGuiKey_O, [this] { AppFrame(ui.Io()); });
    ui.KeyUp(ImGuiKey_RightCtrl);
    Frames(2);

    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ShortcutTest, SAndOReleasedTogetherSaveOnly)
{
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.KeyDown(ImGuiKey_S);
    ui.KeyDown(ImGuiKey_O);
    Frame();
    ui.KeyUp(ImGuiKey_S);
    ui.KeyUp(ImGuiKey_O);
    Frame();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(dialogs.empty());

    // O alone opens.
    ui.Tap(ImGuiKey_O, [this] { AppFrame(ui.Io()); });
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0].save);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frame();
}

// Key events as the platform delivers them, several to a slow frame: what
// counts is their order, not the keys' state at the end of the frame.
TEST_F(ShortcutTest, DecidedByTheOrderOfTheKeyEvents)
{
    // Keys: c left Control, r right Control, s S, o O; + down, - up; | ends a frame.
    struct Case
    {
        const char* events;
        int saves;
        int opens;
    };
    const Case cases[] = {
        {"c+ | s+ | s- c-", 1, 0},       // S and Control let go together, S first
        {"c+ s+ s- c-", 1, 0},           // the whole chord queued at once
        {"c+ | s+ | c- s-", 1, 0},       // Control let go first, as a quick chord does, in one frame
        {"c+ | s+ | c- | s-", 1, 0},     // and in two
        {"c+ s+ c- s-", 1, 0},           // a quick chord queued at once (xdotool key ctrl+s)
        {"c+ o+ c- o-", 0, 1},
        {"c+ | c- | s+ | s-", 0, 0},     // Control gone before S went down
        {"c+ | s+ o+ | s- o- c-", 1, 0}, // S wins over O
        {"c+ | s+ o+ | o- s- c-", 1, 0},
        {"c+ | o+ | o- c-", 0, 1},
        {"c+ | o+ | c- o-", 0, 1},
        {"s+ | c+ | s- c-", 1, 0},       // S down before Control
        {"c+ | s+ | s- | s+ | s- c-", 2, 0},
        {"r+ | s+ | s- r-", 0, 0},
    };
    const std::map<char, ImGuiKey> keys = {
        {'c', ImGuiKey_LeftCtrl}, {'r', ImGuiKey_RightCtrl}, {'s', ImGuiKey_S}, {'o', ImGuiKey_O}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.events);
        writes = 0;
        dialogs.clear();
        std::istringstream events(c.events);
        for (std::string event; events >> event;)
        {
            if (event == "|")
                Frame();
            else if (event[1] == '+')
                ui.KeyDown(keys.at(event[0]));
            else
                ui.KeyUp(keys.at(event[0]));
        }
        Frames(2);
        EXPECT_EQ(writes, c.saves);
        EXPECT_EQ(static_cast<int>(dialogs.size()), c.opens);
    }
}

// The File menu, clicked.
class FileMenuTest : public FileCommandsTest
{
protected:
    // Opens "File" and clicks entry `index` ("New", "Open...", "Save", "Save As...").
    void ClickEntry(int index)
    {
        Frames(2);
        ImGuiWindow* main = ImGui::FindWindowByName("Main");
        ASSERT_NE(main, nullptr);
        const ImRect bar = main->MenuBarRect();
        ui.Click(ImVec2(bar.Min.x + 16, bar.GetCenter().y), [this] { AppFrame(ui.Io()); });
        Frames(2);
        ImGuiWindow* menu = ImGui::FindWindowByName("##Menu_00");
        ASSERT_TRUE(menu && menu->Active) << "the File menu did not open";
        const ImGuiStyle& style = ImGui::GetStyle();
        const float row = ImGui::GetFontSize() + style.ItemSpacing.y;
        const ImVec2 at(menu->Pos.x + menu->Size.x / 2,
                        menu->Pos.y + style.WindowPadding.y + row * float(index) + ImGui::GetFontSize() / 2);
        ui.MouseMove(at);
        Frames(2);
        ui.Click(at, [this] { AppFrame(ui.Io()); });
        Frames(2);
    }
};

TEST_F(FileMenuTest, NewEmptiesPathAndStatusAndTheNextSaveAsks)
{
    Write(folder / "one.bt", kOneBasePose);
    currentPath = folder / "one.bt";
    LoadBlendGraph(currentPath);
    ASSERT_EQ(Graph(), kOneBasePose);

    ClickEntry(0);
    EXPECT_EQ(currentPath, fs::path());
    EXPECT_EQ(statusText, "");
    EXPECT_EQ(Graph(), kDefaultGraph);

    ClickEntry(2); // Save
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].save);
}

TEST_F(FileMenuTest, SaveAsAndOpenEntriesAsk)
{
    currentPath = folder / "walk.bt";
    ClickEntry(3);
    ClickEntry(1);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].save);
    EXPECT_FALSE(dialogs[1].save);
}

} // namespace
