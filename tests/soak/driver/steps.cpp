/*
 * Writes steps as lines of text, reads them back, and makes up new ones from a seed. StepText
 * leaves out fields at their defaults, and ParseStep starts from a default Step, so a missing key
 * means the default. Both go through the same name tables, which tie each word to an enum value by
 * position. StepStream::Next takes its choices from one state that every draw advances, so adding,
 * dropping or moving a draw changes the steps that follow it for a given seed.
 */
#include "steps.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Writing indexes these tables with the enum value and reading casts the found index back, so
// their order must follow the enums in steps.h: "drag" stands at index 3, the value of
// StepKind::Drag.
const char* const kStepNames[] = {"move", "click", "doubleclick", "drag", "wheel", "key", "type",
                                  "filekeys", "editkeys", "filemenu", "popup", "drop", "quit", "idle"};
const char* const kTargetNames[] = {"canvas", "menubar", "pin", "title", "body", "field", "link"};
const char* const kAnswerNames[] = {"cancel", "data", "mutated", "save", "missing", "large"};

// N comes from the array itself, so a name added to a table is searched without further change. A
// miss leaves `index` as it was.
template <size_t N> bool Lookup(const char* const (&names)[N], const std::string& name, int& index)
{
    for (size_t i = 0; i < N; ++i)
        if (name == names[i])
        {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

// Decides only what is written; ParseStep takes from= on any kind. A new kind that acts at `from`
// must be listed here, or its place is lost from the text.
bool UsesFrom(StepKind kind)
{
    switch (kind)
    {
    case StepKind::Move:
    case StepKind::Click:
    case StepKind::DoubleClick:
    case StepKind::Drag:
    case StepKind::Wheel:
    case StepKind::FileMenu:
    case StepKind::PopupChoice: return true;
    default: return false;
    }
}

bool UsesTo(StepKind kind) { return kind == StepKind::Drag || kind == StepKind::PopupChoice; }

bool UsesVariant(StepKind kind)
{
    return kind == StepKind::Wheel || kind == StepKind::Key || kind == StepKind::FileKeys ||
           kind == StepKind::EditKeys || kind == StepKind::Idle;
}

std::string TargetText(const Target& target)
{
    // The longest text is "menubar" and four ten-digit numbers with their colons, 7 + 4 * 11 = 51
    // characters, so it is not cut short.
    char text[96];
    std::snprintf(text, sizeof text, "%s:%u:%u:%u:%u", kTargetNames[static_cast<int>(target.kind)], target.pick,
                  target.sub, target.x, target.y);
    return text;
}

// All four numbers must be there: "pin:1:2" yields two and is refused. A refusal may leave
// `target` partly overwritten.
bool ParseTarget(const std::string& text, Target& target)
{
    const size_t colon = text.find(':');
    int kind = 0;
    if (colon == std::string::npos || !Lookup(kTargetNames, text.substr(0, colon), kind))
        return false;
    target.kind = static_cast<TargetKind>(kind);
    return std::sscanf(text.c_str() + colon + 1, "%u:%u:%u:%u", &target.pick, &target.sub, &target.x, &target.y) == 4;
}

// Printable ASCII stays; everything else, quotes and backslashes become \xHH.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    // The byte must be unsigned: as a negative char, 0xC3 would print as FFFFFFC3, while Unquote
    // reads exactly two digits.
    for (unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            quoted += static_cast<char>(c);
        else
        {
            char escape[8];
            // Line breaks are escaped here too, which keeps a step on one line.
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

// Reads a quoted text that starts at `at`; leaves `at` after its closing quote.
bool Unquote(const std::string& line, size_t& at, std::string& text)
{
    if (at >= line.size() || line[at] != '"')
        return false;
    for (++at; at < line.size(); ++at)
    {
        // A bare quote can only be the end, since Quoted writes one inside the text as \x22.
        if (line[at] == '"')
        {
            ++at;
            return true;
        }
        if (line[at] == '\\')
        {
            if (at + 3 >= line.size() || line[at + 1] != 'x')
                return false;
            text += static_cast<char>(std::strtol(line.substr(at + 2, 2).c_str(), nullptr, 16));
            // An escape is four characters long: three are skipped here and the loop's ++at takes
            // the fourth.
            at += 3;
        }
        else
            text += line[at];
    }
    return false;
}

} // namespace

// Button, ctrl and answer appear only when they differ from the default: a click in the middle of
// the canvas with button 1 gives "click from=canvas:0:0:500:500 button=1". A Cancel answer is
// dropped together with its pick and seed.
std::string StepText(const Step& step)
{
    std::string line = kStepNames[static_cast<int>(step.kind)];
    if (UsesFrom(step.kind))
        line += " from=" + TargetText(step.from);
    if (UsesTo(step.kind))
        line += " to=" + TargetText(step.to);
    if (step.button != 0)
        line += " button=" + std::to_string(step.button);
    if (step.ctrl)
        line += " ctrl=1";
    if (UsesVariant(step.kind))
        line += " v=" + std::to_string(step.variant);
    if (step.answer.kind != AnswerKind::Cancel)
        line += std::string(" answer=") + kAnswerNames[static_cast<int>(step.answer.kind)] + ":" +
                std::to_string(step.answer.pick) + ":" + std::to_string(step.answer.seed) +
                (step.answer.file.empty() ? "" : ":" + step.answer.file);
    if (step.kind == StepKind::Type)
        line += " text=" + Quoted(step.text);
    return line;
}

// The first word is the kind, the rest are key=value pairs in any order. When it returns false,
// `step` may be half filled and must not be used.
bool ParseStep(const std::string& line, Step& step)
{
    // Clears what an earlier use of `step` left, so that keys missing from the line mean their
    // defaults.
    step = Step();
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos)
        return false;
    size_t end = line.find(' ', at);
    int kind = 0;
    if (!Lookup(kStepNames, line.substr(at, end == std::string::npos ? std::string::npos : end - at), kind))
        return false;
    step.kind = static_cast<StepKind>(kind);
    at = end;
    while (at != std::string::npos && at < line.size())
    {
        at = line.find_first_not_of(' ', at);
        if (at == std::string::npos)
            break;
        // A stray word without its own '=' runs into the next key: "click foo ctrl=1" gives the
        // key "foo ctrl", which is unknown and refused below.
        const size_t equals = line.find('=', at);
        if (equals == std::string::npos)
            return false;
        const std::string key = line.substr(at, equals - at);
        at = equals + 1;
        // Handled before the value is cut at the next space, because a quoted text may hold
        // spaces. No other value can.
        if (key == "text")
        {
            if (!Unquote(line, at, step.text))
                return false;
            continue;
        }
        end = line.find(' ', at);
        const std::string value = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end;
        if (key == "from" || key == "to")
        {
            if (!ParseTarget(value, key == "from" ? step.from : step.to))
                return false;
        }
        else if (key == "button")
            step.button = std::atoi(value.c_str());
        else if (key == "ctrl")
            step.ctrl = value == "1";
        else if (key == "v")
            step.variant = std::atoi(value.c_str());
        else if (key == "answer")
        {
            const size_t colon = value.find(':');
            int answer = 0;
            if (colon == std::string::npos || !Lookup(kAnswerNames, value.substr(0, colon), answer))
                return false;
            step.answer.kind = static_cast<AnswerKind>(answer);
            // kind:pick:seed, and :name when the data file is named
            int nameAt = -1;
            // %n stores how many characters were read and does not count in the result, so two is
            // a full match. For "19:721465271:data/example.bt" nameAt is 12 and `rest` is
            // ":data/example.bt".
            if (std::sscanf(value.c_str() + colon + 1, "%u:%u%n", &step.answer.pick, &step.answer.seed, &nameAt) != 2)
                return false;
            const std::string rest = value.substr(colon + 1 + static_cast<size_t>(nameAt));
            if (!rest.empty())
            {
                // Refuses both junk after the seed and a colon with no name behind it.
                if (rest[0] != ':' || rest.size() == 1)
                    return false;
                step.answer.file = rest.substr(1);
            }
        }
        else
            return false;
    }
    return true;
}

std::vector<Step> ParseSteps(const std::string& text)
{
    std::vector<Step> steps;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        Step step;
        if (ParseStep(line, step))
            steps.push_back(step);
        else
        {
            // Stops the whole run instead of skipping the line: later steps act on the graph the
            // earlier ones leave, so a lost step would change their meaning.
            std::fprintf(stderr, "not a step: %s\n", line.c_str());
            std::abort();
        }
    }
    return steps;
}

std::string StepsText(const std::vector<Step>& steps)
{
    std::string text;
    for (const Step& step : steps)
        text += StepText(step) + "\n";
    return text;
}

// ---------------------------------------------------------------------------
// The stream.

uint64_t StepStream::Random()
{
    // splitmix64: the same numbers for the same seed everywhere.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    // Only the addition above is kept in state_; the mixing works on a copy. Unsigned arithmetic
    // wraps modulo 2^64, so the overflow is well defined.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Draws all four numbers whatever the kind, so each target takes the same number of draws.
// Below(1001) makes x and y run from 0 to 1000, both edges included.
Target StepStream::TargetOf(TargetKind kind)
{
    Target target;
    target.kind = kind;
    target.pick = Below(1u << 16);
    target.sub = Below(16);
    target.x = Below(1001);
    target.y = Below(1001);
    return target;
}

Target StepStream::AnyTarget()
{
    // Repeats are weights: three of the 15 entries are Pin, so a pin comes up one time in five.
    static const TargetKind kinds[] = {TargetKind::Pin,   TargetKind::Pin,  TargetKind::Pin,    TargetKind::Title,
                                       TargetKind::Title, TargetKind::Body, TargetKind::Field,  TargetKind::Field,
                                       TargetKind::Field, TargetKind::Link, TargetKind::Link,   TargetKind::Canvas,
                                       TargetKind::Canvas, TargetKind::Canvas, TargetKind::MenuBar};
    return TargetOf(kinds[Below(sizeof kinds / sizeof kinds[0])]);
}

std::string StepStream::SomeText()
{
    // Numbers at and past the limits of int and float, words that parse as special numbers, printf
    // formats, UTF-8, bytes that are not UTF-8, and characters Quoted must escape.
    static const char* const kTexts[] = {
        "0", "1", "7", "42", "-3", "12.5", "-0.25", ".5", "1e10", "1e39", "-1e39", "3.4028236e38",
        "2147483647", "2147483648", "-2147483649", "99999999999999999999", "nan", "inf", "-inf", "0x1F",
        "+-", "abc", "bone_01", "spine.002", "\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "%s%n%d",
        "\xF0\x9F\x98\x80", "\xFF\xFE", " ", "a\tb", "\"quoted\"", "back\\slash",
    };
    const uint32_t choice = Below(100);
    if (choice < 55)
        return kTexts[Below(sizeof kTexts / sizeof kTexts[0])];
    if (choice < 90)
    {
        std::string digits = Chance(25) ? "-" : "";
        const uint32_t length = 1 + Below(12);
        // Each place may become a dot, so texts with several dots, or with no digit at all, occur
        // as well.
        for (uint32_t i = 0; i < length; ++i)
            digits += static_cast<char>(Chance(8) ? '.' : '0' + Below(10));
        return digits;
    }
    return std::string(1 + Below(300), static_cast<char>('a' + Below(26)));
}

Step StepStream::Next()
{
    Step step;
    // Dialogs answer in any step: a click may land on "Open..." in the File menu.
    const uint32_t answer = Below(100);
    // The bounds are cumulative, so a share is the gap to the bound before: DataFile gets 15 to
    // 39, a quarter of the steps.
    step.answer.kind = answer < 15   ? AnswerKind::Cancel
                       : answer < 40 ? AnswerKind::DataFile
                       : answer < 55 ? AnswerKind::LargeFile
                       : answer < 80 ? AnswerKind::MutatedFile
                       : answer < 95 ? AnswerKind::SaveName
                                     : AnswerKind::MissingFolder;
    step.answer.pick = Below(64);
    step.answer.seed = Below(1u << 30);

    // A link dropped on empty canvas opens "Create New Node": mostly pick from it next.
    if (droppedOnCanvas_ && Chance(75))
    {
        // Cleared before the early return; otherwise the following steps would mostly be popup
        // choices as well.
        droppedOnCanvas_ = false;
        step.kind = StepKind::PopupChoice;
        step.from = TargetOf(TargetKind::Canvas);
        step.to = TargetOf(TargetKind::Canvas);
        return step;
    }
    // Only the step right after the drop counts, so the flag goes even when the popup is not
    // picked from.
    droppedOnCanvas_ = false;

    // Cumulative bounds again, out of 1000: Drag has 240 to 439, a fifth of the rolls. Widening
    // one kind means shifting the bounds after it.
    const uint32_t roll = Below(1000);
    if (roll < 60)
    {
        step.kind = StepKind::Move;
        step.from = AnyTarget();
    }
    else if (roll < 200)
    {
        step.kind = StepKind::Click;
        step.from = AnyTarget();
        step.button = Chance(8) ? 1 : 0;
        step.ctrl = Chance(20);
    }
    else if (roll < 240)
    {
        step.kind = StepKind::DoubleClick;
        step.from = AnyTarget();
    }
    else if (roll < 440)
    {
        step.kind = StepKind::Drag;
        const uint32_t what = Below(100);
        if (what < 55)
        {
            // From a pin: onto another pin, or onto empty canvas for the create popup.
            step.from = TargetOf(TargetKind::Pin);
            // The second chance applies to the 45% left by the first: 55% end on a pin, 36% on
            // canvas and 9% on a title.
            step.to = TargetOf(Chance(55) ? TargetKind::Pin : Chance(80) ? TargetKind::Canvas : TargetKind::Title);
            droppedOnCanvas_ = step.to.kind == TargetKind::Canvas;
        }
        else if (what < 75)
        {
            step.from = TargetOf(Chance(70) ? TargetKind::Title : TargetKind::Body); // moves nodes
            step.to = TargetOf(TargetKind::Canvas);
        }
        else if (what < 85)
        {
            step.from = TargetOf(TargetKind::Canvas); // a selection box
            step.to = TargetOf(TargetKind::Canvas);
        }
        else
        {
            step.from = TargetOf(TargetKind::Canvas); // panning
            step.to = TargetOf(TargetKind::Canvas);
            step.button = 1;
        }
        step.variant = static_cast<int>(Below(3)); // frames spent hovering before the release
    }
    else if (roll < 490)
    {
        step.kind = StepKind::Wheel;
        step.from = TargetOf(Chance(80) ? TargetKind::Canvas : TargetKind::Body);
        // Gives -3 to 3, zero included. The cast comes first because 0 - 3 in unsigned arithmetic
        // would wrap to a huge number.
        step.variant = static_cast<int>(Below(7)) - 3;
    }
    else if (roll < 590)
    {
        step.kind = StepKind::Key;
        step.variant = static_cast<int>(Below(16));
    }
    else if (roll < 690)
    {
        step.kind = StepKind::Type;
        step.text = SomeText();
    }
    else if (roll < 740)
    {
        step.kind = StepKind::FileKeys;
        step.variant = static_cast<int>(Below(6));
    }
    else if (roll < 810)
    {
        step.kind = StepKind::EditKeys;
        step.variant = static_cast<int>(Below(8));
        step.ctrl = Chance(80); // Left Control; else Right
    }
    else if (roll < 840)
    {
        step.kind = StepKind::FileMenu;
        step.from = TargetOf(TargetKind::Canvas);
    }
    else if (roll < 900)
    {
        // Comes up without a canvas drop just before it too, unlike the choice at the top.
        step.kind = StepKind::PopupChoice;
        step.from = TargetOf(TargetKind::Canvas);
        step.to = TargetOf(TargetKind::Canvas);
    }
    else if (roll < 925)
        step.kind = StepKind::Drop;
    else if (roll < 930)
        step.kind = StepKind::QuitInModal;
    else
    {
        step.kind = StepKind::Idle;
        // At least one frame, at most four.
        step.variant = 1 + static_cast<int>(Below(4));
    }
    return step;
}
