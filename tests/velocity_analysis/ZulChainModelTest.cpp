// The ZUL function chain headless: the filter and IAGC steps with their step
// lines and refusals, undo, redo and revert, the reflected recordings, the
// replay of list lines and the ".ZULfun" files.

#include "ZulChainFixture.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "EnergyWeighting.h"
#include "TextFile.h"
#include "Vb.h"
#include "WriteTargets.h"
#include "ZulChainModel.h"

#include <QFile>
#include <QSignalSpy>

namespace {

// The channel number is narrowed to int16_t, and the samples come back as a vector that can be
// compared with ==.
std::vector<int32_t> samplesOf(const ClassFileOrvano &r, int c) {
    return r.getChannelSamples(static_cast<int16_t>(c));
}

// Only a's channel count drives the loop, so this is meant for two recordings with the same number
// of channels. It returns false at the first channel that differs.
bool sameSamples(const ClassFileOrvano &a, const ClassFileOrvano &b) {
    for (int c = 1; c <= a.numerocanali(); ++c)
        if (samplesOf(a, c) != samplesOf(b, c))
            return false;
    return true;
}

// A missing file and an empty one both give an empty array, which is why the empty-list check also
// calls QFile::exists.
QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ZulChainModelTest : public ZulFixture {
protected:
    // Each call builds a fresh recording and viewer and replaces any earlier model. Language 0
    // gives English texts and 1 gives Italian, as the twenty-step test shows.
    ZulChainModel &open(const ShotSpec &spec = ShotSpec(), int language = 0) {
        makeRecording(spec);
        model = std::make_unique<ZulChainModel>(*shot, *view, language);
        return *model;
    }
    void TearDown() override {
        // The model is destroyed first, while the fixture's error handling is still in place.
        model.reset();
        ZulFixture::TearDown();
    }
    std::unique_ptr<ZulChainModel> model;
};

TEST_F(ZulChainModelTest, StepsRecordTheirLinesAndUndoRedoWalkTheHistory) {
    ZulChainModel &m = open();
    const auto original = std::make_unique<ClassFileOrvano>();
    original->copy(*shot);

    // The step line writes the three switches as 1 or 0, then the four numbers, each after "; ".
    // This call therefore becomes "Filters; 1; 0; 1; 50; 4; 0; 0".
    ASSERT_TRUE(m.applyFilters(true, false, true, 50, 4, 0, 0));
    ASSERT_TRUE(m.applyIagc(2.5));
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0\r\nIAGC; 2.5\r\n"));
    EXPECT_EQ(m.storedFunctions(), (QStringList{QStringLiteral("Filters"), QStringLiteral("IAGC")}));
    EXPECT_FALSE(sameSamples(m.workingFile(), *original));
    // The viewer's recording is never touched.
    EXPECT_TRUE(sameSamples(*shot, *original));
    EXPECT_EQ(shot->Nome(), original->Nome());

    const std::vector<int32_t> afterIagc = samplesOf(m.workingFile(), 1);
    // undo returns the step reached: 1 after dropping IAGC and 0 after dropping Filters, which
    // shows "Reload original data". It returns -1 when nothing is left, with "None to undo".
    EXPECT_EQ(m.undo(), 1);
    EXPECT_EQ(m.undo(), 0);
    EXPECT_TRUE(sameSamples(m.workingFile(), *original));
    EXPECT_EQ(m.undo(), -1);
    EXPECT_EQ(dialogs.messageTexts(),
              (QStringList{QStringLiteral("Reload original data"), QStringLiteral("None to undo")}));
    dialogs.clear();
    // redo returns a bool. The third call fails because both steps have already been restored.
    EXPECT_TRUE(m.redo());
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(samplesOf(m.workingFile(), 1), afterIagc);
    EXPECT_FALSE(m.redo());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None to redo")});

    // A new step after an undo drops the step that could have been redone.
    m.undo();
    // With one step undone, the new IAGC takes the freed place, so the names are unchanged but the
    // line now reads 100.
    ASSERT_TRUE(m.applyIagc(100));
    EXPECT_EQ(m.storedFunctions(), (QStringList{QStringLiteral("Filters"), QStringLiteral("IAGC")}));
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0\r\nIAGC; 100\r\n"));
}

TEST_F(ZulChainModelTest, RefusedStepsChangeNothing) {
    struct Case {
        const char *what;
        std::function<bool(ZulChainModel &)> step;
        QString text;
    };
    // A cut-off of 500 at 1000 samples per second is refused, since the limit in the message is
    // exclusive. A ticked high-pass with cut-off 0 is refused for its cut-off, not for its order.
    const std::vector<Case> cases = {
        {"IAGC window 0", [](ZulChainModel &m) { return m.applyIagc(0); },
         QStringLiteral("The value of Time window must be greater than 0")},
        {"IAGC window negative", [](ZulChainModel &m) { return m.applyIagc(-3); },
         QStringLiteral("The value of Time window must be greater than 0")},
        {"IAGC window beyond 32-bit samples", [](ZulChainModel &m) { return m.applyIagc(3e6); },
         QStringLiteral("The value of Time window must not be greater than 2147483")},
        {"low-pass order 0", [](ZulChainModel &m) { return m.applyFilters(true, false, false, 50, 0, 0, 0); },
         QStringLiteral("The filter order must be between 1 and 21.")},
        {"high-pass order 22",
         [](ZulChainModel &m) { return m.applyFilters(false, true, false, 0, 0, 10, 22); },
         QStringLiteral("The filter order must be between 1 and 21.")},
        {"cut-off at half the rate",
         [](ZulChainModel &m) { return m.applyFilters(true, false, false, 500, 4, 0, 0); },
         QStringLiteral("The cut-off frequency must be greater than 0 and lower than 500 Hz.")},
        {"empty cut-off", [](ZulChainModel &m) { return m.applyFilters(false, true, true, 0, 0, 0, 2); },
         QStringLiteral("The cut-off frequency must be greater than 0 and lower than 500 Hz.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZulChainModel &m = open();
        // One accepted step comes first, so each refusal is checked against a chain at step 1 and
        // against that step's channel-2 samples.
        ASSERT_TRUE(m.applyFilters(false, true, false, 0, 0, 5, 2));
        const std::vector<int32_t> before = samplesOf(m.workingFile(), 2);
        dialogs.clear();
        EXPECT_FALSE(c.step(m));
        EXPECT_EQ(m.currentStep(), 1);
        EXPECT_EQ(samplesOf(m.workingFile(), 2), before);
        // Each refusal shows exactly one box, and that box carries the exclamation flag.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, c.text);
        EXPECT_TRUE(dialogs.shown()[0].buttons & Dialogs::vbExclamation);
    }
    // An unticked filter's cut-off is not looked at; its order is, as the
    // filter designs both stages: above 21 it is refused, below 1 it is raised.
    ZulChainModel &m = open();
    dialogs.clear();
    // Both filters are unticked, yet an order of 99 is still refused.
    EXPECT_FALSE(m.applyFilters(false, false, false, -1, 99, 0, 0));
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("The filter order must be between 1 and 21.")});
    EXPECT_TRUE(m.applyFilters(false, false, false, -1, -4, 0, 0));
    // The recorded line keeps the values as given. Non-negative numbers get a leading space and
    // negative ones do not, so -1 and -4 follow the ";" directly.
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("Filters; 0; 0; 0;-1;-4; 0; 0\r\n"));
}

