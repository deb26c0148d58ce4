#pragma once
// The user's hands on the X server: pointer clicks and keys sent through the
// XTest extension, as if they came from the mouse and the keyboard, so that they
// reach the program as a user's do: through the window manager's focus, to
// whichever window is under the pointer or has the keyboard focus, and through
// the toolkit's own handling of shortcuts. And the window the window manager
// made the active one (_NET_ACTIVE_WINDOW).

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QMenuBar;

namespace xinput {

// The server answers and has the XTest extension.
bool available();
// Moves the pointer over the widget's point (its centre when none is given, in
// the widget's own pixels) and clicks the left button there.
bool click(QWidget *widget, QPoint at = QPoint(-1, -1));
// Moves the pointer to the point of the screen and clicks its left button there.
bool clickAt(const QPoint &onScreen);
// The same with two clicks in quick succession, as a double click.
bool doubleClickAt(const QPoint &onScreen);
// Opens the menu of the bar that holds `entry` with a click on its title and,
// once the menu shows, clicks the entry. The entry's command runs when the
// event loop next turns, after this returns.
bool chooseFromMenuBar(QMenuBar *bar, QAction *entry);
// Presses and releases the key named as X names it ("z", "Escape", "Return"),
// with Control held down around it when asked.
bool key(const QString &keysym, bool control = false);
// Presses and releases the key of the X key symbol (e.g. 0xff0d, Return).
bool key(unsigned long keysym);
constexpr unsigned long kReturn = 0xff0d;
constexpr unsigned long kEscape = 0xff1b;
// Types the text's characters (digits and letters), one key after the other.
bool type(const QString &text);

// The close request that a window manager sends a window when its close box is
// clicked (WM_DELETE_WINDOW), sent to the program's window `window`.
bool closeRequest(WId window);

// Holds the X server for the program alone (a grab on the program's own
// connection): the window manager, like every other client, waits until it is
// let go. It stands for a window manager slow to take the program's requests.
bool holdServer(bool hold);

// A window manager slow to take a window: from the moment a window that
// `which` picks is shown, the server serves the program alone for `holdMs`, so
// that what the program does to the window meanwhile (a new size, a new state)
// reaches the window manager before it has framed the window.
class SlowWindowManager : public QObject {
public:
    explicit SlowWindowManager(std::function<bool(QObject *)> which, int holdMs = 250);
    ~SlowWindowManager() override;
    // How many shows were held.
    int held() const { return m_held; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();
    std::function<bool(QObject *)> m_which;
    int m_holdMs;
    bool m_holding = false;
    int m_held = 0;
};

// What the window manager made of the program's window `window`, read from the
// server: its frame (the window manager's outer window, borders included, in
// screen pixels), where the program's window lies in it, and the states it
// announces in _NET_WM_STATE. Empty when the window is not framed.
struct Framing {
    QRect frame;
    QRect client;
    bool maximisedVertically = false;
    bool maximisedHorizontally = false;
    bool isMaximised() const { return maximisedVertically || maximisedHorizontally; }
    // The middle of the title bar: the band of the frame above the client.
    QPoint titleBar() const { return QPoint(frame.center().x(), (frame.top() + client.top()) / 2); }
};
Framing framing(WId window);

// The client window the window manager names active, or 0.
unsigned long activeWindow();
// The widget's window is the active one for the window manager.
bool isActive(const QWidget *widget);

} // namespace xinput
