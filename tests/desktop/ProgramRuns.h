#pragma once
// What the desktop runs against the instrument simulator share: the program
// started on the simulator, Qt's own message boxes answered as a user answers
// them, and which window the window manager stacks in front.

#include "ConnectByHand.h"
#include "DesktopFixture.h"
#include "FailedSteps.h"
#include "HeldUpPasses.h"
#include "XInput.h"

#include "FormGraphic.h"
#include "FrmHV.h"
#include "MDIFrmGraphic.h"
#include "ModuleFormSave.h"
#include "ModuleHVWindows.h"
#include "frmConfiguration.h"
#include "frmSalva.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegion>

namespace desktop {

// Answers every message box once it is framed on the screen, after holding it
// up for a while as a user reading it would, with its default button.
class BoxAnswerer : public QObject {
public:
    struct Box {
        QString title;
        QString text;
        QPointer<QWidget> owner;
        QString ownerClass;
    };

    // `inspect`, when given, looks at each box once it is framed, before it is
    // held up and answered.
    explicit BoxAnswerer(int holdMs, std::function<void(QMessageBox *)> inspect = {})
        : m_holdMs(holdMs), m_inspect(std::move(inspect)) {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(20);
    }
    std::vector<Box> seen;

private:
    void look() {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible() || !box->windowHandle() ||
                box->windowHandle()->frameMargins().isNull())
                continue;
            if (box != m_current) {
                m_current = box;
                m_shownFor.start();
                QWidget *owner = box->parentWidget();
                seen.push_back({box->windowTitle(), box->text(), owner,
                                owner ? QString::fromLatin1(owner->metaObject()->className()) : QString()});
                if (m_inspect) {
                    // The inspection may run events: the box is not looked at again meanwhile.
                    m_timer.stop();
                    m_inspect(box);
                    m_shownFor.start();
                    m_timer.start(20);
                }
            }
            if (m_shownFor.elapsed() < m_holdMs)
                return;
            QAbstractButton *button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().first();
            if (button)
                button->click();
            return;
        }
    }

    int m_holdMs;
    std::function<void(QMessageBox *)> m_inspect;
    QTimer m_timer;
    QPointer<QMessageBox> m_current;
    QElapsedTimer m_shownFor;
};

inline QStringList titlesOf(const std::vector<BoxAnswerer::Box> &boxes) {
    QStringList titles;
    for (const auto &b : boxes)
        titles << b.title + QStringLiteral(": ") + b.text + QStringLiteral(" (over ") + b.ownerClass +
                      QLatin1Char(')');
    return titles;
}

// The windows a property of the root window names (_NET_CLIENT_LIST_STACKING,
// _NET_ACTIVE_WINDOW), read as another client of the X server reads it.
inline QList<WId> rootWindowIds(const QString &property) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), property});
    if (!xprop.waitForStarted(10000))
        return {};
    if (!QTest::qWaitFor([&] { return xprop.state() == QProcess::NotRunning; }, 20000))
        return {};
    const QString text = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    for (const QString &id : text.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const WId value = id.trimmed().toULongLong(&ok, 16);
        if (ok)
            ids.append(value);
    }
    return ids;
}

// The program's shown window of that X window, if any.
inline QWidget *programWindow(WId id) {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->internalWinId() == id)
            return top;
    return nullptr;
}

// The window the window manager stacks highest among the program's shown
// windows, read from the root window's stacking list as another client sees it.
inline QWidget *topmostWindow() {
    const QList<WId> ids = rootWindowIds(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        if (QWidget *w = programWindow(*it))
            return w;
    return nullptr;
}

// The window that the window manager says is active (it has the keyboard).
inline QWidget *activeOnScreen() {
    const QList<WId> ids = rootWindowIds(QStringLiteral("_NET_ACTIVE_WINDOW"));
    return ids.isEmpty() ? nullptr : programWindow(ids.first());
}

inline QString nameOf(const QWidget *w) {
    return w ? QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + w->windowTitle() +
                   QLatin1Char('"')
             : QStringLiteral("none");
}

// The window the user works in lies in front of every other window of the
// program, as the window manager stacks them (it may still be raising it).
inline void expectInFront(QWidget *window) {
    QWidget *top = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (top = topmostWindow()) == window; }, 10000))
        << "in front: " << nameOf(top).toStdString() << ", not " << nameOf(window).toStdString();
}

