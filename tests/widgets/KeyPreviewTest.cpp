#include "KeyPreview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A control that passes every key on to its parent, as a label or a frame does.
class PassesKeysOn : public QWidget {
public:
    using QWidget::QWidget;
    int received = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        ++received;
        event->ignore();
    }
};

void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

TEST(KeyPreviewTest, TheWindowSeesEachPressOnceBeforeItsControls) {
    QWidget window;
    auto *outer = new PassesKeysOn(&window);
    auto *inner = new PassesKeysOn(outer);
    auto *box = new QLineEdit(&window);
    QStringList seen;
    new KeyPreview(&window, [&](QKeyEvent *e) {
        seen << QKeySequence(e->keyCombination()).toString();
        return e->key() == Qt::Key_Escape;
    });
    // The key is handed from the inner control to its parents, yet counts once.
    press(inner, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Ctrl+Alt+L")});
    EXPECT_EQ(inner->received, 1);
    EXPECT_EQ(outer->received, 1);
    // A consumed key never reaches the control.
    press(inner, Qt::Key_Escape);
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(inner->received, 1);
    QTest::keyClicks(box, QStringLiteral("ab"));
    EXPECT_EQ(box->text(), QStringLiteral("ab"));
    EXPECT_EQ(seen.size(), 4);
}

TEST(KeyPreviewTest, KeysOfOtherWindowsAreNotSeen) {
    QWidget window, other;
    auto *box = new QLineEdit(&other);
    int seen = 0;
    new KeyPreview(&window, [&](QKeyEvent *) {
        ++seen;
        return false;
    });
    press(box, Qt::Key_A);
    EXPECT_EQ(seen, 0);
}

TEST(KeyPreviewTest, AWindowInsideAFrameSeesOnlyItsOwnControls) {
    QWidget frame;
    auto *document = new QWidget(&frame);
    auto *inner = new PassesKeysOn(document);
    auto *frameBox = new QLineEdit(&frame);
    int seen = 0;
    new KeyPreview(document, [&](QKeyEvent *) {
        ++seen;
        return false;
    });
    // Handed on from the control to the document and then the frame: still one press.
    press(inner, Qt::Key_A);
    EXPECT_EQ(seen, 1);
    press(frameBox, Qt::Key_B);
    EXPECT_EQ(seen, 1);
}
