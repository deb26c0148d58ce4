// The guards every test program runs under: a case that hangs fails within its
// watchdog, naming itself, the windows open and where the main thread stood; a
// modal window that no script answers fails the case and is closed; a skipped
// case is listed with its reason; passes run again on a loaded machine stop
// before one that would outlast the watchdog.
#include "CaseGuard.h"
#include "HeldUpPasses.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

QDialog *g_box = nullptr;

// Runs this program on one of its disabled cases; its output, both streams.
QString runDisabledCase(const QString &name, const QProcessEnvironment &environment, int &exitCode) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A disabled case that skips does so for this test: it stays out of the
    // run's own list of skipped cases unless the test gave it a list of its own.
    QProcessEnvironment own = environment;
    if (own.value(QStringLiteral("ORVANO_SKIPPED_LOG")) == qEnvironmentVariable("ORVANO_SKIPPED_LOG"))
        own.remove(QStringLiteral("ORVANO_SKIPPED_LOG"));
    p.setProcessEnvironment(own);
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + name});
    EXPECT_TRUE(p.waitForFinished(170000)) << name.toStdString();
    exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

TEST(CaseGuard, AModalWindowThatNoScriptAnswersFailsTheCaseAndIsClosed) {
    QDialog box;
    box.setWindowTitle(QStringLiteral("Nobody answers"));
    g_box = &box;
    QElapsedTimer clock;
    clock.start();
    EXPECT_NONFATAL_FAILURE(g_box->exec(), "no script of the test answers it");
    g_box = nullptr;
    EXPECT_LT(clock.elapsed(), (testsupport::kModalIdleSeconds + 5) * 1000);
    EXPECT_FALSE(box.isVisible());
}

TEST(CaseGuard, AModalWindowAtWorkIsLeftToItsWork) {
    // A count-down of its own runs longer than the guard's limit, then closes the window.
    QDialog box;
    QTimer countDown(&box);
    int left = testsupport::kModalIdleSeconds + 3;
    QObject::connect(&countDown, &QTimer::timeout, &box, [&] {
        if (--left == 0)
            box.accept();
    });
    countDown.start(1000);
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_EQ(left, 0);
}

TEST(CaseGuard, AHungCaseFailsWithItsNameTheWindowsOpenAndABacktrace) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANO_CASE_WATCHDOG_S"), QStringLiteral("3"));
    int exitCode = 0;
    QElapsedTimer clock;
    clock.start();
    const QString out =
        runDisabledCase(QStringLiteral("CaseGuard.DISABLED_HangsWithAWindowOpen"), environment, exitCode);
    EXPECT_NE(exitCode, 0) << out.toStdString();
    EXPECT_LT(clock.elapsed(), 120000) << "the watchdog of 3 s did not end the case";
    EXPECT_TRUE(
        out.contains(QStringLiteral("[ WATCHDOG ] CaseGuard.DISABLED_HangsWithAWindowOpen has run for 3 s")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Backtrace of the main thread:"))) << out.toStdString();
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    // Symbolised by the sanitizers: the case's own body is on the stack.
    EXPECT_TRUE(out.contains(QStringLiteral("CaseGuard_DISABLED_HangsWithAWindowOpen_Test::TestBody")))
        << out.toStdString();
#endif
#endif
    EXPECT_TRUE(out.contains(QStringLiteral("QWidget \"Left open\" shown"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  FAILED  ] CaseGuard.DISABLED_HangsWithAWindowOpen")))
        << out.toStdString();
}

TEST(CaseGuard, ASkippedCaseIsListedWithItsReason) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("skipped.txt"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANO_SKIPPED_LOG"), log);
    int exitCode = -1;
    const QString out =
        runDisabledCase(QStringLiteral("CaseGuard.DISABLED_SkipsWithAReason"), environment, exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << out.toStdString();
    const QString listed = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(listed.endsWith(
        QStringLiteral(": CaseGuard.DISABLED_SkipsWithAReason: nothing was checked: a reason\n")))
        << listed.toStdString();
}

TEST(CaseGuard, PassesHeldUpStopBeforeOneThatWouldOutlastTheWatchdog) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Five passes of 4 s each would take 20 s: more than the watchdog's 14.
    environment.insert(QStringLiteral("ORVANO_CASE_WATCHDOG_S"), QStringLiteral("14"));
    int exitCode = -1;
    const QString out =
        runDisabledCase(QStringLiteral("CaseGuard.DISABLED_RunsLongPassesAllHeldUp"), environment, exitCode);
    EXPECT_EQ(exitCode, 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("[ WATCHDOG ]"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("in each of 1 passes (no time was left for more)")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  SKIPPED ] CaseGuard.DISABLED_RunsLongPassesAllHeldUp")))
        << out.toStdString();
}

// Run only by the cases above, in a program of their own.
TEST(CaseGuard, DISABLED_HangsWithAWindowOpen) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Left open"));
    window.show();
    for (;;)
        QThread::msleep(50); // a wait that never ends
}

TEST(CaseGuard, DISABLED_SkipsWithAReason) {
    GTEST_SKIP() << "nothing was checked: a reason";
}

TEST(CaseGuard, DISABLED_RunsLongPassesAllHeldUp) {
    testsupport::HeldUpPasses passes{5, testsupport::TimerLateness::kHeldUpMs};
    passes.run([] {
        QThread::msleep(4000);
        return true; // as the simulator says when the machine held it up
    });
}
