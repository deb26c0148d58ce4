// The processing chain of the reflection analysis without its window: step
// lines, the 20-step history, undo/redo/revert, the refusals of values the
// routines cannot use, the function-list files and their replay, the mute line
// and the static-correction picks.

#include "AnalysisFixture.h"

#include "ClassHistoryOfFunctions.h"
#include "ClassReport.h"
#include "Clock.h"
#include "CurrentReport.h"
#include "TextFile.h"
#include "WriteTargets.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

// Returns an empty array when the file cannot be opened, so a path in a folder that refuses writes
// reads as the same empty bytes before and after a failed save, and the comparison of the two
// still holds.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails the running test when the file cannot be opened for writing; ASSERT_TRUE only returns from
// this helper, so the caller goes on with whatever the file held before.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Takes a channel counted from 1 and narrows it to the int16_t the section's accessor expects; the
// vector holds one int32_t per sample of that trace.
std::vector<int32_t> channelOf(const ClassFileOrvano &r, int c) {
    return r.getChannelSamples(static_cast<int16_t>(c));
}

} // namespace

// ---- Step lines ------------------------------------------------------------------------

struct StepCase {
    // Label for SCOPED_TRACE, also compared by text to skip the samples-changed check for the one
    // case that may leave the section untouched.
    const char *name;
    // Runs one processing call on a freshly opened model and reports whether it was accepted; the
    // static-correction case turns its int result into a bool by comparing it with 0.
    std::function<bool(ReflectionAnalysisModel &)> apply;
    // Expected step line without its trailing CR LF; its text before the first ';' is also the
    // single name expected in functionsChanged.
    QString line;
};

// Each case opens a fresh model, applies one function and checks the chain text, the emitted
// names, the step counter, the spectrum flag and that no box appeared. Step lines drop a leading
// zero (0.1 is written ".1"), and NMO picks are written in time order: added as 0.35 then 0.1,
// they read ".1; 1500; .35; 2100".
TEST_F(AnalysisFixture, EachFunctionRecordsItsStepLine) {
    const std::vector<StepCase> cases = {
        {"low-pass zero phase", [](auto &m) { return m.applyFilters(true, false, true, 12.5, 2, 0, 0); },
         QStringLiteral("Filters; 1; 0; 1; 12.5; 2; 0; 0")},
        {"both filters off", [](auto &m) { return m.applyFilters(false, false, false, 0, 0, 0, 0); },
         QStringLiteral("Filters; 0; 0; 0; 0; 0; 0; 0")},
        {"iagc", [](auto &m) { return m.applyIagc(200); }, QStringLiteral("IAGC; 200")},
        {"detrending", [](auto &m) { return m.applyDetrending(2); }, QStringLiteral("Detrending; 2")},
        {"deconvolution", [](auto &m) { return m.applyDeconvolution(40, 12, 1.001, 200); },
         QStringLiteral("Deconvolution; 40; 12; 1.001; 200")},
        {"nmo",
         [](auto &m) {
             // Picks added out of time order; the expected line shows them sorted by time.
             m.addNewNmo(0.35, 2100);
             m.addNewNmo(0.1, 1500);
             return m.applyNmoCorrection();
         },
         QStringLiteral("NMOs; .1; 1500; .35; 2100")},
        {"nmo without picks", [](auto &m) { return m.applyNmoCorrection(); }, QStringLiteral("NMOs")},
        {"static correction",
         [](auto &m) { return m.applyStaticCorrection(0, 350, 1500, .012, 1, 0, 0, 0) == 0; },
         QStringLiteral("StaticCorrection; 0; 350; 1500; .012; 1; 0; 0; 0")},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.name);
        // open() is called per case, so every case starts at step 0 on the unprocessed gather.
        auto &m = open();
        QStringList listed;
        QObject::connect(&m, &ReflectionAnalysisModel::functionsChanged,
                         [&](const QStringList &names) { listed = names; });
        // Copied before the call so the check below can show that the samples changed.
        const SampleTable before = m.processedFile().campioni();
        ASSERT_TRUE(c.apply(m));
        // appliedFunctions ends every step line with CR LF, the same separator the saved list file
        // uses.
        EXPECT_EQ(m.appliedFunctions(), c.line + QStringLiteral("\r\n"));
        EXPECT_EQ(listed, QStringList{c.line.section(QLatin1Char(';'), 0, 0)});
        EXPECT_EQ(m.currentStep(), 1);
        EXPECT_TRUE(m.isSpectrumToCompute());
        EXPECT_TRUE(dialogs.shown().empty())
            << dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString();
        // An NMO correction with no picks still records the bare "NMOs" line and counts as a step,
        // but its samples may stay as they were, so it skips this check.
        if (QString(c.name) != QStringLiteral("nmo without picks"))
            EXPECT_NE(m.processedFile().campioni(), before);
        // The fixture's dialog record is shared by all cases, so it is emptied before the next
        // case checks that nothing was shown.
        dialogs.clear();
    }
}

// With points at channels 2 and 6 the line rises 50 samples per channel: channel 1 extrapolates to
// 50 and channel 8 to 400, while index 0, outside the channels counted from 1, stays 0. Every
// channel's value goes into the step line, not only the two that were set.
TEST_F(AnalysisFixture, MutingCompletesTheLineAndRecordsEveryChannel) {
    auto &m = open(Gather{.channels = 8});
    m.setMutingSample(2, 100);
    m.setMutingSample(6, 300);
    ASSERT_TRUE(m.applyMuting());
    const std::vector<int32_t> want{0, 50, 100, 150, 200, 250, 300, 350, 400};
    EXPECT_EQ(m.mutingSamples(), want);
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("Muting; 50; 100; 150; 200; 250; 300; 350; 400\r\n"));
    // Channel 4 mutes at sample 200: samples 0 through 200 all hold the value found at index 0,
    // and sample 201 keeps the original value, so the boundary sample itself is muted.
    const auto ch4 = channelOf(m.processedFile(), 4);
    for (int s = 0; s <= 200; ++s)
        ASSERT_EQ(ch4[static_cast<size_t>(s)], ch4[0]) << s;
    EXPECT_EQ(channelOf(m.processedFile(), 4)[201], channelOf(m.originalFile(), 4)[201]);
}

// ---- History --------------------------------------------------------------------------

