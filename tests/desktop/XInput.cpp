#include "XInput.h"

#include <QWindow>

// Xlib's macros (None, Bool, KeyPress ...) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace xinput {

namespace {

// One connection of our own, beside Qt's: what it sends is input for the server
// to route, not a message to the program.
Display *display() {
    static Display *d = XOpenDisplay(nullptr);
    return d;
}

} // namespace

bool click(QWidget *widget, QPoint at) {
    Display *d = display();
    if (!d || !widget)
        return false;
    if (at.x() < 0)
        at = widget->rect().center();
    const QPoint global = widget->mapToGlobal(at);
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, 30);
    XTestFakeButtonEvent(d, 1, False, 60);
    XFlush(d);
    return true;
}

bool key(unsigned long keysym) {
    Display *d = display();
    if (!d)
        return false;
    const KeyCode code = XKeysymToKeycode(d, static_cast<KeySym>(keysym));
    if (code == 0)
        return false;
    XTestFakeKeyEvent(d, code, True, 0);
    XTestFakeKeyEvent(d, code, False, 30);
    XFlush(d);
    return true;
}

unsigned long activeWindow() {
    Display *d = display();
    if (!d)
        return 0;
    const Atom property = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    unsigned long id = 0;
    if (XGetWindowProperty(d, DefaultRootWindow(d), property, 0, 1, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
        if (items == 1 && format == 32)
            id = *reinterpret_cast<unsigned long *>(data);
        XFree(data);
    }
    return id;
}

bool isActive(const QWidget *widget) {
    return widget && widget->isVisible() && widget->windowHandle() &&
           activeWindow() == static_cast<unsigned long>(widget->window()->internalWinId());
}

} // namespace xinput
