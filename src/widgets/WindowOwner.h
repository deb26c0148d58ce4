#pragma once
// The window that a new window or box opens over: the window that asked for it.
// That is the active modal window, else the active window, else the window the
// user worked in last, else the program's main window, else none. A window that
// cannot take input (disabled, hidden, minimized) is never an owner (what it
// owns is disabled with it), nor is a status window that goes away by itself: a
// box left on it would vanish with it, and closing the box would bring the wrong
// window to the front. Windows given it as their parent open centred over it and
// stay above it.

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

namespace WindowOwner {

// The main window registers itself; it is forgotten when it is destroyed.
void setMainWindow(QWidget *window);
// Marks a window that shows how work goes and closes itself when the work is
// over: it never owns what opens while it is up.
void setPassing(QWidget *window);
QWidget *current();

// The window a box belongs to, for as long as the box is up. The window and the
// windows that hold it stay alive while the box waits: a window that closes
// itself meanwhile (a timer's deleteLater) goes only once the box has gone, for
// the box is its child and would be destroyed under the user's eyes. When the
// box closes, its window is active and on top again: the window system would
// otherwise pick one, perhaps a disabled one. The box itself belongs on the
// heap, watched: a window deleted outright still takes its children with it.
class Hold : public QObject {
public:
    explicit Hold(QWidget *owner);
    ~Hold() override;
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    QWidget *widget() const { return m_owner; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_owner;
    std::vector<QPointer<QWidget>> m_held;
    bool m_deletePostponed = false;
};

} // namespace WindowOwner