TEST_F(AnalysisFixture, TheHistoryHoldsTwentyStepsAndUndoMakesRoom) {
    // A small gather of 4 channels and 200 samples keeps twenty IAGC runs quick; windows 11 to 30
    // make every step line different.
    auto &m = open(Gather{.channels = 4, .samples = 200});
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(m.applyIagc(10 + i)) << i;
    // The 21st function is refused with a box titled "Elaboration", and the step stays at 20.
    EXPECT_FALSE(m.applyIagc(50));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("I can't apply new functions.")});
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Elaboration"));
    EXPECT_EQ(m.currentStep(), 20);

    // undo returns the step it lands on. Applying after an undo drops the undone step instead of
    // growing the history, so the count stays at 20 and nothing is left to redo.
    EXPECT_EQ(m.undo(), 19);
    ASSERT_TRUE(m.applyIagc(99));
    EXPECT_EQ(m.storedFunctions().size(), 20);
    dialogs.clear();
    EXPECT_FALSE(m.redo());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None to redo")});
    EXPECT_TRUE(m.appliedFunctions().endsWith(QStringLiteral("IAGC; 99\r\n")));
}

// prepareDepth hands the CurrentReport its own copies of the original and processed sections. Each
// copy's Banda and ValoreMedio per channel must equal those of a section on which
// calcola_riferimenti was run here, so the handed sections arrive with those values already
// computed.
TEST_F(AnalysisFixture, TheReportsSectionsKeepTheirZeroLinesAndBands) {
    auto &m = open();
    ASSERT_TRUE(m.applyIagc(100));
    m.addNewNmo(0.1, 1500);
    // The report is renewed before prepareDepth and cleared at the end, so no other case sees it.
    auto report = CurrentReport::renew();
    ASSERT_TRUE(m.prepareDepth({}));
    ClassFileOrvano processed;
    // A copy of the processed samples whose references are recomputed below to serve as the
    // expected values.
    processed.copy(m.processedFile());
    processed.calcola_riferimenti();
    struct Case {
        const char *name;
        const ClassFileOrvano *handed, *expected;
    };
    for (const Case &c : {Case{"original", report->fileOrvanoOriginal().get(), gather.get()},
                          Case{"processed", report->fileOrvanoProcessed().get(), &processed}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.handed, nullptr);
        for (int16_t ch = 1; ch <= gather->numerocanali(); ++ch) {
            // Requiring a Banda above 2 keeps the equality check from passing on two zero values.
            EXPECT_GT(c.handed->Banda(ch), 2) << ch;
            EXPECT_DOUBLE_EQ(c.handed->Banda(ch), c.expected->Banda(ch)) << ch;
            EXPECT_DOUBLE_EQ(c.handed->ValoreMedio(ch), c.expected->ValoreMedio(ch)) << ch;
        }
    }
    CurrentReport::clear();
}

// Undoing the only step returns 0, reloads the original samples with a "Reload original data" box
// and marks the spectrum out of date; a second undo returns -1 and shows "None to undo".
TEST_F(AnalysisFixture, UndoRedoAndRevertMoveSamplesAndFlags) {
    auto &m = open();
    ASSERT_TRUE(m.applyIagc(100));
    const SampleTable afterIagc = m.processedFile().campioni();
    // Cleared here so the later check shows that undo sets it again.
    m.setSpectrumToCompute(false);

    EXPECT_EQ(m.undo(), 0);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Reload original data")});
    EXPECT_EQ(m.processedFile().campioni(), m.originalFile().campioni());
    EXPECT_TRUE(m.isSpectrumToCompute()) << "undo to the original marks the spectrum out of date";
    EXPECT_EQ(m.undo(), -1);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("None to undo"));

    // redo restores exactly the samples the IAGC step produced, along with its name in
    // storedFunctions.
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(m.processedFile().campioni(), afterIagc);
    EXPECT_EQ(m.storedFunctions(), QStringList{QStringLiteral("IAGC")});

    m.addNewNmo(0.1, 1500);
    m.setMutingSample(3, 40);
    // initializeAppliedFunctions resets the whole chain: NMO picks, every muting sample (12
    // channels plus index 0, so 13 zeros), the step counter, the stored names and the processed
    // samples.
    m.initializeAppliedFunctions();
    EXPECT_TRUE(m.nmoCollection().empty());
    EXPECT_EQ(m.mutingSamples(), std::vector<int32_t>(13, 0));
    EXPECT_EQ(m.currentStep(), 0);
    EXPECT_TRUE(m.storedFunctions().isEmpty());
    EXPECT_EQ(m.processedFile().campioni(), m.originalFile().campioni());
}

// The NMO and static flags follow the history: while a flag is set, a second application is
// refused with its box; undo clears the flag and redo sets it again.
TEST_F(AnalysisFixture, NmoAndStaticCorrectionFollowTheHistory) {
    auto &m = open();
    m.addNewNmo(0.1, 1500);
    ASSERT_TRUE(m.applyNmoCorrection());
    EXPECT_TRUE(m.isNmoApplied());
    EXPECT_FALSE(m.applyNmoCorrection());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("NMO correction already applied.")});
    m.undo();
    EXPECT_FALSE(m.isNmoApplied());
    EXPECT_TRUE(m.applyNmoCorrection());
    // Reset so the static correction below starts from an empty chain.
    m.initializeAppliedFunctions();
    dialogs.clear();

    // applyStaticCorrection returns 0 when applied and -1 when refused because it is already
    // applied.
    ASSERT_EQ(m.applyStaticCorrection(0, 350, 1500, .012, 1, 0, 0, 0), 0);
    EXPECT_TRUE(m.isStaticCorrectionApplied());
    EXPECT_EQ(m.applyStaticCorrection(0, 350, 1500, .012, 1, 0, 0, 0), -1);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Static correction already applied.")});
    m.undo();
    EXPECT_FALSE(m.isStaticCorrectionApplied());
    // After the undo every channel's shift at index 0 is back to 0.
    for (int c = 1; c <= m.numberOfChannels(); ++c)
        EXPECT_EQ(m.processedFile().shiftOf(static_cast<int16_t>(c), 0), 0) << c;
    EXPECT_TRUE(m.redo());
    EXPECT_TRUE(m.isStaticCorrectionApplied());
}

