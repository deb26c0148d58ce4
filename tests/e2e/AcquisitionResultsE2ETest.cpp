// Every result of an acquisition from a real cause, with its message in English
// and Italian; the questions after a failed shot wait and a failed download;
// a break in each step; a connection lost in the middle of a series.
#include "AcquisitionBench.h"

#include "CommandFrames.h"
#include "FormPolling.h"
#include "FrmBars2.h"
#include "HeldUpPasses.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>

namespace {

using e2e::AcquisitionBench;
using e2e::Transport;

struct CheckCase {
    const char *what;
    int32_t code;
    std::function<void(AcquisitionBench &)> cause;
    const char *english;
    const char *italian;
};

// The checks stop an acquisition before anything reaches the instrument.
TEST(AcquisitionResults, ChecksStopBeforeAnyCommandWithTheirMessage) {
    const CheckCase cases[] = {
        {"every channel disabled", 1,
         [](AcquisitionBench &b) {
             for (const ChannelPtr &c : b.configuration.channels())
                 c->setEnabling(false);
         },
         "All channels are disabled.", "Tutti i canali sono disabilitati."},
        {"memory too small", 2, [](AcquisitionBench &b) { b.configuration.setSamplingLen(21); },
         "Out of memory \r\nPlease reduce sampling rate or recording time.",
         "Memoria insufficiente \r\nRidurre la frequenza o la durata del campionamento"},
        {"no instrument connected", 3, [](AcquisitionBench &b) { b.instrument.system.disconnect(); },
         "Connession failed.", "Errore di connessione."},
        {"save dialog cancelled", 4, [](AcquisitionBench &) { RecordingSettings::setFileNameRequired(1); },
         "File name missing.", "E' necessario impostare un nome per il file."},
        {"a channel the system lacks", 7,
         [](AcquisitionBench &b) { b.configuration.getChannel(2)->setId(9); },
         "The channels configuration does not match the system.",
         "La configurazione dei canali non corrisponde a quella riconosciuta."},
        {"rate above 20000", 9,
         [](AcquisitionBench &b) {
             b.configuration.setSps(25000);
             b.configuration.setSamplingLen(0.5);
         },
         "The SPS is not compatible with the channels version.",
         "SPS non compatibile con la versione dei canali."},
    };
    // Only the recognition reaches the instrument: whether it ended in time is
    // the one timing check.
    testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
        AcquisitionBench bench;
        const bool recognised = bench.start(
            Transport::Tcp, QStringList{"--modules", "1-3:03.10"} << e2e::heldUpWhenItMatters(), {1, 2, 3});
        ASSERT_TRUE(bench.instrument.sim.isRunning()) << bench.instrument.sim.errorText().toStdString();
        if (!recognised) {
            (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
            TIMING_CHECK(ADD_FAILURE() << "the head unit and modules 1 to 3 were not all recognised");
            return;
        }
        for (const CheckCase &k : cases) {
            for (int language : {0, 1}) {
                SCOPED_TRACE(std::string(k.what) + (language ? " it" : " en"));
                bench.configure({1, 2, 3}, 1000, 1);
                bench.instrument.system.setMasterVersion(bench.instrument.system.masterVersion());
                RecordingSettings::setFileNameRequired(0);
                bench.dialogs.clear();
                k.cause(bench);
                // A series start so that the save dialog is offered (case 4).
                EXPECT_EQ(bench.acquire(language, true, 1, 1), k.code);
                ASSERT_EQ(bench.dialogs.shown().size(), k.code == 4 ? 2u : 1u);
                const testsupport::ShownDialog &box = bench.dialogs.shown().back();
                EXPECT_EQ(box.text, QString::fromUtf8(language == 0 ? k.english : k.italian));
                EXPECT_EQ(box.buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
                EXPECT_EQ(box.title, Dialogs::applicationTitle()); // the warning box has no title of its own
                EXPECT_NE(bench.recording, nullptr);
                EXPECT_EQ(bench.framesSinceStart(), QString());
                EXPECT_TRUE(bench.logRecords().isEmpty());
            }
        }
        RecordingSettings::setFileNameRequired(0);
        (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
    });
    RecordingSettings::setFileNameRequired(0);
}

// Every case runs in passes, each on a fresh simulator and bench (TCP, modules
// 1 to 3 recognised): an answer that misses its time-out while the machine held
// the simulator or this process up changes the result, the boxes that come, the
// log's codes and the commands sent, so those are timing checks, and a pass that
// failed one held up runs again. What each box says, what is written and what
// is left alone hold in every pass that ended as the case asks.
struct ResultsPass {
    void expectMessage(int language, const char *english, const char *italian) const {
        ASSERT_FALSE(bench.dialogs.shown().empty());
        EXPECT_EQ(bench.dialogs.shown().back().text, QString::fromUtf8(language == 0 ? english : italian));
    }
    AcquisitionBench bench;
    std::unique_ptr<e2e::CommandHook> hook;
    e2e::AutoExit exit;
};

class Results : public ::testing::Test {
protected:
    void runPasses(const QStringList &extra, const char *modules,
                   const std::function<void(ResultsPass &)> &pass) {
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            ResultsPass p;
            QStringList args{"--modules", QString::fromLatin1(modules)};
            args << e2e::heldUpWhenItMatters() << extra;
            const bool recognised = p.bench.start(Transport::Tcp, args, {1, 2, 3});
            ASSERT_TRUE(p.bench.instrument.sim.isRunning())
                << p.bench.instrument.sim.errorText().toStdString();
            if (!recognised) {
                (void)p.bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
                TIMING_CHECK(ADD_FAILURE() << "the head unit and modules 1 to 3 were not all recognised");
                return;
            }
            p.bench.configure({1, 2, 3}, 1000, 0.25);
            // Counts the commands of the acquisition, not those of the recognition.
            p.hook = std::make_unique<e2e::CommandHook>(p.bench.instrument.link);
            pass(p);
            // The simulator's output is read before the pass is judged: an
            // "overdue" line in it marks the pass held up.
            (void)p.bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
        });
    }
    void runPasses(const QStringList &extra, const std::function<void(ResultsPass &)> &pass) {
        runPasses(extra, "1-3:02.50", pass);
    }
};

