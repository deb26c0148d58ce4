// The stacking window's record-and-stack loop through the real acquisition
// sequence and its progress windows, against the simulator over TCP: shots
// recorded and stacked one after the other until the user breaks, the stack
// and the captions after each shot, and recordings that do not fit the list.
#include "AcquisitionBench.h"

#include "ClassOrvanoGraphic.h"
#include "CommandFrames.h"
#include "FlexGrid.h"
#include "FrmStacking.h"
#include "HeldUpPasses.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

namespace {

using e2e::AcquisitionBench;
using e2e::Transport;

// What the window showed when the next shot began.
struct Moment {
    int listed = 0;
    QString caption;
    QString recordingsDone;
    std::vector<std::vector<int32_t>> stack; // per channel
};

std::vector<std::vector<int32_t>> channelsOf(const ClassFileOrvano *recording) {
    std::vector<std::vector<int32_t>> out;
    if (recording)
        for (int16_t c = 1; c <= recording->numerocanali(); ++c)
            out.push_back(recording->getChannelSamples(c));
    return out;
}

// The sum, channel by channel, of the recordings named.
std::vector<std::vector<int32_t>> sumOf(const QStringList &names) {
    std::vector<std::vector<int64_t>> sums;
    for (const QString &name : names) {
        ClassFileOrvano r;
        r.setNome(name);
        EXPECT_TRUE(r.leggi()) << name.toStdString();
        sums.resize(static_cast<size_t>(r.numerocanali()));
        for (int16_t c = 1; c <= r.numerocanali(); ++c) {
            const std::vector<int32_t> v = r.getChannelSamples(c);
            auto &s = sums[static_cast<size_t>(c - 1)];
            s.resize(v.size(), 0);
            for (size_t k = 0; k < v.size(); ++k)
                s[k] += v[k];
        }
    }
    std::vector<std::vector<int32_t>> out;
    for (const auto &s : sums)
        out.emplace_back(s.begin(), s.end());
    return out;
}

// One pass of a case: a fresh simulator (TCP, modules 1 to 3 recognised), bench
// and stacking window.
class StackingPass {
public:
    // False when the modules were not all recognised (the simulator started).
    bool start() {
        const bool recognised = bench.start(
            Transport::Tcp, QStringList{"--modules", "1-3:02.50"} << e2e::heldUpWhenItMatters(), {1, 2, 3});
        if (!recognised)
            return false;
        bench.configure({1, 2, 3}, 1000, 0.25);
        hook = std::make_unique<e2e::CommandHook>(bench.instrument.link);
        graphic.initializeGlobalParameters(true, true, true, false, 0);
        return true;
    }
    ~StackingPass() {
        if (window.isVisible()) {
            bench.dialogs.answerMessage(Dialogs::vbNo);
            window.close();
        }
    }

    // Opens the window as the main window's "F2 - Stacking" does.
    void open(int16_t language) {
        window.initialize(&graphic, bench.workFolder(), &bench.configuration, &bench.instrument.system,
                          &bench.instrument.link, QString(), bench.boostersEnabled, language);
        window.show();
        QApplication::processEvents();
    }

    // Notes what the window shows as shot `shot` begins (its power-on command);
    // when `breakIt`, the user then breaks it in its first progress window.
    void watchShot(int shot, bool breakIt = false) {
        hook->atOnce(CommandFrames::opPoweronMaster, shot, [this, breakIt] {
            Moment m;
            m.listed = window.stackingList().count();
            m.caption = window.cmdResumeStacking->text();
            auto *progress = e2e::visibleWindow<FormCommunication>();
            if (progress)
                m.recordingsDone = progress->lblRegistrazioniFatte->text();
            m.stack = channelsOf(window.processedRecording());
            moments.push_back(std::move(m));
            if (breakIt)
                e2e::clickButton(progress, "cmdCancel");
        });
    }

    QStringList listed() const {
        QStringList out;
        for (int i = 1; i <= window.stackingList().count(); ++i)
            out << window.stackingList().entry(i)->name;
        return out;
    }

