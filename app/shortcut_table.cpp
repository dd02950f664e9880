/*
 * Holds the table of keys and gestures and, once a frame, runs the command of at most one row. Key
 * makes the rows that HandleShortcuts tests against the frame's key events; Gesture makes rows it
 * passes over, kept for their text and, where they have one, their command. A row's place is its
 * priority when two chords happen in one frame. ShortcutKeys searches the same table from a
 * command back to its keys.
 */
#include "shortcut_table.h"

#include "edit_commands.h"
#include "editor.h"
#include "file_commands.h"
#include "layout_commands.h"
#include "node_commands.h"
#include "shell_state.h"
#include "shortcuts.h"

namespace {

using C = Chord;
using T = WhileTyping;

// A key the shell decides.
Shortcut Key(const char* group, const char* keys, const char* action, void (*command)(), Chord chord, ImGuiKey key,
             bool shift = false, WhileTyping typing = T::FieldsOwn)
{
    // A row that names no `typing` gives way to text fields: Ctrl+Z or Ctrl+C pressed in one runs
    // no command from here.
    return {group, keys, action, command, chord, key, shift, typing, nullptr};
}

// A key or gesture decided elsewhere; `command` is what a menu entry with these keys runs.
Shortcut Gesture(const char* group, const char* keys, const char* action, const char* decidedBy,
                 void (*command)() = nullptr)
{
    // Chord::Elsewhere keeps HandleShortcuts from acting on the key a second time, while the
    // command stays in the row for ShortcutKeys to match. The key is never read for such a row.
    return {group, keys, action, command, C::Elsewhere, ImGuiKey_None, false, T::FieldsOwn, decidedBy};
}

// Rows hold bare pointers to their text, so it has to live as long as the table; string literals
// do.
constexpr const char* kCanvas = "the canvas (editor/, nodekit/)";
constexpr const char* kPopups = "the node popups (editor/node_chooser.cpp)";
constexpr const char* kFindBar = "the find bar (editor/find_bar.cpp)";
constexpr const char* kFields = "the fields in nodes (editor/number_field.cpp)";
constexpr const char* kFrames = "the frames (editor/frame_canvas.cpp)";

} // namespace

// Built at the first call and kept until the program ends, so references to its rows stay good.
// Order counts for the menus too: RedoCommand stands under Ctrl+Y before Ctrl+Shift+Z, so
// ShortcutKeys gives "Ctrl+Y" though both keys run it.
const std::vector<Shortcut>& Shortcuts()
{
    // Save before Open: both released in one frame, Ctrl+S saves only.
    static const std::vector<Shortcut> table = {
        Key("File", "Ctrl+S", "Save", SaveDocumentCommand, C::LeftCtrlRelease, ImGuiKey_S, false, T::Acts),
        Key("File", "Ctrl+Shift+S", "Save under a new name", SaveAsCommand, C::Ctrl, ImGuiKey_S, true, T::Acts),
        Key("File", "Ctrl+O", "Open a file", OpenCommand, C::LeftCtrlRelease, ImGuiKey_O, false, T::Acts),
        Key("File", "Ctrl+N", "A new, untitled graph", NewCommand, C::Ctrl, ImGuiKey_N, false, T::Acts),
        Key("File", "Ctrl+Q", "Quit, as closing the window does", QuitCommand, C::Ctrl, ImGuiKey_Q, false, T::Acts),

        Key("Edit", "Ctrl+Z", "Undo", UndoCommand, C::Ctrl, ImGuiKey_Z),
        Key("Edit", "Ctrl+Y", "Redo", RedoCommand, C::Ctrl, ImGuiKey_Y),
        Key("Edit", "Ctrl+Shift+Z", "Redo", RedoCommand, C::Ctrl, ImGuiKey_Z, true),
        Key("Edit", "Ctrl+X", "Cut the selected nodes", CutCommand, C::Ctrl, ImGuiKey_X),
        Key("Edit", "Ctrl+C", "Copy the selected nodes", CopyCommand, C::Ctrl, ImGuiKey_C),
        Key("Edit", "Ctrl+V", "Paste at the mouse", PasteCommand, C::Ctrl, ImGuiKey_V),
        Key("Edit", "Ctrl+D", "Duplicate the selected nodes", DuplicateCommand, C::Ctrl, ImGuiKey_D),
        Key("Edit", "Ctrl+A", "Select every node and link", SelectAllCommand, C::Ctrl, ImGuiKey_A),
        Gesture("Edit", "Del", "Delete the selected nodes and links", kCanvas, DeleteCommand),
        Key("Edit", "U", "Select everything upstream of the selection", SelectUpstreamCommand, C::Alone, ImGuiKey_U),
        Key("Edit", "D", "Select everything downstream of the selection", SelectDownstreamCommand, C::Alone, ImGuiKey_D),
        Key("Edit", "L", "Select everything linked to the selection", SelectLinkedCommand, C::Alone, ImGuiKey_L),

        Gesture("Node", "Tab", "The Add Node palette, at the mouse", kCanvas, AddNodeCommand),
        Gesture("Node", "Shift+A", "The Add Node palette, at the mouse", kCanvas),
        Key("Node", "Ctrl+F", "Find a node", FindCommand, C::Ctrl, ImGuiKey_F),
        Key("Node", "F3", "Select and show the next match", FindNextCommand, C::Alone, ImGuiKey_F3, false,
            T::InFindField),
        Key("Node", "Shift+F3", "Select and show the previous match", FindPreviousCommand, C::Alone, ImGuiKey_F3, true,
            T::InFindField),
        Key("Node", "M", "Show or hide the minimap", MinimapCommand, C::Alone, ImGuiKey_M),
        Key("Node", "Ctrl+L", "Arrange the selection, or the whole graph, in layers", ArrangeCommand, C::Ctrl, ImGuiKey_L),
        Key("Node", "Ctrl+G", "A frame around the selection, or at the mouse", AddFrameCommand, C::Ctrl, ImGuiKey_G),

        Gesture("Canvas", "F", "Frame the selection, or everything", kCanvas, FrameSelectionCommand),
        Gesture("Canvas", "Right-drag or middle-drag", "Pan", kCanvas),
        Gesture("Canvas", "Wheel", "Zoom about the mouse", kCanvas),
        Gesture("Canvas", "Click", "Select a node or a link", kCanvas),
        Gesture("Canvas", "Ctrl+click", "Add to the selection, or take away from it", kCanvas),
        Gesture("Canvas", "Drag on empty canvas", "Select the nodes in a box", kCanvas),
        Gesture("Canvas", "Drag a node", "Move the selected nodes", kCanvas),
        Gesture("Canvas", "Drag from a pin", "Link it to a pin of the same kind", kCanvas),
        Gesture("Canvas", "Drop a link on empty canvas", "Create New Node, linked to it", kCanvas),
        Gesture("Canvas", "Right-click on empty canvas", "The Add Node palette", kCanvas),

        Gesture("Frames", "Drag a frame's title", "Move it with the nodes inside", kFrames),
        Gesture("Frames", "Drag a frame's edge or corner", "Resize it", kFrames),
        Gesture("Frames", "Double-click a frame's title", "Rename it", kFrames),
        Gesture("Frames", "Right-click a frame", "Rename, recolour or delete it", kFrames),
        Gesture("Node popups", "Type", "Search the node types", kPopups),
        Gesture("Node popups", "Up / Down", "Pick a match", kPopups),
        Gesture("Node popups", "Enter", "Make the picked node", kPopups),
        Gesture("Node popups", "Escape", "Close", kPopups),

        Gesture("Find bar", "Enter", "Select and show the next match", kFindBar),
        Gesture("Find bar", "Escape", "Close, keeping the selection", kFindBar),

        Gesture("Fields in nodes", "Enter, Tab or a click elsewhere", "Take the number typed: 1/3, 90*2, 3,5", kFields),
        Gesture("Fields in nodes", "Escape", "Put the number back", kFields),
    };
    return table;
}