// The window the user works in lies in front of every other window of the
// program and is the active one, as the window manager has them.
inline void expectInFrontAndActive(QWidget *window) {
    QWidget *top = nullptr, *active = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            top = topmostWindow();
            active = activeOnScreen();
            return top == window && active == window;
        },
        10000))
        << "in front: " << nameOf(top).toStdString() << ", active: " << nameOf(active).toStdString()
        << ", not " << nameOf(window).toStdString();
}

// A point of the window's client area that no other shown window of the
// program covers, or of its frame when all of its client area is covered; a
// null point when the window is wholly covered.
inline QPoint uncoveredPoint(QWidget *window) {
    QRegion client(window->geometry()), frame(frameOnScreen(window));
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && top->windowHandle()) {
            client -= frameOnScreen(top);
            frame -= frameOnScreen(top);
        }
    const QRegion screen(window->screen()->geometry());
    for (const QRegion &part : {client & screen, (frame - QRegion(window->geometry())) & screen}) {
        QRect largest;
        for (const QRect &r : part)
            if (r.width() * r.height() > largest.width() * largest.height())
                largest = r;
        if (largest.width() > 4 && largest.height() > 4)
            return largest.center();
    }
    return {};
}

// Whether the window got the pointer's click or the keyboard, as it was
// clicked through the X server.
class Clicked : public QObject {
public:
    explicit Clicked(QWidget *window) : m_window(window) {
        window->installEventFilter(this);
        if (window->windowHandle())
            window->windowHandle()->installEventFilter(this);
    }
    ~Clicked() override {
        if (m_window) {
            m_window->removeEventFilter(this);
            if (m_window->windowHandle())
                m_window->windowHandle()->removeEventFilter(this);
        }
    }
    bool happened = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::WindowActivate)
            happened = true;
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// The window's frame lies wholly on the screen, once the window manager framed it.
inline void expectWhollyOnScreen(QWidget *window) {
    const QRect screen = window->screen()->availableGeometry();
    (void)QTest::qWaitFor(
        [&] {
            return !window->windowHandle()->frameMargins().isNull() && window->width() > 1 &&
                   screen.contains(frameOnScreen(window));
        },
        10000);
    const QRect f = frameOnScreen(window);
    EXPECT_TRUE(screen.contains(f)) << nameOf(window).toStdString() << " framed at " << f.x() << "," << f.y()
                                    << " " << f.width() << "x" << f.height() << " on a screen "
                                    << screen.width() << "x" << screen.height();
}

class DesktopRuns : public DesktopTest {
protected:
    // After steps against the simulator begun at `from` (see noStepFailed).
    bool noStepFailed(const FailedSteps &failed, testsupport::TimerLateness::Clock::time_point from,
                      int line) {
        return desktop::noStepFailed(failed, sim, from, line);
    }

    void TearDown() override {
        if (MDIFrmGraphic *frame = MDIFrmGraphic::instance(false)) {
            frame->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ModuleHV::closeForm(QStringLiteral("FrmHV"));
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<frmConfiguration *>(top) || qobject_cast<FormGraphic *>(top))
                top->deleteLater();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleSeriale::setRecognitionWindowFactory({});
        DesktopTest::TearDown();
    }

    // The program started in `language` on the simulator, its `modules`
    // modules in the configuration and every one of them recognised through the
    // recognition window (connectWithEveryModule). When every recognition missed
    // while the machine held the simulator or this process up, the case is
    // skipped with that reason and this gives nullptr: the caller returns on
    // IsSkipped() first. One that missed with nothing held up fails the case.
    FormMain *
    startOnTheSimulator(ModuleOrva::State &s, const QStringList &extra = {},
                        const QString &display = QStringLiteral("Window=0\r\nFile name required=0\r\n"),
                        int language = 0, int modules = 3) {
        QStringList args{QStringLiteral("--modules"), QStringLiteral("1-%1:02.50").arg(modules)};
        if (!sim.start(args + extra)) {
            ADD_FAILURE() << sim.errorText().toStdString();
            return nullptr;
        }
        work = home.file(QStringLiteral("recordings"));
        QDir().mkpath(work);
        // With the window table filled, the real recognition window opens.
        FormMain *w = startWithWindows(
            s, language,
            QStringLiteral("Communication port=TCP/IP\r\nRemote Host=127.0.0.1\r\nRemote Port=%1\r\n"
                           "WorkFolder=%2\r\n")
                    .arg(sim.tcpPort())
                    .arg(work) +
                display);
        while (w->configuration().getNumberOfChannels() < modules)
            w->CmdAggiungi->click();
        if (!connectWithEveryModule(w, s, sim, dialogs, language, modules))
            return nullptr;
        w->configuration().setStartFromPc(true);
        return w;
    }

