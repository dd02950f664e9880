// Arbitrary bytes as the contents of a blend-tree file, read into a fresh
// editor the way opening a file reads them. Reading while parsing must agree
// with reading the whole parsed document. Whatever loads must also save and
// load back to the very same bytes, and the text written straight from the
// graph must be the dump of the graph's document; a record of a merge's
// conflicts it holds must read back as it is written. Pasted into a graph, the
// same bytes add their nodes exactly when they load with nodes, as one step
// that undo and redo take back and bring back, and change nothing otherwise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "clipboard.h"
#include "conflict_record.h"
#include "editor.h"
#include "history.h"
#include "imgui.h"

namespace {

void Require(bool condition, const char* what, const std::string& detail)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

void CheckPaste(std::string_view bytes, bool readable)
{
    Editor target;
    const std::string before = BlendGraphText(target);
    const int32_t lastIdBefore = target.lastId;
    const bool pasted = PasteText(target, bytes, ImVec2(-40, 25));
    Require(pasted == readable,
            readable ? "a blend tree with nodes or frames did not paste" : "paste took what the reader refuses",
            std::string(bytes));
    if (!pasted)
    {
        Require(BlendGraphText(target) == before && target.lastId == lastIdBefore, "a refused paste changed the graph",
                std::string(bytes));
        return;
    }
    const std::string after = BlendGraphText(target);
    const int32_t lastIdAfter = target.lastId;
    DocumentState document;
    Require(target.Undo(document) && BlendGraphText(target) == before && target.lastId == lastIdBefore,
            "undo of a paste did not give the graph before", after);
    Require(target.Redo(document) && BlendGraphText(target) == after && target.lastId == lastIdAfter,
            "redo of a paste did not give the graph after", after);
}

// A record of a merge's conflicts in the bytes is read without harm; one
// that is believed writes and reads back as it was.
void CheckConflictRecord(std::string_view bytes, const Editor& editor, const std::string& saved)
{
    std::vector<const NodeType*> types;
    for (const Node& node : editor.nodes)
        types.push_back(node.type);
    ConflictRecord record;
    if (!ReadConflictRecord(bytes, types, editor.frames.size(), GraphFingerprint(saved), record))
        return;
    const std::string written = TextWithConflicts(saved, editor.nodes.size(), record);
    ConflictRecord again;
    Require(ReadConflictRecord(written, types, editor.frames.size(), GraphFingerprint(saved), again) &&
                TextWithConflicts(saved, editor.nodes.size(), again) == written,
            "a record of conflicts does not read back as it was written", written);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ImGui::CreateContext(); // the canvas kit lives inside a Dear ImGui context
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Editor editor;
    const LoadOutcome outcome = ParseBlendGraph(editor, bytes);
    Editor whole;
    const LoadOutcome wholeOutcome = ParseWholeBlendGraph(whole, bytes);
    Require(outcome.result == wholeOutcome.result && outcome.message == wholeOutcome.message,
            "reading while parsing and reading the whole document end differently",
            outcome.message + "\n" + wholeOutcome.message);
    const std::string saved = BlendGraphText(editor);
    Require(editor.lastId == whole.lastId && saved == BlendGraphText(whole),
            "reading while parsing and reading the whole document give different graphs", saved);
    Require(outcome.result == LoadResult::Loaded || outcome.message.size() > 0, "a failure without a message", "");
    try
    {
        (void)nlohmann::json(outcome.message).dump(); // the strict dump refuses text that is not UTF-8
    }
    catch (const nlohmann::json::exception&)
    {
        Require(false, "a message a message box cannot show (not UTF-8)", outcome.message);
    }
    if (outcome.result == LoadResult::Failed)
        Require(editor.nodes.size() == 2 && editor.links.empty(), "a failed load did not leave the default graph",
                outcome.message);
    // A copied frame alone is a fragment too: it pastes without nodes.
    CheckPaste(bytes, outcome.result == LoadResult::Loaded && (!editor.nodes.empty() || !editor.frames.empty()));
    if (outcome.result != LoadResult::Loaded)
        return 0;

    const std::string document =
        BlendGraphDocument(editor).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Require(saved == document, "the written text differs from the document", saved + "\n" + document);
    Editor reloaded;
    const LoadOutcome again = ParseBlendGraph(reloaded, saved);
    Require(again.result == LoadResult::Loaded, "a saved graph does not load", again.message + "\n" + saved);
    Require(BlendGraphText(reloaded) == saved, "save -> load -> save changed the bytes", saved);
    CheckConflictRecord(bytes, editor, saved);
    return 0;
}
