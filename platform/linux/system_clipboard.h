// The system clipboard through GTK rather than SDL: X11 hands large
// selections over in pieces (the INCR protocol), which SDL's clipboard does
// not do; copying a big selection would end the program with an X error, and
// a big paste from another program would arrive empty.
#pragma once

#include <cstdint>
#include <string>

#include "imgui.h"

class SystemClipboard
{
public:
    SystemClipboard() = default;
    ~SystemClipboard();
    SystemClipboard(const SystemClipboard&) = delete;
    SystemClipboard& operator=(const SystemClipboard&) = delete;

    // Takes over Dear ImGui's clipboard when GTK can start; otherwise leaves
    // the platform back-end's in place. Install after the back-end.
    void Install(ImGuiIO& io);
    // Answers other programs' requests for what we offer, a piece at a time
    // for a large one, and hears of another program taking the clipboard:
    // call once a frame.
    void Serve();
    // How long the loop may wait for its own events: while we offer
    // something, other programs' requests come to GTK, not to the window, so
    // the wait is kept short enough for a transfer to go on. Once another
    // program has taken the clipboard there is nothing to serve.
    int BoundedWait(int milliseconds) const;
    // Grows whenever the clipboard changes hands (our own copies too), so
    // that what it holds is read again only then. 0 until installed.
    uint64_t Changes() const { return changes_; }

private:
    static const char* Get(void* self);
    static void Set(void* self, const char* text);
    static constexpr int kServeInterval = 20; // milliseconds

    bool installed_ = false;
    bool offering_ = false; // what we copied is the clipboard's: GTK may be asked for it
    std::string offered_;   // what we copied, while it is the clipboard's
    std::string pasted_;    // the last text read, alive until the next read
    uint64_t changes_ = 0;
    unsigned long ownerChange_ = 0; // the signal handler, while connected
};