// Velocity faults return a positive value, unlike the -1 of other refusals, and show a box titled
// "Static correction fault". A refraction velocity below the direct-wave one (direct 1500,
// refraction 350) and zero velocities are both refused without recording a step.
TEST_F(AnalysisFixture, StaticCorrectionFaultsRecordNothing) {
    struct Case {
        double direct, refractor;
        QString message;
    };
    for (const Case &c :
         {Case{1500, 350,
               QStringLiteral("The first refraction velocity must be higher than velocity "
                              "of direct waves.")},
          Case{0, 0, QStringLiteral("The first refraction velocity or the direct waves velocity are 0.")}}) {
        auto &m = open();
        dialogs.clear();
        EXPECT_GT(m.applyStaticCorrection(0, c.direct, c.refractor, .01, 0, 0, 0, 0), 0);
        EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
        EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Static correction fault"));
        EXPECT_EQ(m.currentStep(), 0);
        EXPECT_FALSE(m.isStaticCorrectionApplied());
    }
}

// Shifts larger than a recording's sample count are refused with -1 instead of being applied,
// whether they come from a datum of -1e10 or 1e300 or from a shot depth of 1e300.
TEST_F(AnalysisFixture, StaticShiftsBeyondWhatARecordingHoldsAreRefusedWithABox) {
    // A datum, or a shot depth, thousands of kilometres off.
    for (const auto &[datum, shotDepth] :
         {std::pair{-1e10, 0.0}, std::pair{1e300, 0.0}, std::pair{0.0, 1e300}}) {
        auto &m = open();
        dialogs.clear();
        EXPECT_EQ(m.applyStaticCorrection(datum, 350, 1500, .01, shotDepth, 0, 0, 0), -1);
        EXPECT_EQ(dialogs.messageTexts(),
                  QStringList{QStringLiteral(
                      "These values would shift the traces by more samples than a recording can hold.")});
        EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Static correction fault"));
        EXPECT_EQ(m.currentStep(), 0);
        EXPECT_FALSE(m.isStaticCorrectionApplied());
    }
}

// ---- Refusals -------------------------------------------------------------------------------

TEST_F(AnalysisFixture, UnusableValuesAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char *name;
        std::function<bool(ReflectionAnalysisModel &)> apply;
        QString message;
    };
    // Each value is checked before any work begins: no startProcess signal, no step, samples equal
    // to the original. The limits shown are a filter order of 1 to 21, a cut-off above 0 and below
    // 500 Hz (exactly 500 fails), a detrending degree of 0 to 499 and an IAGC window above 0. A
    // cut-off too low for the filter to be designed gets its own message, even at order 1.
    const std::vector<Case> cases = {
        {"order 0", [](auto &m) { return m.applyFilters(true, false, false, 50, 0, 0, 0); },
         QStringLiteral("The filter order must be between 1 and 21.")},
        {"order 22", [](auto &m) { return m.applyFilters(false, true, false, 0, 0, 10, 22); },
         QStringLiteral("The filter order must be between 1 and 21.")},
        {"cut-off 0", [](auto &m) { return m.applyFilters(true, false, false, 0, 2, 0, 0); },
         QStringLiteral("The cut-off frequency must be greater than 0 and lower than 500 Hz.")},
        {"cut-off at half the rate", [](auto &m) { return m.applyFilters(false, true, false, 0, 0, 500, 2); },
         QStringLiteral("The cut-off frequency must be greater than 0 and lower than 500 Hz.")},
        {"cut-off too low for any filter to be designed",
         [](auto &m) { return m.applyFilters(true, true, true, 1e-300, 1, 1e-300, 1); },
         QStringLiteral("The cut-off frequency is too low for a filter of this order to be computed.")},
        {"cut-off too low for its order",
         [](auto &m) { return m.applyFilters(true, false, false, 1e-9, 21, 0, 0); },
         QStringLiteral("The cut-off frequency is too low for a filter of this order to be computed.")},
        {"negative degree", [](auto &m) { return m.applyDetrending(-1); },
         QStringLiteral("The degree must be between 0 and 499.")},
        {"degree of every sample", [](auto &m) { return m.applyDetrending(500); },
         QStringLiteral("The degree must be between 0 and 499.")},
        {"iagc window 0", [](auto &m) { return m.applyIagc(0); },
         QStringLiteral("The value of Time window must be greater than 0")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &m = open();
        bool progressShown = false;
        // Set only if the progress display would start, which must not happen for a refused value.
        QObject::connect(&m, &ReflectionAnalysisModel::startProcess, [&] { progressShown = true; });
        dialogs.clear();
        EXPECT_FALSE(c.apply(m));
        EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
        EXPECT_EQ(m.currentStep(), 0);
        EXPECT_FALSE(progressShown);
        EXPECT_EQ(m.processedFile().campioni(), m.originalFile().campioni());
    }
}

// Channels are clamped into 1..4 and samples into 0..99: channel 0 writes channel 1 with 20, and
// channel 9 writes channel 4 with 500 cut to 99; index 0 stays 0.
TEST_F(AnalysisFixture, PointsAreClampedToTheSection) {
    auto &m = open(Gather{.channels = 4, .samples = 100});
    m.setMutingSample(0, 20);
    m.setMutingSample(9, 500);
    EXPECT_EQ(m.mutingSamples(), (std::vector<int32_t>{0, 20, 0, 0, 99}));
}

// ---- Mute line ------------------------------------------------------------------------------

TEST(ComputeMuting, CompletesTheLineFromTheSetChannels) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, int32_t>> points;
        int channels;
        int32_t samples;
        std::vector<int32_t> want; // channels 1..n
    };
    // computeMuting takes a vector indexed by channel, with 0 meaning not set, plus the sample
    // count, and returns a new line. No point gives zeros and one point is copied flat; two points
    // give a straight line through them. For example, 1→100 and 3→101 put channel 2 at 100.5,
    // rounded half to even to 100; 2→10 and 3→200 put channel 1 at -180, clamped to 0; 1→100 and
    // 2→600 put channel 3 at 1100, clamped to 999 for 1000 samples.
    const std::vector<Case> cases = {
        {"no point", {}, 4, 1000, {0, 0, 0, 0}},
        {"one point is flat", {{5, 300}}, 8, 1000, {300, 300, 300, 300, 300, 300, 300, 300}},
        {"interpolated and extrapolated",
         {{2, 100}, {6, 300}},
         8,
         1000,
         {50, 100, 150, 200, 250, 300, 350, 400}},
        {"extrapolated down", {{2, 100}, {3, 101}}, 3, 1000, {99, 100, 101}},
        {"halves to even", {{1, 100}, {3, 101}}, 3, 1000, {100, 100, 101}},
        {"below sample 0", {{2, 10}, {3, 200}}, 4, 1000, {0, 10, 200, 390}},
        {"beyond the record", {{1, 100}, {2, 600}}, 3, 1000, {100, 600, 999}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One slot per channel plus index 0, which the comparison below skips.
        std::vector<int32_t> samples(static_cast<size_t>(c.channels) + 1, 0);
        for (auto [ch, s] : c.points)
            samples[static_cast<size_t>(ch)] = s;
        const std::vector<int32_t> before = samples;
        const std::vector<int32_t> got = ReflectionAnalysisModel::computeMuting(samples, c.samples);
        EXPECT_EQ(std::vector<int32_t>(got.begin() + 1, got.end()), c.want);
        // The input vector must come back unchanged; the completed line is only in the result.
        EXPECT_EQ(samples, before);
    }
}