TEST_F(ZulChainModelTest, TheTwentyFirstStepIsRefusedInBothLanguages) {
    for (int language : {0, 1}) {
        // Two short channels keep twenty IAGC steps cheap.
        ZulChainModel &m = open(ShotSpec{2, 200, 1000}, language);
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(m.applyIagc(10 + i));
        dialogs.clear();
        const std::vector<int32_t> before = samplesOf(m.workingFile(), 1);
        // With twenty steps held, both a filter step and a recorded Picks step are refused, each
        // with its own box, and the samples stay as they were.
        EXPECT_FALSE(m.applyFilters(true, false, false, 50, 2, 0, 0));
        EXPECT_FALSE(m.recordStep(QStringLiteral("Picks")));
        EXPECT_EQ(samplesOf(m.workingFile(), 1), before);
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[0].text, language
                                               ? QStringLiteral("Non si possono applicare altre funzioni.")
                                               : QStringLiteral("I can't apply new functions."));
        EXPECT_EQ(dialogs.shown()[0].title,
                  language ? QStringLiteral("Elaborazioni") : QStringLiteral("Elaboration"));
        // After an undo a new step is accepted.
        m.undo();
        EXPECT_TRUE(m.applyIagc(5));
    }
}

TEST_F(ZulChainModelTest, ReflectedRecordingsFollowTheWorkingCopy) {
    ZulChainModel &m = open();
    ASSERT_TRUE(m.applyFilters(true, false, true, 60, 3, 0, 0));
    // The reflected copies are rebuilt only on this call, so it follows each change to the working
    // copy.
    m.refreshReflected();
    for (int c = 1; c <= m.numberOfChannels(); ++c) {
        const std::vector<int32_t> expected =
            ModuleElaborazioniFormeDOnda::getReflected(samplesOf(m.workingFile(), c));
        EXPECT_EQ(samplesOf(m.positiveFile(), c), expected) << c;
        // The weighting reads magnitudes only: both views hold the same traces.
        EXPECT_EQ(samplesOf(m.negativeFile(), c), expected) << c;
    }
    // Back at step 0, the reflected copies match the viewer's untouched recording.
    m.undo();
    m.refreshReflected();
    EXPECT_EQ(samplesOf(m.positiveFile(), 3),
              ModuleElaborazioniFormeDOnda::getReflected(samplesOf(*shot, 3)));
}

