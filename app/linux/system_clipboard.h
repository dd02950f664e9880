// The system clipboard through GTK rather than SDL: X11 hands large
// selections over in pieces (the INCR protocol), which SDL's clipboard does
// not do; copying a big selection would end the program with an X error, and
// a big paste from another program would arrive empty.
#pragma once

#include <string>

#include "imgui.h"

class SystemClipboard
{
public:
    // Takes over Dear ImGui's clipboard when GTK can start; otherwise leaves
    // the platform back-end's in place. Install after the back-end.
    void Install(ImGuiIO& io);
    // Answers other programs' requests for what we offer, a piece at a time
    // for a large one: call once a frame.
    void Serve();
    // How long the loop may wait for its own events: while we offer
    // something, other programs' requests come to GTK, not to the window, so
    // the wait is kept short enough for a transfer to go on.
    int BoundedWait(int milliseconds) const;

private:
    static const char* Get(void* self);
    static void Set(void* self, const char* text);
    static constexpr int kServeInterval = 20; // milliseconds

    bool installed_ = false;
    bool offering_ = false; // something was copied: GTK may be asked for it
    std::string pasted_; // the last text read, alive until the next read
};