// The silent module's time-out and any other give the same result and no box.
TEST_F(Results, SilentModuleInTheSamplingStepIsACommunicationErrorWithoutMessage) {
    runPasses({"--fault", "silence@CH/2"}, "1-3:03.10", [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        EXPECT_EQ(bench.acquire(), 5);
        EXPECT_TRUE(bench.dialogs.shown().empty());
        bench.settleFrames(8);
        TIMING_CHECK(EXPECT_EQ(bench.framesSinceStart(), QStringLiteral("ON CH CH SM RS BO OF")));
        EXPECT_TRUE(bench.logRecords().isEmpty());
        EXPECT_EQ(p.exit.pressed, 1);
    });
}

// Break in the sampling window ends its step: the shot is not fired, nothing
// is downloaded or asked, and the window waits for Exit.
TEST_F(Results, BreakInTheSamplingWindow) {
    runPasses({}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        p.hook->atOnce(CommandFrames::opPoweronMaster, 1,
                       [] { e2e::clickButton(e2e::visibleWindow<FormCommunication>(), "cmdCancel"); });
        const int32_t result = bench.acquire(1);
        bench.settleFrames(5);
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(bench.framesSinceStart(), QStringLiteral("ON SM RS BO OF"));
            ASSERT_EQ(result, 6);
        }
        ASSERT_EQ(bench.dialogs.shown().size(), 1u) << bench.messageTexts().join(" | ").toStdString();
        p.expectMessage(1, "", "Acquisizione interrotta dall'operatore");
        EXPECT_TRUE(bench.logRecords().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(bench.recording->Nome()));
        EXPECT_EQ(p.exit.pressed, 1);
    });
}
// Break in the shot-wait window, long before the modules end their sampling
// and just as they end it (the user's click taken while the end-of-sampling
// poll is answered): the window closes with the break, nothing is downloaded
// or asked, the closing commands go out. Each runs in passes on a fresh
// simulator: a poll that missed its time-out changes the result and the
// commands sent (timing checks).
TEST(AcquisitionBreaks, BreakInTheShotWaitWindowBeforeAndAsTheSamplingEnds) {
    const struct {
        const char *what;
        QStringList simulator;
        bool asThePollGoesOut;
    } cases[] = {{"long before the end", {"--sample-time", "4000"}, false},
                 {"as the sampling ends", {}, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            AcquisitionBench bench;
            e2e::AutoExit exit;
            const bool recognised = bench.start(Transport::Tcp,
                                                QStringList{"--modules", "1-3:02.50"}
                                                    << e2e::heldUpWhenItMatters() << k.simulator,
                                                {1, 2, 3});
            ASSERT_TRUE(bench.instrument.sim.isRunning()) << bench.instrument.sim.errorText().toStdString();
            if (!recognised) {
                (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
                TIMING_CHECK(ADD_FAILURE() << "the head unit and modules 1 to 3 were not all recognised");
                return;
            }
            bench.configure({1, 2, 3}, 1000, 0.25);
            e2e::CommandHook hook(bench.instrument.link);
            const auto click = [] { e2e::clickButton(e2e::visibleWindow<frmTimeLeft>(), "cmdCancel"); };
            if (k.asThePollGoesOut)
                hook.atOnce(CommandFrames::opIsEndedSampling, 1, click);
            else
                hook.at(CommandFrames::opIsEndedSampling, 1, click);
            const int32_t result = bench.acquire(0);
            bench.settleFrames(8);
            (void)bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
            {
                testsupport::TimingChecks timing;
                EXPECT_EQ(bench.framesSinceStart(), QStringLiteral("ON PT SM VE SM RS BO OF"));
                ASSERT_EQ(result, 6);
            }
            ASSERT_EQ(bench.dialogs.shown().size(), 1u) << bench.messageTexts().join(" | ").toStdString();
            EXPECT_EQ(bench.dialogs.shown().back().text, QStringLiteral("Acquisition broken by user"));
            EXPECT_TRUE(bench.logRecords().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(bench.recording->Nome()));
            EXPECT_EQ(exit.pressed, 0);
            EXPECT_EQ(hook.count(CommandFrames::opGetChannelSamples), 0);
        });
    }
}

