#include "classForm.h"

#include "ClassFile.h"
#include "ModuleError.h"
#include "ProgramFolder.h"
#include "Vb.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {
const QString kObject = QStringLiteral("Class - classForm");
constexpr double kTwips = 15.0;
// How long a shown window may wait for the window manager's frame before its
// stored outer size is given up on (polls of kFramePollMs).
constexpr int kFramePolls = 250;
constexpr int kFramePollMs = 20;

double wholeNumber(double v) {
    return Vb::round(v);
}

int pixels(double twips) {
    return static_cast<int>(std::nearbyint(twips / kTwips));
}

QList<QRect> screenRects() {
    QList<QRect> rects;
    for (const QScreen *s : QGuiApplication::screens())
        rects << s->availableGeometry();
    return rects;
}

// The frame the window has, or will most likely get when it is shown.
QMargins expectedMargins(const QWidget *form) {
    const QMargins m = WindowPlacement::frameMargins(form);
    if (!m.isNull() || form->isVisible())
        return m; // a visible window shown without a frame: nothing to allow for
    return WindowPlacement::estimatedFrame(form);
}

// Puts the outer rectangle in place for the frame the window has now. The
// window is placed by its client rectangle: window managers differ in how they
// read a position meant for the frame, never in how they read the client's.
void placeOuterRectangle(QWidget *form, const QRect &outer) {
    const QMargins m = expectedMargins(form);
    const QPoint corner = classForm::keepTitleBarOnScreen(outer, std::max(1, m.top()), screenRects());
    form->setGeometry(
        QRect(corner + QPoint(m.left(), m.top()), QSize(std::max(0, outer.width() - m.left() - m.right()),
                                                        std::max(0, outer.height() - m.top() - m.bottom()))));
}

// Where placeOuterRectangle puts the window's frame.
QRect expectedFrame(const QWidget *form, const QRect &outer) {
    const QMargins m = WindowPlacement::frameMargins(form);
    return QRect(classForm::keepTitleBarOnScreen(outer, m.top(), screenRects()), outer.size());
}

} // namespace

struct classForm::Shared {
    bool resizeEvent = true;
};

namespace {

// Finishes the placement of a window that was placed before it had its frame:
// as soon as the window manager has framed it, the outer rectangle is applied
// again with the real frame, so that the window keeps the stored outer size
// instead of growing by its title bar.
class FrameWatcher : public QObject {
public:
    FrameWatcher(QWidget *form, const QRect &outer, std::shared_ptr<classForm::Shared> shared)
        : QObject(form), m_form(form), m_outer(outer), m_shared(std::move(shared)) {
        form->installEventFilter(this);
        if (form->isVisible())
            start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_form && event->type() == QEvent::Show)
            start();
        return QObject::eventFilter(watched, event);
    }

private:
    void start() {
        if (m_timer)
            return;
        m_timer = new QTimer(this);
        m_timer->setInterval(kFramePollMs);
        connect(m_timer, &QTimer::timeout, this, &FrameWatcher::poll);
        m_timer->start();
    }
    // Waits for the same sound frame on two polls running, applies the
    // rectangle, and applies it again while the window is not where it belongs
    // (a window system may still be settling the new window).
    void poll() {
        if (!m_form || ++m_polls > kFramePolls ||
            (m_form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
            finish();
            return;
        }
        const QMargins m = WindowPlacement::frameMargins(m_form);
        const bool steady = !m.isNull() && m == m_lastMargins;
        m_lastMargins = m;
        if (!steady)
            return;
        if (WindowPlacement::outerFrame(m_form) == expectedFrame(m_form, m_outer)) {
            if (++m_settled >= 3)
                finish();
            return;
        }
        m_settled = 0;
        if (++m_placements > 3) {
            finish();
            return;
        }
        m_shared->resizeEvent = false;
        placeOuterRectangle(m_form, m_outer);
        m_shared->resizeEvent = true;
    }
    void finish() {
        m_timer->stop();
        deleteLater();
    }

    QPointer<QWidget> m_form;
    QRect m_outer;
    std::shared_ptr<classForm::Shared> m_shared;
    QTimer *m_timer = nullptr;
    QMargins m_lastMargins;
    int m_polls = 0;
    int m_settled = 0;
    int m_placements = 0;
};

} // namespace

classForm::classForm() : m_shared(std::make_shared<Shared>()) {}

classForm::~classForm() = default;

bool classForm::resizeEvent() const {
    return m_shared->resizeEvent;
}

QString classForm::positionFileName(const QString &formName) {
    QString folder = programFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + formName + QStringLiteral(".ini");
}

