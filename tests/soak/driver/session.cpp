/*
 * Plays UI steps against the application on a fake desktop, inside a temporary folder, and checks
 * the node graph after each step. Play points playing_ at the step, turns targets into screen
 * points through Resolve, feeds mouse and keys frame by frame, then returns the first complaint or
 * an empty string. Meanwhile the application calls the lambdas from FakeDesktop, which answer
 * dialogs out of playing_ and leave broken rules in fault_ for Play to return. After a quit
 * request Play calls Stop and then Start, which build a new UI but keep the folder and the
 * counters.
 */
#include "session.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app.h"
#include "blend_file.h"
#include "blend_tree.h"
#include "editor.h"
#include "graph_checks.h"
#include "imgui_internal.h"
#include "nodekit.h"
#include "platform.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

const ImVec2 kDisplay(1280, 800);

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an empty
// string, so callers get no error from here.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes have left its buffer
    // before the caller goes on to open the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// CPU time of the calling thread only, so a frame does not look slow because the machine was busy
// elsewhere. For example 2 s and 500000 ns give 2000.5 ms.
double ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The same random changes for the same seed: bytes flipped, cut, repeated,
// or pieces of blend-tree text put in.
std::string Mutate(std::string bytes, uint32_t seed)
{
    // Order matters: entries 9 to 14, "1e39" to "0.5", are the numbers that the number-replacing
    // case below picks from. A piece added before them shifts that range.
    static const char* const kPieces[] = {
        "{", "}", "[", "]", ",", ":", "\"", "null", "true", "1e39", "-0", "2147483648", "4294967297", "-1",
        "0.5", "\"id\":", "\"type\":\"actor\"", "\"inputs\":{}", "\"pos\":[0,0]", "\"values\":{\"file\":1}",
        "\\u0000", "\"version\":2", "[1,\"output\"]", "{\"id\":1,\"pos\":[0,0],\"type\":\"anim\"}", "\"nodes\":",
        "\"speedMod\":[2,\"output\"]", "\xEF\xBB\xBF", "\xFF",
    };
    uint64_t state = seed;
    auto next = [&state](uint64_t below) {
        // The state moves on with each call, so the order of calls is part of what a seed means:
        // adding or moving one next() changes the mutations made after it. Unsigned overflow wraps
        // by definition, which keeps the sequence the same on every platform.
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return below ? (z ^ (z >> 31)) % below : 0;
    };
    const uint64_t changes = 1 + next(4);
    for (uint64_t i = 0; i < changes; ++i)
    {
        // Below the size, or 0 for an empty string, so erase, insert and substr get a valid
        // position. They clip a length that runs past the end themselves.
        const size_t at = bytes.empty() ? 0 : next(bytes.size());
        const size_t length = 1 + next(16);
        switch (next(6))
        {
        case 0:
            if (!bytes.empty())
                bytes[at] = static_cast<char>(next(256));
            break;
        case 1: bytes.erase(at, length); break;
        case 2: bytes.insert(at, bytes.substr(at, length)); break;
        case 3: bytes.insert(at, kPieces[next(sizeof kPieces / sizeof kPieces[0])]); break;
        case 4: // a number replaced
        {
            const size_t digit = bytes.find_first_of("0123456789", at);
            if (digit != std::string::npos)
            {
                const size_t end = bytes.find_first_not_of("0123456789.e-", digit);
                // Replaces from the first digit at or after the position up to a character that
                // cannot belong to a number. A minus sign in front stays: in "x: -12.5," the four
                // characters 12.5 go, and the piece "-1" gives "x: --1,".
                bytes.replace(digit, (end == std::string::npos ? bytes.size() : end) - digit,
                              kPieces[9 + next(6)]);
            }
            break;
        }
        // Cuts the text off at the position; position 0 leaves an empty file.
        default: bytes.resize(at); break;
        }
    }
    return bytes;
}

// Target coordinates are thousandths of the rectangle: x = 250 in one that starts at 100 and is
// 400 wide gives 200. Nothing is clamped here, so values outside 0 to 1000 land outside the
// rectangle.
ImVec2 PointIn(const ImRect& rect, const Target& target)
{
    return ImVec2(rect.Min.x + rect.GetWidth() * float(target.x) / 1000.0f,
                  rect.Min.y + rect.GetHeight() * float(target.y) / 1000.0f);
}

} // namespace

