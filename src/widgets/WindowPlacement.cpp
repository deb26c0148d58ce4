#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace WindowPlacement {

namespace {

// The frame of the last window framed in this run: the best guess for a
// window that has not been framed yet.
QMargins &lastFrameSeen() {
    static QMargins m;
    return m;
}

enum class Anchor { Owner, Screen, WhereItIs };

QMargins expectedMargins(const QWidget *window) {
    const QMargins m = frameMargins(window);
    return m.isNull() ? estimatedFrame(window) : m;
}

QRect availableArea(const QWidget *window, const QWidget *owner) {
    const QScreen *screen = owner && owner->screen() ? owner->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Places its window each time it is shown, and once more when the window
// manager has framed it (the frame is only estimated before).
class Placer : public QObject {
public:
    Placer(QWidget *window, QWidget *owner, Anchor anchor)
        : QObject(window), m_window(window), m_owner(owner), m_anchor(anchor) {
        window->installEventFilter(this);
        if (window->isVisible())
            start();
    }
    void retarget(QWidget *owner, Anchor anchor) {
        m_owner = owner;
        m_anchor = anchor;
        if (m_window->isVisible())
            start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            start();
            break;
        case QEvent::Hide:
            m_pending = false;
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::Paint:
            if (m_pending && !frameMargins(m_window).isNull())
                finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void start() {
        m_pending = true;
        m_corrections = 0;
        place();
    }
    // The window is framed: it is placed again with its real frame, until it
    // lies where it belongs (a few tries: a window manager may refuse).
    void finish() {
        // A maximised or full-screen window lies where its state puts it: a
        // place given now would take it out of that state at its full size
        // (its bottom off the screen).
        if (fillsTheScreen()) {
            m_pending = false;
            return;
        }
        const QRect target = targetFrame();
        if (outerFrame(m_window).topLeft() == target.topLeft() || ++m_corrections > 3) {
            m_pending = false;
            return;
        }
        // Placed by its inside, which the frame's margins now tell exactly:
        // moving by the frame would go by the frame the widget last heard of.
        const QMargins m = frameMargins(m_window);
        m_window->setGeometry(QRect(target.topLeft() + QPoint(m.left(), m.top()), m_window->size()));
    }
    QRect targetFrame() const {
        const QMargins m = expectedMargins(m_window);
        const QSize outer = m_window->size().grownBy(m);
        const QRect screen = availableArea(m_window, m_owner);
        switch (m_anchor) {
        case Anchor::Owner:
            if (m_owner && m_owner != m_window && m_owner->isVisible())
                return placedFrame(outer, outerFrame(m_owner), screen);
            return placedFrame(outer, screen, screen);
        case Anchor::Screen:
            return placedFrame(outer, screen, screen);
        case Anchor::WhereItIs:
            break;
        }
        return insideScreen(QRect(outerFrame(m_window).topLeft(), outer), screen);
    }
    bool fillsTheScreen() const {
        return m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    }
    void place() {
        if (fillsTheScreen())
            return;
        // Before it is framed a window left where the window system puts it
        // has no place yet: it is only checked once framed.
        if (m_anchor == Anchor::WhereItIs && frameMargins(m_window).isNull())
            return;
        // Moved even when already there: a dialog not moved by the program
        // would centre itself by its own rule when shown.
        m_window->move(targetFrame().topLeft());
    }

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_owner;
    Anchor m_anchor;
    bool m_pending = false;
    int m_corrections = 0;
};

void placeBy(QWidget *window, QWidget *owner, Anchor anchor) {
    if (!window)
        return;
    window = window->window();
    for (QObject *child : window->children())
        if (auto *placer = dynamic_cast<Placer *>(child)) {
            placer->retarget(owner, anchor);
            return;
        }
    new Placer(window, owner, anchor);
}

} // namespace

QMargins frameMargins(const QWidget *window) {
    if (!window->isVisible() || !window->windowHandle())
        return QMargins();
    const QMargins m = window->windowHandle()->frameMargins();
    constexpr int kLargest = 200;
    for (int side : {m.left(), m.top(), m.right(), m.bottom()})
        if (side < 0 || side > kLargest)
            return QMargins();
    if (!m.isNull())
        lastFrameSeen() = m;
    return m;
}

QMargins estimatedFrame(const QWidget *window) {
    if (!lastFrameSeen().isNull())
        return lastFrameSeen();
    QStyleOptionTitleBar option;
    option.initFrom(window);
    return QMargins(0, std::max(1, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, window)),
                    0, 0);
}

QRect outerFrame(const QWidget *window) {
    const QMargins m = frameMargins(window);
    if (m.isNull())
        return window->frameGeometry();
    return window->windowHandle()->geometry().marginsAdded(m);
}

QRect insideScreen(const QRect &frame, const QRect &screen) {
    if (screen.isEmpty())
        return frame;
    const int x =
        std::max(screen.left(), std::min(frame.left(), screen.left() + screen.width() - frame.width()));
    const int y =
        std::max(screen.top(), std::min(frame.top(), screen.top() + screen.height() - frame.height()));
    return QRect(QPoint(x, y), frame.size());
}

QRect placedFrame(const QSize &frame, const QRect &reference, const QRect &screen) {
    // The centre of a rectangle of even width lies between two pixels: both
    // are rounded the same way, so that equal sizes centre exactly.
    const QPoint corner(reference.x() + (reference.width() - frame.width()) / 2,
                        reference.y() + (reference.height() - frame.height()) / 2);
    return insideScreen(QRect(corner, frame), screen);
}

void centreOnOwner(QWidget *window, QWidget *owner) {
    placeBy(window, owner, Anchor::Owner);
}

void centreOnScreen(QWidget *window) {
    placeBy(window, nullptr, Anchor::Screen);
}

void keepOnScreen(QWidget *window) {
    placeBy(window, nullptr, Anchor::WhereItIs);
}

void stayAbove(QWidget *window, QWidget *owner) {
    if (!window || window == owner)
        return;
    window = window->window();
    window->winId(); // a native window to hold the relation
    QWindow *above = owner ? owner->window()->windowHandle() : nullptr;
    if (owner && !above) {
        owner->window()->winId();
        above = owner->window()->windowHandle();
    }
    if (window->windowHandle())
        window->windowHandle()->setTransientParent(above);
}

} // namespace WindowPlacement
