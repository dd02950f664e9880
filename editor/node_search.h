// Search over the node types by what a user types: case-insensitive, words
// in any order. A word finds a type when it starts a word of the type's
// display name or of its category's name ("bl 1d" finds "Blend Space 1D");
// failing that, when it is one letter off such a start (wrong, missing,
// extra or two swapped: "blnd", "fxied"), when it is a common other name
// for a word of the name ("clip" for "Full Animation", "weight" for the
// blends, "2" for "Two"), or when it starts a word of the type's
// description.
#pragma once

#include <string_view>
#include <vector>

#include "catalogue.h"

// The types that match `query`, best first: types every word of which starts
// a word of the name or category before the others; then more words matched
// in the name, a name that starts with the first word, a shorter name; then
// registry order. An empty query (or only blanks) matches none.
void SearchNodeTypes(std::string_view query, std::vector<const NodeType*>& found);

// The category's display name ("Pose Modifiers").
std::string_view CategoryName(NodeCategory category);

// Whether a node of `type` has a pin that a link from a pin of `kind` and
// `direction` (true: an output) could reach: an input of that kind for an
// output, an output of that kind for an input.
bool TypeCanTake(const NodeType& type, PinKind kind, bool fromOutput);
