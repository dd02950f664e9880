// Running out of memory in the editor: the command that could not get the
// memory it needed ends, the user is told in the "Error" box, and the
// recovery copy is written as soon as memory allows. The graph stays as the
// editor has it: the commands that grow it (opening, recovering, pasting,
// duplicating) leave it as it was before them; the undo steps may go, to
// give their memory back.
#pragma once

#include <new>

// The text of the box.
inline const char* const kOutOfMemoryMessage =
    "Out of memory: the last command could not be finished.\n"
    "The graph is kept; save it, then close what you do not need.";

// Tells the user and asks for a recovery copy.
void ReportOutOfMemory();

// Runs `command`, reporting a std::bad_alloc that ends it.
template <typename Command>
void GuardMemory(Command&& command)
{
    try
    {
        command();
    }
    catch (const std::bad_alloc&)
    {
        ReportOutOfMemory();
    }
}
