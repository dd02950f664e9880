// The number fields inside nodes. A field holds what is typed until it is
// left, then reads the whole text at once: a keystroke at a time, "1e40"
// would pass through 10000 and "3,5" stop at 3. What is no number stays in
// the field, in red with the reason under the mouse, and the pin keeps its
// value; Escape puts the value back.
#include <cfloat>
#include <cstdio>
#include <limits>

#include "editor.h"
#include "history.h"
#include "imgui_internal.h"
#include "imgui_stdlib.h"
#include "number_text.h"

namespace {

const ImVec4 kRefusedColor(1.0f, 0.4f, 0.4f, 1.0f);

void Format(const PinValue& value, std::string& text)
{
    char shown[64];
    if (const int32_t* whole = std::get_if<int32_t>(&value))
        std::snprintf(shown, sizeof shown, "%d", *whole);
    else
        std::snprintf(shown, sizeof shown, "%.3f", static_cast<double>(std::get<float>(value)));
    // Some C libraries write the locale's decimal comma; the fields show a point.
    for (char* c = shown; *c; ++c)
        if (*c == ',')
            *c = '.';
    text = shown;
}

bool SameNumber(const PinValue& a, const PinValue& b)
{
    if (const int32_t* whole = std::get_if<int32_t>(&a))
        return *whole == std::get<int32_t>(b);
    return std::get<float>(a) == std::get<float>(b);
}

// The value one step up or down, held within the type's range.
void Step(PinValue& value, int direction, bool fast)
{
    if (int32_t* whole = std::get_if<int32_t>(&value))
    {
        const int64_t next = static_cast<int64_t>(*whole) + direction * (fast ? 5 : 1);
        *whole = static_cast<int32_t>(std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
    }
    else if (float* decimal = std::get_if<float>(&value))
        *decimal = std::clamp(*decimal + direction * (fast ? 0.5f : 0.1f), -FLT_MAX, FLT_MAX);
}

} // namespace

bool Editor::DrawNumberField(Pin& pin)
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float buttonSize = ImGui::GetFrameHeight();
    bool changed = false;

    ImGui::BeginGroup();
    ImGui::SetNextItemWidth(std::max(1.0f, ImGui::CalcItemWidth() - (buttonSize + style.ItemInnerSpacing.x) * 2));
    const bool typing = typed_.pinId == pin.id;
    const auto refused = refused_.find(pin.id);
    std::string& text = typing ? typed_.text : fieldText_;
    if (!typing)
    {
        if (refused != refused_.end())
            text = refused->second.text;
        else
            Format(pin.value, text);
    }
    const bool red = !typing && refused != refused_.end();
    if (red)
        ImGui::PushStyleColor(ImGuiCol_Text, kRefusedColor);
    ImGui::InputText("", &text, ImGuiInputTextFlags_AutoSelectAll);
    if (red)
        ImGui::PopStyleColor();
    if (red && ImGui::IsItemHovered())
        hoveredRefusedPin_ = pin.id;

    if (ImGui::IsItemActive() && !typing)
    {
        // Taken the keyboard: another field still being typed into is left.
        CommitTypedNumber();
        typed_.pinId = pin.id;
        typed_.widget = ImGui::GetItemID();
        typed_.text = text;
        if (refused != refused_.end())
            typed_.shown = refused->second.text;
        else
            Format(pin.value, typed_.shown);
    }
    else if (typing && !ImGui::IsItemActive() && ImGui::IsKeyPressed(ImGuiKey_Escape, false))
    {
        // Escape: nothing typed counts, and a refused text goes.
        typed_ = TypedNumber();
        refused_.erase(pin.id);
    }

    // The step buttons act at once, on what the field holds.
    ImVec2& padding = ImGui::GetStyle().FramePadding;
    const ImVec2 framePadding = padding;
    padding.x = padding.y;
    for (int direction : {-1, 1})
    {
        ImGui::SameLine(0, style.ItemInnerSpacing.x);
        if (ImGui::ButtonEx(direction < 0 ? "-" : "+", ImVec2(buttonSize, buttonSize),
                            ImGuiButtonFlags_Repeat | ImGuiButtonFlags_DontClosePopups))
        {
            if (typed_.pinId != 0)
                CommitTypedNumber();
            refused_.erase(pin.id);
            const PinValue before = pin.value;
            Step(pin.value, direction, ImGui::GetIO().KeyCtrl);
            changed = changed || !SameNumber(pin.value, before);
        }
    }
    padding = framePadding;
    ImGui::EndGroup();
    return changed;
}

void Editor::CommitTypedNumber(bool stillTyping)
{
    if (typed_.pinId == 0)
        return;
    const TypedNumber typed = typed_;
    if (stillTyping)
        typed_.shown = typed_.text;
    else
        typed_ = TypedNumber();
    // Left as it was shown: nothing to read, so a value shown rounded keeps its digits.
    Pin* pin = FindPin(typed.pinId);
    if (!pin || typed.text == typed.shown)
        return;

    std::string reason;
    PinValue read = pin->value;
    const bool ok = std::holds_alternative<int32_t>(read)
                        ? ReadWholeNumber(typed.text, std::get<int32_t>(read), reason)
                        : ReadDecimalNumber(typed.text, std::get<float>(read), reason);
    if (!ok)
    {
        refused_[pin->id] = RefusedText{typed.text, reason};
        return;
    }
    refused_.erase(pin->id);
    if (SameNumber(read, pin->value))
        return;
    if (editedPinId_ != 0 && editedPinId_ != pin->id)
        EndStep(StepKind::Edit);
    pin->value = std::move(read);
    TouchValue(*pin);
    EndStep(StepKind::Edit, pin->label);
}

void Editor::SettleEdits()
{
    CommitTypedNumber(true);
    if (editedPinId_ != 0)
        EndStep(StepKind::Edit);
}

void Editor::ShowRefusedReason(const Pin& pin, const RefusedText& refused)
{
    // The field shows the refused text, so the tooltip says what the pin still holds.
    ImGui::TextUnformatted(refused.reason.c_str());
    Format(pin.value, fieldText_);
    ImGui::TextDisabled("The field keeps %s: Escape shows it again.", fieldText_.c_str());
}
