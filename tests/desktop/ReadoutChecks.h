#pragma once
// What the status bars of the graphic windows show a user who moves the
// pointer over a picture: the readouts of the point under it, each value
// painted whole inside its panel, every panel inside its bar.

#include "ClassStatusBar.h"
#include "WindowChecks.h"

#include <QCursor>
#include <QList>

namespace desktop {

// The pointer, moved by the X server onto the middle of the widget.
inline void pointAt(QWidget *widget) {
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
}

// The bar shows the readouts of the point under the pointer: each panel of
// `valued` (numbered from 1) shows a value with a digit, then every shown
// panel lies inside the bar and paints its text whole inside its own shown
// part, without an ellipsis (a caption may give way, a value never loses a
// character).
inline void expectReadoutsWhole(StatusBarControl *bar, const QList<int> &valued, const QString &name) {
    const QList<QLabel *> panels = bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), bar->panelCount()) << name.toStdString();
    const auto shown = [&](int i) { return bar->panelVisible(i) && panels[i - 1]->isVisible(); };
    ASSERT_TRUE(waitUntil(
        [&] {
            for (int i : valued)
                if (shown(i) && !panels[i - 1]->text().contains(QRegularExpression(QStringLiteral("\\d"))))
                    return false;
            return true;
        },
        10000))
        << name.toStdString() << ": the status bar shows no readouts";
    waitForLayouts(bar->window());
    for (int i = 1; i <= bar->panelCount(); ++i) {
        if (!shown(i))
            continue;
        QLabel *panel = panels[i - 1];
        const std::string where = name.toStdString() + ", panel " + std::to_string(i);
        EXPECT_TRUE(bar->rect().contains(panel->geometry()))
            << where << " at " << panel->x() << ".." << panel->x() + panel->width() << " in a bar "
            << bar->width() << " wide";
        const QRect visible = panel->visibleRegion().boundingRect().intersected(panel->contentsRect());
        QString painted;
        for (const painted::TextItem &item : painted::paintedTexts(panel)) {
            if (item.text.trimmed().isEmpty())
                continue;
            painted += item.text;
            // Half a pixel of anti-aliasing at either end is still inside.
            EXPECT_TRUE(item.glyphLeft >= visible.left() - 0.5 && item.glyphRight <= visible.right() + 1.5)
                << where << ": \"" << item.text.toStdString() << "\" painted from " << item.glyphLeft
                << " to " << item.glyphRight << " in a panel showing " << visible.left() << ".."
                << visible.right() + 1;
        }
        if (valued.contains(i))
            EXPECT_FALSE(painted.trimmed().isEmpty()) << where << ": an empty panel";
        EXPECT_FALSE(painted.contains(QChar(0x2026)) || painted.contains(QStringLiteral("...")))
            << where << ": \"" << painted.toStdString() << "\" in a panel " << panel->width()
            << " pixels wide";
    }
}

// The shown panels of the bar, numbered from 1.
inline QList<int> shownPanels(StatusBarControl *bar) {
    QList<int> shown;
    for (int i = 1; i <= bar->panelCount(); ++i)
        if (bar->panelVisible(i))
            shown << i;
    return shown;
}

// Asks the window manager for a new state of the window (`request`) until it
// is `reached`, and waits for the frame. A request that reaches the window
// manager before it has taken the window in is lost on a busy machine: it is
// asked again, as a user would press the button again, three times in all.
template <typename Request, typename Reached>
void askWindowManager(QWidget *window, Request request, Reached reached, const char *what) {
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        request();
        done = waitUntil(reached, 5000);
    }
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(done) << window->windowTitle().toStdString() << ": the window manager did not " << what
                      << " the window: state " << int(window->windowState()) << ", framed at "
                      << frameOnScreen(window).x() << "," << frameOnScreen(window).y() << " "
                      << frameOnScreen(window).width() << "x" << frameOnScreen(window).height()
                      << " on a screen " << screen.width() << "x" << screen.height();
    waitForFrame(window);
}

// Maximises the window through the window manager and waits until it covers the screen.
inline void maximise(QWidget *window) {
    const QRect screen = window->screen()->availableGeometry();
    askWindowManager(
        window, [&] { window->windowHandle()->showMaximized(); },
        [&] {
            return window->windowState().testFlag(Qt::WindowMaximized) &&
                   frameOnScreen(window).width() >= screen.width() - 2 &&
                   frameOnScreen(window).height() >= screen.height() - 2;
        },
        "maximise");
}

// Asks the window manager to give a maximised window its normal size back and
// waits until it has: no longer maximised, framed narrower than the screen.
inline void restore(QWidget *window) {
    const QRect screen = window->screen()->availableGeometry();
    askWindowManager(
        window, [&] { window->windowHandle()->showNormal(); },
        [&] {
            return !window->windowState().testFlag(Qt::WindowMaximized) &&
                   !window->windowHandle()->frameMargins().isNull() &&
                   frameOnScreen(window).width() < screen.width() - 2;
        },
        "restore");
}

} // namespace desktop
