// What a random user does to the editor, one step at a time: each step is
// one line of text, so a failing run can be cut down, printed and replayed
// as a test, and a seeded stream makes them up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where an action lands. The numbers are resolved against the graph the step
// meets when it is played, so a step still means something after the steps
// before it were cut away.
enum class TargetKind
{
    Canvas,  // a point of the canvas area
    MenuBar, // a point along the menu bar
    Pin,     // pin `sub` of node `pick`
    Title,   // a point of node `pick`'s title row
    Body,    // a point of node `pick`
    Field,   // the row of literal input `sub` of node `pick`, right of its label
    Link,    // the middle of link `pick`
};

struct Target
{
    TargetKind kind = TargetKind::Canvas;
    uint32_t pick = 0;  // which node or link, modulo how many there are
    uint32_t sub = 0;   // which pin of the node, modulo how many it has
    uint32_t x = 500;   // a point within the thing's area: thousandths of its width
    uint32_t y = 500;   // ... and of its height
};

enum class StepKind
{
    Move,        // the pointer to `from`
    Click,       // `button` at `from`, with Left Control held when `ctrl`
    DoubleClick, // the left button twice at `from`
    Drag,        // `button` pressed at `from`, released at `to`
    Wheel,       // `variant` notches at `from` (negative: towards the user)
    Key,         // one key tapped, `variant` picks it
    Type,        // `text` typed
    FileKeys,    // a Ctrl+S or Ctrl+O chord, `variant` picks how the keys move
    EditKeys,    // Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Ctrl+X, Ctrl+C, Ctrl+V, Ctrl+D, Ctrl+A
    FileMenu,    // opens "File" and clicks the point `from` of it
    PopupChoice, // in "Create New Node": hovers the point `from`, clicks the point `to` of what opens
    Drop,        // a file dropped on the window
    QuitInModal, // the next box or dialog sees a quit request (a signal) arrive
    Idle,        // `variant` frames with no input
};

// What any file dialog shown during the step answers.
enum class AnswerKind
{
    Cancel,
    DataFile,    // a file of the test data, copied to the soak's folder
    MutatedFile, // the same or the large graph's file, changed at random by `seed`
    SaveName,    // name `pick` in the soak's folder ("save-0", "walk.json", ...)
    MissingFolder,
    LargeFile,   // the file of a large graph made up for the soak
};

struct Answer
{
    AnswerKind kind = AnswerKind::Cancel;
    uint32_t pick = 0;
    uint32_t seed = 0;
    // The data file by name ("data/example.bt", "large"), as a printed test
    // names it so that new test data do not change its meaning; else `pick`
    // chooses it, modulo how many there are.
    std::string file;
};

struct Step
{
    StepKind kind = StepKind::Idle;
    Target from;
    Target to;
    int button = 0;
    bool ctrl = false;
    int variant = 1;
    std::string text;
    Answer answer;
};

// One line, and back; false for a line that is no step.
std::string StepText(const Step& step);
bool ParseStep(const std::string& line, Step& step);
// Steps one per line; blank lines and lines starting with '#' are skipped.
std::vector<Step> ParseSteps(const std::string& text);
std::string StepsText(const std::vector<Step>& steps);

// The same steps for the same seed, on any machine.
class StepStream
{
public:
    explicit StepStream(uint64_t seed) : state_(seed) {}
    Step Next();

private:
    uint64_t Random();
    uint32_t Below(uint32_t count) { return static_cast<uint32_t>(Random() % count); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    Target AnyTarget();
    Target TargetOf(TargetKind kind);
    std::string SomeText();

    uint64_t state_;
    bool droppedOnCanvas_ = false; // the last step dragged a pin onto empty canvas
};