TEST_F(Results, CancelInThePreShotNoiseMonitorSendsNoClosingCommands) {
    runPasses({}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        bench.configuration.setNoiseMonitor(true);
        p.hook->at(CommandFrames::opGetNoiseLevel, 4,
                   [] { e2e::clickButton(e2e::visibleWindow<FormPolling>(), "cmdCancel"); });
        const int32_t result = bench.acquire(0);
        {
            testsupport::TimingChecks timing;
            EXPECT_TRUE(e2e::matches(bench.framesSinceStart(), QStringLiteral("ON (NM )+NM")))
                << bench.framesSinceStart().toStdString();
            ASSERT_EQ(result, 6);
        }
        p.expectMessage(0, "Acquisition broken by user", "");
        EXPECT_TRUE(bench.logRecords().isEmpty());
    });
}

TEST_F(Results, BreakWhileTheExternalShotIsAwaited) {
    runPasses({"--shot-after", "1000"}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        bench.configuration.setStartFromPc(false);
        p.hook->at(CommandFrames::opDoesShot, 2,
                   [] { e2e::clickButton(e2e::visibleWindow<frmTimeLeft>(), "cmdCancel"); });
        const int32_t result = bench.acquire(0);
        bench.settleFrames(8);
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(bench.framesSinceStart(), QStringLiteral("ON PT SP SP SM RS BO OF"));
            ASSERT_EQ(result, 6);
        }
        // No question: a break is no failure of the instrument.
        ASSERT_EQ(bench.dialogs.shown().size(), 1u);
        p.expectMessage(0, "Acquisition broken by user", "");
        EXPECT_TRUE(bench.logRecords().isEmpty());
        EXPECT_EQ(p.exit.pressed, 0);
    });
}

