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

class MainWindowVariantsTest : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override {
        QStringList args{"--boosters", "1,2", "--modules", "1-3:03.10", "--battery", "14.2", "--fill-open"};
        ASSERT_TRUE(sim.start(args)) << sim.errorText().toStdString();
        writeSettings(0);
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
    void TearDown() override {
        window.reset();
        if (s.application)
            s.application->endApp();
        ModuleOrva::installFileManagementOpener({});
        MDIFrmGraphic::environment() = MDIFrmGraphic::Environment{};
    }

    FormMain *start() {
        s.globalCommunication = new ClassCommunication(&owner);
        s.globalSystem = new ClassSystem(&owner);
        if (GetParam().shell == Shell::Alternative)
            s.application =
                ModuleOrva::createApplication(s, 15000, [this](int code) { exitCodes.push_back(code); });
        auto from = testsupport::TimerLateness::now();
        int line = int(sim.outputLines().size());
        FormMain *w = ModuleOrva::Main(s, {}, GetParam().shell);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        window.reset(w);
        // The recognition at load only sets the test up: on a loaded machine a
        // module may miss its time-out, so Connect runs again until it is found,
        // while the machine held the simulator or this process up in the last try.
        for (int attempt = 0; attempt < 4 && !s.globalSystem->connected() && sim.heldUpSince(from, line);
             ++attempt) {
            from = testsupport::TimerLateness::now();
            line = int(sim.outputLines().size());
            w->cmdConnect_Click();
        }
        return w;
    }

    QColor back(QPushButton *b) const { return b->property("backColor").value<QColor>(); }
    QStringList framesSince(qsizetype before) const {
        QCoreApplication::processEvents();
        return sim.loggedCommands().mid(before);
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    testsupport::SimulatorLauncher sim;
    QObject owner;
    ModuleOrva::State s;
    std::unique_ptr<FormMain> window;
    std::vector<int> exitCodes;
};

} // namespace

TEST_P(MainWindowVariantsTest, HealthDisplayTimerAndActivationRead) {
    const Expected &e = GetParam();
    FormMain *w = start();
    ASSERT_TRUE(s.globalSystem->connected());
    EXPECT_EQ(w->objectName(), QString::fromLatin1(e.name));
    EXPECT_EQ(QString::fromLatin1(w->metaObject()->className()), QString::fromLatin1(e.name));
    EXPECT_EQ(w->lblTensione != nullptr, e.healthDisplay);
    EXPECT_EQ(w->Label14 != nullptr, e.healthDisplay);
    EXPECT_EQ(w->TmrMaster != nullptr, e.healthDisplay);
    EXPECT_EQ(w->fraCommunication->findChildren<ShapeControl *>().isEmpty(), !e.healthDisplay);
    FormStatus *status = s.application ? s.application->statusWindow() : nullptr;
    EXPECT_EQ(status != nullptr && status->isVisible(), !e.healthDisplay);

    // The activation read: the head unit, then each booster once.
    QCoreApplication::processEvents();
    sim.waitForFrames(0);
    const qsizetype before = sim.loggedCommands().size();
    w->updateHealthSystem();
    ASSERT_TRUE(sim.waitForFrames(static_cast<int>(before) + 3));
    EXPECT_EQ(framesSince(before), (QStringList{"SH", "BS", "BS"}));
    // Its answers reach whichever window shows the health.
    QLabel *voltage = e.healthDisplay ? w->lblTensione : status->lblTensione;
    EXPECT_EQ(voltage->text(), QStringLiteral("14.2 V"));
    if (e.healthDisplay) {
        EXPECT_TRUE(w->TmrMaster->isActive());
        EXPECT_EQ(w->TmrMaster->interval(), 15000);
    }
}

TEST_P(MainWindowVariantsTest, VersionAnswerColoursAndDisconnect) {
    const Expected &e = GetParam();
    FormMain *w = start();
    w->lCommunication_masterVersionChanged(0, QStringLiteral("02.20"));
    EXPECT_EQ(back(w->cmdConnect), QColor(0, 192, 0));
    if (e.healthDisplay)
        EXPECT_TRUE(w->TmrMaster->isActive());
    w->lCommunication_masterVersionChanged(5, QString());
    EXPECT_EQ(back(w->cmdConnect), QColor(192, 255, 192));
    EXPECT_EQ(back(w->cmdDisconnect), QColor(255, 0, 0));
    if (e.healthDisplay)
        EXPECT_FALSE(w->TmrMaster->isActive());

    w->lCommunication_masterVersionChanged(0, QStringLiteral("02.20"));
    s.globalSystem->disconnect();
    EXPECT_EQ(back(w->cmdConnect), QColor(192, 255, 192));
    QLabel *voltage = e.healthDisplay ? w->lblTensione : s.application->statusWindow()->lblTensione;
    EXPECT_EQ(voltage->text(), QStringLiteral("?"));
    EXPECT_FALSE(voltage->isEnabled());
}

TEST_P(MainWindowVariantsTest, AddGainAndIdAndCaptions) {
    const Expected &e = GetParam();
    FormMain *w = start();
    ClassConfiguration &c = w->configuration();
    c.clearChannels();
    const int rows[][3] = {{1, 1, 3}, {2, 1, 5}, {3, 0, 7}};
    for (const auto &r : rows) {
        auto ch = std::make_shared<classChannelOrvano>();
        ch->init(static_cast<int16_t>(r[0]), r[1] != 0, static_cast<int16_t>(r[2]), "0", "0", "0", QString(),
                 0, QString());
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
}

TEST_P(MainWindowVariantsTest, ItalianCaptions) {
    writeSettings(1);
    const Expected &e = GetParam();
    FormMain *w = start();
    EXPECT_EQ(w->cmdHealthSystem->text(), QStringLiteral("Stato del sistema"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Frequenza / Passo"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Durata"));
    if (e.healthDisplay)
        EXPECT_EQ(w->Label14->text(), QStringLiteral("Batteria"));
    else
        EXPECT_EQ(s.application->statusWindow()->windowTitle(), QStringLiteral("Stato"));
}

TEST_P(MainWindowVariantsTest, PositionFileAndClosing) {
    const Expected &e = GetParam();
    const QString own = home.file(QString::fromLatin1(e.name) + QStringLiteral(".ini"));
    const QString mainFile = home.file(QStringLiteral("FormMain.ini"));
    FormMain *w = start();
    w->move(40, 30);
    w->close();
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(home.file("work.ini")));
    EXPECT_TRUE(QFileInfo::exists(home.file("orvano.ini")));
    EXPECT_TRUE(QFileInfo::exists(home.file("configs/Default.gcf")));
    if (!e.healthDisplay) {
        EXPECT_FALSE(QFileInfo::exists(mainFile)) << "the main window's position file stays untouched";
        EXPECT_EQ(exitCodes, std::vector<int>{0});
        EXPECT_FALSE(s.application->statusWindow() && s.application->statusWindow()->isVisible());
    }
}

TEST_P(MainWindowVariantsTest, WorkspaceSenderEnablingAndLastChild) {
    const Expected &e = GetParam();
    FormMain *w = start();
    int choosers = 0;
    ModuleOrva::installFileManagementOpener([&](bool, const QString &, int) {
        ++choosers;
        return choosers == 1 ? home.file("a.orv") : QString();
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
}

INSTANTIATE_TEST_SUITE_P(BothWindows, MainWindowVariantsTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Expected> &info) {
                             return std::string(info.param.name);
                         });
