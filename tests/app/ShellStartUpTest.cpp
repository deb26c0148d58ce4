// Start-up and closing in the shell that the build's switch selects; the test
// command runs it in the product's build and in a build with the alternative
// shell switched on.
#include "ClassApplication.h"
#include "ClassCommunication.h"
#include "ClassSystem.h"
#include "FormMain.h"
#include "FormStatus.h"
#include "ModuleOrva.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class ShellStartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            sim.start({"--boosters", "1", "--modules", "1:03.10", "--battery", "14.2", "--fill-open"}))
            << sim.errorText().toStdString();
        const QString ini =
            QStringLiteral("Version=1\r\nCommunication port=TCP/IP\r\nLanguage=0\r\n"
                           "Ricerca automatica porta com=1\r\nRemote Host=127.0.0.1\r\n"
                           "Remote Port=%1\r\nHead Unit Arm Buzzer=1\r\nBooster enabled=1\r\n")
                .arg(sim.tcpPort());
        ASSERT_TRUE(TextFile::writeText(home.file("orvano.ini"), ini));
    }

    static FormStatus *shownStatusWindow() {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *status = qobject_cast<FormStatus *>(top); status && status->isVisible())
                return status;
        return nullptr;
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    testsupport::SimulatorLauncher sim;
    QObject owner;
};

} // namespace

TEST_F(ShellStartUpTest, StartsInTheConfiguredShellAndClosingEndsTheProgram) {
    const bool alternative = ModuleOrva::configuredShell() == ModuleOrva::Shell::Alternative;
    const QString ownPosition = home.file(alternative ? "FormMain2.ini" : "FormMain.ini");
    QString firstPosition;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ModuleOrva::State s;
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        QPointer<FormMain> w = ModuleOrva::Main(s, {});
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()),
                  alternative ? QStringLiteral("FormMain2") : QStringLiteral("FormMain"));
        EXPECT_EQ(s.application != nullptr, alternative);
        FormStatus *status = shownStatusWindow();
        EXPECT_EQ(status != nullptr, alternative);
        if (status)
            EXPECT_TRUE(status->tmrMaster->isActive());
        if (run == 1)
            w->move(40, 50);
        // Closing from the event loop, as a user does: the loop ends with code 0.
        QTimer::singleShot(0, w, [w] { w->close(); });
        // Should the program not end, the test fails instead of waiting for ever.
        QTimer::singleShot(60000, &owner, [] { QCoreApplication::exit(99); });
        if (alternative)
            EXPECT_EQ(QApplication::exec(), 0);
        else
            (void)QTest::qWaitFor([&] { return !w; }, 60000);
        EXPECT_FALSE(w) << "the main window is gone";
        EXPECT_EQ(shownStatusWindow(), nullptr);
        EXPECT_TRUE(QFileInfo::exists(ownPosition));
        // The second run takes its place from that file (the offscreen window
        // system may shift it by a frame's width, measured exactly on a desktop).
        QString position;
        TextFile::readText(ownPosition, position);
        const auto left = [](const QString &text) {
            const qsizetype at = text.indexOf(QStringLiteral("WindowLeft="));
            return at < 0 ? -1 : text.mid(at + 11).section(QLatin1Char('\r'), 0, 0).toInt();
        };
        if (run == 1)
            firstPosition = position;
        else
            EXPECT_NEAR(left(position), left(firstPosition), 60) << position.toStdString();
        EXPECT_NEAR(left(position), 600, 60) << position.toStdString();
        EXPECT_TRUE(QFileInfo::exists(home.file("work.ini")));
        EXPECT_TRUE(QFileInfo::exists(home.file("configs/Default.gcf")));
        if (alternative)
            EXPECT_FALSE(QFileInfo::exists(home.file("FormMain.ini")));
        s.application.reset();
    }
}
