// The clipboard holds blend-tree text: the selected nodes and the links among
// them, and the selected frames, as a file would hold them, node ids
// renumbered from 1. Pasting reads
// that text with the same rules and checks as opening a file. The system
// clipboard is reached through Dear ImGui's, which the platform back-end
// connects to it.
#pragma once

#include <string>
#include <string_view>

#include "imgui.h"

class Editor;
struct Fragment;

// The fragment as blend-tree text.
std::string FragmentText(const Fragment& fragment);
// The nodes and links of blend-tree text; false when the reader refuses the text.
bool ReadFragment(std::string_view text, Fragment& fragment);

// Puts the selected nodes and frames on the clipboard; false, and the
// clipboard untouched, when neither is selected.
bool CopySelection(Editor& editor);
// Copy, then delete the selection as one step.
bool CutSelection(Editor& editor);
// Adds the nodes of blend-tree text as one step, the top-left corner of their
// bounds at `at` (canvas), and selects them. False, and the graph untouched,
// when the text is no blend tree, holds neither a node nor a frame, or the
// ids would run out.
bool PasteText(Editor& editor, std::string_view text, ImVec2 at);
// PasteText with the clipboard's text, at PastePoint.
bool PasteClipboard(Editor& editor);
// Whether the clipboard holds nodes or frames to paste.
bool ClipboardHoldsNodes();
