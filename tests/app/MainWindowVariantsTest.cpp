// The two forms of the main window, FormMain and the alternative shell's
// FormMain2, driven by one fixture against the simulator: each row of the table
// says what the two windows do differently.
#include "ClassApplication.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "FlexGrid.h"
#include "FormMain.h"
#include "FormStatus.h"
#include "HeldUpPasses.h"
#include "MDIFrmGraphic.h"
#include "ModuleOrva.h"
#include "ModuleOrvaUtilities.h"
#include "ShapeControl.h"
#include "SimulatorLauncher.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "WorkspaceModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using ModuleOrva::Shell;

struct Expected {
    Shell shell;
    const char *name;
    bool healthDisplay;
    int addedGain; // Add after channels 1 (row 3), 2 (row 5) and a disabled 3 (row 7)
    const char *samplingRateCaption, *recordingTimeCaption;
    QPoint healthButton, disconnectButton;
    bool enabledBehindWorkspace;
    bool workspaceClosesAfterItsLastChild;
};

const Expected kWindows[] = {
    {Shell::Standard,
     "FormMain",
     true,
     0,
     "Sampling Rate / Step",
     "Recording Time",
     {2970 / 15, 315 / 15},
     {1485 / 15, 315 / 15},
     false,
     false},
    {Shell::Alternative,
     "FormMain2",
     false,
     5,
     "Sampling rate / Step",
     "Recording time",
     {5445 / 15, 315 / 15},
     {1665 / 15, 315 / 15},
     true,
     true},
};

// The margin the timed checks leave: an answer up to that late still comes well
// within the shortest time-out of the link (100 ms). Held up past it, the
// simulator says so and leaves the line silent rather than send a straggler.
constexpr int kAnswersInTimeMs = 50;

// One pass of a case: the simulator, the program's folder and its main window,
// all fresh.
struct Program {
    explicit Program(Shell shell) : shell(shell) {}
    ~Program() {
        window.reset();
        if (s.application)
            s.application->endApp();
        ModuleOrva::installFileManagementOpener({});
        MDIFrmGraphic::environment() = MDIFrmGraphic::Environment{};
        // A hold-up the simulator saw is read before it stops: the pass is judged by it.
        if (sim.isRunning())
            (void)sim.wasHeldUp(kAnswersInTimeMs);
    }
    void startSimulator() {
        ASSERT_TRUE(
            sim.start({"--boosters", "1,2", "--modules", "1-3:03.10", "--battery", "14.2", "--fill-open",
                       "--strict-timing", "--overdue-ms", QString::number(kAnswersInTimeMs)}))
            << sim.errorText().toStdString();
    }
    void writeSettings(int language) {
        const QString ini =
            QStringLiteral("Version=1\r\nCommunication port=TCP/IP\r\nLanguage=%2\r\n"
                           "Ricerca automatica porta com=1\r\nRemote Host=127.0.0.1\r\n"
                           "Remote Port=%1\r\nHead Unit Arm Buzzer=1\r\nBooster enabled=1\r\n")
                .arg(sim.tcpPort())
                .arg(language);
        ASSERT_TRUE(TextFile::writeText(home.file("orvano.ini"), ini));
    }

    // Starts the program; its recognition at load finds the instrument when
    // every answer comes in time.
    FormMain *start() {
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        if (shell == Shell::Alternative)
            s.application =
                ModuleOrva::createApplication(s, 15000, [this](int code) { exitCodes.push_back(code); });
        FormMain *w = ModuleOrva::Main(s, {}, shell);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(w);
        return w;
    }

    QColor back(QPushButton *b) const { return b->property("backColor").value<QColor>(); }
    QStringList framesSince(qsizetype before) const {
        QCoreApplication::processEvents();
        return sim.loggedCommands().mid(before);
    }

    Shell shell;
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    testsupport::SimulatorLauncher sim;
    QObject owner;
    ModuleOrva::State s;
    std::unique_ptr<FormMain> window;
    std::vector<int> exitCodes;
};

class MainWindowVariantsTest : public ::testing::TestWithParam<Expected> {
protected:
    // Runs `body` as a pass on a fresh program and simulator; a pass in which a
    // check on the timing failed while the machine held it up runs again.
    void inPasses(const std::function<void(Program &)> &body, int language = 0) {
        testsupport::runUntilNotHeldUp(kAnswersInTimeMs, [&] {
            Program p(GetParam().shell);
            ASSERT_NO_FATAL_FAILURE(p.startSimulator());
            ASSERT_NO_FATAL_FAILURE(p.writeSettings(language));
            body(p);
        });
    }
};

} // namespace

