// What must hold of the graph whatever the user did.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

class Editor;

// Empty when every rule holds, else what is broken:
// - every link joins two existing pins, one output and one input, of the same
//   kind on different nodes (a link read from a file, named in `fileLinks`,
//   may join any output to any input: the reader compares neither);
// - an input is the end of at most one link and names its output as its
//   source; an unlinked input names no live pin;
// - each output's targets are the inputs its links feed (targets that name
//   a removed pin aside);
// - node, pin and link ids are unique, non-zero and not above the counter;
//   every pin knows its node and its direction, and holds a value of its kind;
// - node positions are finite and within the canvas's limits; Float values
//   are finite.
// Reads positions through the canvas; call between frames.
std::string CheckGraph(Editor& editor, const std::unordered_set<uint64_t>& fileLinks);

// Loads the file at `path` into a new editor: empty when that graph saves to
// the same bytes as `editor`'s, which has just opened it (positions included).
// The new editor lives in a Dear ImGui context of its own.
std::string CheckOpenedAsFile(Editor& editor, const std::string& path);

// Saves the graph to `folder`, loads the file into a new editor and saves that:
// empty when both texts are the same bytes. The new editor lives in a
// Dear ImGui context of its own, so the one in use sees nothing of it.
std::string CheckRoundTrip(Editor& editor, const std::string& folder);