// Which code the log gives the download (the cancel's, or a time-out's that came
// first) is a timing check.
TEST_F(Results, CancelDuringTheDownloadAsksWhetherToSave) {
    runPasses({}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        p.hook->at(CommandFrames::opGetChannelSamples, 1,
                   [] { e2e::clickButton(e2e::visibleWindow<FrmBars2>(), "cmdCancel"); });
        bench.dialogs.answerMessage(Dialogs::vbYes);
        const int32_t result = bench.acquire(0);
        bench.settleFrames(8);
        const QStringList log = bench.logRecords();
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(bench.framesSinceStart(), QStringLiteral("ON PT SM VE DL SM RS BO OF"));
            EXPECT_EQ(bench.dialogs.shown().size(), 1u);
            if (log.size() == 1)
                EXPECT_TRUE(log[0].contains(QStringLiteral("   06   "))) << log[0].toStdString();
            ASSERT_EQ(result, 0);
        }
        ASSERT_FALSE(bench.dialogs.shown().empty());
        EXPECT_EQ(bench.dialogs.shown()[0].text,
                  QStringLiteral("A error occurs.\r\nDo you want save the data anyway?"));
        EXPECT_TRUE(QFileInfo::exists(bench.recording->Nome()));
        ASSERT_EQ(log.size(), 1);
    });
}

// A bad answer to the shot poll fails the shot wait: the data are downloaded
// anyway on Yes; a module silent in the download fails it: saved anyway on Yes.
// The shot poll is asked again after a time-out: a bad answer that misses its
// time-out (a loaded machine) leaves the next poll to see the shot, and the shot
// wait succeeds. Which boxes come and what is sent depend on every other answer
// coming in time: timing checks. What each box says, and the silent module's
// samples, hold in every pass.
TEST_F(Results, FailedShotWaitAndSilentModuleAskToDownloadAndSaveAnyway) {
    runPasses({"--auto-shot", "0", "--fault", "corrupt@SP#1", "--fault", "silence@DL/2"}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        bench.configuration.setStartFromPc(false);
        const int32_t result = bench.acquire(0);
        for (const testsupport::ShownDialog &box : bench.dialogs.shown()) {
            if (box.title == QStringLiteral("Acquisition")) {
                EXPECT_EQ(box.text,
                          QStringLiteral("A error occurs.\r\nDo you want download the data anyway?"));
                EXPECT_EQ(box.buttons, Dialogs::vbYesNo | Dialogs::vbQuestion);
            } else {
                EXPECT_EQ(box.title, QStringLiteral("Download"));
                EXPECT_EQ(box.text, QStringLiteral("A error occurs.\r\nDo you want save the data anyway?"));
            }
        }
        ClassFileOrvano file;
        file.setNome(bench.recording->Nome());
        if (file.leggi())
            EXPECT_EQ(file.getChannelSamples(2), std::vector<int32_t>(250, 0));
        bench.settleFrames(15);
        testsupport::TimingChecks timing;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(bench.dialogs.shown().size(), 2u);
        EXPECT_EQ(p.exit.pressed, 2); // the shot-wait window, then the download window
        EXPECT_EQ(bench.framesSinceStart(), QStringLiteral("ON PT SP SM RS BO OF DL DL DL SM RS BO OF"));
        const QStringList log = bench.logRecords();
        ASSERT_EQ(log.size(), 1);
        EXPECT_TRUE(
            log[0].contains(QStringLiteral("   05   ") + bench.recording->Nome() + QStringLiteral("   2-")))
            << log[0].toStdString();
        EXPECT_TRUE(QFileInfo::exists(bench.recording->Nome()));
    });
}