// The instrument found at load, and what the activation read sends and shows,
// depend on its answers coming in time: timing checks. Which window shows the
// health, and how, holds in every pass.
TEST_P(MainWindowVariantsTest, HealthDisplayTimerAndActivationRead) {
    const Expected &e = GetParam();
    inPasses([&](Program &p) {
        FormMain *w = p.start();
        TIMING_CHECK(ASSERT_TRUE(p.s.globalSystem->connected()));
        EXPECT_EQ(w->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(e.name));
        EXPECT_EQ(w->lblTensione != nullptr, e.healthDisplay);
        EXPECT_EQ(w->Label14 != nullptr, e.healthDisplay);
        EXPECT_EQ(w->TmrMaster != nullptr, e.healthDisplay);
        EXPECT_EQ(w->fraCommunication->findChildren<ShapeControl *>().isEmpty(), !e.healthDisplay);
        FormStatus *status = p.s.application ? p.s.application->statusWindow() : nullptr;
        EXPECT_EQ(status != nullptr && status->isVisible(), !e.healthDisplay);

        // The activation read: the head unit, then each booster once.
        QCoreApplication::processEvents();
        p.sim.waitForFrames(0);
        const qsizetype before = p.sim.loggedCommands().size();
        w->updateHealthSystem();
        // Its answers reach whichever window shows the health.
        QLabel *voltage = e.healthDisplay ? w->lblTensione : status->lblTensione;
        {
            testsupport::TimingChecks timing;
            ASSERT_TRUE(p.sim.waitForFrames(static_cast<int>(before) + 3));
            EXPECT_EQ(p.framesSince(before), (QStringList{"SH", "BS", "BS"}));
            EXPECT_EQ(voltage->text(), QStringLiteral("14.2 V"));
            if (e.healthDisplay)
                EXPECT_TRUE(w->TmrMaster->isActive());
        }
        if (e.healthDisplay)
            EXPECT_EQ(w->TmrMaster->interval(), 15000);
    });
}

TEST_P(MainWindowVariantsTest, VersionAnswerColoursAndDisconnect) {
    const Expected &e = GetParam();
    inPasses([&](Program &p) {
        FormMain *w = p.start();
        w->lCommunication_masterVersionChanged(0, QStringLiteral("02.20"));
        EXPECT_EQ(p.back(w->cmdConnect), QColor(0, 192, 0));
        if (e.healthDisplay)
            EXPECT_TRUE(w->TmrMaster->isActive());
        w->lCommunication_masterVersionChanged(5, QString());
        EXPECT_EQ(p.back(w->cmdConnect), QColor(192, 255, 192));
        EXPECT_EQ(p.back(w->cmdDisconnect), QColor(255, 0, 0));
        if (e.healthDisplay)
            EXPECT_FALSE(w->TmrMaster->isActive());

        w->lCommunication_masterVersionChanged(0, QStringLiteral("02.20"));
        p.s.globalSystem->disconnect();
        EXPECT_EQ(p.back(w->cmdConnect), QColor(192, 255, 192));
        QLabel *voltage = e.healthDisplay ? w->lblTensione : p.s.application->statusWindow()->lblTensione;
        EXPECT_EQ(voltage->text(), QStringLiteral("?"));
        EXPECT_FALSE(voltage->isEnabled());
    });
}

