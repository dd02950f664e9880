// The real AppInit and AppFrame, headless, with a fake desktop whose dialogs
// answer what the steps say: plays a user's steps one by one and checks the
// graph after each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "imgui.h"
#include "steps.h"

class UiFixture;
struct Platform;
struct Shell;

struct SoakSetup
{
    std::vector<std::filesystem::path> dataFiles; // what Open and drops choose from (copied first)
    std::filesystem::path fontFile;               // the desktop's font; empty: Dear ImGui's own
    int bigGraphNodes = 1000;                     // a made-up file of this many nodes joins the data
    int roundTripEvery = 1;                       // steps between two save-load-save checks
};

// The blend-tree files of the source tree's test data and fuzzer seeds, and a desktop font.
SoakSetup DefaultSoakSetup();

// Gives every answer that picks a data file by number the file's name, as
// a session with `setup` resolves it.
void NameDataFiles(std::vector<Step>& steps, const SoakSetup& setup);

struct FrameTime
{
    double cpuMs = 0;  // the UI thread's own time
    double wallMs = 0; // with whatever else the machine did meanwhile
    size_t nodes = 0;  // the most nodes the graph held in the frame
};

class SoakSession
{
public:
    explicit SoakSession(const SoakSetup& setup);
    ~SoakSession();
    SoakSession(const SoakSession&) = delete;
    SoakSession& operator=(const SoakSession&) = delete;

    // Plays `step`, then checks the graph: what broke, or empty.
    std::string Play(const Step& step);
    // The temporary folder that holds the session's files while it lives.
    std::string Folder() const { return folder_.string(); }

    uint64_t frames = 0;
    uint64_t largeFrames = 0; // frames with at least nine tenths of bigGraphNodes nodes
    size_t steps = 0;
    size_t restarts = 0; // quit requests that ended the program, which was started anew
    size_t mostNodes = 0;
    FrameTime slowest;      // the slowest frame by its own time
    FrameTime slowestLarge; // the same among frames with at least nine tenths of bigGraphNodes nodes
    std::string slowestStep, slowestLargeStep; // the steps they came in
    std::function<void(const FrameTime&)> onFrame;

private:
    void Start();
    void Stop();
    void Frame();
    void Frames(int count);
    ImVec2 Resolve(const Target& target); // Aim, kept within a screen's reach
    ImVec2 Aim(const Target& target);
    void Click(ImVec2 at, int button);
    void Drag(ImVec2 from, ImVec2 to, int button, int hoverFrames);
    void Chord(ImGuiKey control, ImGuiKey shift, ImGuiKey key);
    void FileKeys(int variant);
    void PopupChoice(const Step& step);
    void FileMenu(const Step& step);
    std::filesystem::path DataFile(const Answer& answer, bool orLarge);
    std::filesystem::path OpenAnswer(const Answer& answer);
    std::filesystem::path SaveAnswer(const Answer& answer);
    Platform FakeDesktop();

    SoakSetup setup_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> data_; // copies in folder_
    std::vector<std::string> dataNames_;      // their names, as NameDataFiles gives them
    std::vector<std::string> dataBytes_;      // their contents as they came
    std::filesystem::path large_;             // the made-up large graph's file
    std::string largeBytes_;
    std::vector<unsigned char> font_;
    std::unique_ptr<Shell> shell_; // outlives the UI context it is hung on
    std::unique_ptr<UiFixture> ui_;
    const Step* playing_ = nullptr;
    std::unordered_set<uint64_t> fileLinks_; // links read from a file
    bool opened_ = false;     // a file was chosen or dropped during the step
    bool quitInModal_ = false;
    bool quit_ = false;
    uint32_t mutations_ = 0;
    std::string fault_;       // what the fake desktop saw go wrong
};

// Plays the steps (as StepsText writes them) in a new session: the first
// failure with the step it came after, or empty.
std::string PlaySoakSteps(const std::string& steps, const SoakSetup& setup = DefaultSoakSetup());
