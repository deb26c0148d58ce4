// The main window and its own grids and keys on a real X server with a window
// manager (run-under-x.sh starts both): frames and placement over several
// starts, what the grids really paint, mouse drags and key presses as a user
// gives them, with a screenshot of each for the build's artefacts.
#include "DesktopFixture.h"
#include "ReadoutChecks.h"

#include <QFile>

using namespace desktop;

namespace {

// Empty when the control's lower border shows on the screen: the bottom
// `rows` rows of pixels it paints lie inside the window's client area (below
// the menu bar, inside the rectangle the window system gives the window), the
// screen shows them there pixel for pixel, and they hold a border, a colour
// other than the window's background. Otherwise what is wrong.
QString lowerBorderFault(QMainWindow *window, QWidget *control, int rows) {
    const QRect windowClient = frameOnScreen(window).marginsRemoved(window->windowHandle()->frameMargins());
    const QRect client =
        QRect(windowClient.topLeft() + window->centralWidget()->pos(), window->centralWidget()->size())
            .intersected(windowClient);
    const QRect band(control->mapToGlobal(QPoint(0, control->height() - rows)),
                     QSize(control->width(), rows));
    const auto rect = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    if (!client.contains(band))
        return QStringLiteral("its lower border at %1 on the screen, the client area at %2")
            .arg(rect(band), rect(client));
    const QImage painted = control->grab(QRect(0, control->height() - rows, control->width(), rows))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    const QImage shown = control->screen()
                             ->grabWindow(0, band.x(), band.y(), band.width(), band.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size())
        return QStringLiteral("the screen shows %1 of its lower border at %2")
            .arg(rect(QRect(QPoint(), shown.size())), rect(band));
    const QRgb background = window->centralWidget()->palette().color(QPalette::Window).rgb();
    int differing = 0;
    bool border = false;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < band.width(); ++x) {
            differing += painted.pixel(x, y) != shown.pixel(x, y) ? 1 : 0;
            border = border || (painted.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
        }
    if (differing > 0)
        return QStringLiteral("%1 of the %2 pixels of its lower border at %3 show otherwise on the screen")
            .arg(differing)
            .arg(rows * band.width())
            .arg(rect(band));
    if (!border)
        return QStringLiteral("no border painted at %1").arg(rect(band));
    return QString();
}

} // namespace

TEST_F(DesktopTest, TheMainWindowKeepsItsFrameOverTenStarts) {
    settings(0);
    QRect first;
    for (int run = 1; run <= 10; ++run) {
        ModuleOrva::State s;
        FormMain *w = start(s);
        // From the second start on the window takes the stored frame once the
        // window manager has framed it.
        if (run > 1)
            EXPECT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(w) == first; }, 10000)) << "start " << run;
        const QRect frame = frameOnScreen(w);
        const QRect screen = w->screen()->availableGeometry();
        const int title = w->windowHandle()->frameMargins().top();
        EXPECT_GT(title, 0);
        // The title bar is on the screen.
        EXPECT_TRUE(screen.contains(QRect(frame.topLeft(), QSize(frame.width(), title)))) << run;
        if (run == 1)
            first = frame;
        else
            EXPECT_EQ(frame, first) << "start " << run;
        if (run == 1)
            screenshot(w, QStringLiteral("main-window-english"));
        stop(w);
    }
    // The file holds the outer rectangle, in twips.
    QString text;
    ASSERT_TRUE(TextFile::readText(home.file("FormMain.ini"), text));
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("WindowHeight=%1\r\nWindowLeft=%2\r\n").arg(first.height() * 15).arg(first.x() * 15)))
        << text.toStdString();
}

TEST_F(DesktopTest, AStoredPlaceWithTheTitleBarOffTheScreenIsMovedOnIt) {
    settings(0);
    // Inside the screen by the stored numbers, but the title bar would hang
    // over the right edge, and over the top edge with a top of 0 for the client.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(TextFile::writeText(home.file("FormMain.ini"),
                                    QStringLiteral("WindowHeight=8000\r\nWindowLeft=%1\r\nWindowState=0\r\n"
                                                   "WindowTop=0\r\nWindowWidth=9900\r\n")
                                        .arg((screen.width() - 100) * 15)));
    ModuleOrva::State s;
    FormMain *w = start(s);
    const int title = w->windowHandle()->frameMargins().top();
    const QRect available = w->screen()->availableGeometry();
    // The window manager may put the window on the screen by itself before the
    // program places it again: wait for the whole place asserted below.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QRect f = frameOnScreen(w);
            return f.y() == 0 && available.contains(QRect(f.topLeft(), QSize(f.width(), title)));
        },
        10000));
    waitForFrame(w);
    const QRect frame = frameOnScreen(w);
    EXPECT_TRUE(
        w->screen()->availableGeometry().contains(QRect(frame.topLeft(), QSize(frame.width(), title))))
        << frame.x() << "," << frame.y();
    EXPECT_EQ(frame.y(), 0);
}