// ---- Function lists -------------------------------------------------------------------------

TEST_F(AnalysisFixture, SavedListHasTheStepLinesAndReplaysToTheSameSamples) {
    auto &m = open();
    ASSERT_TRUE(m.applyIagc(200));
    m.addNewNmo(0.1, 1500);
    m.addNewNmo(0.35, 2100);
    ASSERT_TRUE(m.applyNmoCorrection());
    // Saving writes exactly the step lines, each ending in CR LF, remembers the file name and
    // clears the changed flag.
    const QString list = home.file(QStringLiteral("chain.PLOVfun"));
    dialogs.answerFile(list);
    ASSERT_TRUE(m.saveFunctionsListFile());
    EXPECT_EQ(readAll(list), QByteArray("IAGC; 200\r\nNMOs; .1; 1500; .35; 2100\r\n"));
    EXPECT_EQ(m.functionsListFileName(), list);
    EXPECT_FALSE(m.isChangedFunctionsListFile());
    const SampleTable processed = m.processedFile().campioni();

    // Another window on the same gather opens it: same lines, same samples.
    auto gather2 = makeGather(Gather(), home.file(QStringLiteral("other.orv")));
    // A second model on another gather built the same way, with a 12-channel view, replays the
    // file to identical samples and both NMO picks, and counts as unchanged right after the open.
    ClassOrvanoGraphic view2;
    view2.initializeGlobalParameters(true, true, true, false, 0);
    view2.initArrays(12);
    ReflectionAnalysisModel second(*gather2, view2, 0);
    dialogs.answerFile(list);
    ASSERT_TRUE(second.openFunctionsList());
    EXPECT_EQ(second.appliedFunctions(), m.appliedFunctions());
    EXPECT_EQ(second.processedFile().campioni(), processed);
    EXPECT_EQ(second.nmoCollection().size(), 2u);
    EXPECT_FALSE(second.isChangedFunctionsListFile());

    // Saving right after the open writes the same bytes.
    const QByteArray golden = readAll(list);
    // Saving what was just opened must reproduce the file byte for byte, so reading and writing
    // round-trip.
    dialogs.answerFile(list);
    ASSERT_TRUE(second.saveFunctionsListFile());
    EXPECT_EQ(readAll(list), golden);
}

// Lines end at CR LF. With lone LF the file reads as one line, and only its first function with
// its values is applied. A lowercase name is not applied, and neither is the line after it that
// starts with a space. Too few values drop a line, extra values are ignored, and an unpaired NMO
// value is dropped. A last line without CR LF still counts, and empty lines and unknown names are
// skipped. None of this shows a box.
TEST_F(AnalysisFixture, ReplayFollowsTheReadingRules) {
    struct Case {
        const char *name;
        QByteArray file;
        QString applied;
    };
    const std::vector<Case> cases = {
        {"lone LF makes one line", "IAGC; 200\nDetrending; 1\n", QStringLiteral("IAGC; 200\r\n")},
        {"lone LF, first function complete", "Detrending; 1\nIAGC; 200\n",
         QStringLiteral("Detrending; 1\r\n")},
        {"other letter case", "filters; 1; 0; 0; 50; 2; 0; 0\r\n IAGC; 100\r\n", QString()},
        {"five filter values", "Filters; 1; 0; 0; 50; 2\r\n", QString()},
        {"nine filter values", "Filters; 1; 0; 0; 50; 2; 0; 0; 7; 8\r\n",
         QStringLiteral("Filters; 1; 0; 0; 50; 2; 0; 0\r\n")},
        {"last line without CR LF", "IAGC; 200\r\nDetrending; 1",
         QStringLiteral("IAGC; 200\r\nDetrending; 1\r\n")},
        {"empty lines and unknown names", "\r\nGain; 3\r\n\r\nIAGC; 150\r\n",
         QStringLiteral("IAGC; 150\r\n")},
        {"odd NMO value ignored", "NMOs; .1; 1500; .2\r\n", QStringLiteral("NMOs; .1; 1500\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &m = open();
        const QString list = home.file(QStringLiteral("case.PLOVfun"));
        writeAll(list, c.file);
        dialogs.clear();
        dialogs.answerFile(list);
        // openFunctionsList succeeds here even when nothing applied, since no line was out of its
        // limits.
        ASSERT_TRUE(m.openFunctionsList());
        EXPECT_EQ(m.appliedFunctions(), c.applied);
        EXPECT_TRUE(dialogs.messageTexts().isEmpty())
            << dialogs.messageTexts().join(QStringLiteral(" | ")).toStdString();
    }
}

// Out-of-limit lines are skipped while the usable ones still apply. All the skipped lines are
// named as written, in file order, in one "Functions list" box under a fixed heading. The values
// refused here are a cut-off of 900, a degree of -2, a window of 1e300, a muting sample of 9999
// and an NMO time of 9. The list name is kept because one line applied.
TEST_F(AnalysisFixture, ALineOutsideItsLimitsIsSkippedAndNamed) {
    auto &m = open();
    const QString list = home.file(QStringLiteral("mixed.PLOVfun"));
    writeAll(list, "Filters; 1; 0; 0; 900; 2; 0; 0\r\nDetrending; -2\r\nIAGC;1e300\r\nMuting; 5; 9999\r\n"
                   "IAGC; 150\r\nNMOs; .1; 1500; 9; 2000\r\n");
    dialogs.answerFile(list);
    ASSERT_TRUE(m.openFunctionsList());
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("IAGC; 150\r\n"));
    EXPECT_EQ(m.functionsListFileName(), list);
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(
        dialogs.messageTexts()[0],
        QStringLiteral("These lines of the functions list lie outside the limits of their functions and "
                       "were not applied:\r\nFilters; 1; 0; 0; 900; 2; 0; 0\r\nDetrending; -2\r\n"
                       "IAGC;1e300\r\nMuting; 5; 9999\r\nNMOs; .1; 1500; 9; 2000"));
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Functions list"));
}

// Each line is refused on its own after one IAGC step and one NMO pick: openFunctionsList returns
// false, the chain, samples and pick count stay as they were, no list name is kept, one box ends
// with the refused line, and no box is a runtime error.
TEST_F(AnalysisFixture, AListOfNothingUsableLeavesTheChainAsItIs) {
    const char *lines[] = {
        "Deconvolution;1e300;1e300;1e300;100",
        "Deconvolution;1e12;5;1.001;100",
        "Deconvolution;50;5;0.1;1e10",
        "Deconvolution;50;60;1.001;100",
        "Filters;1;0;0;100;40000;5;2",
        "Filters;1;0;0;100;4;5;1e12",
        // A cut-off so low that the filter's design leaves the doubles.
        "Filters;1;1;1;1e-300;1;1e-300;1",
        "Filters;1;0;0;1e-9;21;0;0",
        "IAGC;1e300",
        "IAGC;9223372036854775808",
        "IAGC;0",
        "NMOs;.1;1e-320",
        "NMOs;.1;0",
        // A time so near 0 that the moveout at the farthest trace overflows.
        "NMOs;1e-300;1500",
        "StaticCorrection;0;1e999;1500;0;0;0;0;0",
        // Finite values whose shifts no 32-bit sample count holds: a datum or
        // a shot depth far from the receivers.
        "StaticCorrection;1e300;350;1500;0;0;0;0;0",
        "StaticCorrection;-1e10;350;1500;0;0;0;0;0",
        "StaticCorrection;0;350;1500;0;1e300;0;0;0",
    };
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        auto &m = open();
        // The existing step and pick let the checks show that a refused file neither clears the
        // chain nor adds to it.
        ASSERT_TRUE(m.applyIagc(200));
        m.addNewNmo(0.1, 1500);
        const SampleTable before = m.processedFile().campioni();
        const QString list = home.file(QStringLiteral("bad.PLOVfun"));
        writeAll(list, QByteArray(line) + "\r\n");
        dialogs.clear();
        dialogs.answerFile(list);
        EXPECT_FALSE(m.openFunctionsList());
        EXPECT_EQ(m.appliedFunctions(), QStringLiteral("IAGC; 200\r\n"));
        EXPECT_EQ(m.processedFile().campioni(), before);
        EXPECT_EQ(m.nmoCollection().size(), 1u);
        EXPECT_TRUE(m.functionsListFileName().isEmpty());
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].endsWith(QStringLiteral("\r\n") + QLatin1String(line)));
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")));
    }
}

