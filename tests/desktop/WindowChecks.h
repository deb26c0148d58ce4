#pragma once
// The checks every window of the desktop suite goes through: its frame on the
// screen, each caption painted whole inside its control, its title whole in
// the title bar, and a screenshot for the build's artefacts.

#include "DesktopFixture.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QRegularExpression>
#include <vector>

namespace desktop {

// Dispatches events until `condition` holds; false when `limitMs` ran out.
template <class F> bool waitUntil(F condition, int limitMs = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

inline QString captionOf(QWidget *control) {
    QString text;
    if (auto *label = qobject_cast<QLabel *>(control)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
            return QString();
        text = label->text();
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        text = button->text();
    } else if (auto *box = qobject_cast<QGroupBox *>(control)) {
        text = box->title();
    }
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    return text.trimmed();
}

// Every caption the window shows is painted whole within its control's shown
// part: no glyph left of it, right of it, or under a control lying over it.
inline void expectCaptionsFit(QWidget *window, const QString &name) {
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisible() || control->window() != window)
            continue;
        const QString caption = captionOf(control);
        if (caption.isEmpty())
            continue;
        const QRect shown = control->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        bool painted = false;
        for (const painted::TextItem &item : painted::paintedTexts(control)) {
            if (item.text.trimmed().isEmpty() || !caption.contains(item.text.trimmed()))
                continue;
            painted = true;
            // Half a pixel of anti-aliasing at either end is still inside.
            const bool whole = item.glyphLeft >= shown.left() - 0.5 && item.glyphRight <= shown.right() + 1.5;
            EXPECT_TRUE(whole) << name.toStdString() << ": \"" << caption.toStdString() << "\" of "
                               << control->metaObject()->className() << " painted from " << item.glyphLeft
                               << " to " << item.glyphRight << " in " << shown.left() << ".."
                               << shown.right() + 1 << " (width " << control->width() << ")";
        }
        EXPECT_TRUE(painted || qobject_cast<QGroupBox *>(control))
            << name.toStdString() << ": \"" << caption.toStdString() << "\" not painted";
    }
}

// Every word-wrapped label of the window paints its whole text inside itself:
// each word on the label, no line below its bottom edge.
inline void expectWrappedLabelsWhole(QWidget *window, const QString &name) {
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->window() != window || !label->wordWrap() ||
            label->text().trimmed().isEmpty() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            continue;
        QString painted;
        for (const painted::TextItem &item : painted::paintedTexts(label)) {
            painted += item.text;
            // Half a pixel of anti-aliasing at either end is still inside.
            EXPECT_TRUE(item.glyphLeft >= -0.5 && item.glyphRight <= label->width() + 0.5 &&
                        item.top >= -0.5 && item.bottom <= label->height() + 0.5)
                << name.toStdString() << ": \"" << item.text.toStdString() << "\" of \""
                << label->text().toStdString() << "\" painted at " << item.glyphLeft << ".."
                << item.glyphRight << ", " << item.top << ".." << item.bottom << " in a label "
                << label->width() << "x" << label->height();
        }
        const auto letters = [](QString text) {
            return text.remove(QRegularExpression(QStringLiteral("\\s")));
        };
        EXPECT_EQ(letters(painted), letters(label->text())) << name.toStdString();
    }
}

// The title, in the title bar's bold font, fits beside the bar's icon and
// buttons: the window manager shows it whole.
inline void expectTitleFits(QWidget *window, const QString &name) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int need = QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 100;
    // A window may still take its size from the window manager.
    waitUntil([&] { return need <= frameOnScreen(window).width(); }, 5000);
    EXPECT_LE(need, frameOnScreen(window).width())
        << name.toStdString() << ": title \"" << window->windowTitle().toStdString() << "\" in a frame "
        << frameOnScreen(window).width() << " wide";
}

// The frame lies on the screen, title bar included.
inline void expectFrameOnScreen(QWidget *window, const QString &name) {
    const QRect frame = frameOnScreen(window);
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frame)) << name.toStdString() << " framed at " << frame.x() << ","
                                        << frame.y() << " " << frame.width() << "x" << frame.height();
}

// The geometry of every control of the window shown now.
inline std::vector<QRect> controlGeometries(QWidget *window) {
    std::vector<QRect> geometries;
    for (QWidget *control : window->findChildren<QWidget *>())
        if (control->isVisible())
            geometries.push_back(QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    return geometries;
}

// Waits until the window's layouts have settled: a resize (tiling the
// workspace, a frame from the window manager) sets the controls' sizes at once
// and lays them out again on a posted event, which Qt handles before it paints.
// Read in between, a control can lie half outside its parent although no user
// ever sees it so. Settled is when no layout is pending and nothing moved
// during one more round of events.
inline void waitForLayouts(QWidget *window) {
    std::vector<QRect> before;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::vector<QRect> now = controlGeometries(window);
        if (now == before || clock.elapsed() > 5000)
            return;
        before = std::move(now);
        QTest::qWait(20);
    }
}

// All of the above for a framed window, and its screenshot as `name`.
inline void checkWindow(QWidget *window, const QString &name) {
    waitForFrame(window);
    // The captions are fitted once the window has shown, set its texts and laid them out.
    QApplication::processEvents();
    waitForLayouts(window);
    expectFrameOnScreen(window, name);
    expectTitleFits(window, name);
    expectCaptionsFit(window, name);
    screenshot(window, name);
}

inline QString inLanguage(const QString &name, int language) {
    return name + (language == 1 ? QStringLiteral("-italian") : QStringLiteral("-english"));
}

} // namespace desktop
