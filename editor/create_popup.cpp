// "Create New Node": every node type under its category, with a search,
// opened by dropping a link on empty canvas. The new node lands at the drop
// point and is linked to the pin the drag came from when one of its pins fits.
#include "editor.h"
#include "history.h"
#include "nodekit.h"

Pin* Editor::FindNewNodeLinkPin()
{
    Pin* pin = FindPin(newNodeLinkPinId);
    if (!pin || pin->nodeId != newNodeLinkNodeId_ || pin->spec != newNodeLinkSpec_)
        return nullptr;
    return pin;
}

void Editor::ShowCreatePopup()
{
    chooser_.KeepOnScreen();
    if (!ImGui::BeginPopup("Create New Node"))
    {
        createPopupOpen = false;
        return;
    }
    const Pin* linkPin = FindNewNodeLinkPin();
    const NodeType* chosen = linkPin ? chooser_.Show(true, linkPin->kind, linkPin->direction == PinDirection::Output)
                                     : chooser_.Show(false, PinKind::Data, false);
    Node* created = chosen ? AddNode(*chosen) : nullptr;
    if (created)
    {
        createPopupOpen = false;
        nodekit::SetNodePosition(created->id, newNodePosition);
        if (Pin* from = FindNewNodeLinkPin())
        {
            if (from->direction == PinDirection::Output)
            {
                for (Pin& input : created->inputs)
                    if (CanLink(from, &input))
                    {
                        CreateLink(*from, input);
                        break;
                    }
            }
            else
            {
                for (Pin& output : created->outputs)
                    if (CanLink(&output, from))
                    {
                        CreateLink(output, *from);
                        break;
                    }
            }
        }
        newNodeLinkPinId = 0;
        EndStep(StepKind::Create, created->type->name);
    }
    ImGui::EndPopup();
}
