/*
 * Sends key presses, left clicks and window-manager close requests through an Xlib connection of
 * the test's own, so they pass through the X server as a user's input does. Each call returns
 * false when that shared connection is missing.
 */
#include "UserHands.h"

// Xlib's macros (None, Bool, Status, ...) stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace desktop::hands {

namespace {

// One connection of the test's own for the whole run, as another client's.
Display *display() {
    // Opened once on first use; it is null when no server answers or the server lacks XTest, and
    // every caller checks for that.
    static Display *d = [] {
        Display *opened = XOpenDisplay(nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        if (opened && !XTestQueryExtension(opened, &event, &error, &major, &minor)) {
            XCloseDisplay(opened);
            opened = nullptr;
        }
        return opened;
    }();
    return d;
}

} // namespace

bool pressKey(const char *keyName) {
    Display *d = display();
    const KeySym sym = XStringToKeysym(keyName);
    if (!d || sym == NoSymbol)
        return false;
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool click(const QPoint &onScreen) {
    Display *d = display();
    if (!d)
        return false;
    // Screen -1 is the pointer's current screen; the first sync places the pointer before the
    // button goes down.
    XTestFakeMotionEvent(d, -1, onScreen.x(), onScreen.y(), CurrentTime);
    XSync(d, False);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool closeRequest(WId window) {
    Display *d = display();
    if (!d || window == 0)
        return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<Window>(window);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window.
    const Status sent = XSendEvent(d, static_cast<Window>(window), False, NoEventMask, &e);
    XSync(d, False);
    return sent != 0;
}

} // namespace desktop::hands
