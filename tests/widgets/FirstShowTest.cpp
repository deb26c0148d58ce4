#include "FirstShow.h"

#include <QDialog>
#include <QShowEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A window that runs a step of its own once it is on screen, as the step windows
// and the recognition window do.
class StepWindow : public QDialog {
public:
    QStringList calls;

protected:
    void showEvent(QShowEvent *event) override {
        QDialog::showEvent(event);
        m_firstShow.shown(
            this, [this] { calls << QStringLiteral("load"); },
            [this] {
                calls << (isVisible() ? QStringLiteral("step on screen") : QStringLiteral("step hidden"));
            });
    }

private:
    FirstShow m_firstShow;
};

// Lets every call queued before it run: a call queued now runs after them.
bool afterQueuedCalls() {
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    return QTest::qWaitFor([&] { return reached; }, 5000);
}

} // namespace

TEST(FirstShowTest, LoadRunsAtTheFirstShowAndTheStepOnceFromTheEventLoop) {
    StepWindow w;
    w.show();
    // The load has run within show; the step waits for the event loop.
    EXPECT_EQ(w.calls, QStringList{QStringLiteral("load")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.calls.size() == 2; }, 5000));
    EXPECT_EQ(w.calls, (QStringList{QStringLiteral("load"), QStringLiteral("step on screen")}));

    w.hide();
    w.show();
    EXPECT_TRUE(afterQueuedCalls());
    EXPECT_EQ(w.calls.size(), 2) << "a later show runs neither again";
}

TEST(FirstShowTest, TheStepOfAWindowGoneBeforeTheLoopRanIsDropped) {
    // Were the step to run, it would reach into the deleted window (the sanitizer
    // stops the test there).
    auto *w = new StepWindow;
    w->show();
    EXPECT_EQ(w->calls, QStringList{QStringLiteral("load")});
    delete w;
    EXPECT_TRUE(afterQueuedCalls());
}
