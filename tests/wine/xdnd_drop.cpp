// Drops files on an X window the way a file manager does, through the XDND
// protocol: the smoke tests drop files on the program running under Wine.
//   xdnd-drop WINDOW X Y PATH...
// WINDOW is the X window id, X and Y the drop point in screen coordinates,
// each PATH an absolute path. Exit code 0 once the target has taken the drop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Atom numbers belong to one X server, so they are looked up at run time over the connection that
// will use them. Passing False creates a name that the server does not know yet.
struct Atoms
{
    Atom aware, enter, position, status, drop, finished, selection, actionCopy, uriList;

    explicit Atoms(Display* display)
    {
        aware = XInternAtom(display, "XdndAware", False);
        enter = XInternAtom(display, "XdndEnter", False);
        position = XInternAtom(display, "XdndPosition", False);
        status = XInternAtom(display, "XdndStatus", False);
        drop = XInternAtom(display, "XdndDrop", False);
        finished = XInternAtom(display, "XdndFinished", False);
        selection = XInternAtom(display, "XdndSelection", False);
        actionCopy = XInternAtom(display, "XdndActionCopy", False);
        uriList = XInternAtom(display, "text/uri-list", False);
    }
};

// A file: URI with every byte outside the unreserved set percent-encoded.
std::string FileUri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The unsigned type keeps bytes above 127 positive, so c >> 4 is a valid index into hex. A
    // space (0x20) becomes %20, and a UTF-8 é (0xC3 0xA9) becomes %C3%A9.
    for (unsigned char c : path)
    {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
            c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Sends one client message with five long values, the form that every XDND message takes. With an
// empty event mask the X server delivers it to the client that created the target window.
void Send(Display* display, Window target, Atom type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// Hands the URI list to whoever asks for the drag's data.
void Serve(Display* display, const XSelectionRequestEvent& request, const Atoms& atoms, const std::string& uris)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // A property of None tells the requestor that the conversion was refused; it stays so for any
    // target other than the URI list.
    reply.xselection.property = None;
    if (request.target == atoms.uriList)
    {
        // Older clients may leave the property as None; by convention the target atom then names
        // it.
        const Atom property = request.property != None ? request.property : request.target;
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
        reply.xselection.property = property;
    }
    // The notification goes out after the property is written, so the data is there when the
    // requestor looks for it.
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

} // namespace

// Plays the source side of a drag: announce it, wait for the target's consent, drop, and keep
// serving the data until the target reports that it has finished. Wrong usage returns 2, any other
// failure 1.
int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s WINDOW X Y PATH...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "xdnd-drop: cannot open the display\n");
        return 1;
    }
    const Atoms atoms(display);
    // Base 0 accepts the window id in decimal or, with a 0x prefix, in hexadecimal.
    const Window target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const long x = std::strtol(argv[2], nullptr, 10);
    const long y = std::strtol(argv[3], nullptr, 10);
    std::string uris;
    // In a text/uri-list each URI ends with CR LF, the last one included.
    for (int i = 4; i < argc; ++i)
        uris += FileUri(argv[i]) + "\r\n";

    // This window is never mapped. It exists to own the selection and to give the target an
    // address for its replies.
    const Window source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Ownership comes before the first message, because the target may ask for the data as soon as
    // it hears of the drag.
    XSetSelectionOwner(display, atoms.selection, source, CurrentTime);

    // The top byte of the second value carries protocol version 5. Its lowest bit stays clear,
    // which says that the types offered all fit in the three values that follow; here there is
    // one.
    Send(display, target, atoms.enter, static_cast<long>(source), 5L << 24, static_cast<long>(atoms.uriList), 0, 0);
    // The drop point is packed into one value, x in the high 16 bits and y in the low: 300, 200
    // gives 19661000.
    Send(display, target, atoms.position, static_cast<long>(source), 0, (x << 16) | y, CurrentTime,
         static_cast<long>(atoms.actionCopy));

    // The stage lets only the first status message trigger the drop; a target may send more of
    // them, and those are ignored.
    enum class Stage { WaitStatus, WaitFinished } stage = Stage::WaitStatus;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // XNextEvent blocks when the queue is empty, so it is called only with an event pending;
        // otherwise a silent target would hold the loop past its deadline.
        if (!XPending(display))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        // Data requests are answered in either stage, since a target may read the list before it
        // accepts or only after the drop.
        if (event.type == SelectionRequest)
            Serve(display, event.xselectionrequest, atoms, uris);
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.status && stage == Stage::WaitStatus)
        {
            // The lowest bit of the second value says whether the target would accept a drop at
            // this point. If not, a leave message ends the drag on its side too.
            if (!(event.xclient.data.l[1] & 1))
            {
                std::fprintf(stderr, "xdnd-drop: the window does not take the drop\n");
                Send(display, target, XInternAtom(display, "XdndLeave", False), static_cast<long>(source), 0, 0, 0, 0);
                return 1;
            }
            Send(display, target, atoms.drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
            stage = Stage::WaitFinished;
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atoms.finished)
        {
            XCloseDisplay(display);
            return 0;
        }
    }
    // Reached when the ten seconds run out, whether the status or the finished message was the one
    // that did not come.
    std::fprintf(stderr, "xdnd-drop: no answer from window 0x%lx\n", static_cast<unsigned long>(target));
    return 1;
}