SoakSetup DefaultSoakSetup()
{
    SoakSetup setup;
    const fs::path root = PELMORA_SOURCE_DIR;
    for (const char* folder : {"tests/data", "fuzz/seeds"})
    {
        // With an error code a missing folder gives an end iterator, so the loop finds nothing
        // instead of throwing.
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(root / folder, error))
            if (entry.path().extension() == ".bt")
                setup.dataFiles.push_back(entry.path());
    }
    // Directory order is unspecified, and steps choose files by index, so without the sort the
    // same pick could mean another file on another machine.
    std::sort(setup.dataFiles.begin(), setup.dataFiles.end());
    for (const char* font : {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (fs::exists(font))
        {
            setup.fontFile = font;
            break;
        }
    return setup;
}

namespace {

// "data/example.bt", "seeds/default.bt": a data file's folder and name.
std::string DataName(const fs::path& file)
{
    return file.parent_path().filename().string() + "/" + file.filename().string();
}

// Has no slash, while DataName always puts one in, so it cannot clash with a data file's name.
const char* const kLargeName = "large";
// Names a save dialog answers with, in the soak's folder; one more pick saves over a data file.
const char* const kSaveNames[] = {"save-0", "save-1.bt", "walk.json", "a.b.c", ".hidden", "save-0.bt", "..."};
constexpr uint32_t kSaveNameCount = sizeof kSaveNames / sizeof kSaveNames[0];

} // namespace

// Writes the file an index would choose into the step as a name, which DataFile then looks up
// before it considers the index. Steps that already have a name keep it, so a second call changes
// nothing.
void NameDataFiles(std::vector<Step>& steps, const SoakSetup& setup)
{
    std::vector<std::string> names;
    for (const fs::path& file : setup.dataFiles)
        names.push_back(DataName(file));
    for (Step& step : steps)
    {
        Answer& answer = step.answer;
        if (!answer.file.empty() || names.empty())
            continue;
        // Play falls back to a data file when a drop's answer is empty; changing the kind here
        // lets that file be named too, by the same index rule.
        if (step.kind == StepKind::Drop && answer.kind == AnswerKind::Cancel)
            answer.kind = AnswerKind::DataFile; // a drop with nothing chosen drops a data file
        if (answer.kind == AnswerKind::DataFile)
            answer.file = names[answer.pick % names.size()];
        else if (answer.kind == AnswerKind::MutatedFile) // may start from the large graph
            answer.file = answer.pick % (names.size() + 1) < names.size() ? names[answer.pick % (names.size() + 1)]
                                                                         : kLargeName;
    }
}

SoakSession::SoakSession(const SoakSetup& setup) : setup_(setup)
{
    std::string pattern = (fs::temp_directory_path() / "pelmora-soak-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards. Without a folder of its own the session cannot go on.
    if (!mkdtemp(pattern.data()))
        std::abort();
    folder_ = pattern;
    fs::create_directory(folder_ / "data");
    for (size_t i = 0; i < setup_.dataFiles.size(); ++i)
    {
        // The index in front keeps files of the same name from different folders apart. data_,
        // dataNames_ and dataBytes_ are filled together and must keep the same order, since
        // DataFile finds a name in one and uses its index in another.
        data_.push_back(folder_ / "data" / (std::to_string(i) + "-" + setup_.dataFiles[i].filename().string()));
        dataNames_.push_back(DataName(setup_.dataFiles[i]));
        dataBytes_.push_back(ReadBytes(setup_.dataFiles[i]));
    }
    if (setup_.bigGraphNodes > 0)
    {
        // Made in a Dear ImGui context of its own, which the session never sees.
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGuiContext* own = ImGui::CreateContext();
        ImGui::SetCurrentContext(own);
        {
            // The inner block ends the editor's life while its context is still there and current;
            // DestroyContext comes only after it.
            Editor big;
            BuildBlendTree(big, setup_.bigGraphNodes);
            // Set only when a large graph was asked for. Elsewhere an empty large_ means there is
            // none.
            large_ = folder_ / "data" / ("large-" + std::to_string(setup_.bigGraphNodes) + ".bt");
            largeBytes_ = BlendGraphText(big);
        }
        ImGui::DestroyContext(own);
        ImGui::SetCurrentContext(previous);
    }
    if (!setup_.fontFile.empty())
    {
        const std::string bytes = ReadBytes(setup_.fontFile);
        font_.assign(bytes.begin(), bytes.end());
    }
    // Last, because Start writes out the bytes gathered above and its fake desktop hands out
    // font_.
    Start();
}

SoakSession::~SoakSession()
{
    Stop();
    std::error_code error;
    // Deleting what is in the folder needs write access to it, so the owner's rights are put back
    // first. Both calls report through the error code, as a destructor must not throw.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(folder_, error);
}

// As the program starts: the data files as they came (saves over them do
// not pile up run after run), a new UI context, the desktop's fonts, AppInit.
void SoakSession::Start()
{
    for (size_t i = 0; i < data_.size(); ++i)
        WriteBytes(data_[i], dataBytes_[i]);
    if (!large_.empty())
        WriteBytes(large_, largeBytes_);
    // The session object lives on across restarts, so a path or status text left from the run
    // before would otherwise show up in the new one.
    pendingOpenPath.clear();
    currentPath.clear();
    statusText.clear();
    shell_ = std::make_unique<Shell>();
    ui_ = std::make_unique<UiFixture>(kDisplay);
    ImGuiIO& io = ui_->Io();
    AttachShell(io, *shell_);
    // Set before AppInit, so that whatever the program asks of its platform while starting is
    // already answered by the fake.
    SetPlatform(FakeDesktop());
    io.Fonts->Clear();
    AppInit(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The pixels are not used. The call builds the font atlas, which has to be done before the
    // first frame, and after AppInit has had its chance to add fonts.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    fileLinks_.clear();
    quit_ = quitInModal_ = false;
    Frames(2);
}

void SoakSession::Stop()
{
    // ui_ also tells whether the program is running, so a second Stop does nothing.
    if (!ui_)
        return;
    // AppShutdown needs this session's context to be current and alive, so ui_ goes after it.
    // shell_ goes last because the io inside ui_ was attached to it.
    ImGui::SetCurrentContext(ui_->Context());
    AppShutdown();
    ui_.reset();
    shell_.reset();
}

// The lambdas hold this session's pointer, so the Platform must not be used once the session is
// gone. They cannot stop a step from inside a frame; they set fault_, and Play returns it when the
// step's input is done.
Platform SoakSession::FakeDesktop()
{
    Platform fake;
    fake.showError = [this](const std::string&) {
        // Tested before quit_ is updated: the first box after a QuitInModal step turns the quit on
        // and is allowed, and a second one is the fault.
        if (quit_)
            fault_ = "an Error box opened after a quit request";
        quit_ = quit_ || quitInModal_;
    };
    fake.showFileDialog = [this](bool save, const fs::path&, const fs::path&) {
        if (quit_)
            fault_ = "a file dialog opened after a quit request";
        // The quit arrives while the dialog is up: the desktop closes it, but
        // what it returns must not count.
        quit_ = quit_ || quitInModal_;
        // No step is playing during the frames that Start runs, so a dialog then gets a default
        // answer.
        const Answer answer = playing_ ? playing_->answer : Answer();
        fs::path chosen = save ? SaveAnswer(answer) : OpenAnswer(answer);
        // Tells Play that the links may now come from a file. Save dialogs and cancelled ones do
        // not count.
        opened_ = opened_ || (!save && !chosen.empty());
        return chosen;
    };
    fake.systemFont = [this](const char*) {
        FontBytes font;
        font.data = font_;
        return font;
    };
    // A fixed moment, so that nothing derived from the clock differs from run to run.
    fake.now = [] { return std::time_t(1700000000); };
    // The recovery copy: written as the program ends (after a quit request:
    // the soak starts it again, and "Recover Last Session..." may bring that
    // graph back), kept across restarts. Copies between are left to the
    // tests: made every frame they would slow the soak threefold. Written
    // plainly: the soak needs no flush to disk.
    fake.stateFolder = [this] { return folder_ / "state"; };
    fake.recoveryInterval = std::chrono::hours(24);
    fake.writeFile = [this](const fs::path& path, const std::string& bytes) -> FileResult {
        // Comes before the quit check, because the recovery copy is the one write allowed after a
        // quit request.
        if (path.parent_path() == folder_ / "state")
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            return out << bytes ? FileResult{} : FileFailure("cannot write the recovery copy");
        }
        if (quit_)
            fault_ = "a file was written after a quit request: " + path.string();
        // Resolves symbolic links and ".." first, also for a file that does not exist yet. The
        // comparison then goes by path component, not by text: with root /tmp/a, a parent /tmp/ab
        // is outside although its text begins the same.
        const fs::path parent = fs::weakly_canonical(path).parent_path();
        const fs::path root = fs::weakly_canonical(folder_);
        if (std::mismatch(root.begin(), root.end(), parent.begin(), parent.end()).first != root.end())
        {
            fault_ = "a save outside the soak's folder: " + path.string();
            return FileFailure("outside the soak's folder");
        }
        return ReplaceFileContents(path, bytes);
    };
    fake.quitRequested = [this] { return quit_; };
    return fake;
}

// The data file the answer names or picks; with `orLarge` the large graph's
// file is one of those to pick from.
fs::path SoakSession::DataFile(const Answer& answer, bool orLarge)
{
    // A name wins over the pick. large_ may be empty here, which callers see as no file.
    if (answer.file == kLargeName)
        return large_;
    if (!answer.file.empty())
    {
        auto named = std::find(dataNames_.begin(), dataNames_.end(), answer.file);
        if (named == dataNames_.end())
        {
            // An unknown name is a fault and not a fallback to some other file, since the step
            // would then play something else than it says.
            fault_ = "no data file named " + answer.file;
            return {};
        }
        return data_[static_cast<size_t>(named - dataNames_.begin())];
    }
    const size_t count = data_.size() + (orLarge && !large_.empty() ? 1 : 0);
    if (count == 0)
        return large_;
    // With 3 data files and the large graph, pick 7 gives 7 % 4 = 3, the large one; without the
    // large graph it gives 7 % 3 = 1. The return above keeps the divisor from being 0.
    const size_t index = answer.pick % count;
    return index < data_.size() ? data_[index] : large_;
}

// An empty path means the dialog was cancelled.
fs::path SoakSession::OpenAnswer(const Answer& answer)
{
    switch (answer.kind)
    {
    case AnswerKind::Cancel: return {};
    case AnswerKind::DataFile: return DataFile(answer, false);
    case AnswerKind::LargeFile: return large_;
    case AnswerKind::MutatedFile:
    {
        const fs::path source = DataFile(answer, true);
        // Four names are used in turn, so the fifth mutation overwrites the first and a long run
        // does not fill the folder.
        const fs::path path = folder_ / ("mutated-" + std::to_string(mutations_++ % 4) + ".bt");
        WriteBytes(path, Mutate(ReadBytes(source), answer.seed));
        return path;
    }
    // Opens a name that a save may have used earlier in the run, or one where no file exists yet.
    case AnswerKind::SaveName: return SaveAnswer(answer);
    case AnswerKind::MissingFolder: return folder_ / "missing" / "walk.bt";
    }
    return {};
}

fs::path SoakSession::SaveAnswer(const Answer& answer)
{
    switch (answer.kind)
    {
    case AnswerKind::Cancel: return {};
    case AnswerKind::MissingFolder: return folder_ / "missing" / "walk";
    default: break;
    }
    // Or over one of the data files, never the large graph's.
    const uint32_t which = answer.pick % (kSaveNameCount + 1);
    // With 7 names, pick % 8 gives 0 to 6 for a name and 7 for a data file, chosen by the seed.
    // Without data files 7 wraps to name 0.
    if (which < kSaveNameCount || data_.empty())
        return folder_ / kSaveNames[which % kSaveNameCount];
    return data_[answer.seed % data_.size()];
}

void SoakSession::Frame()
{
    const size_t nodesBefore = editor ? editor->nodes.size() : 0;
    const double cpuStart = ThreadCpuMs();
    const auto wallStart = std::chrono::steady_clock::now();
    ui_->Frame([this] { AppFrame(ui_->Io()); });
    FrameTime time;
    time.cpuMs = ThreadCpuMs() - cpuStart;
    time.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    // The larger count from before and after, so a frame that loads or deletes a big graph is
    // still booked as a big one.
    time.nodes = std::max(nodesBefore, editor ? editor->nodes.size() : 0);
    ++frames;
    mostNodes = std::max(mostNodes, time.nodes);
    if (time.cpuMs > slowest.cpuMs)
    {
        slowest = time;
        slowestStep = playing_ ? StepText(*playing_) : "start";
    }
    // At least nine tenths of the large graph, in whole numbers: for 200 nodes that is 180 and up,
    // so a few deletions do not end the measuring.
    if (time.nodes * 10 >= size_t(setup_.bigGraphNodes) * 9)
    {
        ++largeFrames;
        if (time.cpuMs > slowestLarge.cpuMs)
        {
            slowestLarge = time;
            slowestLargeStep = playing_ ? StepText(*playing_) : "start";
        }
    }
    if (onFrame)
        onFrame(time);
}

void SoakSession::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

// Where the target is on the screen now; a pointer goes no further from the
// window than a screen reaches.
ImVec2 SoakSession::Resolve(const Target& target)
{
    const ImVec2 at = Aim(target);
    // Allows x from -1280 to 2560 and y from -800 to 1600. A node far off the canvas or a strong
    // zoom could aim well beyond that.
    return ImClamp(at, ImVec2(-kDisplay.x, -kDisplay.y), ImVec2(2 * kDisplay.x, 2 * kDisplay.y));
}

ImVec2 SoakSession::Aim(const Target& target)
{
    ImGuiWindow* main = ImGui::FindWindowByName("Main");
    const ImRect bar = main ? main->MenuBarRect() : ImRect(0, 0, kDisplay.x, 20);
    const ImRect canvas(0, bar.Max.y, kDisplay.x, kDisplay.y);
    if (target.kind == TargetKind::MenuBar)
        return ImVec2(PointIn(bar, target).x, bar.GetCenter().y);
    // Without nodes, targets on nodes, pins and links become plain canvas points, so the step
    // still does something. It also keeps the divisors below from being 0.
    if (target.kind == TargetKind::Canvas || !editor || editor->nodes.empty())
        return PointIn(canvas, target);

    // Both returns after this line set the current editor back to null; a new return must do so
    // too.
    nodekit::SetCurrentEditor(editor->context);
    const float zoom = nodekit::GetCurrentZoom();
    auto screenRect = [&](const Node& node) {
        const ImVec2 position = nodekit::GetNodePosition(node.id);
        ImVec2 size = nodekit::GetNodeSize(node.id);
        // A node without a positive size would give an empty rectangle, with all aims on one spot,
        // so 80 by 40 is assumed.
        if (size.x <= 0 || size.y <= 0)
            size = ImVec2(80, 40);
        return ImRect(nodekit::CanvasToScreen(position),
                      nodekit::CanvasToScreen(ImVec2(position.x + size.x, position.y + size.y)));
    };
    auto pivotOf = [&](uint64_t pinId, ImVec2& at) {
        ImVec2 pivot;
        // On failure the caller's point stays as it was, so the aim falls back to the point chosen
        // before.
        if (!nodekit::GetPinPivot(pinId, &pivot))
            return false;
        at = nodekit::CanvasToScreen(pivot);
        return true;
    };

    ImVec2 at = PointIn(canvas, target);
    if (target.kind == TargetKind::Link)
    {
        if (!editor->links.empty())
        {
            // A link's curve passes through the middle of its two ends.
            const Link& link = editor->links[target.pick % editor->links.size()];
            ImVec2 start, end;
            // target.y moves the point by -2 to +2 pixels off the middle: 0 gives -2, 500 gives 0
            // and 1000 gives 2.
            if (pivotOf(link.startPinId, start) && pivotOf(link.endPinId, end))
                at = ImVec2((start.x + end.x) / 2, (start.y + end.y) / 2 + (float(target.y) - 500) / 250.0f);
        }
        nodekit::SetCurrentEditor(nullptr);
        return at;
    }

    // Nodes on screen first: that is where a hand goes.
    std::vector<const Node*> candidates;
    for (const Node& node : editor->nodes)
        if (screenRect(node).Overlaps(canvas))
            candidates.push_back(&node);
    if (candidates.empty())
        for (const Node& node : editor->nodes)
            candidates.push_back(&node);
    const Node& node = *candidates[target.pick % candidates.size()];
    const ImRect rect = screenRect(node);
    switch (target.kind)
    {
    case TargetKind::Title:
        // A strip from 6 to 22 units below the node's top edge, scaled by the zoom so it stays on
        // the title.
        at = ImVec2(rect.Min.x + rect.GetWidth() * float(target.x) / 1000.0f,
                    rect.Min.y + (6.0f + 16.0f * float(target.y) / 1000.0f) * zoom);
        break;
    case TargetKind::Body: at = PointIn(rect, target); break;
    case TargetKind::Pin:
    {
        std::vector<const Pin*> pins;
        for (const Pin& pin : node.inputs)
            pins.push_back(&pin);
        for (const Pin& pin : node.outputs)
            pins.push_back(&pin);
        if (pins.empty())
            break;
        const Pin& pin = *pins[target.sub % pins.size()];
        if (pivotOf(pin.id, at))
        {
            // A little inside the pin's area, where a hand grabs it.
            const float inward = (2.0f + 10.0f * float(target.x) / 1000.0f) * zoom;
            // Right from an input and left from an output, by 2 to 12 units times the zoom;
            // vertically up to 5 either way.
            at.x += pin.direction == PinDirection::Input ? inward : -inward;
            at.y += (float(target.y) - 500) / 100.0f * zoom;
        }
        break;
    }
    case TargetKind::Field:
    {
        std::vector<const Pin*> literals;
        for (const Pin& pin : node.inputs)
            if (!IsConnectionKind(pin.kind))
                literals.push_back(&pin);
        at = PointIn(rect, target);
        ImVec2 pivot;
        // Literal inputs are aimed at by their pin's height, at 30 to 95 percent of the node's
        // width: x = 500 in a node 200 wide gives 125 from its left edge. A node without them
        // keeps the point inside its rectangle.
        if (!literals.empty() && pivotOf(literals[target.sub % literals.size()]->id, pivot))
            at = ImVec2(rect.Min.x + rect.GetWidth() * (0.3f + 0.65f * float(target.x) / 1000.0f), pivot.y);
        break;
    }
    default: break;
    }
    nodekit::SetCurrentEditor(nullptr);
    return at;
}

// Move, press and release get a frame each, so the UI knows what is under the pointer before the
// button goes down.
void SoakSession::Click(ImVec2 at, int button)
{
    ui_->MouseMove(at);
    Frame();
    ui_->MouseDown(button);
    Frame();
    ui_->MouseUp(button);
    Frame();
}

void SoakSession::Drag(ImVec2 from, ImVec2 to, int button, int hoverFrames)
{
    ui_->MouseMove(from);
    Frame();
    ui_->MouseDown(button);
    Frame();
    constexpr int kMoves = 4;
    for (int i = 1; i <= kMoves; ++i)
    {
        // Four equal moves with a frame each: from x = 100 to 300 the pointer passes 150, 200, 250
        // and 300. A single jump would skip whatever the UI does on the way.
        const float t = float(i) / kMoves;
        ui_->MouseMove(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        Frame();
    }
    Frames(hoverFrames);
    ui_->MouseUp(button);
    Frame();
}

// Control (and Shift) held around one key.
void SoakSession::Chord(ImGuiKey control, ImGuiKey shift, ImGuiKey key)
{
    // Modifiers go down a frame before the key and come up after it, so the key is seen with them
    // held throughout.
    ui_->KeyDown(control);
    if (shift != ImGuiKey_None)
        ui_->KeyDown(shift);
    Frame();
    ui_->KeyDown(key);
    Frame();
    ui_->KeyUp(key);
    Frame();
    if (shift != ImGuiKey_None)
        ui_->KeyUp(shift);
    ui_->KeyUp(control);
    Frame();
}

// Ctrl+S and Ctrl+O the ways a hand and a slow frame deliver them.
void SoakSession::FileKeys(int variant)
{
    const ImGuiKey ctrl = ImGuiKey_LeftCtrl;
    switch (variant)
    {
    case 0: Chord(ctrl, ImGuiKey_None, ImGuiKey_S); break;
    case 1: Chord(ctrl, ImGuiKey_None, ImGuiKey_O); break;
    case 2: // S and Control let go in one frame
    case 3: // Control first, in one frame
        ui_->KeyDown(ctrl);
        Frame();
        ui_->KeyDown(ImGuiKey_S);
        Frame();
        // Both releases reach the same frame in either variant; only their order in the event
        // queue differs.
        if (variant == 2)
            ui_->KeyUp(ImGuiKey_S);
        ui_->KeyUp(ctrl);
        if (variant == 3)
            ui_->KeyUp(ImGuiKey_S);
        Frame();
        break;
    case 4: // S and O together
        ui_->KeyDown(ctrl);
        Frame();
        ui_->KeyDown(ImGuiKey_S);
        ui_->KeyDown(ImGuiKey_O);
        Frame();
        ui_->KeyUp(ImGuiKey_S);
        ui_->KeyUp(ImGuiKey_O);
        ui_->KeyUp(ctrl);
        Frame();
        break;
    default: // the whole chord queued before one frame
        ui_->KeyDown(ctrl);
        ui_->KeyDown(ImGuiKey_S);
        ui_->KeyUp(ImGuiKey_S);
        ui_->KeyUp(ctrl);
        // Dear ImGui can spread queued events of one key over several frames, so more than one is
        // run to drain the queue.
        Frames(2);
        break;
    }
    Frame();
}

// In "Create New Node": a category hovered, then a type in the menu it opens.
void SoakSession::PopupChoice(const Step& step)
{
    ImGuiContext& g = *GImGui;
    // The step was made without knowing whether the popup would be open. If it is not, one frame
    // passes and no click goes astray.
    if (!editor || !editor->createPopupOpen || g.OpenPopupStack.Size == 0 || !g.OpenPopupStack[0].Window)
    {
        Frame();
        return;
    }
    const ImVec2 hover = PointIn(g.OpenPopupStack[0].Window->Rect(), step.from);
    ui_->MouseMove(hover);
    Frames(3);
    if (g.OpenPopupStack.Size >= 2 && g.OpenPopupStack[1].Window)
    {
        ImGuiWindow* types = g.OpenPopupStack[1].Window;
        // Moves sideways at the same height first: a slanted way could cross another category and
        // swap the menu before the pointer gets there.
        ui_->MouseMove(ImVec2(types->Pos.x + 8, hover.y)); // along the row into the menu
        Frame();
        const ImVec2 pick = PointIn(types->Rect(), step.to);
        ui_->MouseMove(pick);
        Frames(2);
        Click(pick, 0);
    }
    else
        Click(hover, 0);
    Frame();
}

void SoakSession::FileMenu(const Step& step)
{
    ImGuiWindow* main = ImGui::FindWindowByName("Main");
    if (!main)
        return;
    const ImRect bar = main->MenuBarRect();
    // 16 pixels in from the bar's left edge falls on its first menu.
    Click(ImVec2(bar.Min.x + 16, bar.GetCenter().y), 0);
    Frame();
    ImGuiContext& g = *GImGui;
    // The click may not have opened a menu, for instance when something else took it; then there
    // is no entry to aim at.
    if (g.OpenPopupStack.Size == 0 || !g.OpenPopupStack.back().Window)
        return;
    const ImVec2 entry = PointIn(g.OpenPopupStack.back().Window->Rect(), step.from);
    ui_->MouseMove(entry);
    Frames(2);
    Click(entry, 0);
    Frame();
}

std::string SoakSession::Play(const Step& step)
{
    // Repeated keys come up more often: Delete has 3 of the 16 places. The 16 here and the 8 below
    // must match the counts given to positive().
    static const ImGuiKey kKeys[] = {ImGuiKey_Delete,    ImGuiKey_Delete,     ImGuiKey_Delete,    ImGuiKey_F,
                                     ImGuiKey_F,         ImGuiKey_Escape,     ImGuiKey_Escape,    ImGuiKey_Tab,
                                     ImGuiKey_Tab,       ImGuiKey_Enter,      ImGuiKey_Enter,     ImGuiKey_Backspace,
                                     ImGuiKey_LeftArrow, ImGuiKey_RightArrow, ImGuiKey_UpArrow,   ImGuiKey_Space};
    static const ImGuiKey kEditKeys[] = {ImGuiKey_Z, ImGuiKey_Y, ImGuiKey_Z, ImGuiKey_X,
                                         ImGuiKey_C, ImGuiKey_V, ImGuiKey_D, ImGuiKey_A};
    ImGui::SetCurrentContext(ui_->Context());
    playing_ = &step;
    opened_ = false;
    const std::string statusBefore = statusText;
    // In C++ the remainder keeps the sign, so -1 % 6 is -1; adding 6 and taking it again gives 5,
    // a valid index.
    const auto positive = [](int value, int count) { return ((value % count) + count) % count; };
    switch (step.kind)
    {
    case StepKind::Move:
        ui_->MouseMove(Resolve(step.from));
        Frame();
        break;
    case StepKind::Click:
        if (step.ctrl)
            ui_->KeyDown(ImGuiKey_LeftCtrl);
        Click(Resolve(step.from), step.button == 1 ? 1 : 0);
        if (step.ctrl)
        {
            ui_->KeyUp(ImGuiKey_LeftCtrl);
            Frame();
        }
        break;
    case StepKind::DoubleClick:
    {
        const ImVec2 at = Resolve(step.from);
        Click(at, 0);
        // The second press comes without a move in between, at the same spot, so it can count as a
        // double click.
        ui_->MouseDown(0);
        Frame();
        ui_->MouseUp(0);
        Frame();
        break;
    }
    case StepKind::Drag:
        Drag(Resolve(step.from), Resolve(step.to), step.button == 1 ? 1 : 0, positive(step.variant, 3));
        break;
    case StepKind::Wheel:
        ui_->MouseMove(Resolve(step.from));
        Frame();
        ui_->Wheel(float(step.variant));
        Frames(2);
        break;
    case StepKind::Key:
    {
        const ImGuiKey key = kKeys[positive(step.variant, 16)];
        ui_->KeyDown(key);
        Frame();
        ui_->KeyUp(key);
        Frame();
        break;
    }
    case StepKind::Type:
        ui_->Type(step.text.c_str());
        Frame();
        break;
    case StepKind::FileKeys: FileKeys(positive(step.variant, 6)); break;
    case StepKind::EditKeys:
    {
        const int which = positive(step.variant, 8);
        // Index 2 is the second Z of the table, the one pressed with Shift. The step's ctrl flag
        // picks the left or right Control key.
        Chord(step.ctrl ? ImGuiKey_LeftCtrl : ImGuiKey_RightCtrl, which == 2 ? ImGuiKey_LeftShift : ImGuiKey_None,
              kEditKeys[which]);
        break;
    }
    case StepKind::FileMenu: FileMenu(step); break;
    case StepKind::PopupChoice: PopupChoice(step); break;
    case StepKind::Drop:
    {
        const fs::path dropped = OpenAnswer(step.answer);
        pendingOpenPath = dropped.empty() ? DataFile(step.answer, false) : dropped;
        // A drop opens no dialog, so the flag that the fake file dialog would set is set here.
        opened_ = true;
        Frame();
        break;
    }
    // Runs no frame. The flag waits for the next Error box or file dialog, which turns it into a
    // quit, or until a restart clears it.
    case StepKind::QuitInModal: quitInModal_ = true; break;
    case StepKind::Idle: Frames(positive(step.variant, 8)); break;
    }
    // step belongs to the caller, so the pointer is dropped here; the frames of a restart below
    // are then booked under "start".
    playing_ = nullptr;
    ++steps;

    if (!fault_.empty())
        return fault_;
    // "Recover Last Session..." loads a file as well.
    if (statusText != statusBefore && statusText.rfind("Recovered ", 0) == 0)
        opened_ = true;
    if (opened_ && editor)
    {
        // A load replaced every link with the file's.
        fileLinks_.clear();
        for (const Link& link : editor->links)
            fileLinks_.insert(link.id);
    }
    if (!editor)
        return "the editor is gone";
    std::string broken = CheckGraph(*editor, fileLinks_);
    // A file opened in this step is on screen as the file has it.
    if (broken.empty() && opened_ && statusText != statusBefore && statusText.rfind("Loaded ", 0) == 0)
        broken = CheckOpenedAsFile(*editor, currentPath.string());
    // With roundTripEvery at 50 this runs after steps 50, 100 and so on; 0 turns it off and must
    // not reach the remainder. Each check runs only if those before it passed, so the text names
    // the first failure.
    if (broken.empty() && setup_.roundTripEvery > 0 && steps % size_t(setup_.roundTripEvery) == 0)
        broken = CheckRoundTrip(*editor, folder_.string());
    if (!broken.empty())
        return broken;
    // After the checks, because Stop shuts down the program whose graph they look at.
    if (quit_)
    {
        // The loop ends after a quit request: the program goes and is started again.
        Stop();
        ++restarts;
        Start();
    }
    return {};
}

// Stops at the first broken step and counts from 1, so a fault in parsed[0] reads "after step 1".
// An empty result means that all steps passed. The session's folder is removed on return.
std::string PlaySoakSteps(const std::string& steps, const SoakSetup& setup)
{
    SoakSession session(setup);
    const std::vector<Step> parsed = ParseSteps(steps);
    for (size_t i = 0; i < parsed.size(); ++i)
    {
        std::string broken = session.Play(parsed[i]);
        if (!broken.empty())
            return "after step " + std::to_string(i + 1) + " (" + StepText(parsed[i]) + "): " + broken;
    }
    return {};
}
