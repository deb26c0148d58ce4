#include "WindowOwner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace WindowOwner {

namespace {

const char *const kPassing = "orvanoPassingWindow";
const char *const kPostponed = "orvanoDeleteAfterBox";

QPointer<QWidget> &mainWindow() {
    static QPointer<QWidget> w;
    return w;
}

bool canOwn(const QWidget *w) {
    if (!w || !w->isWindow() || !w->isVisible() || !w->isEnabled() || w->isMinimized())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen)
        return false;
    return !w->property(kPassing).toBool();
}

// The top-level windows in the order the user last had them shown or active,
// latest last. The window system reports activation a little after a window is
// shown, so a box asked for just after a window opened would otherwise go to
// the window that was active before it.
class RecentWindows : public QObject {
public:
    static RecentWindows &instance() {
        static RecentWindows *r = [] {
            auto *recent = new RecentWindows(qApp);
            qApp->installEventFilter(recent);
            return recent;
        }();
        return *r;
    }

    QWidget *latestOwner() {
        std::erase_if(m_windows, [](const QPointer<QWidget> &w) { return w.isNull(); });
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
            if (canOwn(*it))
                return *it;
        return nullptr;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow())
                touch(w);
        }
        return false;
    }

private:
    using QObject::QObject;
    void touch(QWidget *w) {
        std::erase_if(m_windows, [w](const QPointer<QWidget> &p) { return p.isNull() || p == w; });
        m_windows.emplace_back(w);
    }
    std::vector<QPointer<QWidget>> m_windows;
};

} // namespace

void setMainWindow(QWidget *window) {
    mainWindow() = window;
    if (qApp)
        RecentWindows::instance();
}

void setPassing(QWidget *window) {
    if (window)
        window->setProperty(kPassing, true);
}

QWidget *current() {
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); canOwn(active))
        return active;
    if (qApp)
        if (QWidget *recent = RecentWindows::instance().latestOwner())
            return recent;
    // A window that asks while it is disabled for its own work gets a box of its
    // own: a box owned by a disabled window would be disabled with it.
    QWidget *main = mainWindow();
    return main && main->isEnabled() ? main : nullptr;
}

Hold::Hold(QWidget *owner) : m_owner(owner) {
    for (QWidget *w = m_owner; w; w = w->parentWidget()) {
        m_held.emplace_back(w);
        w->installEventFilter(this);
    }
}

Hold::~Hold() {
    for (const QPointer<QWidget> &w : m_held)
        if (w)
            w->removeEventFilter(this);
    if (m_owner && m_owner->isVisible() && m_owner->isEnabled() && !m_deletePostponed) {
        m_owner->raise();
        m_owner->activateWindow();
    }
    for (const QPointer<QWidget> &w : m_held)
        if (w && w->property(kPostponed).toBool()) {
            w->setProperty(kPostponed, QVariant());
            w->deleteLater();
        }
}

bool Hold::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::DeferredDelete)
        return false;
    watched->setProperty(kPostponed, true);
    m_deletePostponed = true;
    return true;
}

} // namespace WindowOwner
