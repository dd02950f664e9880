// Finding nodes by what they show: the title, the type's id, and the text,
// file and number fields, as the fields show them ("0.250" for a quarter);
// and frames by their titles. Case-insensitive; the query is found anywhere
// in a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Editor;
class Node;

// The ids of the nodes that show `query`, in graph order, then those of the
// frames whose titles hold it. None for an empty query.
void FindNodes(const Editor& editor, std::string_view query, std::vector<uint64_t>& matches);

// "File: clips/walk_0123.anim": the first field of `node` that shows `query`,
// with its label; empty when only the title or the type does.
std::string FieldShowing(const Node& node, std::string_view query);

// The state of the find bar over the canvas.
struct NodeFinder
{
    bool open = false;
    bool focusField = false;
    std::string query;
    std::vector<uint64_t> matches;
    int current = -1; // index into matches of the node stepped to last; -1 before any step

    // Finds again when the query or the number of nodes changed since the
    // last search, or the graph was replaced.
    void Refresh(const Editor& editor);
    void Forget() { searchedOnce_ = false; current = -1; }
    // The match after (or before) the current one, wrapping around; 0 when there is none.
    uint64_t Step(const Editor& editor, bool forward);

private:
    std::string searched_;
    size_t searchedNodes_ = 0; // and frames
    bool searchedOnce_ = false;
};
