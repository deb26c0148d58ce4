#include "XInput.h"

#include <QWidget>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xinput {
namespace {

// One connection of the test's own, beside the program's.
Display *display() {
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

bool pressAndRelease(Display *d, KeyCode code) {
    if (code == 0)
        return false;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    return true;
}

} // namespace

bool available() {
    return display() != nullptr;
}

bool click(QWidget *widget, QPoint at) {
    Display *d = display();
    if (!d || !widget)
        return false;
    if (at.x() < 0 || at.y() < 0)
        at = widget->rect().center();
    const QPoint global = widget->mapToGlobal(at);
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool key(const QString &keysym, bool control) {
    Display *d = display();
    if (!d)
        return false;
    const KeySym sym = XStringToKeysym(keysym.toLatin1().constData());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
    if (code == 0 || (control && ctrl == 0))
        return false;
    if (control)
        XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    pressAndRelease(d, code);
    if (control)
        XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool type(const QString &text) {
    for (const QChar c : text)
        if (!key(QString(c)))
            return false;
    return true;
}

} // namespace xinput
