// The contents the two node popups share, "Create New Node" and "Add Node":
// the category menus and a search field below them that has the keyboard
// when the popup opens. Once a letter is typed, one flat list of the
// matching types replaces the menus, best matches first, each with its
// category in grey, and what the highlighted one does beside it; Up and Down
// move through it, Enter or a click chooses, Escape closes the popup. A
// menu entry tells what its type does under the mouse. From a link drop, the
// types that cannot take the link are dimmed and cannot be chosen.
#pragma once

#include <string>
#include <vector>

#include "catalogue.h"

struct NodeChooser
{
    std::string query;
    int highlighted = 0;
    std::vector<const NodeType*> found;
    // Which of `found` could take the link the popup came from (the others are dimmed).
    std::vector<bool> fits;

    // Inside an open popup. `linkKind` and `fromOutput` describe the pin a
    // link was dropped from, to list the types that can take it first;
    // `linked` false for none. Returns the chosen type, or null.
    const NodeType* Show(bool linked, PinKind linkKind, bool fromOutput);
    // Before BeginPopup: a popup that grew past the display's edge in the
    // last frame (a long list of matches) is moved back inside it, so the
    // search field stays in view. False when it needs no moving.
    bool KeepOnScreen() const;

private:
    void Search(bool linked, PinKind linkKind, bool fromOutput);
    std::string searched_; // the query `found` was made for
    bool searchedLinked_ = false;
    PinKind searchedKind_ = PinKind::Data;
    bool searchedFromOutput_ = false;
    bool scrollToHighlighted_ = false;
    int shownFrame_ = -1; // the last frame Show ran, with the popup's rectangle then
    ImVec2 shownPos_, shownSize_;
};
