// Every key and mouse gesture of the program, in one table. The shell decides
// the keys of the rows that have a chord here and runs their command; the
// other rows are decided where they say. The menus take their keys from it
// and Help > "Keyboard Shortcuts" lists all of it, so neither can drift from
// what the keys do. A new key is a new row.
#pragma once

#include <vector>

#include "imgui.h"

// How a row's key is pressed, when the shell decides it.
enum class Chord
{
    Elsewhere,       // decided by `decidedBy` (a mouse gesture, a key of the canvas or a popup)
    LeftCtrlRelease, // the key's release, with Left Control down at its press or its release
    Ctrl,            // the key's press with either Control
    Alone,           // the key's press without Control, Alt or Super
};

// What the key does while a text field has the keyboard.
enum class WhileTyping
{
    FieldsOwn,   // nothing: it is the field's
    Acts,        // its command, all the same
    InFindField, // its command in the find bar's field, nothing in any other
};

struct Shortcut
{
    const char* group;  // the heading it is listed under: "File", "Edit", "Canvas", ...
    const char* keys;   // as the menus and the list show them: "Ctrl+Shift+S"
    const char* action; // what it does: "Save under a new name"
    // What the key runs, and what the menu entry showing these keys runs;
    // null for a gesture the menus do not offer.
    void (*command)();
    Chord chord;
    ImGuiKey key;
    bool shift; // Shift is part of the chord; without it, Shift must be up
    WhileTyping typing;
    const char* decidedBy; // for Chord::Elsewhere: the part of the program that decides it
};

// In the order Help lists them and the shell decides them.
const std::vector<Shortcut>& Shortcuts();

// Once per frame, right after the file requests: the command of the first
// row whose chord happened in this frame, in the order the keys moved (a
// chord quicker than a frame counts once).
void HandleShortcuts();

// The keys of the first row that runs `command`, for its menu entry; null when none does.
const char* ShortcutKeys(void (*command)());
