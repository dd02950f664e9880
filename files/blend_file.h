// Blend-tree files (*.bt): the writer and the reader of the graph held by an
// `Editor`. One compact JSON text per graph; node ids are renumbered 1 to N at
// every save, pin and link ids are handed out anew at every load.
//
// These functions report outcomes and leave the telling to the caller: they
// never touch the status line or show a message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "file_access.h"

class Editor;
struct GraphSnapshot;

// --- Writing

// The document of the graph of `editor` as a JSON value: every node's
// object from Node::ToJson, in node order, renumbered. Makes the editor's
// canvas context current while it reads node positions, and clears it after.
nlohmann::json BlendGraphDocument(Editor& editor);

// The whole file, byte for byte: BlendGraphDocument written compactly, its
// members in key order, text as raw UTF-8. Written straight from a snapshot
// of the graph (graph_snapshot.h), without building the document first.
std::string BlendGraphText(Editor& editor);
// The same from a snapshot taken earlier; any thread may write it.
std::string BlendGraphText(const GraphSnapshot& snapshot);

// Renumbers the node objects of a "nodes" value 1, 2, 3, ... in order and
// rewrites the source node ids of their "inputs" pairs to match; a pair whose
// id names no node of the list becomes [0, ""], not connected.
void RenumberNodeIds(nlohmann::json& nodes);

// Replaces the file at `path` with `bytes` so that it holds either its old
// contents or all of the new ones, whatever happens: a new file beside it is
// written, flushed to disk and put in its place in one step (keeping its
// owner where it may, permission bits, access list and extended attributes;
// on Windows its attributes and access rights). A file that
// cannot be written to is not replaced, nor is one without any write
// permission bit. On any failure the old file is left as it was, no temporary
// file stays behind, and the result says why. One implementation per
// operating system, in posix/ and windows/.
FileResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// --- Reading

enum class LoadResult
{
    Loaded,     // the file's graph replaced the editor's
    CannotOpen, // nothing changed
    CannotParse,// nothing changed
    Failed,     // the file was not a blend tree: the editor holds the default graph
};

// A node whose place in the file lay beyond the canvas (which reaches
// ±1073741824 on each axis): it was read at the nearest point within.
struct OutsidePosition
{
    uint64_t node = 0; // its id
    double x = 0, y = 0; // the place the file gave
};

struct LoadOutcome
{
    LoadResult result = LoadResult::Loaded;
    // What to tell the user when it is not Loaded. Reading a file, a second
    // line names the file and says why, when the first does not: "Failed to
    // open file." then "walk.bt: is a folder".
    std::string message;
    std::string reason; // that second line's reason, when there is one
    // Whether the document is an object with a "nodes" member. The editor
    // takes any object as a graph, one without nodes as an empty one; the
    // command-line tools refuse what is not a blend tree.
    bool blendTree = false;
    // Loaded: the nodes brought onto the canvas, in node order (--lint tells of them).
    std::vector<OutsidePosition> outside;
};

// What the command-line tools say of a document that is no blend tree.
inline const char* const kNotABlendTree = "not a blend tree: the document has no \"nodes\"";

// Reads the file at `path` into `editor`. Only a regular file of at most
// 1 GiB is read: a FIFO, a device or a folder "cannot be opened", without
// ever blocking on it. Only white space may follow the document, and a file
// in UTF-16 is refused as such.
LoadOutcome ReadBlendGraph(Editor& editor, const std::filesystem::path& path);
// The same, keeping the file's bytes as they were read in `bytes`.
LoadOutcome ReadBlendGraph(Editor& editor, const std::filesystem::path& path, std::string& bytes);
// The same from bytes already in memory (the file's whole contents). When
// memory runs out, the editor holds its nodes and links as they were and
// std::bad_alloc is thrown (ReadBlendGraph reports it as a file that cannot
// be opened, for being "out of memory"). The canvas may then have some of
// them at the places the file gave nodes of the same ids: whoever keeps the
// places puts them back (the shell, from its undo history); keeping them
// here would cost every load a pass over the canvas.
LoadOutcome ParseBlendGraph(Editor& editor, std::string_view bytes);
// The same again, parsing the whole document before reading any node: what
// ParseBlendGraph does for unusual documents, and the yardstick its faster
// way through the usual ones is measured against.
LoadOutcome ParseWholeBlendGraph(Editor& editor, std::string_view bytes);