TEST_F(DesktopTest, GridCellsPaintTheirWholeTexts) {
    for (int language : {0, 1}) {
        settings(language);
        ModuleOrva::State s;
        FormMain *w = start(s);
        ClassConfiguration &c = w->configuration();
        // Enough channels for the vertical scroll bar to show.
        for (int i = 0; i < 11; ++i)
            w->CmdAggiungi->click();
        const QString values[] = {QStringLiteral("12.5"), QStringLiteral("-2.5"), QStringLiteral("1234.56")};
        for (int i = 1; i <= 3; ++i) {
            c.getChannel(i)->setCoordinateX(values[i - 1]);
            c.getChannel(i)->setCoordinateY(values[3 - i]);
            c.getChannel(i)->setCoordinateZ(values[(i + 1) % 3]);
        }
        c.setShotCoordinateX(values[2]);
        c.setShotCoordinateY(values[1]);
        c.setShotCoordinateZ(values[2]);
        // Modules of version 2.00 and above show "23.5" as every gain.
        s.globalSystem->setMasterVersion(QStringLiteral("02.20"));
        s.globalSystem->setFirstChannelVersion(QStringLiteral("03.10"));
        w->updateChannelsGrid();
        QApplication::processEvents();

        for (FlexGrid *grid : {w->grdCanali, w->grdBattuta}) {
            const QList<painted::TextItem> items = painted::paintedTexts(grid);
            for (int r = 0; r < grid->rows(); ++r)
                for (int col = 0; col < grid->cols(); ++col) {
                    const QString expected = grid->textMatrix(r, col).trimmed();
                    if (expected.isEmpty() || (grid == w->grdBattuta && col > 0 && col < 4))
                        continue; // the merged "Shot location" cell is checked once
                    QRect cell;
                    if (r < grid->fixedRows())
                        cell = QRect(grid->horizontalHeader()->mapTo(grid, QPoint(0, 0)) +
                                         QPoint(grid->horizontalHeader()->sectionViewportPosition(col), 0),
                                     QSize(grid->horizontalHeader()->sectionSize(col),
                                           grid->horizontalHeader()->height()));
                    else {
                        const QModelIndex index = grid->model()->index(r - grid->fixedRows(), col);
                        cell =
                            grid->visualRect(index).translated(grid->viewport()->mapTo(grid, QPoint(0, 0)));
                        if (grid == w->grdBattuta && col == 0)
                            cell = cell.united(grid->visualRect(grid->model()->index(0, 3))
                                                   .translated(grid->viewport()->mapTo(grid, QPoint(0, 0))));
                        // Rows scrolled out of sight are not painted; a column must
                        // show whole within the grid's visible area.
                        const QRect shown(grid->viewport()->mapTo(grid, QPoint(0, 0)),
                                          grid->viewport()->size());
                        if (cell.top() < shown.top() || cell.bottom() > shown.bottom())
                            continue;
                        EXPECT_LE(cell.right(), shown.right()) << "column " << col << " hidden in part";
                    }
                    EXPECT_EQ(painted::visibleText(items, cell), expected)
                        << grid->objectName().toStdString() << " language " << language << " row " << r
                        << " column " << col;
                }
        }
        screenshot(w, language == 1 ? QStringLiteral("main-window-italian-grids")
                                    : QStringLiteral("main-window-english-grids"));
        dialogs.answerMessage(Dialogs::vbNo); // the changed configuration is not saved
        stop(w);
    }
}

