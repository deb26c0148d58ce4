/*
 * Drives the program through the X server the way a user would. Clicks and keys are faked with
 * XTest on a connection of the test's own, close requests go out as client messages, and framing
 * and the active window are read back from server properties. Every sender returns false without
 * that connection. SlowWindowManager instead grabs the server on the program's own connection
 * while a chosen window shows.
 */
#include "XInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Xlib's macros (None, Bool, KeyPress ...) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace xinput {
namespace {

// One connection of the test's own, beside the program's: what it sends is
// input for the server to route, not a message to the program.
Display *display() {
    // Opened once and kept for the whole run; a server without XTest counts as none, so every
    // later call sees null.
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

// `holdMs`: how long the server waits before it takes the release.
bool pressAndRelease(Display *d, KeyCode code, unsigned long holdMs) {
    if (code == 0)
        return false;
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    // The server waits holdMs after the press before it performs the release; CurrentTime (zero)
    // releases at once.
    XTestFakeKeyEvent(d, code, False, holdMs);
    return true;
}

} // namespace

bool available() {
    return display() != nullptr;
}

bool clickAt(const QPoint &onScreen) {
    Display *d = display();
    if (!d)
        return false;
    XTestFakeMotionEvent(d, -1, onScreen.x(), onScreen.y(), CurrentTime);
    // The press waits 30 ms and the release 60 ms after it, so the button stays down as long as a
    // hand would hold it.
    XTestFakeButtonEvent(d, 1, True, 30);
    XTestFakeButtonEvent(d, 1, False, 60);
    XSync(d, False);
    return true;
}

bool doubleClickAt(const QPoint &onScreen) {
    Display *d = display();
    if (!d)
        return false;
    // Spaced as a hand spaces them, well inside a window manager's
    // double-click time.
    XTestFakeMotionEvent(d, -1, onScreen.x(), onScreen.y(), CurrentTime);
    // The delays add up in order: press at 30 ms, then release, press and release 20 ms apart
    // each, so 60 ms pass from the first press to the last release.
    XTestFakeButtonEvent(d, 1, True, 30);
    XTestFakeButtonEvent(d, 1, False, 20);
    XTestFakeButtonEvent(d, 1, True, 20);
    XTestFakeButtonEvent(d, 1, False, 20);
    XSync(d, False);
    return true;
}

bool click(QWidget *widget, QPoint at) {
    if (!widget)
        return false;
    if (at.x() < 0 || at.y() < 0)
        at = widget->rect().center();
    return clickAt(widget->mapToGlobal(at));
}

bool chooseFromMenuBar(QMenuBar *bar, QAction *entry) {
    if (!bar || !entry)
        return false;
    QMenu *menu = nullptr;
    // The loop does not stop at a match, so if more than one top-level menu holds the entry, the
    // last one is used; submenus are not searched.
    for (QAction *title : bar->actions())
        if (title->menu() && title->menu()->actions().contains(entry))
            menu = title->menu();
    if (!menu || !click(bar, bar->actionGeometry(menu->menuAction()).center()))
        return false;
    // The menu is placed and shown once the click has come through.
    if (!QTest::qWaitFor([&] { return menu->isVisible() && !menu->actionGeometry(entry).isEmpty(); }, 10000))
        return false;
    return click(menu, menu->actionGeometry(entry).center());
}

bool holdServer(bool hold) {
    // Uses the program's connection, not the test's: a grab keeps the server for the connection
    // that made it, so only the program goes on being served.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *program = x11 ? x11->display() : nullptr;
    if (!program)
        return false;
    if (hold)
        XGrabServer(program);
    else
        XUngrabServer(program);
    // Flushed so the grab or ungrab reaches the server now instead of waiting in the program's
    // output buffer.
    XFlush(program);
    return true;
}

SlowWindowManager::SlowWindowManager(std::function<bool(QObject *)> which, int holdMs)
    : m_which(std::move(which)), m_holdMs(holdMs) {
    // Filters the events of every object in the application, so the shows of windows created later
    // are seen too.
    qApp->installEventFilter(this);
}

SlowWindowManager::~SlowWindowManager() {
    qApp->removeEventFilter(this);
    // Lets go of a grab still held, so the server does not stay held for the program after the
    // object is gone.
    release();
}

bool SlowWindowManager::eventFilter(QObject *watched, QEvent *event) {
    // Only one hold at a time: a show that arrives while a hold is on is neither held nor counted.
    if (event->type() == QEvent::Show && !m_holding && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && m_which(watched)) {
        m_holding = holdServer(true);
        if (m_holding) {
            ++m_held;
            // The timer's context is this object, so the timer is dropped if the object is
            // destroyed first; the destructor then releases.
            QTimer::singleShot(m_holdMs, this, [this] { release(); });
        }
    }
    return false;
}

void SlowWindowManager::release() {
    if (m_holding)
        holdServer(false);
    m_holding = false;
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
    // XSync waits until the server has taken the request; nonzero means the event was converted
    // for sending.
    const Status sent = XSendEvent(d, static_cast<Window>(window), False, NoEventMask, &e);
    XSync(d, False);
    return sent != 0;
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
    // Control goes down before the key and up after it, so the key arrives as a Control shortcut.
    pressAndRelease(d, code, CurrentTime);
    if (control)
        XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    XSync(d, False);
    return true;
}

bool key(unsigned long keysym) {
    Display *d = display();
    if (!d)
        return false;
    // A key symbol with no key code on this keyboard gives code 0, which pressAndRelease refuses.
    if (!pressAndRelease(d, XKeysymToKeycode(d, static_cast<KeySym>(keysym)), 30))
        return false;
    XSync(d, False);
    return true;
}

bool type(const QString &text) {
    for (const QChar c : text)
        if (!key(QString(c)))
            return false;
    return true;
}

Framing framing(WId window) {
    Framing f;
    Display *d = display();
    if (!d || window == 0)
        return f;
    // The frame is the client's ancestor just below the root window.
    const Window root = DefaultRootWindow(d);
    Window top = static_cast<Window>(window);
    // Climbs one parent at a time until the next parent is the root; for a chain of client, inner
    // frame, outer frame and root, top ends at the outer frame.
    for (;;) {
        Window rootOfTree = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, top, &rootOfTree, &parent, &children, &count))
            return f;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    if (top == static_cast<Window>(window))
        return f; // not reparented: no frame yet
    const auto onScreen = [&](Window w) {
        XWindowAttributes a{};
        Window child = 0;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child))
            return QRect();
        // A window's origin is inside its border; the border is part of what shows.
        return QRect(x - a.border_width, y - a.border_width, a.width + 2 * a.border_width,
                     a.height + 2 * a.border_width);
    };
    const auto inside = [&](Window w) {
        XWindowAttributes a{};
        Window child = 0;
        int x = 0, y = 0;
        if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child))
            return QRect();
        return QRect(x, y, a.width, a.height);
    };
    // The frame includes its border and the client does not; both are in root coordinates, so
    // titleBar can compare their tops.
    f.frame = onScreen(top);
    f.client = inside(static_cast<Window>(window));
    const Atom property = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom vertical = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    // Reads up to 64 atoms (the length counts 32-bit units) without deleting the property.
    if (XGetWindowProperty(d, static_cast<Window>(window), property, 0, 64, False, XA_ATOM, &type, &format,
                           &items, &after, &data) == Success &&
        data) {
        if (format == 32)
            for (unsigned long i = 0; i < items; ++i) {
                const Atom state = reinterpret_cast<Atom *>(data)[i];
                f.maximisedVertically |= state == vertical;
                f.maximisedHorizontally |= state == horizontal;
            }
        XFree(data);
    }
    return f;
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
        // Stays 0 when the window manager sets no active window or the property has another shape.
        if (items == 1 && format == 32)
            id = *reinterpret_cast<unsigned long *>(data);
        XFree(data);
    }
    return id;
}

bool isActive(const QWidget *widget) {
    // Compares against the widget's top-level window, so any widget inside the active window
    // counts.
    return widget && widget->isVisible() && widget->windowHandle() &&
           activeWindow() == static_cast<unsigned long>(widget->window()->internalWinId());
}

} // namespace xinput
