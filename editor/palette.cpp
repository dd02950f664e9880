// The Add Node palette: the node popup's search and menus without a link,
// opened from anywhere on the canvas. The node lands where the palette
// opened, unlinked and selected, as one step.
#include "editor.h"
#include "history.h"
#include "nodekit.h"

namespace {

constexpr const char* kPalette = "Add Node";
constexpr const char* kHint = "Right-click or press Tab to add a node";

// Tab, or Shift+A, on its own: not while a field has the keyboard.
bool PaletteKeyPressed()
{
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput || io.KeyCtrl || io.KeyAlt || io.KeySuper)
        return false;
    return (!io.KeyShift && ImGui::IsKeyPressed(ImGuiKey_Tab, false)) ||
           (io.KeyShift && ImGui::IsKeyPressed(ImGuiKey_A, false));
}

} // namespace

void Editor::HandlePaletteRequests()
{
    const bool requested = paletteRequested_;
    paletteRequested_ = false;
    if (createPopupOpen || paletteOpen || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))
        return;
    // A right-click on a frame's title opens the frame's menu instead.
    if (!requested && nodekit::IsBackgroundClicked() && OpenFrameMenu())
        return;
    const bool overCanvas = nodekit::IsCanvasHovered();
    const bool asked = requested || nodekit::IsBackgroundClicked() || (overCanvas && PaletteKeyPressed());
    if (!asked)
        return;
    // Canvas coordinates here: the kit is not suspended.
    palettePosition = overCanvas ? ImGui::GetMousePos() : nodekit::GetViewCenter();
    paletteScreen_ = nodekit::CanvasToScreen(palettePosition);
    paletteOpen = true;
    nodekit::Suspend();
    ImGui::OpenPopup(kPalette);
    nodekit::Resume();
}

void Editor::ShowPalette()
{
    if (!chooser_.KeepOnScreen())
        ImGui::SetNextWindowPos(paletteScreen_, ImGuiCond_Appearing);
    if (!ImGui::BeginPopup(kPalette))
    {
        paletteOpen = false;
        return;
    }
    if (const NodeType* type = chooser_.Show(false, PinKind::Data, false))
    {
        paletteOpen = false;
        if (Node* created = AddNode(*type))
        {
            nodekit::SetNodePosition(created->id, palettePosition);
            SelectAfterDraw({created->id}, {});
            EndStep(StepKind::Add, type->name);
        }
    }
    ImGui::EndPopup();
}

void Editor::ShowEmptyCanvasHint()
{
    // Not under a popup or a menu, whose words it would cross.
    if (!nodes.empty() || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        return;
    const ImVec2 size = ImGui::CalcTextSize(kHint);
    const ImVec2 min = ImGui::GetWindowPos(), extent = ImGui::GetWindowSize();
    const ImVec2 at(min.x + (extent.x - size.x) * 0.5f, min.y + (extent.y - size.y) * 0.5f);
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_TextDisabled), kHint);
}