// The channel grid and its frame "Channel Setup" end inside the main window,
// their lower borders on the screen, at the size the window opens with,
// maximised by the window manager and restored, and opened maximised as it
// was closed and restored, in both languages (the road's runs on 1600 x 1000
// and 1024 x 768 screens check it there).
TEST_F(DesktopTest, TheChannelGridAndItsFrameEndInsideTheMainWindowOpenedMaximisedAndRestored) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        settings(language);
        QFile::remove(home.file("FormMain.ini"));
        const auto check = [&](FormMain *w, const QString &step) {
            const QString name = inLanguage(QStringLiteral("main-window-channel-grid-") + step, language);
            const std::pair<QWidget *, const char *> controls[] = {{w->grdCanali, "the channel grid"},
                                                                   {w->fraChannelSetup, "its frame"}};
            for (const auto &control : controls) {
                QString fault;
                waitUntil([&] { return (fault = lowerBorderFault(w, control.first, 2)).isEmpty(); }, 10000);
                EXPECT_TRUE(fault.isEmpty())
                    << name.toStdString() << ", " << control.second << ": " << fault.toStdString();
            }
            screenshot(w, name);
        };
        const auto restoredTo = [&](FormMain *w, QSize opened) {
            EXPECT_TRUE(waitUntil([&] { return frameOnScreen(w).size() == opened; }, 10000))
                << "restored to " << frameOnScreen(w).width() << "x" << frameOnScreen(w).height()
                << ", opened " << opened.width() << "x" << opened.height();
        };
        QSize opened;
        {
            ModuleOrva::State s;
            FormMain *w = start(s);
            opened = frameOnScreen(w).size();
            check(w, QStringLiteral("opened"));
            maximise(w);
            check(w, QStringLiteral("maximised"));
            restore(w);
            restoredTo(w, opened);
            check(w, QStringLiteral("restored"));
            // Closed maximised, it opens maximised at the next start.
            maximise(w);
            stop(w);
        }
        {
            ModuleOrva::State s;
            FormMain *w = start(s);
            const QRect screen = w->screen()->availableGeometry();
            EXPECT_TRUE(waitUntil(
                [&] { return w->isMaximized() && frameOnScreen(w).width() >= screen.width() - 2; }, 10000))
                << "opened " << frameOnScreen(w).width() << "x" << frameOnScreen(w).height();
            waitForFrame(w);
            check(w, QStringLiteral("reopened-maximised"));
            restore(w);
            restoredTo(w, opened);
            check(w, QStringLiteral("reopened-restored"));
            stop(w);
        }
    }
}

TEST_F(DesktopTest, TheHeaderEditorGridPaintsItsWholeTexts) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.setSps(1000);
    r.setNumeroCampioni(1000);
    r.setNumerocanali(3);
    const QString values[] = {QStringLiteral("12.5"), QStringLiteral("-2.5"), QStringLiteral("1234.56")};
    for (int16_t ch = 1; ch <= 3; ++ch) {
        r.setCoordinataX(ch, values[ch - 1]);
        r.setCoordinataY(ch, values[3 - ch]);
        r.setCoordinataZ(ch, values[ch % 3]);
        r.setGuadagno(ch, QStringLiteral("23.5"));
    }
    for (int16_t language : {0, 1}) {
        FormSetupHeader form;
        form.setFileOrvano(&r);
        form.initialize(language);
        form.show();
        waitForFrame(&form);
        expectGridTextsWhole(form.grdCanali, QStringLiteral("header editor, language %1").arg(language));
        screenshot(&form, language == 1 ? QStringLiteral("header-editor-italian")
                                        : QStringLiteral("header-editor-english"));
        form.close();
    }
}

TEST_F(DesktopTest, DraggingOverThreeRowsThenShiftEnterEditsThemTogether) {
    settings(0);
    ModuleOrva::State s;
    FormMain *w = start(s);
    w->CmdAggiungi->click();
    w->CmdAggiungi->click();
    w->CmdAggiungi->click();
    QStringList given;
    ModuleOrva::windows().editPositions = [&](const QString &positions, int) {
        given = positions.split(QStringLiteral("\r\n"));
        given.removeLast(); // every line ends with CR LF
        return QStringLiteral("1\r\n2\r\n3\r\n");
    };
    FlexGrid *grid = w->grdCanali;
    QWidget *viewport = grid->viewport();
    const QPoint first = grid->visualRect(grid->model()->index(0, 4)).center();
    const QPoint third = grid->visualRect(grid->model()->index(2, 4)).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseMove(viewport, (first + third) / 2);
    QTest::mouseMove(viewport, third);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_EQ(grid->row(), 1);
    EXPECT_EQ(grid->rowSel(), 3);
    QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(given.size(), 3);
    EXPECT_EQ(w->configuration().getChannel(3)->coordinateX(), QStringLiteral("3"));
    screenshot(w, QStringLiteral("main-window-rows-selected"));
}

TEST_F(DesktopTest, CtrlAltLOpensOneLogWindowWhereverTheFocusIs) {
    ModuleOrva::State s;
    FormMain *w = startWithWindows(s, 0);
    int logs = 0;
    auto shown = ModuleOrva::windows().showRecordingsLog;
    ModuleOrva::windows().showRecordingsLog = [&](int language) {
        ++logs;
        onNextModal([&](QWidget *log) {
            waitForFrame(log);
            expectOver(log, w);
            screenshot(log, QStringLiteral("log"));
            // Esc closes it whatever control has the focus.
            QTest::keyClick(log->focusWidget() ? log->focusWidget() : log, Qt::Key_Escape);
        });
        shown(language);
    };
    w->TxtNote->setFocus();
    QTest::keyClick(w->TxtNote, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(logs, 1);
    QTest::keyClick(w->grdCanali, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QTest::qWait(100);
    EXPECT_EQ(logs, 1);
}