// The corrupted shot poll answer fails the shot wait only when it comes in time
// (see above): the result and the question are timing checks.
TEST_F(Results, NoDownloadAnywayMeansNoDownloadAndNoLog) {
    runPasses({"--auto-shot", "0", "--fault", "corrupt@SP#1"}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        bench.configuration.setStartFromPc(false);
        bench.dialogs.answerMessage(Dialogs::vbNo);
        const int32_t result = bench.acquire(1);
        {
            // Which step asks depends on the timing too: a corrupted answer that
            // comes late is asked again, the shot wait then succeeds, and on a
            // loaded machine the download may be the step that fails and asks
            // (its own title, and its shot logged).
            testsupport::TimingChecks timing;
            EXPECT_EQ(result, 5);
            ASSERT_EQ(bench.dialogs.shown().size(), 1u);
            EXPECT_EQ(bench.dialogs.shown()[0].title, QStringLiteral("Acquisizione"));
            EXPECT_TRUE(bench.logRecords().isEmpty());
        }
        // Whichever step asks, it asks this, and No leaves nothing on disk.
        EXPECT_EQ(bench.dialogs.shown()[0].text,
                  QStringLiteral("Si è verificato un errore.\r\nVuoi scaricare comunque i dati?"));
        EXPECT_FALSE(QFileInfo::exists(bench.recording->Nome()));
    });
}

// A dropped connection in the second recording of a series ends the series; the
// first recording stays on disk as it was written.
TEST_F(Results, LostConnectionEndsTheSeriesAndKeepsWhatWasSaved) {
    runPasses({"--fault", "disconnect@DL#4"}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        bench.dialogs.answerMessage(Dialogs::vbOK); // the notice of the series names
        bench.dialogs.answerMessage(Dialogs::vbNo); // the second recording is not saved
        QStringList names;
        int32_t code = 0;
        for (int16_t i = 1; i <= 3 && code == 0; ++i) {
            code = bench.acquire(0, true, i, 3, names.isEmpty() ? QString() : names.back());
            names << bench.recording->Nome();
        }
        EXPECT_EQ(code, 5);
        TIMING_CHECK(ASSERT_EQ(names.size(), 2)); // the first recording ended in time
        ClassFileOrvano first;
        first.setNome(names[0]);
        ASSERT_TRUE(first.leggi());
        EXPECT_EQ(first.NumeroCampioni(), 250);
        EXPECT_FALSE(QFileInfo::exists(names[1]));
        EXPECT_EQ(QDir(bench.workFolder()).entryList({QStringLiteral("*.orv")}).size(), 1);
        const QStringList log = bench.logRecords();
        ASSERT_EQ(log.size(), 2);
        EXPECT_TRUE(log[1].contains(QStringLiteral("   05   ") + names[1])) << log[1].toStdString();
    });
}

// The shot is written under a name outside ASCII; a folder that cannot be
// written is named, and the acquisition does not count as a success. The
// second acquisition names the folder only when it came as far as the saving.
TEST_F(Results, TheShotIsWrittenOutsideAsciiOrTheFolderIsNamed) {
    runPasses({}, [](ResultsPass &p) {
        AcquisitionBench &bench = p.bench;
        const testsupport::WriteTargets targets(bench.workFolder());
        TIMING_CHECK(ASSERT_EQ(bench.acquire(0, true, -1, -1, targets.nonAsciiFile()), 0));
        EXPECT_EQ(bench.recording->Nome(), targets.nonAsciiFile());
        ClassFileOrvano shot;
        shot.setNome(targets.nonAsciiFile());
        ASSERT_TRUE(shot.leggi());
        EXPECT_EQ(shot.NumeroCampioni(), 250);

        bench.dialogs.clear();
        const QStringList before = targets.snapshot();
        EXPECT_EQ(bench.acquire(1, true, -1, -1, targets.blockedFile()), 5);
        TIMING_CHECK(EXPECT_TRUE(bench.dialogs.messageTexts().contains(
                         QStringLiteral("Impossibile trovare il perscorso\r\n") +
                         QDir::toNativeSeparators(targets.blockedFolder())))
                     << bench.dialogs.messageTexts().join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(targets.snapshot(), before);
    });
}

} // namespace