// Language 1 gives the Italian text and title for the same refusal box.
TEST_F(AnalysisFixture, RefusedLinesAreNamedInItalian) {
    auto &m = open(Gather(), 1);
    const QString list = home.file(QStringLiteral("bad.PLOVfun"));
    writeAll(list, "IAGC;1e300\r\n");
    dialogs.answerFile(list);
    EXPECT_FALSE(m.openFunctionsList());
    ASSERT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(
        dialogs.messageTexts()[0],
        QStringLiteral("Queste righe della lista funzioni sono fuori dai limiti delle loro funzioni e non "
                       "sono state applicate:\r\nIAGC;1e300"));
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Lista funzioni"));
}

// Replaying a muting line that sets only channels 1 and 2 fills all 24 from their line at 10
// samples per channel. At 24 channels the highest is 240, so the min with 499 never takes effect
// here. The completed line differs from the file, so the list counts as changed.
TEST_F(AnalysisFixture, ReplayedMutingCompletesTheOtherChannels) {
    auto &m = open(Gather{.channels = 24});
    const QString list = home.file(QStringLiteral("mute.PLOVfun"));
    writeAll(list, "Muting; 10; 20\r\n");
    dialogs.answerFile(list);
    ASSERT_TRUE(m.openFunctionsList());
    QString want = QStringLiteral("Muting");
    for (int c = 1; c <= 24; ++c)
        want += QStringLiteral("; %1").arg(std::min(10 * c, 499));
    EXPECT_EQ(m.appliedFunctions(), want + QStringLiteral("\r\n"));
    EXPECT_TRUE(m.isChangedFunctionsListFile());
}

TEST_F(AnalysisFixture, ALongListAppliesTwentyAndNamesTheFurtherLinesInOneBox) {
    auto &m = open(Gather{.channels = 4, .samples = 200});
    QByteArray text;
    for (int i = 1; i <= 22; ++i)
        text += "IAGC; " + QByteArray::number(10 + i) + "\r\n";
    const QString list = home.file(QStringLiteral("long.PLOVfun"));
    writeAll(list, text);
    dialogs.answerFile(list);
    ASSERT_TRUE(m.openFunctionsList());
    EXPECT_EQ(m.currentStep(), 20);
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{QStringLiteral("These lines of the functions list go beyond the 20 functions that can "
                                   "be applied and were not applied:\r\nIAGC; 31\r\nIAGC; 32")});
}