TEST_F(ZulChainModelTest, RevertEmptiesTheChainRemovesThePicksAndKeepsTheListName) {
    ZulChainModel &m = open();
    int removed = 0;
    // Only the third handler is set here. It counts how many times the picks are removed.
    m.setLineHandlers({{}, {}, [&] { ++removed; }});
    QSignalSpy functions(&m, &ZulChainModel::functionsChanged);
    ASSERT_TRUE(m.applyIagc(50));
    dialogs.answerFile(home.file(QStringLiteral("kept.ZULfun")));
    // Saving gives the chain a list name, so the check below can tell that revert keeps it.
    ASSERT_TRUE(m.saveFunctionsListFile());
    // Revert removes the picks once, returns to step 0, flags the FFT for recomputation, restores
    // the original samples and emits an empty function list.
    m.initializeAppliedFunctions();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(m.currentStep(), 0);
    EXPECT_TRUE(m.storedFunctions().isEmpty());
    EXPECT_TRUE(m.isFFTToCompute());
    EXPECT_TRUE(sameSamples(m.workingFile(), *shot));
    EXPECT_EQ(functions.last().at(0).toStringList(), QStringList());
    EXPECT_EQ(m.functionsListFileName(), home.file(QStringLiteral("kept.ZULfun")));
    // Starting a new list also removes the picks and clears the list name.
    m.newFunctionsList();
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(m.functionsListFileName().isEmpty());
}

