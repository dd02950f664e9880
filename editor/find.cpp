/*
 * Searches nodes and frames for a piece of text, ignoring the case of ASCII letters. The query is
 * lowered once, and each text is lowered character by character as it is compared, so the texts
 * themselves are not copied. FindNodes collects the matching ids, and FieldShowing applies the
 * same field test to one node to tell which field matched. NodeFinder keeps the last result:
 * Refresh searches again only when its key changed, while Step forces a search before it moves.
 */
#include "find.h"

#include <charconv>

#include "editor.h"

namespace {

// Only A to Z change; other bytes, such as those of UTF-8 letters beyond ASCII, pass through and
// must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `lowered` must already be in lower case, since only `text` is lowered here: a capital in it
// could not match.
bool Contains(std::string_view text, std::string_view lowered)
{
    // Also keeps the unsigned subtraction below from wrapping round.
    if (lowered.size() > text.size())
        return false;
    // The last start at which the query still fits: "walk" and "lk" give 4 - 2 = 2, and the match
    // is found there.
    const size_t last = text.size() - lowered.size();
    for (size_t i = 0; i <= last; ++i)
    {
        size_t k = 0;
        while (k < lowered.size() && Lower(text[i + k]) == lowered[k])
            ++k;
        if (k == lowered.size())
            return true;
    }
    return false;
}

// Digits, a point, a sign: the only characters a number field shows.
bool CouldBeNumber(std::string_view query)
{
    // A cheap filter, not a parser: "1-2" passes too and then simply matches no number's text.
    for (char c : query)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return true;
}

// A number field's text as the field shows it ("%.3f" for floats), in `buffer`; empty for other kinds.
std::string_view NumberText(const Pin& pin, char (&buffer)[64])
{
    // Starts as an error, so a pin that holds neither an int nor a float falls through to the
    // empty result.
    std::to_chars_result written{buffer, std::errc::invalid_argument};
    if (const int32_t* integer = std::get_if<int32_t>(&pin.value))
        written = std::to_chars(buffer, buffer + sizeof buffer, *integer);
    else if (const float* value = std::get_if<float>(&pin.value))
        written = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, 3);
    // The view points into the caller's `buffer` and has no terminating zero, so it is good only
    // as long as that buffer. 1.5 gives "1.500", which the query "1.5" finds and "1.5000" does
    // not.
    return written.ec == std::errc() ? std::string_view(buffer, written.ptr - buffer) : std::string_view();
}

bool PinShows(const Pin& pin, std::string_view lowered, bool number)
{
    if (const std::string* text = std::get_if<std::string>(&pin.value))
        return Contains(*text, lowered);
    // Spares formatting the number when the query holds a character that rules it out.
    if (!number)
        return false;
    char buffer[64];
    const std::string_view text = NumberText(pin, buffer);
    return !text.empty() && Contains(text, lowered);
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = Lower(c);
    return lowered;
}

// Whether `node` shows `lowered`, a query in lower case.
bool NodeShows(const Node& node, std::string_view lowered)
{
    if (Contains(node.name, lowered) || (node.type && Contains(node.type->id, lowered)))
        return true;
    // Worked out once for the node, not for each pin.
    const bool number = CouldBeNumber(lowered);
    for (const Pin& pin : node.inputs)
        if (!IsConnectionKind(pin.kind) && PinShows(pin, lowered, number))
            return true;
    return false;
}

} // namespace

void FindNodes(const Editor& editor, std::string_view query, std::vector<uint64_t>& matches)
{
    matches.clear();
    const std::string lowered = Lowered(query);
    // An empty query would be found in every text, so it is turned away here.
    if (lowered.empty())
        return;
    for (const Node& node : editor.nodes)
        if (NodeShows(node, lowered))
            matches.push_back(node.id);
    for (const GraphFrame& frame : editor.frames)
        if (Contains(frame.title, lowered))
            matches.push_back(frame.id);
}

std::string FieldShowing(const Node& node, std::string_view query)
{
    const std::string lowered = Lowered(query);
    if (lowered.empty())
        return std::string();
    const bool number = CouldBeNumber(lowered);
    for (const Pin& pin : node.inputs)
        if (!IsConnectionKind(pin.kind) && PinShows(pin, lowered, number))
        {
            char buffer[64];
            const std::string* text = std::get_if<std::string>(&pin.value);
            // PinShows was true, so a pin without text is a number; its view is copied into a
            // string before `buffer` goes.
            return pin.label + ": " + (text ? *text : std::string(NumberText(pin, buffer)));
        }
    return std::string();
}

void NodeFinder::Refresh(const Editor& editor)
{
    if (searchedOnce_ && query == searched_ && editor.nodes.size() + editor.frames.size() == searchedNodes_)
        return;
    // The id is kept, not the index, because a new search can move it: if id 57 was at 2 and now
    // stands at 0, `current` becomes 0. An index out of range gives 0, which stands for none.
    const uint64_t at = current >= 0 && current < static_cast<int>(matches.size()) ? matches[current] : 0;
    FindNodes(editor, query, matches);
    searched_ = query;
    searchedNodes_ = editor.nodes.size() + editor.frames.size();
    searchedOnce_ = true;
    // Keep the place of the node stepped to, while it still matches.
    current = -1;
    for (size_t i = 0; at != 0 && i < matches.size(); ++i)
        if (matches[i] == at)
            current = static_cast<int>(i);
}

uint64_t NodeFinder::Step(const Editor& editor, bool forward)
{
    searchedOnce_ = false; // values may have changed since
    Refresh(editor);
    const int count = static_cast<int>(matches.size());
    if (count == 0)
        return 0;
    // With no current match, forward starts at the first and backward at the last.
    if (current < 0)
        current = forward ? 0 : count - 1;
    else
        current = (current + (forward ? 1 : count - 1)) % count;
    return matches[current];
}