    AcquisitionBench bench;
    std::unique_ptr<e2e::CommandHook> hook;
    e2e::AutoExit exit;
    ClassOrvanoGraphic graphic;
    FrmStacking window;
    std::vector<Moment> moments;
};

// Each case runs in passes on fresh objects: a shot whose answer missed its
// time-out while the machine held the simulator or this process up fails, and
// the loop lists, logs and stops otherwise; those counts are timing checks, and
// a pass that failed one held up runs again. What the window shows at each shot,
// the stacks, the names and the boxes' texts hold in every pass that recorded
// the shots the case asks for.
class Stacking : public ::testing::Test {
protected:
    void runPasses(const std::function<void(StackingPass &)> &pass) {
        testsupport::runUntilNotHeldUp(e2e::kHeldUpWhenItMattersMs, [&] {
            StackingPass p;
            const bool recognised = p.start();
            ASSERT_TRUE(p.bench.instrument.sim.isRunning())
                << p.bench.instrument.sim.errorText().toStdString();
            if (recognised)
                pass(p);
            // The simulator's output is read before the pass is judged: an
            // "overdue" line in it marks the pass held up.
            (void)p.bench.instrument.sim.wasHeldUp(e2e::kHeldUpWhenItMattersMs);
            TIMING_CHECK(EXPECT_TRUE(recognised)
                         << "the head unit and modules 1 to 3 were not all recognised");
        });
    }
};

TEST_F(Stacking, ShotsAreRecordedAndStackedUntilTheUserBreaks) {
    runPasses([](StackingPass &p) {
        FrmStacking &window = p.window;
        p.open(0);
        EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Start recording"));
        p.watchShot(1);
        p.watchShot(2);
        p.watchShot(3, true);
        QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);

        // Two shots recorded, saved in the work folder and listed in order; the
        // broken one never reached its download.
        const QStringList shots = p.listed();
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(p.bench.logRecords().size(), 2);
            ASSERT_EQ(shots.size(), 2);
            ASSERT_EQ(p.moments.size(), 3u);
        }
        for (const QString &shot : shots) {
            EXPECT_EQ(QFileInfo(shot).absolutePath(), QFileInfo(p.bench.workFolder()).absoluteFilePath());
            EXPECT_TRUE(QFileInfo::exists(shot));
        }
        EXPECT_EQ(p.hook->count(CommandFrames::opPretrigger), 2) << "the broken shot is not armed";

        // As each shot began, the stack of the shots before it (sum: the default).
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i + 1);
            const Moment &m = p.moments[size_t(i)];
            EXPECT_EQ(m.listed, i);
            EXPECT_EQ(m.caption, i == 0 ? QStringLiteral("Start recording") : QStringLiteral("Resume"));
            EXPECT_EQ(m.recordingsDone, QStringLiteral("Recordings done %1").arg(i));
            if (i > 0) {
                EXPECT_EQ(m.stack, sumOf(shots.mid(0, i)));
                ASSERT_EQ(m.stack.size(), 3u);
                EXPECT_EQ(m.stack[0].size(), 250u);
            }
        }
        // After the break: the last shot shown beside the stack of both.
        EXPECT_EQ(channelsOf(window.processedRecording()), sumOf(shots));
        EXPECT_NE(channelsOf(window.processedRecording()), sumOf({shots[0], shots[0]})) << "the shots differ";
        EXPECT_EQ(window.originalRecording()->Nome(), shots[1]);
        EXPECT_EQ(window.grdStackingFiles->textMatrix(window.grdStackingFiles->row(), 0),
                  QFileInfo(shots[1]).fileName());
        EXPECT_EQ(QDir::fromNativeSeparators(
                      window.grdStackingFiles->cellToolTip(window.grdStackingFiles->row(), 0)),
                  shots[1]);
        EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Resume"));
        // The break ends the third shot only when its power-on was answered in
        // time: one that timed out ends it as a failed step, which shows no box.
        TIMING_CHECK(EXPECT_FALSE(p.bench.dialogs.shown().empty()));
        if (!p.bench.dialogs.shown().empty())
            TIMING_CHECK(
                EXPECT_EQ(p.bench.dialogs.shown().back().text, QStringLiteral("Acquisition broken by user")));

        // Average: the floor of the mean of the two shots.
        window.optAverage->click();
        const std::vector<std::vector<int32_t>> sums = sumOf(shots);
        const std::vector<std::vector<int32_t>> averages = channelsOf(window.processedRecording());
        ASSERT_EQ(averages.size(), sums.size());
        for (size_t c = 0; c < sums.size(); ++c)
            for (size_t k = 0; k < sums[c].size(); ++k)
                ASSERT_EQ(averages[c][k], static_cast<int32_t>(std::floor(sums[c][k] / 2.0)))
                    << c << " " << k;
    });
}