TEST_P(MainWindowVariantsTest, AddGainAndIdAndCaptions) {
    const Expected &e = GetParam();
    inPasses([&](Program &p) {
        FormMain *w = p.start();
        ClassConfiguration &c = w->configuration();
        c.clearChannels();
        const int rows[][3] = {{1, 1, 3}, {2, 1, 5}, {3, 0, 7}};
        for (const auto &r : rows) {
            auto ch = std::make_shared<classChannelOrvano>();
            ch->init(static_cast<int16_t>(r[0]), r[1] != 0, static_cast<int16_t>(r[2]), "0", "0", "0",
                     QString(), 0, QString());
            c.addChannel(ch);
        }
        w->CmdAggiungi->click();
        ASSERT_EQ(c.getNumberOfChannels(), 4);
        EXPECT_EQ(c.getChannel(4)->id(), 4);
        EXPECT_TRUE(c.getChannel(4)->enabling());
        EXPECT_EQ(c.getChannel(4)->gain(), e.addedGain);
        // A free ID below the count: never a second channel with one ID.
        c.getChannel(2)->setId(5);
        w->CmdAggiungi->click();
        EXPECT_EQ(c.getChannel(5)->id(), 2);

        EXPECT_EQ(w->Label1->text(), QString::fromLatin1(e.samplingRateCaption));
        EXPECT_EQ(w->Label3->text(), QString::fromLatin1(e.recordingTimeCaption));
        EXPECT_EQ(w->cmdHealthSystem->pos(), e.healthButton);
        EXPECT_EQ(w->cmdDisconnect->pos(), e.disconnectButton);
        EXPECT_EQ(w->chkPowerBoosters->layoutDirection() == Qt::RightToLeft, !e.healthDisplay);
    });
}

TEST_P(MainWindowVariantsTest, ItalianCaptions) {
    const Expected &e = GetParam();
    inPasses(
        [&](Program &p) {
            FormMain *w = p.start();
            EXPECT_EQ(w->cmdHealthSystem->text(), QStringLiteral("Stato del sistema"));
            EXPECT_EQ(w->Label1->text(), QStringLiteral("Frequenza / Passo"));
            EXPECT_EQ(w->Label3->text(), QStringLiteral("Durata"));
            if (e.healthDisplay)
                EXPECT_EQ(w->Label14->text(), QStringLiteral("Batteria"));
            else
                EXPECT_EQ(p.s.application->statusWindow()->windowTitle(), QStringLiteral("Stato"));
        },
        1);
}

TEST_P(MainWindowVariantsTest, PositionFileAndClosing) {
    const Expected &e = GetParam();
    inPasses([&](Program &p) {
        const QString own = p.home.file(QString::fromLatin1(e.name) + QStringLiteral(".ini"));
        const QString mainFile = p.home.file(QStringLiteral("FormMain.ini"));
        FormMain *w = p.start();
        w->move(40, 30);
        w->close();
        EXPECT_TRUE(QFileInfo::exists(own));
        EXPECT_TRUE(QFileInfo::exists(p.home.file("work.ini")));
        EXPECT_TRUE(QFileInfo::exists(p.home.file("orvano.ini")));
        EXPECT_TRUE(QFileInfo::exists(p.home.file("configs/Default.gcf")));
        if (!e.healthDisplay) {
            EXPECT_FALSE(QFileInfo::exists(mainFile)) << "the main window's position file stays untouched";
            EXPECT_EQ(p.exitCodes, std::vector<int>{0});
            EXPECT_FALSE(p.s.application->statusWindow() && p.s.application->statusWindow()->isVisible());
        }
    });
}

TEST_P(MainWindowVariantsTest, WorkspaceSenderEnablingAndLastChild) {
    const Expected &e = GetParam();
    inPasses([&](Program &p) {
        FormMain *w = p.start();
        int choosers = 0;
        ModuleOrva::installFileManagementOpener([&](bool, const QString &, int) {
            ++choosers;
            return choosers == 1 ? p.home.file("a.orv") : QString();
        });
        MDIFrmGraphic::environment().openChildren = [](const QString &, const QString &, int) {};
        w->CmdVisual->click();
        EXPECT_EQ(MDIFrmGraphic::model().sender2, QString::fromLatin1(e.name));
        MDIFrmGraphic *frame = MDIFrmGraphic::instance(false);
        ASSERT_NE(frame, nullptr);
        frame->show();
        EXPECT_EQ(w->isEnabled(), e.enabledBehindWorkspace);
        // The last child has gone.
        QPointer<MDIFrmGraphic> guard(frame);
        frame->checkForAutomaticFileOpening();
        if (e.workspaceClosesAfterItsLastChild) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 5000));
            EXPECT_EQ(choosers, 1);
        } else {
            EXPECT_EQ(choosers, 2) << "the file chooser is offered again";
            if (guard)
                guard->close();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 5000));
    });
}

INSTANTIATE_TEST_SUITE_P(BothWindows, MainWindowVariantsTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Expected> &info) {
                             return std::string(info.param.name);
                         });
