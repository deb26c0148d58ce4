#pragma once
// What the desktop tests share: the program started as a user starts it, with
// its windows framed by the window manager, and the checks made on them.

#include "AppWindows.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FormMain.h"
#include "FormSetupHeader.h"
#include "FormSystem.h"
#include "FrmAbout.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "PaintedText.h"
#include "QtDialogService.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace desktop {

// A recognition that finds nothing, at once.
class NoInstrument : public RecognitionWindow {
public:
    void initializeForRecognize(ClassSystem *, ClassCommunication *, ClassEvents *, int, bool,
                                const std::optional<ChannelIdList> &) override {}
    void showModal() override {}
    int32_t resultAcquisition() const override { return 3; }
};

// The outer rectangle of a window: the program's window with the frame that
// the window manager put around it, as the window system has them now (a
// widget's own frameGeometry() can keep the frame it heard of before the
// window manager framed it).
inline QRect frameOnScreen(QWidget *w) {
    if (QWindow *native = w->windowHandle(); native && !native->frameMargins().isNull())
        return native->frameGeometry();
    return w->frameGeometry();
}

// A grid cell's rectangle in the grid's own pixels: row 0 is the title row of
// a grid with a fixed row, column 0 the title column of a grid with a fixed
// column, and where both meet, the corner.
inline QRect gridCellRect(FlexGrid *grid, int row, int col) {
    const QRect top = grid->horizontalHeader()->geometry(), side = grid->verticalHeader()->geometry();
    const int titleRow = grid->fixedRows() > 0 ? 1 : 0, titleCol = grid->fixedCols() > 0 ? 1 : 0;
    if (row < titleRow && col < titleCol)
        return QRect(side.left(), top.top(), side.width(), top.height());
    if (row < titleRow)
        return QRect(top.left() + grid->horizontalHeader()->sectionViewportPosition(col - titleCol),
                     top.top(), grid->horizontalHeader()->sectionSize(col - titleCol), top.height());
    if (col < titleCol)
        return QRect(side.left(),
                     side.top() + grid->verticalHeader()->sectionViewportPosition(row - titleRow),
                     side.width(), grid->verticalHeader()->sectionSize(row - titleRow));
    return grid->visualRect(grid->model()->index(row - titleRow, col - titleCol))
        .translated(grid->viewport()->mapTo(grid, QPoint(0, 0)));
}

// Every text the grid holds is painted whole inside its cell: a column too
// narrow for it would show it cut ("Dato non ...").
inline void expectGridTextsWhole(FlexGrid *grid, const QString &name) {
    const QList<painted::TextItem> items = painted::paintedTexts(grid);
    for (int row = 0; row < grid->rows(); ++row)
        for (int col = 0; col < grid->cols(); ++col)
            EXPECT_EQ(painted::visibleText(items, gridCellRect(grid, row, col)),
                      grid->textMatrix(row, col).trimmed())
                << name.toStdString() << ": row " << row << " column " << col << " ("
                << grid->columnWidth(col) << " pixels wide)";
}

// Every title of the grid's first row is painted whole inside its cell, and
// the cell lies wholly in the title row's shown part: from the corner to the
// header's right edge, which the vertical scroll bar, when shown, pushes in.
inline void expectGridTitlesWhole(FlexGrid *grid, const QString &name) {
    if (grid->fixedRows() < 1)
        return;
    const QList<painted::TextItem> items = painted::paintedTexts(grid);
    const QRect header = grid->horizontalHeader()->geometry();
    const int left = grid->fixedCols() > 0 ? grid->verticalHeader()->geometry().left() : header.left();
    for (int col = 0; col < grid->cols(); ++col) {
        const QRect cell = gridCellRect(grid, 0, col);
        const std::string where = name.toStdString() + ": title of column " + std::to_string(col) + " (" +
                                  std::to_string(cell.width()) + " pixels wide)";
        EXPECT_EQ(painted::visibleText(items, cell).toStdString(),
                  grid->textMatrix(0, col).trimmed().toStdString())
            << where;
        EXPECT_TRUE(cell.left() >= left && cell.right() <= header.right())
            << where << " from " << cell.left() << " to " << cell.right() + 1 << " in a title row showing "
            << left << ".." << header.right() + 1
            << (grid->verticalScrollBar()->isVisible() ? " beside the scroll bar" : "");
    }
}