TEST_F(ZulChainModelTest, ReplayTakesWellFormedLinesOnly) {
    struct Case {
        const char *what;
        QString text;
        QString applied;      // the chain's text after the replay
        QStringList messages; // boxes shown
        QStringList picks, velocity;
    };
    const QString filters = QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0");
    // A line is taken only with its exact name and field count. A bare LF leaves the IAGC text
    // inside the Filters line, so only the filter step survives. A switch of .5 floors to 0 and a
    // switch of -.5 floors to -1, which counts as ticked and is written 1. An extra IAGC field is
    // ignored. Picks and Velocity fields reach their handlers unparsed with spaces kept, and a
    // three-number Velocity line is not passed on.
    const std::vector<Case> cases = {
        {"filter line", filters + QStringLiteral("\r\n"), filters + QStringLiteral("\r\n"), {}, {}, {}},
        {"filter line without its last field",
         QStringLiteral("Filters; 1; 0; 1; 50; 4; 0\r\n"),
         {},
         {},
         {},
         {}},
        {"name in lower case", QStringLiteral("filters; 1; 0; 1; 50; 4; 0; 0\r\n"), {}, {}, {}, {}},
        {"bare LF joins two lines into one unusable line",
         filters + QStringLiteral("\nIAGC; 20\r\n"),
         QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0\r\n"),
         {},
         {},
         {}},
        {"IAGC of 0 warns and records nothing",
         QStringLiteral("IAGC; 0\r\n"),
         {},
         {QStringLiteral("The value of Time window must be greater than 0")},
         {},
         {}},
        {"IAGC too long is skipped silently", QStringLiteral("IAGC; 9e9\r\n"), {}, {}, {}, {}},
        {"unusable filter is skipped silently",
         QStringLiteral("Filters; 1; 0; 1; 800; 4; 0; 0\r\n"),
         {},
         {},
         {},
         {}},
        {"switches read rounded down",
         QStringLiteral("Filters; .5;-.5; 1; 50; 4; 20; 2\r\n"),
         QStringLiteral("Filters; 0; 1; 1; 50; 4; 20; 2\r\n"),
         {},
         {},
         {}},
        {"empty lines and unknown names",
         QStringLiteral("\r\nHello;1\r\n\r\nIAGC; 20;x\r\n"),
         QStringLiteral("IAGC; 20\r\n"),
         {},
         {},
         {}},
        {"picks and velocity lines go to their owner",
         QStringLiteral(
             "Picks; .25;1800; 1; .4;2100\r\nVelocity; 2; 1500; 300; 3000\r\nVelocity; 2; 1500; 300\r\n"),
         {},
         {},
         {QStringLiteral("Picks"), QStringLiteral(" .25"), QStringLiteral("1800"), QStringLiteral(" 1"),
          QStringLiteral(" .4"), QStringLiteral("2100")},
         {QStringLiteral("Velocity"), QStringLiteral(" 2"), QStringLiteral(" 1500"), QStringLiteral(" 300"),
          QStringLiteral(" 3000")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ZulChainModel &m = open(ShotSpec{3, 400, 1000});
        QStringList picks, velocity;
        int velocityLines = 0;
        // The handlers capture by reference, so each case sees only what its own replay delivered.
        m.setLineHandlers({[&](const QStringList &f) { picks = f; },
                           [&](const QStringList &f) {
                               velocity = f;
                               ++velocityLines;
                           },
                           {}});
        dialogs.clear();
        m.applyFunctions(c.text);
        EXPECT_EQ(m.appliedFunctions(), c.applied);
        EXPECT_EQ(dialogs.messageTexts(), c.messages);
        EXPECT_EQ(picks, c.picks);
        EXPECT_EQ(velocity, c.velocity);
        // At most one Velocity line may reach the handler per replay.
        EXPECT_LE(velocityLines, 1);
    }
}

TEST_F(ZulChainModelTest, ListsSavedAndOpenedReplayToTheSameBytesAndSamples) {
    ZulChainModel &m = open();
    // The fixed clock makes the proposed file name predictable.
    testsupport::FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    ASSERT_TRUE(m.applyFilters(true, true, false, 80, 3, 5, 2));
    ASSERT_TRUE(m.applyIagc(120));
    EXPECT_TRUE(m.isChangedFunctionsListFile());

    // The proposed name is the date and time in the recording's folder.
    const QString list = home.file(QStringLiteral("chain ü.ZULfun"));
    dialogs.answerFile(list);
    ASSERT_TRUE(m.saveFunctionsListFile());
    ASSERT_EQ(dialogs.shown().back().kind, testsupport::ShownDialog::SaveFile);
    // The stamp may appear in the dialog's default name or in its prompt, so either one passes.
    EXPECT_TRUE(dialogs.shown().back().defaultText.endsWith(QStringLiteral("2024-03-05_14-07-09.ZULfun")) ||
                dialogs.shown().back().text.contains(QStringLiteral("2024-03-05_14-07-09")))
        << dialogs.shown().back().defaultText.toStdString();
    // The file holds exactly the chain's text, with CRLF endings and no header.
    EXPECT_EQ(bytesOf(list), QByteArray("Filters; 1; 1; 0; 80; 3; 5; 2\r\nIAGC; 120\r\n"));
    // The changed flag follows whether the chain matches the saved text: undo makes them differ
    // and redo makes them match again.
    EXPECT_FALSE(m.isChangedFunctionsListFile());
    m.undo();
    EXPECT_TRUE(m.isChangedFunctionsListFile());
    m.redo();
    EXPECT_FALSE(m.isChangedFunctionsListFile());

    // A fresh model on the same recording replays the list to the same samples.
    ZulChainModel replay(*shot, *view, 0);
    dialogs.answerFile(list);
    ASSERT_TRUE(replay.openFunctionsList());
    EXPECT_EQ(replay.functionsListFileName(), list);
    EXPECT_EQ(replay.appliedFunctions(), m.appliedFunctions());
    EXPECT_TRUE(sameSamples(replay.workingFile(), m.workingFile()));
    EXPECT_FALSE(replay.isChangedFunctionsListFile());
    const QString again = home.file(QStringLiteral("again.ZULfun"));
    dialogs.answerFile(again);
    ASSERT_TRUE(replay.saveFunctionsListFile());
    // Saving the replayed chain gives a byte-for-byte copy of the list it came from.
    EXPECT_EQ(bytesOf(again), bytesOf(list));

    // An empty chain writes an empty file and is never "changed".
    replay.newFunctionsList();
    EXPECT_FALSE(replay.isChangedFunctionsListFile());
    const QString empty = home.file(QStringLiteral("empty.ZULfun"));
    dialogs.answerFile(empty);
    ASSERT_TRUE(replay.saveFunctionsListFile());
    EXPECT_TRUE(QFile::exists(empty));
    EXPECT_EQ(bytesOf(empty), QByteArray());
}

TEST_F(ZulChainModelTest, CancelledOrFailedFileCommandsChangeNothing) {
    ZulChainModel &m = open();
    ASSERT_TRUE(m.applyIagc(40));
    const QString kept = home.file(QStringLiteral("kept.ZULfun"));
    dialogs.answerFile(kept);
    ASSERT_TRUE(m.saveFunctionsListFile());
    ASSERT_TRUE(m.applyIagc(60));

    // Cancelled dialogs.
    EXPECT_FALSE(m.openFunctionsList());
    EXPECT_FALSE(m.saveFunctionsListFile());
    EXPECT_EQ(m.currentStep(), 2);
    EXPECT_EQ(m.functionsListFileName(), kept);

    // A folder that takes no files: the file-error box, the old name kept.
    testsupport::WriteTargets targets(home.path());
    // The target sits under a path that cannot hold files, so the save fails with the file-error
    // box.
    const QString blocked = targets.blockedFolder() + QStringLiteral("/x.ZULfun");
    dialogs.clear();
    dialogs.answerFile(blocked);
    EXPECT_FALSE(m.saveFunctionsListFile());
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    EXPECT_TRUE(dialogs.messageTexts().last().contains(QStringLiteral("not a folder")))
        << dialogs.messageTexts().last().toStdString();
    EXPECT_EQ(m.functionsListFileName(), kept);
    // The earlier file still holds the first save only, not the later IAGC 60 step.
    EXPECT_EQ(bytesOf(kept), QByteArray("IAGC; 40\r\n"));

    // A list that cannot be read leaves the chain as it is.
    dialogs.clear();
    // A file that does not exist gives exactly one box, and the chain stays at step 2.
    dialogs.answerFile(home.file(QStringLiteral("missing.ZULfun")));
    EXPECT_FALSE(m.openFunctionsList());
    EXPECT_EQ(m.currentStep(), 2);
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
}
