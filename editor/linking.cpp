// The create and delete gestures: links dragged between pins, links dropped
// on empty canvas, and the Delete key on the selection.
#include <algorithm>
#include <unordered_set>

#include "editor.h"
#include "history.h"
#include "list_changes.h"
#include "nodekit.h"

namespace {

// Turns colour levels of 0 to 255 into the 0 to 1 that ImVec4 colours use: 180 becomes about 0.71.
constexpr float kLevel = 1.0f / 255.0f;
const ImVec4 kAcceptLabel(32 * kLevel, 45 * kLevel, 32 * kLevel, 180 * kLevel);
const ImVec4 kRejectLabel(45 * kLevel, 32 * kLevel, 32 * kLevel, 180 * kLevel);

// Above and to the right of the mouse, where the kit left the cursor.
void ShowLabel(const char* text, const ImVec4& color)
{
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetFontSize());
    const ImVec2 size = ImGui::CalcTextSize(text);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    ImGui::SetCursorPos(ImVec2(ImGui::GetCursorPosX() + spacing.x, ImGui::GetCursorPosY() - spacing.y));
    // Read after the cursor has been shifted, and in screen coordinates, which the draw list
    // expects.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Drawn before the text, so that the text lies on top; the padding widens the box on all four
    // sides without moving the text.
    ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x - padding.x, at.y - padding.y),
                                              ImVec2(at.x + size.x + padding.x, at.y + size.y + padding.y),
                                              ImGui::ColorConvertFloat4ToU32(color), size.y * 0.15f);
    ImGui::TextUnformatted(text);
}

} // namespace

void Editor::HandleCreate()
{
    if (createPopupOpen || paletteOpen)
        return;
    if (nodekit::BeginCreate(ImVec4(1, 1, 1, 1), 2.0f))
    {
        nodekit::PinId a = 0, b = 0;
        if (nodekit::QueryNewLink(&a, &b))
        {
            Pin* start = FindPin(a);
            Pin* end = FindPin(b);
            if (start && start->direction == PinDirection::Input)
                std::swap(start, end);
            if (start && end)
            {
                if (!CanLink(start, end))
                {
                    ShowLabel("x Invalid Link", kRejectLabel);
                    nodekit::RejectNewItem(ImVec4(1, 0, 0, 1), 1.0f);
                }
                else
                {
                    ShowLabel("+ Create Link", kAcceptLabel);
                    if (nodekit::AcceptNewItem(ImVec4(128 * kLevel, 1, 128 * kLevel, 1), 4.0f) &&
                        CreateLink(*start, *end))
                        EndStep(StepKind::Link);
                }
            }
        }

        nodekit::PinId p = 0;
        if (nodekit::QueryNewNode(&p))
        {
            newLinkPinId = FindPin(p) ? p : 0;
            if (newLinkPinId)
                ShowLabel("+ Create Node", kAcceptLabel);
            if (nodekit::AcceptNewItem())
            {
                createPopupOpen = true;
                const Pin* from = FindPin(p);
                newNodeLinkPinId = from ? p : 0;
                newNodeLinkNodeId_ = from ? from->nodeId : 0;
                newNodeLinkSpec_ = from ? from->spec : nullptr;
                newLinkPinId = 0;
                nodekit::Suspend();
                ImGui::OpenPopup("Create New Node");
                nodekit::Resume();
            }
        }
    }
    else
        newLinkPinId = 0;
    nodekit::EndCreate();
}

void Editor::HandleDelete()
{
    if (createPopupOpen || paletteOpen)
        return;
    bool deleted = HandleFrameDelete();
    if (nodekit::BeginDelete())
    {
        std::unordered_set<uint64_t> doomedNodes;
        nodekit::NodeId nodeId = 0;
        while (nodekit::QueryDeletedNode(&nodeId))
            if (nodekit::AcceptDeletedItem(true))
                doomedNodes.insert(nodeId);
        // Links of the accepted nodes come in this same pass.
        std::unordered_set<uint64_t> doomedLinks;
        nodekit::LinkId linkId = 0;
        while (nodekit::QueryDeletedLink(&linkId, nullptr, nullptr))
            if (nodekit::AcceptDeletedItem(true))
                doomedLinks.insert(linkId);
        if (!doomedNodes.empty() || !doomedLinks.empty())
        {
            EraseItems(doomedNodes, doomedLinks);
            deleted = true;
        }
    }
    nodekit::EndDelete();
    if (deleted)
        EndStep(StepKind::Delete);
}

void Editor::EraseItems(const std::unordered_set<uint64_t>& nodeIds, const std::unordered_set<uint64_t>& linkIds)
{
    // Found by id while the lists are as they were, then taken out in one
    // pass each: deleting costs what it takes out plus one pass from the
    // first place it touches.
    const std::vector<size_t> nodePlaces = NodePlaces(nodeIds);
    const std::vector<size_t> linkPlaces = LinkPlaces(linkIds);
    // The same bookkeeping as RemoveLink for every doomed link, as if the
    // nodes went first: an end on a doomed node counts as gone already.
    for (size_t place : linkPlaces)
    {
        const Link& link = links[place];
        Pin* start = FindPin(link.startPinId);
        Pin* end = FindPin(link.endPinId);
        if (!start || !end || nodeIds.count(start->nodeId) || nodeIds.count(end->nodeId))
            continue; // one end goes with its node: its partner keeps a stale source
        UnhookPins(*start, *end);
    }
    if (nodePlaces.empty() && linkPlaces.empty())
        return;
    Extract(nodes, nodePlaces);
    Extract(links, linkPlaces);
    Touch();
}

std::vector<size_t> Editor::NodePlaces(const std::unordered_set<uint64_t>& ids)
{
    std::vector<size_t> places;
    for (uint64_t id : ids)
        if (const Node* node = FindNode(id))
            places.push_back(static_cast<size_t>(node - nodes.data()));
    std::sort(places.begin(), places.end());
    return places;
}

std::vector<size_t> Editor::LinkPlaces(const std::unordered_set<uint64_t>& ids)
{
    SyncLookup();
    std::vector<size_t> places;
    bool lost = lookup_.HasWideIds();
    for (uint64_t id : ids)
        if (const uint32_t place = lookup_.LinkPlace(id); place != GraphLookup::kNone)
        {
            places.push_back(place);
            lost |= place >= links.size() || links[place].id != id;
        }
    // A change the lookup did not hear of: find them the long way.
    if (lost)
    {
        places.clear();
        for (size_t i = 0; i < links.size(); ++i)
            if (ids.count(links[i].id))
                places.push_back(i);
    }
    std::sort(places.begin(), places.end());
    return places;
}
