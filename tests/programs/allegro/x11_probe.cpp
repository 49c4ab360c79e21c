/*
 * Gives the tests their own view of the X server the program draws on: finding its window by
 * title, reading the window's pixels, and sending a close request. Each public call opens a fresh
 * connection through `connection`, whose constructor first installs a process-wide error handler
 * that ignores X errors, so a vanished window becomes an empty or false result. `find_window`
 * walks the window tree depth first, and `grab` turns the server's pixel values into 0-255
 * channels through `channel`.
 */
#include "tests/programs/allegro/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_probe {

namespace {

// A window that goes away between two requests is an answer, not a reason
// to end the test program (the default handler's choice).
int ignore_error(Display *, XErrorEvent *) { return 0; }

// One connection per call: the tests ask rarely, and the program may come
// and go between calls.
struct connection {
    // The comma operator installs the handler before the display opens, so errors on this
    // connection are already ignored.
    Display *display = (XSetErrorHandler(ignore_error), XOpenDisplay(nullptr));
    ~connection() {
        if (display) XCloseDisplay(display);
    }
};

std::string title_of(Display *display, Window w) {
    char *name = nullptr;
    // A window without a name yields "", which `search` never matches, so an untitled window is
    // only descended into.
    if (!XFetchName(display, w, &name) || !name) return "";
    std::string title = name;
    XFree(name);
    return title;
}

window_info search(Display *display, Window w, const std::string &prefix) {
    std::string title = title_of(display, w);
    // Only a viewable match counts; a titled but unmapped window is passed over and its children
    // are still searched.
    if (!title.empty() && title.compare(0, prefix.size(), prefix) == 0) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable)
            return {w, title, attributes.width, attributes.height};
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count)) return {};
    window_info found;
    // Preorder search that stops at the first child subtree returning a nonzero id.
    for (unsigned i = 0; i < count && !found.id; i++) found = search(display, children[i], prefix);
    if (children) XFree(children);
    return found;
}

// Scales a masked channel to 0-255: for mask 0xFF0000 the shift is 16, so a value holding 0x7B
// there gives (0x7B & 0xFF) * 255 / 255 = 123; a 5-bit mask 0xF800 with all bits set gives 31 *
// 255 / 31 = 255.
int channel(unsigned long value, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return int(((value >> shift) & mask) * 255 / mask);
}

}  // namespace

window_info find_window(const std::string &prefix) {
    connection c;
    if (!c.display) return {};
    return search(c.display, DefaultRootWindow(c.display), prefix);
}

image grab(unsigned long window) {
    connection c;
    if (!c.display) return {};
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.display, window, &attributes)) return {};
    XImage *shot = XGetImage(c.display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                             AllPlanes, ZPixmap);
    if (!shot) return {};
    // Pixels are pushed row by row, matching `image::at`'s y * width + x indexing.
    image out{attributes.width, attributes.height, {}};
    out.pixels.reserve(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++) {
            unsigned long value = XGetPixel(shot, x, y);
            out.pixels.push_back({channel(value, shot->red_mask), channel(value, shot->green_mask),
                                  channel(value, shot->blue_mask)});
        }
    XDestroyImage(shot);
    return out;
}

bool request_close(unsigned long window) {
    connection c;
    if (!c.display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(c.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(c.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that owns the window; XSync makes sure
    // it is sent before the connection closes, and the result only says the send succeeded.
    bool sent = XSendEvent(c.display, window, False, NoEventMask, &event) != 0;
    XSync(c.display, False);
    return sent;
}

}  // namespace x11_probe