// Picks a command in one walk over the table and runs it after. Call it between NewFrame and
// EndFrame, always inside the same window: the release rows keep what a key's press saw in that
// window's storage.
void HandleShortcuts()
{
    const ImGuiIO& io = ImGui::GetIO();
    const bool typing = io.WantTextInput;
    // Without an editor there is no find bar, so F3 is then held back in every text field.
    const bool findField = editor && editor->FindFieldActive();
    void (*fired)() = nullptr;
    // Every row is asked every frame: a release follows its key's press from frame to frame.
    for (const Shortcut& row : Shortcuts())
    {
        bool happened = false;
        switch (row.chord)
        {
        case Chord::Elsewhere: break;
        case Chord::LeftCtrlRelease:
        {
            // Asked before `allowed` is looked at, since the call also stores the press. S goes
            // down with Left Control in one frame, Control comes up in the next, S in a third: the
            // stored press still makes that last event count.
            const KeyRelease release = ReleasedAfterPressWithHeld(row.key, ImGuiKey_LeftCtrl);
            // Shift is the one seen at the key's press. Ctrl+Shift+S also ends with S coming up,
            // and this test keeps it from saving under the old name as well.
            happened = release.released && release.shift == row.shift;
            break;
        }
        case Chord::Ctrl:
        {
            // This only reads the frame's events and stores nothing, so rows that share a key,
            // such as Ctrl+Z and Ctrl+Shift+Z, can each ask; Shift then tells them apart.
            const ControlPress press = PressedWithControl(row.key);
            happened = press.pressed && press.shift == row.shift;
            break;
        }
        // The io modifiers are those left after all the frame's events. If Control and D go down
        // and Control comes up within one frame, KeyCtrl is already false, and only the event test
        // rules D out. The `false` turns off key repeat, so a held key fires once.
        case Chord::Alone:
            // Not Control's chord either, however quick it was (Ctrl+D is no D).
            happened = !io.KeyCtrl && !io.KeyAlt && !io.KeySuper && io.KeyShift == row.shift &&
                       ImGui::IsKeyPressed(row.key, false) && !PressedWithControl(row.key).pressed;
            break;
        }
        // With the find field active, F3 passes by the last test and Ctrl+S by the second, while U
        // is held back.
        const bool allowed = !typing || row.typing == WhileTyping::Acts ||
                             (row.typing == WhileTyping::InFindField && findField);
        // A row held back by a text field does not claim the frame, so a later row can still fire.
        if (happened && allowed && row.command && !fired)
            fired = row.command;
    }
    // Run only after the walk, so that no command changes the state by which the remaining rows
    // are judged.
    if (fired)
        fired();
}

// Compares function pointers, and gesture rows count as well: DeleteCommand gives "Del". Pass a
// real command, as null equals the empty command of rows such as Shift+A.
const char* ShortcutKeys(void (*command)())
{
    for (const Shortcut& row : Shortcuts())
        if (row.command == command)
            return row.keys;
    return nullptr;
}