// Each case must give exactly one box, whatever mix of refusals the list holds, in both English
// and Italian.
TEST_F(AnalysisFixture, AListOfRepeatedFunctionsOpensWithOneBoxNamingTheLinesNotApplied) {
    const QString crlf = QStringLiteral("\r\n");
    // A paragraph of the box: its heading, the first ten lines, how many more.
    const auto paragraph = [&](const QString &heading, const QString &line, int lines, int language) {
        QStringList text{heading};
        text << QStringList(std::min(lines, 10), line);
        if (lines > 10)
            text << (language == 1 ? QStringLiteral("... e altre %1 righe.")
                                   : QStringLiteral("... and %1 more lines."))
                        .arg(lines - 10);
        return text.join(crlf);
    };
    // Rows are the two languages; columns are the three kinds of refusal, in the order their
    // sections appear in a box.
    const QString heads[2][3] = {
        {QStringLiteral("These lines of the functions list lie outside the limits of their functions and "
                        "were not applied:"),
         QStringLiteral("These lines of the functions list could not be applied:"),
         QStringLiteral("These lines of the functions list go beyond the 20 functions that can be applied "
                        "and were not applied:")},
        {QStringLiteral("Queste righe della lista funzioni sono fuori dai limiti delle loro funzioni e non "
                        "sono state applicate:"),
         QStringLiteral("Queste righe della lista funzioni non si sono potute applicare:"),
         QStringLiteral("Queste righe della lista funzioni vanno oltre le 20 funzioni applicabili e non sono "
                        "state applicate:")},
    };
    const QString staticLine = QStringLiteral("StaticCorrection;0;1000;2000;0;0;1000;2000;0");
    const QString staticStep = QStringLiteral("StaticCorrection; 0; 1000; 2000; 0; 0; 1000; 2000; 0\r\n");
    // The reason appended after each refused line as written; column 0 for the static correction,
    // column 1 for NMO.
    const QString already[2][2] = {
        {QStringLiteral(" (Static correction already applied.)"),
         QStringLiteral(" (NMO correction already applied.)")},
        {QStringLiteral(" (Correzione statica già applicata.)"),
         QStringLiteral(" (Correzione NMO già applicata.)")},
    };
    for (int language : {0, 1}) {
        const auto &head = heads[language];
        // Worked counts: 300 static lines give 1 step and 299 refusals, shown as ten lines and
        // "289 more"; 3000 IAGC lines give 20 steps and 2980 beyond. In the last case one static
        // step plus 19 IAGC fill the 20 slots, the 2 refused static lines take no slot, and 6 IAGC
        // lines go beyond.
        struct Case {
            const char *name;
            QString list;
            QString applied; // the chain's text afterwards
            QString box;
            // NMO picks expected after the open; a refused NMO line adds none.
            size_t nmos;
        } cases[] = {
            {"a correction applied once, then refused three hundred times; a line outside its limits",
             (staticLine + crlf).repeated(300) + QStringLiteral("IAGC;1e300\r\n"), staticStep,
             paragraph(head[0], QStringLiteral("IAGC;1e300"), 1, language) + crlf + crlf +
                 paragraph(head[1], staticLine + already[language][0], 299, language),
             0},
            {"thousands of lines after a full chain", QStringLiteral("IAGC; 10\r\n").repeated(3000),
             QStringLiteral("IAGC; 10\r\n").repeated(20),
             paragraph(head[2], QStringLiteral("IAGC; 10"), 2980, language), 0},
            {"an NMO correction refused adds no picks", QStringLiteral("NMOs; .1; 1500\r\n").repeated(300),
             QStringLiteral("NMOs; .1; 1500\r\n"),
             paragraph(head[1], QStringLiteral("NMOs; .1; 1500") + already[language][1], 299, language), 1},
            {"refused lines do not take the chain's room",
             (staticLine + crlf).repeated(3) + QStringLiteral("IAGC; 10\r\n").repeated(25),
             staticStep + QStringLiteral("IAGC; 10\r\n").repeated(19),
             paragraph(head[1], staticLine + already[language][0], 2, language) + crlf + crlf +
                 paragraph(head[2], QStringLiteral("IAGC; 10"), 6, language),
             0},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (language == 1 ? " (Italian)" : " (English)"));
            auto &m = open(Gather(), language);
            const QString list = home.file(QStringLiteral("repeated.PLOVfun"));
            // toLatin1 is enough because every list here is ASCII.
            writeAll(list, c.list.toLatin1());
            // Created before the open so it also counts the redraw the open itself triggers.
            QSignalSpy nmoRedraws(&m, &ReflectionAnalysisModel::nmosChanged);
            dialogs.clear();
            dialogs.answerFile(list);
            ASSERT_TRUE(m.openFunctionsList());
            const QStringList shown = dialogs.messageTexts();
            ASSERT_EQ(shown.size(), 1)
                << shown.size() << " boxes, the first: " << shown.value(0).left(200).toStdString();
            EXPECT_EQ(shown[0], c.box);
            EXPECT_EQ(dialogs.shown().back().title,
                      language == 1 ? QStringLiteral("Lista funzioni") : QStringLiteral("Functions list"));
            EXPECT_EQ(m.appliedFunctions(), c.applied);
            EXPECT_EQ(m.nmoCollection().size(), c.nmos);
            // The pick list is drawn for the open and once per pick added.
            EXPECT_EQ(nmoRedraws.count(), 1 + static_cast<int>(c.nmos));
            EXPECT_EQ(m.functionsListFileName(), list);
        }
    }
}

// Cancelling the save dialog returns false after showing it; saving with nothing applied still
// creates an empty file and leaves nothing to ask on closing. Applying a step marks the list
// changed, and newFunctionsList forgets its name and empties the chain.
TEST_F(AnalysisFixture, SaveProposalsAndTheChangedTest) {
    // Pins the clock so any name built from the current time is fixed; it is reset at the end.
    Clock::setSource([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    auto &m = open();
    // Nothing applied: an empty file, and no question on closing.
    dialogs.answerFile(QString());
    EXPECT_FALSE(m.saveFunctionsListFile());
    ASSERT_FALSE(dialogs.shown().empty());
    const QString empty = home.file(QStringLiteral("empty.PLOVfun"));
    dialogs.answerFile(empty);
    ASSERT_TRUE(m.saveFunctionsListFile());
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_EQ(readAll(empty), QByteArray());
    EXPECT_FALSE(m.isChangedFunctionsListFile());

    ASSERT_TRUE(m.applyIagc(100));
    EXPECT_TRUE(m.isChangedFunctionsListFile());
    // New forgets the list: the next Save proposes a fresh date-time name.
    m.newFunctionsList();
    EXPECT_TRUE(m.functionsListFileName().isEmpty());
    EXPECT_EQ(m.currentStep(), 0);
    Clock::setSource(nullptr);
}

// A save that fails, in a folder that refuses writes or over a read-only file, shows one box
// naming the target's folder, keeps the previous list name and leaves the target's bytes
// unchanged. Afterwards a non-ASCII name saves the whole chain.
TEST_F(AnalysisFixture, AFailedWriteShowsTheFileErrorAndKeepsTheOldFile) {
    auto &m = open();
    ASSERT_TRUE(m.applyIagc(100));
    const QString list = home.file(QStringLiteral("kept.PLOVfun"));
    dialogs.answerFile(list);
    ASSERT_TRUE(m.saveFunctionsListFile());
    ASSERT_TRUE(m.applyDetrending(1));

    testsupport::WriteTargets targets(home.path());
    const QString readOnly = home.file(QStringLiteral("locked.PLOVfun"));
    writeAll(readOnly, "IAGC; 7\r\n");
    // WriteTargets supplies a folder that refuses writes, and the file is made read-only, so both
    // failure paths are exercised.
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(readOnly));
    for (const QString &target : {targets.blockedFolder() + QStringLiteral("/x.PLOVfun"), readOnly}) {
        SCOPED_TRACE(target.toStdString());
        const QByteArray before = readAll(target);
        dialogs.clear();
        dialogs.answerFile(target);
        EXPECT_FALSE(m.saveFunctionsListFile());
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        // The box names the file, or its folder when that is what refuses.
        EXPECT_TRUE(dialogs.messageTexts().front().contains(QFileInfo(target).path()))
            << dialogs.messageTexts().front().toStdString();
        // A failed save leaves the name of the last good save in place.
        EXPECT_EQ(m.functionsListFileName(), list);
        EXPECT_EQ(readAll(target), before);
    }
    // A list name outside ASCII writes.
    dialogs.answerFile(targets.nonAsciiFile(QStringLiteral(".PLOVfun")));
    ASSERT_TRUE(m.saveFunctionsListFile());
    EXPECT_EQ(readAll(targets.nonAsciiFile(QStringLiteral(".PLOVfun"))),
              QByteArray("IAGC; 100\r\nDetrending; 1\r\n"));

    // The processed section the same way.
    dialogs.clear();
    // saveProcessed follows the same rule: a failed write gives one box. The proposal is the
    // gather's name with "_Processed.orv", and the saved file reads back to the processed samples.
    dialogs.answerFile(targets.blockedFolder() + QStringLiteral("/p.orv"));
    EXPECT_FALSE(m.saveProcessed());
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
    const QString saved = home.file(QStringLiteral("gather_Processed.orv"));
    EXPECT_EQ(m.proposedProcessedName(), saved);
    dialogs.answerFile(saved);
    ASSERT_TRUE(m.saveProcessed());
    ClassFileOrvano back;
    back.setNome(saved);
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.campioni(), m.processedFile().campioni());
}