TEST_F(Stacking, RecordingsThatDoNotFitTheListAreRefused) {
    runPasses([](StackingPass &p) {
        FrmStacking &window = p.window;
        AcquisitionBench &bench = p.bench;
        p.open(1);
        EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Start registrazione"));
        // The second shot is made 0.5 s long, the third 0.25 s again, as the first;
        // a fourth finds a sampling rate of 0 and ends the loop before the instrument.
        p.hook->atOnce(CommandFrames::opPoweroffMaster, 1,
                       [&bench] { bench.configuration.setSamplingLen(0.5); });
        p.hook->atOnce(CommandFrames::opPoweroffMaster, 2,
                       [&bench] { bench.configuration.setSamplingLen(0.25); });
        p.hook->atOnce(CommandFrames::opPoweroffMaster, 3, [&bench] { bench.configuration.setSps(0); });
        p.watchShot(3);
        QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);

        const QStringList shots = p.listed();
        {
            testsupport::TimingChecks timing;
            EXPECT_EQ(bench.logRecords().size(), 3) << "the refused shot stays a recording of its own";
            ASSERT_EQ(shots.size(), 2);
            ASSERT_EQ(p.moments.size(), 1u);
        }
        EXPECT_EQ(p.moments[0].listed, 1);
        EXPECT_EQ(p.moments[0].caption, QStringLiteral("Riprendi"));
        EXPECT_EQ(p.moments[0].recordingsDone, QStringLiteral("Registrazioni fatte 2"))
            << "a refused shot counts";
        EXPECT_EQ(p.moments[0].stack, sumOf(shots.mid(0, 1)));
        EXPECT_EQ(channelsOf(window.processedRecording()), sumOf(shots));
        EXPECT_EQ(window.cmdResumeStacking->text(), QStringLiteral("Riprendi"));
        const QStringList texts = bench.messageTexts();
        const QString refused = QStringLiteral("I parametri non sono compatibili.\r\n"
                                               "Frequenza, durata o numero di canali sono differenti.");
        EXPECT_EQ(texts.count(refused), 1) << texts.join(QStringLiteral(" | ")).toStdString();

        // A configuration that does not fit the list records nothing at all.
        bench.configuration.setSps(1000);
        bench.configuration.setSamplingLen(0.5);
        bench.dialogs.clear();
        // Every recording begins with the head unit's power-on; the last shot's
        // closing frames may still reach the simulator's log after a late answer.
        const qsizetype powerOns = bench.instrument.commands().count(QStringLiteral("ON"));
        QTest::mouseClick(window.cmdResumeStacking, Qt::LeftButton);
        ASSERT_EQ(bench.dialogs.shown().size(), 1u);
        EXPECT_EQ(bench.dialogs.shown()[0].title, QStringLiteral("Stacking"));
        EXPECT_EQ(bench.dialogs.shown()[0].text, refused);
        EXPECT_EQ(bench.instrument.commands().count(QStringLiteral("ON")), powerOns);
        EXPECT_EQ(p.listed(), shots);
    });
}

} // namespace