classForm::Placement classForm::applyPositionText(const QString &fileText, const Placement &present,
                                                  double screenWidth, double screenHeight) {
    Placement p;
    p.height = wholeNumber(present.height);
    p.left = wholeNumber(present.left);
    p.state = present.state;
    p.top = wholeNumber(present.top);
    p.width = wholeNumber(present.width);
    if (fileText.isEmpty())
        return p;
    ClassFile file;
    file.creaElementi(fileText);
    auto read = [&file](const QString &key, double &out) {
        if (file.voce(key) <= 0)
            return false;
        out = Vb::round(Vb::val(file.valore(key)));
        return true;
    };
    double v = 0;
    if (read(QStringLiteral("WindowHeight"), v) && v >= 0)
        p.height = v;
    if (read(QStringLiteral("WindowLeft"), v))
        p.left = (v > screenWidth || v < 0) ? 0 : v;
    if (read(QStringLiteral("WindowState"), v))
        p.state = (v < 0 || v > 2) ? 0 : static_cast<int>(v);
    if (read(QStringLiteral("WindowTop"), v))
        p.top = (v > screenHeight || v < 0) ? 0 : v;
    if (read(QStringLiteral("WindowWidth"), v) && v >= 0)
        p.width = v;
    return p;
}

QString classForm::positionText(const Placement &p) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("WindowHeight=") + Vb::cstr(p.height) + crlf + QStringLiteral("WindowLeft=") +
           Vb::cstr(p.left) + crlf + QStringLiteral("WindowState=") + QString::number(p.state) + crlf +
           QStringLiteral("WindowTop=") + Vb::cstr(p.top) + crlf + QStringLiteral("WindowWidth=") +
           Vb::cstr(p.width) + crlf;
}

classForm::Placement classForm::placementOf(const QWidget *form) {
    Placement p;
    if (!form)
        return p;
    // A minimized or maximized window keeps the rectangle it returns to, with
    // the frame it has in the normal state.
    QRect outer = WindowPlacement::outerFrame(form);
    if (form->isWindow() && (form->isMaximized() || form->isMinimized()) &&
        form->normalGeometry().isValid()) {
        const QRect normal = form->normalGeometry();
        const QMargins m = WindowPlacement::frameMargins(form);
        outer = normal.marginsAdded(m);
    }
    p.height = outer.height() * kTwips;
    p.left = outer.x() * kTwips;
    p.top = outer.y() * kTwips;
    p.width = outer.width() * kTwips;
    p.state = form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0;
    return p;
}

void classForm::screenSizeOf(const QWidget *form, double &width, double &height) {
    const QScreen *s = form && form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
    width = g.width() * kTwips;
    height = g.height() * kTwips;
}

QPoint classForm::keepTitleBarOnScreen(const QRect &frame, int titleBarHeight, const QList<QRect> &screens) {
    const QRect titleBar(frame.left(), frame.top(), frame.width(), std::max(1, titleBarHeight));
    if (screens.isEmpty())
        return frame.topLeft();
    int best = 0;
    qint64 bestArea = -1;
    for (int i = 0; i < screens.size(); ++i) {
        if (screens[i].contains(titleBar))
            return frame.topLeft();
        const QRect common = screens[i].intersected(titleBar);
        const qint64 area = common.isValid() ? qint64(common.width()) * common.height() : 0;
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    const QRect &s = screens[best];
    const int x = std::max(s.left(), std::min(frame.left(), s.left() + s.width() - frame.width()));
    const int y = std::max(s.top(), std::min(frame.top(), s.top() + s.height() - titleBar.height()));
    return QPoint(x, y);
}

void classForm::applyPlacement(QWidget *form, const Placement &p) {
    Qt::WindowStates st = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (p.state == 1)
        st |= Qt::WindowMinimized;
    else if (p.state == 2)
        st |= Qt::WindowMaximized;
    m_shared->resizeEvent = false;
    // The outer rectangle, title bar and borders included. A minimized or
    // maximized window gets it as the rectangle it is restored to.
    const QRect outer(pixels(p.left), pixels(p.top), pixels(p.width), pixels(p.height));
    if (st != form->windowState() && (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        form->setWindowState(st & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    placeOuterRectangle(form, outer);
    form->setWindowState(st);
    m_shared->resizeEvent = true;
    // Until the window manager has framed the window its frame is unknown: the
    // rectangle is applied again once the frame is there.
    if (WindowPlacement::frameMargins(form).isNull())
        new FrameWatcher(form, outer, m_shared);
}

void classForm::loadLastPosition(QWidget *meForm) {
    ModuleError::Trace t(kObject, QStringLiteral("loadLastPosition"));
    if (!meForm)
        return;
    const Placement present = placementOf(meForm);
    ClassFile file;
    file.setNome(positionFileName(meForm->objectName()));
    QString text;
    t.step(10, [&] { text = file.legge(); });
    // Without a stored position the window stays as it is: a window that was
    // never placed keeps the place the window system gives it, which shows its
    // title bar (placing it again at its unframed origin would not).
    if (text.isEmpty())
        return;
    double sw = 0, sh = 0;
    screenSizeOf(meForm, sw, sh);
    const Placement p = applyPositionText(text, present, sw, sh);
    if (!t.step(20, [&] { applyPlacement(meForm, p); }))
        m_shared->resizeEvent = true;
}

void classForm::saveLastPosition(QWidget *meForm) {
    ModuleError::Trace t(kObject, QStringLiteral("saveLastPosition"));
    if (!meForm)
        return;
    ClassFile file;
    const QString name = positionFileName(meForm->objectName());
    t.step(10, [&] {
        if (!file.writeFile(name, positionText(placementOf(meForm))))
            throw ModuleError::RuntimeError(75, QStringLiteral("Path/File access error"));
    });
}