// A section of 2000 channels is refused with a box that starts with a fixed sentence and ends with
// the target path; no file is created and no runtime-error box appears.
TEST_F(AnalysisFixture, AProcessedSectionOfMoreTracesThanOneRecordingDescribesIsNamedNotSaved) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        auto &m = open(Gather{.channels = 2000, .samples = 20}, language);
        const QString target = m.proposedProcessedName();
        dialogs.clear();
        dialogs.answerFile(target);
        EXPECT_FALSE(m.saveProcessed());
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        const QString text = dialogs.messageTexts()[0];
        EXPECT_TRUE(text.startsWith(language == 1
                                        ? QStringLiteral("Queste registrazioni non sono state scritte")
                                        : QStringLiteral("These recordings were not written")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(target)) << text.toStdString();
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")));
        EXPECT_FALSE(QFile::exists(target));
    }
}

// The suffix replaces only the extension after the last dot of the file name. A dot in the folder
// name "v1.2" is left alone, and a name with no extension just gets the suffix.
TEST_F(AnalysisFixture, TheProcessedNameTakesTheLastDotOfTheFileNameOnly) {
    auto &m = open();
    QDir().mkpath(home.file(QStringLiteral("v1.2")));
    const struct {
        const char *name, *proposed;
    } cases[] = {
        {"v1.2/rec", "v1.2/rec_Processed.orv"},
        {"v1.2/rec.orv", "v1.2/rec_Processed.orv"},
        {"v1.2/a.b.orv", "v1.2/a.b_Processed.orv"},
        {"nodot", "nodot_Processed.orv"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gather->setNome(home.file(QString::fromLatin1(c.name)));
        // A new model is built for each name set on the shared gather.
        ReflectionAnalysisModel other(*gather, *view, 0);
        EXPECT_EQ(other.proposedProcessedName(), home.file(QString::fromLatin1(c.proposed)));
    }
    // The save dialog opens on that proposal, in the recording's folder.
    dialogs.answerFile(QString());
    gather->setNome(home.file(QStringLiteral("v1.2/rec")));
    ReflectionAnalysisModel other(*gather, *view, 0);
    EXPECT_FALSE(other.saveProcessed());
    ASSERT_FALSE(dialogs.shown().empty());
    EXPECT_TRUE(dialogs.shown().back().defaultText.endsWith(QStringLiteral("rec_Processed.orv")))
        << dialogs.shown().back().defaultText.toStdString();
    (void)m;
}

// ---- Deconvolution --------------------------------------------------------------------------

TEST_F(AnalysisFixture, DeconvolutionTakesTheDialogValuesInSamples) {
    // The dialog callback receives the 12-channel autocorrelation and a one-channel stacked
    // section and fills the four parameters that appear in the step line.
    auto &m = open();
    int shown = 0;
    auto dialog = [&](ClassFileOrvano &autocorrelation, const ClassOrvanoGraphic &, ClassFileOrvano &stacked,
                      int, DeconvolutionCommand::Parameters &out) {
        ++shown;
        EXPECT_EQ(autocorrelation.numerocanali(), 12);
        EXPECT_EQ(stacked.numerocanali(), 1);
        out = {40, 12, 1.001, 200};
        return true;
    };
    ASSERT_TRUE(m.deconvolve(dialog));
    EXPECT_EQ(m.appliedFunctions(), QStringLiteral("Deconvolution; 40; 12; 1.001; 200\r\n"));
    // Left without confirming: nothing.
    EXPECT_FALSE(m.deconvolve([](auto &, auto &, auto &, int, auto &) { return false; }));
    EXPECT_EQ(m.currentStep(), 1);
    // With a full history the dialog still shows, only the step is refused.
    for (int i = 0; i < 19; ++i)
        ASSERT_TRUE(m.applyIagc(50));
    EXPECT_FALSE(m.deconvolve(dialog));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("I can't apply new functions.")});
}

// ---- Static-correction picks ----------------------------------------------------------------

