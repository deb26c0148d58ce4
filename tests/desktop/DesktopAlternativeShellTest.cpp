// The alternative shell on a real X server with a window manager: the second
// main window and the status window framed side by side in both languages, with
// a screenshot of each, the status window's title shown whole, and closing the
// main window taking the status window with it.
#include "ClassApplication.h"
#include "DesktopFixture.h"
#include "FormStatus.h"
#include "WindowChecks.h"

using namespace desktop;

TEST_F(DesktopTest, TheAlternativeShellShowsItsMainAndStatusWindowsFramed) {
    struct Case {
        int language;
        const char *suffix, *statusTitle;
    };
    const Case cases[] = {{0, "english", "Status"}, {1, "italian", "Stato"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.suffix);
        settings(k.language);
        ModuleOrva::State s;
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        int exits = 0;
        s.application =
            ModuleOrva::createApplication(s, 15000, [&](int code) { exits += code == 0 ? 1 : 100; });
        QPointer<FormMain> w = ModuleOrva::Main(s, {}, ModuleOrva::Shell::Alternative);
        ASSERT_TRUE(w);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        FormStatus *status = s.application->statusWindow();
        ASSERT_NE(status, nullptr);
        waitForFrame(w);
        waitForFrame(status);
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("FormMain2"));
        EXPECT_EQ(status->windowTitle(), QString::fromLatin1(k.statusTitle));
        // A window of its own, not owned by the main window, with its title bar on the screen.
        EXPECT_EQ(status->parentWidget(), nullptr);
        const QRect screen = status->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(frameOnScreen(status).topLeft()));
        EXPECT_GT(status->windowHandle()->frameMargins().top(), 0);
        // The status window is narrower than a title bar: it is widened so that
        // the window manager shows its title whole.
        expectTitleFits(status, QStringLiteral("status window %1").arg(QString::fromLatin1(k.suffix)));
        // Openbox gives this bar its icon and three buttons whatever the window
        // asks: with less than 150 pixels beside the title it shows "S... us".
        QFont bold = QApplication::font();
        bold.setBold(true);
        EXPECT_GE(frameOnScreen(status).width(),
                  QFontMetrics(bold).horizontalAdvance(status->windowTitle()) + 150);
        expectCaptionsFit(status, QStringLiteral("status window %1").arg(QString::fromLatin1(k.suffix)));
        if (k.language == 1)
            expectItalian(status, {{"Battery", "Batteria"}, {"Hide", "Nascondi"}});
        screenshot(w, QStringLiteral("alternative-main-window-%1").arg(QString::fromLatin1(k.suffix)));
        screenshot(status, QStringLiteral("status-window-%1").arg(QString::fromLatin1(k.suffix)));
        // Hide minimises it; the window manager keeps it.
        status->cmdHide->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return status->isMinimized(); }, 5000));
        QPointer<FormStatus> statusGuard(status);
        w->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !statusGuard || !statusGuard->isVisible(); }, 5000));
        EXPECT_EQ(exits, 1);
        delete w.data();
        s.application.reset();
        QApplication::processEvents();
    }
}