    // F1 pressed in the main window records a shot into the seismogram
    // workspace; the program's own file-name window asks for its name and is
    // answered with Enter. The workspace, where the user works now, lies in
    // front of the main window it disabled and is the active window, even after
    // a click on the main window, and both lie wholly on the screen. Keys and
    // clicks go through the X server. Gives the workspace, its screenshot kept
    // as `shot`. A step of the shot that failed (its window waits for Exit) is
    // ended with Exit as the user ends it; when the machine held the simulator or
    // this process up meanwhile, the case is skipped with that reason, otherwise
    // it fails. Either way this gives nullptr (the caller returns on IsSkipped()
    // first).
    MDIFrmGraphic *recordWithF1(FormMain *w, ModuleOrva::State &s, const QString &shot) {
        // Each start of a series counts its recordings from 0.
        w->configuration().setSamplingNumber(1);
        struct ProgramSaveDialog {
            ProgramSaveDialog() { installSaveDialog(); }
            ~ProgramSaveDialog() { ModuleFormSave::setSaveDialog({}); }
        } saveDialog;
        // The main window brought forward with a click on its title bar, when
        // it is not the active window already.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }, 2000)) {
            const QRect mainFrame = frameOnScreen(w);
            const QMargins margins = w->windowHandle()->frameMargins();
            EXPECT_TRUE(xinput::clickAt(QPoint(mainFrame.center().x(), mainFrame.top() + margins.top() / 2)))
                << "no X server to click on";
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        // The user looks at the main window before pressing F1: the health poll
        // that its activation started is over (it runs inside the event
        // dispatch, which returns once its exchange has ended).
        QElapsedTimer looked;
        looked.start();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return looked.elapsed() >= 300 && !s.globalCommunication->isBusy(); }, 60000));
        QPointer<frmSalva> fileName;
        bool answered = false;
        Script answer({{[&] {
                            fileName = framedModal<frmSalva>();
                            return fileName && QApplication::activeWindow() == fileName &&
                                   fileName->text1->hasFocus();
                        },
                        [&] {
                            screenshot(fileName, shot + QStringLiteral("-file-name"));
                            answered = xinput::key(QStringLiteral("Return"));
                        }}},
                      180000);
        const auto from = testsupport::TimerLateness::now();
        const int line = int(sim.outputLines().size());
        EXPECT_TRUE(xinput::key(QStringLiteral("F1")));
        if (!QTest::qWaitFor([] { return MDIFrmGraphic::instance(false) != nullptr; }, 30000)) {
            ADD_FAILURE() << "F1 showed no workspace";
            return nullptr;
        }
        FailedSteps failed;
        if (!QTest::qWaitFor(
                [&] {
                    if (!failed.texts.isEmpty())
                        return failed.allClosed();
                    return s.acquisitionCounter == 1 && !MDIFrmGraphic::model().samplingInProgress();
                },
                180000)) {
            ADD_FAILURE() << "F1 recorded no shot " << failed.texts.join(QStringLiteral(" | ")).toStdString();
            return nullptr;
        }
        if (!noStepFailed(failed, from, line))
            return nullptr;
        EXPECT_TRUE(answered) << "the file-name window was not shown";
        MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
        if (!frame) {
            ADD_FAILURE() << "the workspace closed after the shot";
            return nullptr;
        }
        waitForFrame(frame);
        EXPECT_FALSE(w->isEnabled());
        expectInFrontAndActive(frame);
        // A click where the disabled main window shows raises it as far as the
        // window manager lets it: the workspace comes back in front, active.
        if (const QPoint at = uncoveredPoint(w); !at.isNull()) {
            Clicked clicked(w);
            EXPECT_TRUE(xinput::clickAt(at));
            EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.happened; }, 10000))
                << "the click at " << at.x() << "," << at.y() << " did not reach the main window";
            expectInFrontAndActive(frame);
        } else {
            m_mainWindowCovered = true;
        }
        screenshot(frame, shot);
        expectWhollyOnScreen(w);
        expectWhollyOnScreen(frame);
        return frame;
    }

    // Ends a run before the next start: the main window goes without being
    // asked about its configuration, the simulator stops.
    void leave(FormMain *w) {
        for (auto &p : windows)
            if (p.get() == w)
                p.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModuleOrva::windows() = ModuleOrva::Windows{};
        sim.stop();
    }

    testsupport::SimulatorLauncher sim;
    QString work;
    // The workspace covered the whole main window after F1: there was nowhere to click.
    bool m_mainWindowCovered = false;
};

} // namespace desktop