TEST_F(AnalysisFixture, StaticPicksGoToTheSideOfTheShotInOrder) {
    // Receivers at 10..120 m, shot at 55 m: channels 1 to 5 lie left of it.
    auto &m = open(Gather{.shotX = 55});
    // With the shot at 55 m among the receivers there are two sides: side 1 left of the shot
    // (channels 1 to 5) and side 0 right of it.
    EXPECT_EQ(m.numberOfStaticSides(), 2);
    struct Pick {
        int kind, channel;
        bool stored;
        int side;
    };
    // Point kinds 0 to 3 are picked in turn, and a stored pick moves to the next kind, 3 wrapping
    // to 0. On the right a pick must sit at the same channel as the previous kind or a higher one,
    // on the left at the same or a lower one. A left-side pick waits until the previous kind is
    // set on that side.
    const std::vector<Pick> picks = {
        {1, 7, true, 0},                   // right side, no kind-0 point: binds nothing
        {2, 6, false, 0},                  // cross-over below the direct first break
        {2, 7, true, 0},                   // equal channel accepted
        {3, 9, true, 0},                   //
        {1, 3, false, 1},                  // left side: A waits for its Q
        {0, 4, true, 1},  {1, 3, true, 1}, //
        {2, 4, false, 1},                  // left side picks move to lower channels
        {2, 3, true, 1},  {3, 1, true, 1},
    };
    for (const Pick &p : picks) {
        SCOPED_TRACE(testing::Message() << "kind " << p.kind << " channel " << p.channel);
        m.setStaticCorrectionIndexOfPoint(p.kind);
        EXPECT_EQ(m.sideOfChannel(p.channel), p.side);
        EXPECT_EQ(m.pickStaticCorrectionPoint(p.channel, 40 + p.channel), p.stored);
        if (p.stored) {
            EXPECT_EQ(
                m.staticCorrectionPoints()[static_cast<size_t>(p.side)][static_cast<size_t>(p.kind)].channel,
                p.channel);
            EXPECT_EQ(m.staticCorrectionIndexOfPoint(), (p.kind + 1) % 4);
        }
    }
    // Kind 0 is always stored and moves on to A.
    m.setStaticCorrectionIndexOfPoint(0);
    EXPECT_TRUE(m.pickStaticCorrectionPoint(11, 10));
    EXPECT_EQ(m.staticCorrectionIndexOfPoint(), 1);
    m.setStaticCorrectionIndexOfPoint(7);
    EXPECT_EQ(m.staticCorrectionIndexOfPoint(), 0);
}

// On the left side each of A, S and D is refused while its previous point is missing, and the kind
// stays where it was; picking Q, A, S and D at channels 5, 4, 3 and 2 then fills the side.
TEST_F(AnalysisFixture, LeftSidePicksWaitForThePreviousPoint) {
    // Receivers at 10..120 m, shot at 55 m: channels 1 to 5 lie left of it.
    auto &m = open(Gather{.shotX = 55});
    for (int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        m.setStaticCorrectionIndexOfPoint(kind);
        EXPECT_FALSE(m.pickStaticCorrectionPoint(3, 40));
        EXPECT_EQ(m.staticCorrectionPoints()[1][static_cast<size_t>(kind)].channel, 0);
        EXPECT_EQ(m.staticCorrectionIndexOfPoint(), kind) << "a refused pick keeps the kind";
    }
    // With Q, A and S set in turn, each next one is taken.
    m.setStaticCorrectionIndexOfPoint(0);
    for (int channel : {5, 4, 3, 2})
        EXPECT_TRUE(m.pickStaticCorrectionPoint(channel, 40)) << channel;
    EXPECT_EQ(m.staticCorrectionPoints()[1][3].channel, 2);
}

// With the shot beyond the last receiver there is one side, side 0, and picks move towards channel
// 1: after A at channel 10, channel 11 is refused, 8 and 3 are taken, and side 1 stays empty.
TEST_F(AnalysisFixture, StaticPicksWithTheShotAtTheRightEndAreMirrored) {
    auto &m = open(Gather{.shotX = 200});
    EXPECT_EQ(m.numberOfStaticSides(), 1);
    m.setStaticCorrectionIndexOfPoint(1);
    ASSERT_TRUE(m.pickStaticCorrectionPoint(10, 30));
    EXPECT_EQ(m.staticCorrectionPoints()[0][1].channel, 10);
    EXPECT_FALSE(m.pickStaticCorrectionPoint(11, 40)) << "away from the shot is towards channel 1";
    EXPECT_TRUE(m.pickStaticCorrectionPoint(8, 40));
    EXPECT_TRUE(m.pickStaticCorrectionPoint(3, 60));
    EXPECT_EQ(m.staticCorrectionPoints()[1], (ReflectionAnalysisModel::StaticPoints::value_type{}));
    // The cross-over waits for the direct first break.
    m.setStaticCorrectionManual(0, false);
    m.setStaticCorrectionIndexOfPoint(2);
    EXPECT_FALSE(m.pickStaticCorrectionPoint(8, 40));
}

// Velocities come from pick pairs. A at 10 m, 20 ms and S at 50 m, 120 ms give 40 m in 0.1 s, so
// 400 m/s; D at 110 m, 140 ms gives 60 m in 0.02 s, so 3000 m/s. The third box is 120 ms minus 50
// m at 3000 m/s (about 16.7 ms), shown as 103; values not yet derivable show "?".
TEST_F(AnalysisFixture, StaticBoxesShowDerivedValuesOrQuestionMarks) {
    // Shot at 0 m, receivers at 10 m steps, 1000 samples per second.
    auto &m = open(Gather{.shotX = 0});
    using Values = std::array<QString, 3>;
    EXPECT_EQ(m.staticCorrectionValues(0),
              (Values{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")}));
    m.setStaticCorrectionIndexOfPoint(1);
    m.pickStaticCorrectionPoint(1, 20);  // 10 m at 20 ms
    m.pickStaticCorrectionPoint(5, 120); // 50 m at 120 ms: 400 m/s
    EXPECT_EQ(m.staticCorrectionValues(0),
              (Values{QStringLiteral("400"), QStringLiteral("?"), QStringLiteral("?")}));
    m.pickStaticCorrectionPoint(11, 140); // 110 m at 140 ms: 3000 m/s, intercept 120 - 50/3 ms
    EXPECT_EQ(m.staticCorrectionValues(0),
              (Values{QStringLiteral("400"), QStringLiteral("3000"), QStringLiteral("103")}));
    // Set manually: forgets A, S and D of that side and refuses picks there.
    m.setStaticCorrectionManual(0, true);
    // Going manual clears that side's picks and resets the kind to 0, and later picks on that side
    // are refused.
    EXPECT_EQ(m.staticCorrectionPoints()[0][2].channel, 0);
    EXPECT_EQ(m.staticCorrectionIndexOfPoint(), 0);
    m.setStaticCorrectionIndexOfPoint(1);
    EXPECT_FALSE(m.pickStaticCorrectionPoint(2, 30));
}