// Waits until the window manager has framed the window and the window has
// settled where it is going.
inline void waitForFrame(QWidget *w) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    ASSERT_TRUE(QTest::qWaitFor([w] { return !w->windowHandle()->frameMargins().isNull(); }, 10000))
        << w->windowTitle().toStdString();
    // Settled: the same framed rectangle for 200 ms on end (the program may place
    // a window again once it has its frame; on a busy machine the window system
    // can still be mapping it, frameless and one pixel wide, when it is exposed).
    QRect last;
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool framed =
                !w->windowHandle()->frameMargins().isNull() && w->width() > 1 && w->height() > 1;
            const QRect now = framed ? frameOnScreen(w) : QRect();
            if (!framed || now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= 200;
        },
        10000))
        << w->windowTitle().toStdString() << " keeps moving";
}

inline void screenshot(QWidget *w, const QString &name) {
    const QString folder = qEnvironmentVariable("ORVANO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QTest::qWait(50);
    const QRect f = frameOnScreen(w);
    const QPixmap shot = w->screen()->grabWindow(0, f.x(), f.y(), f.width(), f.height());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// Runs `act` on the next modal window to open. The window is expected to be
// closed by `act`. `act` may wait for the window system, never for the work
// the window runs in its own handlers (that work is below it on the stack).
inline void onNextModal(std::function<void(QWidget *)> act) {
    QWidget *before = QApplication::activeModalWidget();
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, before, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

// One step of a script run from the event loop: `act` runs once `ready` holds.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

// Runs the steps one after the other, each as soon as it is ready, without
// ever blocking the event loop: a window may run its own work in a handler
// below, which must go on for the next step to become ready. The script stops
// when it goes out of scope, or after `limitMs`.
class Script {
public:
    // `onRunOut`, when given, runs once when the limit ran out before the last step.
    explicit Script(std::vector<Step> steps, int limitMs = 30000, std::function<void()> onRunOut = {})
        : m_steps(std::move(steps)), m_limitMs(limitMs), m_onRunOut(std::move(onRunOut)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    bool finished() const { return m_index >= m_steps.size(); }
    // The steps done so far: the one waited for when the script ran out.
    size_t done() const { return m_index; }

private:
    void tick() {
        if (finished()) {
            m_timer.stop();
            return;
        }
        if (++m_ticks * 10 > m_limitMs) {
            m_timer.stop();
            if (m_onRunOut)
                m_onRunOut();
            return;
        }
        const Step &step = m_steps[m_index];
        if (!step.ready())
            return;
        ++m_index;
        if (step.act)
            step.act();
    }

    std::vector<Step> m_steps;
    int m_limitMs;
    std::function<void()> m_onRunOut;
    size_t m_index = 0;
    int m_ticks = 0;
    QTimer m_timer;
};

// The modal window of the given class once it is shown and framed.
template <class Window> Window *framedModal() {
    auto *w = qobject_cast<Window *>(QApplication::activeModalWidget());
    if (!w || !w->isVisible() || !w->windowHandle() || w->windowHandle()->frameMargins().isNull())
        return nullptr;
    return w;
}

// Every text a window shows: its title, labels, buttons, frames and menus.
inline QStringList textsOf(QWidget *window) {
    QStringList texts{window->windowTitle()};
    for (auto *l : window->findChildren<QLabel *>())
        if (l->isVisible())
            texts << l->text();
    for (auto *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible())
            texts << QString(b->text()).remove(QLatin1Char('&'));
    for (auto *g : window->findChildren<QGroupBox *>())
        texts << g->title();
    for (auto *m : window->findChildren<QMenu *>()) {
        texts << m->title();
        for (QAction *a : m->actions())
            texts << a->text();
    }
    return texts;
}

// The Italian caption of every (English, Italian) pair is shown, and the
// English one, where it differs, is not.
inline void expectItalian(QWidget *window,
                          const std::vector<std::pair<const char *, const char *>> &captions) {
    const QStringList texts = textsOf(window);
    for (const auto &[en, it] : captions) {
        const QString italian = QString::fromUtf8(it), english = QString::fromUtf8(en);
        EXPECT_TRUE(texts.contains(italian)) << "missing " << it << " in " << texts.join(" | ").toStdString();
        if (english != italian)
            EXPECT_FALSE(texts.contains(english)) << "still English: " << en;
    }
}

// The centre of the dialog's frame lies inside the main window's frame. On a
// busy machine the window system can report the dialog frameless and one pixel
// wide for a moment even after it settled: its place is read once it is framed.
inline void expectOver(QWidget *dialog, QWidget *owner) {
    (void)QTest::qWaitFor(
        [&] {
            return !dialog->windowHandle()->frameMargins().isNull() && dialog->width() > 1 &&
                   frameOnScreen(owner).contains(frameOnScreen(dialog).center());
        },
        10000);
    const QRect d = frameOnScreen(dialog), o = frameOnScreen(owner);
    EXPECT_TRUE(o.contains(d.center()))
        << dialog->windowTitle().toStdString() << " at " << d.x() << "," << d.y() << " " << d.width() << "x"
        << d.height() << " owner " << o.x() << "," << o.y() << " " << o.width() << "x" << o.height();
}

// Where a window opens centred on a rectangle (its owner's frame or the
// screen): its frame's centre on the rectangle's centre (within the pixel that
// halving an odd size leaves), moved just inside the screen when that place
// would leave part of it off the screen.
inline QRect expectedCentredFrame(const QRect &frame, const QRect &on, const QRect &screen) {
    QRect placed(
        QPoint(on.x() + (on.width() - frame.width()) / 2, on.y() + (on.height() - frame.height()) / 2),
        frame.size());
    placed.moveLeft(std::max(screen.left(), std::min(placed.left(), screen.right() + 1 - placed.width())));
    placed.moveTop(std::max(screen.top(), std::min(placed.top(), screen.bottom() + 1 - placed.height())));
    return placed;
}

inline bool nearlyAt(const QRect &frame, const QRect &expected) {
    return std::abs(frame.x() - expected.x()) <= 1 && std::abs(frame.y() - expected.y()) <= 1;
}

// The window's frame opened where `expectedCentredFrame` puts it on `on`
// (the screen when `on` is empty), wholly on the screen.
inline void expectCentred(QWidget *window, QRect on = QRect()) {
    const QRect screen = window->screen()->availableGeometry();
    if (on.isEmpty())
        on = screen;
    const auto expected = [&] { return expectedCentredFrame(frameOnScreen(window), on, screen); };
    (void)QTest::qWaitFor(
        [&] {
            return !window->windowHandle()->frameMargins().isNull() && window->width() > 1 &&
                   nearlyAt(frameOnScreen(window), expected());
        },
        10000);
    const QRect f = frameOnScreen(window), e = expected();
    EXPECT_TRUE(nearlyAt(f, e)) << window->windowTitle().toStdString() << " at " << f.x() << "," << f.y()
                                << " " << f.width() << "x" << f.height() << ", expected at " << e.x() << ","
                                << e.y() << " on " << on.x() << "," << on.y() << " " << on.width() << "x"
                                << on.height();
    EXPECT_TRUE(screen.contains(f)) << window->windowTitle().toStdString() << " at " << f.x() << "," << f.y()
                                    << " " << f.width() << "x" << f.height() << " leaves the screen "
                                    << screen.width() << "x" << screen.height();
}

// Moves a framed window into the bottom right corner of its screen, where a
// larger window centred over it would leave the screen, and waits until the
// window manager has it there.
inline void toBottomRight(QWidget *window) {
    const QRect screen = window->screen()->availableGeometry();
    const auto corner = [&] {
        const QRect f = frameOnScreen(window);
        return QPoint(screen.right() + 1 - f.width(), screen.bottom() + 1 - f.height());
    };
    window->move(corner());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frameOnScreen(window).topLeft() == corner(); }, 10000))
        << window->windowTitle().toStdString() << " stays at " << frameOnScreen(window).x() << ","
        << frameOnScreen(window).y();
}

// A small recording for the analysis windows, made in memory: 500 samples at
// 1000 per second on each channel, a decaying 40 Hz wavelet that starts 10 ms
// later on each channel than on the one before. A shot has its receivers every
// 2 m; a CMP gather has them every 10 m on the ground plane, the shot at 55 m.
enum class SmallRecording { Shot, CmpGather };

inline std::unique_ptr<ClassFileOrvano> smallRecording(SmallRecording kind, int16_t channels) {
    const bool gather = kind == SmallRecording::CmpGather;
    auto r = std::make_unique<ClassFileOrvano>();
    if (gather)
        r->setTypeAsCmpStacking();
    else
        r->setTypeAsAcquisition();
    r->setData(QStringLiteral("01/02/2024"));
    r->setOra(QStringLiteral("10:00:00"));
    r->setSps(1000);
    if (gather) {
        r->setShotX(QStringLiteral("55"));
        r->setShotY(QStringLiteral("0"));
        r->setShotZ(QStringLiteral("0"));
    }
    r->initialize(channels, 500);
    for (int16_t c = 1; c <= channels; ++c) {
        r->setAbilitato(c, true);
        r->setCoordinataX(c, QString::number((gather ? 10 : 2) * c));
        if (gather) {
            r->setCoordinataY(c, QStringLiteral("0"));
            r->setCoordinataZ(c, QStringLiteral("0"));
        }
        for (int32_t s = 0; s < 500; ++s) {
            const double t = s / 1000.0, t0 = 0.05 + 0.01 * c;
            const double v =
                t < t0 ? 0 : 20000 * std::exp(-(t - t0) * 30) * std::sin(2 * M_PI * 40 * (t - t0));
            r->setCampione(c, s, static_cast<int32_t>(std::lround(v)));
        }
    }
    r->calcola_riferimenti();
    return r;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        QtDialogs::install();
        ModuleSeriale::setRecognitionWindowFactory([] { return std::make_unique<NoInstrument>(); });
    }
    void TearDown() override {
        windows.clear();
        ModuleSeriale::setRecognitionWindowFactory({});
        ModuleOrva::windows() = ModuleOrva::Windows{};
    }

    void settings(int language, const QString &more = QString()) {
        ASSERT_TRUE(TextFile::writeText(
            home.file("orvano.ini"),
            QStringLiteral("Version=1\r\nLanguage=%1\r\nRicerca automatica porta com=0\r\n").arg(language) +
                more));
    }

    // One start of the program: its start-up and its main window, framed.
    FormMain *start(ModuleOrva::State &s) {
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        FormMain *w = ModuleOrva::Main(s, {});
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        windows.emplace_back(w);
        waitForFrame(w);
        return w;
    }

    // A start in `language` with the settings `more`, its window table filled
    // as the program's start-up fills it.
    FormMain *startWithWindows(ModuleOrva::State &s, int language, const QString &more = QString()) {
        settings(language, more);
        FormMain *w = start(s);
        ModuleOrva::installDefaultWindows(s);
        return w;
    }

    void stop(FormMain *w) {
        w->close();
        for (auto &p : windows)
            if (p.get() == w)
                p.reset();
        QApplication::processEvents();
    }

    testsupport::TempProgramFolder home;
    // The boxes are answered by the script unless a test shows the real ones.
    testsupport::ScriptedDialogs dialogs;
    QObject owner;
    std::vector<std::unique_ptr<FormMain>> windows;
};

} // namespace desktop
