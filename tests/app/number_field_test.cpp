// The number fields inside nodes, typed into through AppFrame with real key
// events: what is typed is read whole when the field is left.
#include <cfloat>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app_fixture.h"
#include "file_bytes.h"
#include "history.h"

namespace {

class NumberFieldTest : public AppFrameTest
{
public:
    void SetUp() override
    {
        AppFrameTest::SetUp();
        syncId = editor->nodes[0].inputs[1].id; // "Sync ID" of "Full Animation"
        value = editor->FindNode(Place("fixed_val", ImVec2(300, 600)))->inputs[0].id;
    }

    int32_t Whole() { return std::get<int32_t>(editor->FindPin(syncId)->value); }
    float Decimal() { return std::get<float>(editor->FindPin(value)->value); }

    // The colours the glyphs of `text` were drawn in, in the last frame.
    std::vector<ImU32> ColoursOf(const std::string& text)
    {
        const std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
        std::string drawn;
        for (const DrawnGlyph& glyph : glyphs)
            drawn += glyph.character;
        std::vector<ImU32> colours;
        const size_t at = Find(drawn, text.c_str());
        for (size_t i = at; at != std::string::npos && i < at + text.size(); ++i)
            colours.push_back(glyphs[i].color);
        return colours;
    }

    uint64_t syncId = 0, value = 0;
};

struct TypedCase
{
    const char* typed;
    bool whole;        // into "Sync ID" (32-bit), else into "Value" (float)
    double expected;
};

class NumberReadTest : public NumberFieldTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(NumberReadTest, TheWholeTextIsReadWhenTheFieldIsLeft)
{
    const TypedCase& typed = GetParam();
    SCOPED_TRACE(typed.typed);
    const uint64_t pin = typed.whole ? syncId : value;
    Retype(pin, typed.typed);
    // Typed but not yet left: nothing is applied a keystroke at a time.
    EXPECT_EQ(typed.whole ? Whole() : Decimal(), 0);
    ui.Tap(ImGuiKey_Enter, body);
    Frame();
    if (typed.whole)
        EXPECT_EQ(Whole(), static_cast<int32_t>(typed.expected));
    else
        EXPECT_FLOAT_EQ(Decimal(), static_cast<float>(typed.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, NumberReadTest,
    ::testing::Values(TypedCase{"99999999999", true, 2147483647.0},  // held at the top, not wrapped
                      TypedCase{"-99999999999", true, -2147483648.0},
                      TypedCase{"90*2", true, 180}, TypedCase{"(2+3)*-4", true, -20}, TypedCase{"7/7", true, 1},
                      TypedCase{"1e40", false, FLT_MAX},                // not the 10000 its prefix "1e4" is
                      TypedCase{"-2e40", false, -FLT_MAX}, TypedCase{"3,5", false, 3.5},
                      TypedCase{"1/3", false, 1.0 / 3.0}, TypedCase{"2+2", false, 4},
                      TypedCase{" -(1.5 * 2) ", false, -3}, TypedCase{".25", false, 0.25}));

struct RefusedCase
{
    const char* typed;
    bool whole;
    const char* reason;
};

class NumberRefusedTest : public NumberFieldTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(NumberRefusedTest, TextThatIsNoNumberStaysRedWithItsReasonAndTheOldValue)
{
    const RefusedCase& typed = GetParam();
    SCOPED_TRACE(typed.typed);
    const uint64_t pin = typed.whole ? syncId : value;
    const size_t steps = editor->history->StepCount();
    Retype(pin, typed.typed);
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(typed.whole ? Whole() : Decimal(), 0);
    EXPECT_EQ(editor->history->StepCount(), steps) << "a refused text made a step";

    // The text stays in the field, in red; under the mouse, the reason.
    for (ImU32 colour : ColoursOf(typed.typed))
        EXPECT_EQ(colour, ImGui::GetColorU32(ImVec4(1.0f, 0.4f, 0.4f, 1.0f)));
    EXPECT_FALSE(ColoursOf(typed.typed).empty()) << DrawnText();
    ui.MouseMove(FieldPoint(pin, 10));
    Frames(2);
    const std::string drawn = LoggedFrame();
    EXPECT_NE(Find(drawn, typed.reason), std::string::npos) << drawn;
    EXPECT_NE(Find(drawn, typed.whole ? "keeps 0:" : "keeps 0.000:"), std::string::npos) << drawn;
}

INSTANTIATE_TEST_SUITE_P(Typed, NumberRefusedTest,
                         ::testing::Values(RefusedCase{"abc", false, "Not a number: \"a\" at character 1"},
                                           RefusedCase{"nan", false, "Not a number: \"n\" at character 1"},
                                           RefusedCase{"inf", false, "Not a number: \"i\" at character 1"},
                                           RefusedCase{"2+", false, "ends where a number should follow"},
                                           RefusedCase{"(1", false, "a \"(\" is never closed"},
                                           RefusedCase{"1,234.5", false, "\",\" at character 2"},
                                           RefusedCase{"1/0", true, "division by zero"},
                                           RefusedCase{"3.5", true, "Not a whole number"}));

TEST_F(NumberFieldTest, EscapePutsTheOldValueBackAndClearsARefusedText)
{
    TypeInto(value, "1.5");
    ASSERT_EQ(Decimal(), 1.5f);
    Retype(value, "8");
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);
    EXPECT_EQ(Decimal(), 1.5f);
    EXPECT_NE(Find(LoggedFrame(), "1.500"), std::string::npos);

    TypeInto(value, "oops");
    Frame();
    ASSERT_FALSE(ColoursOf("oops").empty());
    Retype(value, "oops"); // back in the refused text
    ui.Tap(ImGuiKey_Escape, body);
    Frames(2);
    EXPECT_EQ(Decimal(), 1.5f);
    const std::string drawn = LoggedFrame();
    EXPECT_EQ(Find(drawn, "oops"), std::string::npos) << drawn;
    EXPECT_NE(Find(drawn, "1.500"), std::string::npos) << drawn;
}

TEST_F(NumberFieldTest, TabAndAClickElsewhereCommitAsEnterDoes)
{
    Retype(value, "4*4");
    ui.Tap(ImGuiKey_Tab, body);
    Frames(2);
    EXPECT_EQ(Decimal(), 16.0f);

    Retype(syncId, "12");
    ui.Click(ToScreen(ImVec2(700, 900)), body); // empty canvas
    Frames(2);
    EXPECT_EQ(Whole(), 12);

    // Left with the text it showed, a field keeps the digits it did not show.
    editor->FindPin(value)->value = 1.0f / 3.0f;
    Activate(value);
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(Decimal(), 1.0f / 3.0f);
}

TEST_F(NumberFieldTest, EachCommittedEditIsOneUndoStep)
{
    editor->history->Reset(*editor);
    TypeInto(syncId, "1234");
    TypeInto(syncId, "56");
    ASSERT_EQ(Whole(), 56);
    EXPECT_EQ(editor->history->StepCount(), 2u);
    EXPECT_EQ(editor->history->UndoName(), "Edit Sync ID");

    ui.KeyDown(ImGuiKey_LeftCtrl);
    ui.Tap(ImGuiKey_Z, body);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frames(2);
    EXPECT_EQ(Whole(), 1234);

    // The step buttons act at once, one step a click.
    const ImVec2 plus = FieldPoint(syncId, 100 - 6); // the field is 100 wide, "+" at its end
    ui.Click(plus, body);
    Frames(2);
    EXPECT_EQ(Whole(), 1235);
    EXPECT_EQ(editor->history->UndoName(), "Edit Sync ID");
}

TEST_F(NumberFieldTest, CtrlSWhileANumberIsBeingTypedSavesWhatTheFieldShows)
{
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "typed.bt";
    currentPath = path;
    Retype(syncId, "6*7");
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frame();
    ui.Tap(ImGuiKey_S, body);
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frames(2);
    EXPECT_NE(FileBytes(path).find("\"syncId\":42"), std::string::npos) << FileBytes(path);
    EXPECT_TRUE(ui.Io().WantTextInput) << "the save took the field away";
    // Left afterwards with the same text, the field makes no second step.
    const size_t steps = editor->history->StepCount();
    ui.Tap(ImGuiKey_Enter, body);
    Frames(2);
    EXPECT_EQ(Whole(), 42);
    EXPECT_EQ(editor->history->StepCount(), steps);
    currentPath.clear();
    std::filesystem::remove(path);
}

} // namespace
