/*
 * Draws the inside of a popup for picking a node type: category menus while nothing is searched
 * for, otherwise a list of matches with a description beside it, and the search field underneath.
 * Show runs once per frame within the open popup and returns the chosen type, or null. It calls
 * Search after the field, which refills found and fits when the query or the link has changed.
 * KeepOnScreen works from the position and size Show noted a frame earlier, so it belongs before
 * the popup's window is begun.
 */
#include "node_chooser.h"

#include <algorithm>

#include "imgui_stdlib.h"
#include "node_search.h"

namespace {

// Widths in lines of text, so they follow the font's size and the display's scale.
constexpr float kFieldWidth = 12.0f;
constexpr float kListWidth = 18.0f;
constexpr float kAboutWidth = 13.0f; // the description beside the list
constexpr int kVisibleRows = 12;
constexpr float kDimmedAlpha = 0.4f;

// A wrap position of 0 wraps at the window's right edge, here that of the child window. The text
// goes in as begin and end pointers, so it needs no terminating null.
void DescriptionText(const NodeType& type)
{
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(type.description.data(), type.description.data() + type.description.size());
    ImGui::PopTextWrapPos();
}

void ShowDescription(const NodeType& type)
{
    ImGui::BeginTooltip();
    // A tooltip grows with its content, so the wrap width has to be given outright.
    ImGui::PushTextWrapPos(kAboutWidth * ImGui::GetFontSize());
    ImGui::TextUnformatted(type.description.data(), type.description.data() + type.description.size());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

} // namespace

void NodeChooser::Search(bool linked, PinKind linkKind, bool fromOutput)
{
    // Without a change the lists stay as they are, and so does the highlight, which a new search
    // puts back on the first row.
    if (query == searched_ && linked == searchedLinked_ && linkKind == searchedKind_ && fromOutput == searchedFromOutput_)
        return;
    searched_ = query;
    searchedLinked_ = linked;
    searchedKind_ = linkKind;
    searchedFromOutput_ = fromOutput;
    highlighted = 0;
    SearchNodeTypes(query, found);
    if (linked)
        std::stable_partition(found.begin(), found.end(),
                              [&](const NodeType* type) { return TypeCanTake(*type, linkKind, fromOutput); });
    // fits runs parallel to found, so it is filled only after the partition has settled the order.
    // That partition moves the types that can take the link to the front and keeps the search
    // order within each group: A (no), B (yes), C (no), D (yes) becomes B, D, A, C.
    fits.assign(found.size(), true);
    if (linked)
        for (size_t i = 0; i < found.size(); ++i)
            fits[i] = TypeCanTake(*found[i], linkKind, fromOutput);
}

bool NodeChooser::KeepOnScreen() const
{
    // Only a popup shown in the previous frame is moved; a position left from an earlier opening
    // says nothing about this one.
    if (shownFrame_ != ImGui::GetFrameCount() - 1)
        return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // On a display 1000 wide, a popup 300 wide at x 800 moves to 700. One wider than the display
    // gets a negative limit, and the outer max then puts it at 0, so its left edge stays visible.
    const ImVec2 at(std::max(0.0f, std::min(shownPos_.x, display.x - shownSize_.x)),
                    std::max(0.0f, std::min(shownPos_.y, display.y - shownSize_.y)));
    if (at.x == shownPos_.x && at.y == shownPos_.y)
        return false;
    ImGui::SetNextWindowPos(at);
    return true;
}

const NodeType* NodeChooser::Show(bool linked, PinKind linkKind, bool fromOutput)
{
    shownFrame_ = ImGui::GetFrameCount();
    shownPos_ = ImGui::GetWindowPos();
    shownSize_ = ImGui::GetWindowSize();
    if (ImGui::IsWindowAppearing())
    {
        // The query and searched_ are cleared together with the lists, so a new opening does not
        // start with the matches of the last one.
        query.clear();
        searched_.clear();
        found.clear();
        fits.clear();
        highlighted = 0;
    }
    const NodeType* chosen = nullptr;
    ImGui::Dummy(ImVec2(0, 4));

    // The list of the previous frame's query: what the field does this
    // frame shows from the next one on.
    if (found.empty() && query.find_first_not_of(" \t_-") == std::string::npos)
    {
        // A query of nothing but spaces, tabs, underscores and hyphens counts as blank here, as
        // long as it has no matches.
        for (const auto& [categoryName, category] : GetNodeCategories())
        {
            if (!ImGui::BeginMenu(categoryName.c_str()))
                continue;
            for (const NodeType* type : GetNodeTypes())
            {
                if (type->category != category)
                    continue;
                const std::string name(type->name);
                // From a link drop, a type that cannot take the link is dimmed and refused.
                if (ImGui::MenuItem(name.c_str(), nullptr, false, !linked || TypeCanTake(*type, linkKind, fromOutput)))
                    chosen = type;
                // Disabled items do not normally count as hovered; the flag lets a dimmed type
                // show its description too.
                if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
                    ShowDescription(*type);
            }
            ImGui::EndMenu();
        }
    }
    else if (found.empty())
        ImGui::TextDisabled("No node type matches");
    else
    {
        const ImGuiStyle& style = ImGui::GetStyle();
        // The distance from one row's top to the next, used for the list's height and for placing
        // the description.
        const float row = ImGui::GetTextLineHeight() + style.ItemSpacing.y;
        const int rows = std::min(static_cast<int>(found.size()), kVisibleRows);
        const ImVec2 listSize(kListWidth * ImGui::GetFontSize(), rows * row);
        ImGui::BeginChild("##matches", listSize, ImGuiChildFlags_None, ImGuiWindowFlags_NoNav);
        for (int i = 0; i < static_cast<int>(found.size()); ++i)
        {
            const NodeType& type = *found[i];
            const std::string name(type.name);
            // The index keeps rows apart for ImGui even if two types share a name.
            ImGui::PushID(i);
            if (!fits[i])
                ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * kDimmedAlpha);
            // A dimmed type cannot take the link the popup came from: it is refused.
            if (ImGui::Selectable(name.c_str(), i == highlighted, fits[i] ? 0 : ImGuiSelectableFlags_DontClosePopups) &&
                fits[i])
                chosen = &type;
            // Scrolls once after an arrow key moved the highlight. Doing it every frame would undo
            // the user's own scrolling.
            if (i == highlighted && scrollToHighlighted_)
            {
                ImGui::SetScrollHereY();
                scrollToHighlighted_ = false;
            }
            ImGui::SameLine(0, 12);
            const std::string_view category = CategoryName(type.category);
            ImGui::TextDisabled("%.*s", static_cast<int>(category.size()), category.data());
            if (!fits[i])
                ImGui::PopStyleVar();
            ImGui::PopID();
        }
        // Must be read before EndChild, while the list is still the current window.
        const float scroll = ImGui::GetScrollY();
        ImGui::EndChild();

        // What the highlighted type does, level with its row.
        ImGui::SameLine();
        ImGui::BeginChild("##about", ImVec2(kAboutWidth * ImGui::GetFontSize(), listSize.y), ImGuiChildFlags_None,
                          ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
        const int shown = std::clamp(highlighted, 0, static_cast<int>(found.size()) - 1);
        // The description stays at least two rows above the bottom. With rows of 20 and a list 240
        // high, row 11 unscrolled would start at 220 and is held at 200; with a single match the
        // limit is 0, the top.
        ImGui::SetCursorPosY(std::clamp(shown * row - scroll, 0.0f, std::max(0.0f, listSize.y - 2 * row)));
        DescriptionText(*found[shown]);
        ImGui::EndChild();
    }

    ImGui::Dummy(ImVec2(0, 4));
    // The focus goes to the next widget, so this has to come right before the field.
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(kFieldWidth * ImGui::GetFontSize());
    // The history callback keeps Up and Down in the field, away from menu navigation.
    const bool entered = ImGui::InputText("##search", &query,
                                          ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory,
                                          [](ImGuiInputTextCallbackData*) { return 0; });
    // Asks about the last item drawn, so it must directly follow the field.
    const bool fieldActive = ImGui::IsItemActive();
    // Searching before the keys are handled makes the arrows and Enter act on what was typed this
    // frame, not on the list drawn above.
    Search(linked, linkKind, fromOutput);

    const int count = static_cast<int>(found.size());
    if (count > 0 && fieldActive)
    {
        // Both directions wrap around: with 5 matches, Down from 4 gives 5 % 5 = 0 and Up from 0
        // gives 4 % 5 = 4.
        int moved = highlighted;
        if (ImGui::IsKeyPressed(ImGuiKey_DownArrow))
            moved = (highlighted + 1) % count;
        if (ImGui::IsKeyPressed(ImGuiKey_UpArrow))
            moved = (highlighted + count - 1) % count;
        scrollToHighlighted_ = moved != highlighted;
        highlighted = moved;
    }
    if (entered && count > 0)
    {
        // Enter on a dimmed type chooses nothing, the same as clicking it.
        const int at = std::clamp(highlighted, 0, count - 1);
        if (fits[at])
            chosen = found[at];
    }
    // Enter in the field does not close the popup by itself as a click on a row does, so a choice
    // closes it here.
    if (chosen || ImGui::IsKeyPressed(ImGuiKey_Escape, false))
        ImGui::CloseCurrentPopup();
    return chosen;
}
