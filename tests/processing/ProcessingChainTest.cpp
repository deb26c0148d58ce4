// The undoable chain both analysis windows work on: steps, undo and redo, the
// list file saved and replayed, and the lines a replay refuses.

#include "ProcessingChain.h"

#include "ClassElaborationProgress.h"
#include "ClassFileOrvano.h"
#include "ClassHistoryOfFunctions.h"
#include "ModuleError.h"
#include "TestSupport.h"
#include "TextFile.h"
#include "Vb.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// Each test gets a fresh recording of two channels and 50 samples at 1000 sps, where channel c
// holds 10·c + i at sample i, so channel 1 starts at 10. The working copy starts equal to it, and
// the chain joins the two with list files ending in .TSTfun and with English and Italian dialog
// titles and filters.
class ProcessingChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        // An error box answered Abort fails the running test instead of doing its usual action.
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        original.setSps(1000);
        original.initialize(2, 50);
        original.setNome(home.file(QStringLiteral("shot.orv")));
        for (int16_t c = 1; c <= 2; ++c) {
            auto s = original.channelSamples(c);
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = static_cast<int32_t>(10 * c + static_cast<int>(i));
        }
        original.calcola_riferimenti();
        working.copy(original);
        working.calcola_riferimenti();
        chain = std::make_unique<ProcessingChain>(
            original, working, 0,
            ProcessingChain::ListFiles{QStringLiteral(".TSTfun"), QStringLiteral("Open list"),
                                       QStringLiteral("Apri lista"), QStringLiteral("Lists (*.TSTfun)"),
                                       QStringLiteral("Liste (*.TSTfun)")});
    }
    // The chain goes first, while the Abort guard is still set, so anything shown as it is
    // destroyed still meets the guard.
    void TearDown() override {
        chain.reset();
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // "Add;n": adds n to every sample of the working copy.
    bool add(int n) {
        // The routine changes the working samples and reports success, and the second lambda gives
        // the step's text, which appliedFunctions lists with a CRLF after each step. Returns
        // whether the chain recorded the step.
        return chain->applyStep(
            [&](ClassElaborationProgress *) {
                for (int16_t c = 1; c <= 2; ++c)
                    for (int32_t &v : working.channelSamples(c))
                        v += n;
                return true;
            },
            [&] { return QStringLiteral("Add;") + QString::number(n); });
    }
    // Channel 1's first working sample: 10 before any step, so after Add;1, Add;2 and Add;4 it is
    // 17.
    int32_t first() const { return working.channelSamples(1)[0]; }

    // A line of "Add" runs with one value from 0 to 100; other names are passed over.
    static std::optional<bool> judge(const ProcessingChain::ListLine &l) {
        // No value means the line is not this function's, so it is passed over without being
        // named; false refuses and names it; true lets it run. Names compare exactly, so add;1 is
        // passed over.
        if (l.name != QLatin1String("Add") || l.values.empty())
            return std::nullopt;
        return l.values[0] >= 0 && l.values[0] <= 100;
    }

    testsupport::TempProgramFolder home;
    // Answers file dialogs with scripted paths and records every box shown with its text, title
    // and buttons.
    testsupport::ScriptedDialogs dialogs;
    ClassFileOrvano original, working;
    std::unique_ptr<ProcessingChain> chain;
};

// undo returns the step it reaches: 0 when back at the original data, or -1 when there was nothing
// to undo. redo returns whether a step was redone. Reaching step 0 and every refused move each
// show one box.
TEST_F(ProcessingChainTest, UndoAndRedoMoveTheWorkingSamplesAcrossTheSteps) {
    ASSERT_TRUE(add(1));
    ASSERT_TRUE(add(2));
    ASSERT_TRUE(add(4));
    ASSERT_EQ(first(), 10 + 7);
    enum Action { Undo, Redo };
    struct Case {
        const char *name;
        Action action;
        int result; // undo: the new step; redo: 1 done, 0 not
        int step;
        int32_t first;
        int boxes; // message boxes shown
        QString applied;
    } cases[] = {
        {"undo the third step", Undo, 2, 2, 13, 0, QStringLiteral("Add;1\r\nAdd;2\r\n")},
        {"undo the second step", Undo, 1, 1, 11, 0, QStringLiteral("Add;1\r\n")},
        {"redo the second step", Redo, 1, 2, 13, 0, QStringLiteral("Add;1\r\nAdd;2\r\n")},
        {"redo the third step", Redo, 1, 3, 17, 0, QStringLiteral("Add;1\r\nAdd;2\r\nAdd;4\r\n")},
        {"nothing left to redo: its box", Redo, 0, 3, 17, 1, QStringLiteral("Add;1\r\nAdd;2\r\nAdd;4\r\n")},
        {"undo", Undo, 2, 2, 13, 0, QStringLiteral("Add;1\r\nAdd;2\r\n")},
        {"undo", Undo, 1, 1, 11, 0, QStringLiteral("Add;1\r\n")},
        {"back at the original data: its box", Undo, 0, 0, 10, 1, QString()},
        {"nothing to undo: its box", Undo, -1, 0, 10, 1, QString()},
    };
    QSignalSpy samples(chain.get(), &ProcessingChain::samplesChanged);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        samples.clear();
        const int result = c.action == Undo ? chain->undo() : (chain->redo() ? 1 : 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(chain->currentStep(), c.step);
        EXPECT_EQ(first(), c.first);
        EXPECT_EQ(static_cast<int>(dialogs.shown().size()), c.boxes);
        EXPECT_EQ(chain->appliedFunctions(), c.applied);
        // Every move that took place is told once; a refused one is not.
        const bool moved = !(c.action == Redo && c.result == 0) && c.result != -1;
        EXPECT_EQ(samples.count(), moved ? 1 : 0);
    }
    // Undoing keeps the steps stored: all three names are still there after the walk back to the
    // original data.
    EXPECT_EQ(chain->storedFunctions(),
              (QStringList{QStringLiteral("Add"), QStringLiteral("Add"), QStringLiteral("Add")}));
}

// After Add;2 is undone, the new Add;5 takes its place, so the samples hold 10 + 1 + 5 = 16 and
// redo has nothing left.
TEST_F(ProcessingChainTest, ANewStepAfterAnUndoDropsTheStepsThatCouldBeRedone) {
    add(1);
    add(2);
    chain->undo();
    add(5);
    EXPECT_EQ(chain->appliedFunctions(), QStringLiteral("Add;1\r\nAdd;5\r\n"));
    EXPECT_EQ(first(), 16);
    dialogs.clear();
    EXPECT_FALSE(chain->redo());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None to redo")});
}

// The first hook gets the step's name and whether it is applied before the samples follow the
// move, and the second runs once they have. Undo reports Add-13, then 10; redo reports Add+10,
// then 13. For a new step the routine has already run, so both hooks see 13.
TEST_F(ProcessingChainTest, HooksSeeEveryMoveBeforeAndAfterTheSamplesFollow) {
    QStringList seen;
    chain->setHooks({[&](const QString &name, bool applied) {
                         seen << name + (applied ? QStringLiteral("+") : QStringLiteral("-")) +
                                     QString::number(first());
                     },
                     [&] { seen << QStringLiteral("followed ") + QString::number(first()); }});
    add(3);
    chain->undo();
    chain->redo();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Add+13"), QStringLiteral("followed 13"),
                                 QStringLiteral("Add-13"), QStringLiteral("followed 10"),
                                 QStringLiteral("Add+10"), QStringLiteral("followed 13")}));
}

// Once kMaxSteps steps are held, applyStep shows one box and refuses without running the routine,
// and the step count stays as it was.
TEST_F(ProcessingChainTest, AFullHistoryRefusesTheNextStepWithItsBox) {
    for (int k = 0; k < ClassHistoryOfFunctions::kMaxSteps; ++k)
        ASSERT_TRUE(add(1));
    dialogs.clear();
    int runs = 0;
    EXPECT_FALSE(chain->applyStep(
        [&](ClassElaborationProgress *) {
            ++runs;
            return true;
        },
        [] { return QStringLiteral("Add;1"); }));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(chain->currentStep(), ClassHistoryOfFunctions::kMaxSteps);
    // Replacing a step makes room for it again.
    EXPECT_TRUE(chain->replaceStep(QStringLiteral("Add"), QStringLiteral("Add;9")));
    EXPECT_TRUE(chain->appliedFunctions().endsWith(QStringLiteral("Add;9\r\n")));
}

// A routine that calls restoreCurrentStep and returns false leaves the sample at 11. One that
// throws passes the exception out of applyStep, and its +100 is still gone afterwards. Neither is
// added to the applied list.
TEST_F(ProcessingChainTest, AFailingOrThrowingRoutineRecordsNothingAndLeavesTheStepsSamples) {
    add(1);
    auto halfThenFail = [&](bool throwIt) {
        return chain->applyStep(
            [&](ClassElaborationProgress *) {
                working.channelSamples(1)[0] += 100;
                if (throwIt)
                    throw std::runtime_error("routine failed");
                chain->restoreCurrentStep();
                return false;
            },
            [] { return QStringLiteral("Half"); });
    };
    EXPECT_FALSE(halfThenFail(false));
    EXPECT_EQ(first(), 11);
    EXPECT_THROW(halfThenFail(true), std::runtime_error);
    EXPECT_EQ(first(), 11);
    EXPECT_EQ(chain->appliedFunctions(), QStringLiteral("Add;1\r\n"));
}

// Saving writes the applied steps as plain bytes with CRLF endings, even to a path with a
// non-ASCII character. reset then returns to 10 at step 0. Replaying the chosen list rebuilds 10 +
// 1 + 20 = 31 and matches the saved file, so the list counts as unchanged again.
TEST_F(ProcessingChainTest, ASavedListReplaysToTheSameSteps) {
    add(1);
    add(20);
    const QString path = home.file(QStringLiteral("lista è.TSTfun"));
    dialogs.answerFile(path);
    ASSERT_TRUE(chain->saveList());
    EXPECT_EQ(chain->listFileName(), path);
    EXPECT_FALSE(chain->isListChanged());
    QByteArray bytes;
    ASSERT_TRUE(TextFile::readBytes(path, bytes));
    EXPECT_EQ(bytes, QByteArray("Add;1\r\nAdd;20\r\n"));
    add(3);
    EXPECT_TRUE(chain->isListChanged());

    chain->reset();
    EXPECT_EQ(first(), 10);
    EXPECT_EQ(chain->currentStep(), 0);
    dialogs.answerFile(path);
    QString chosen;
    const std::optional<QString> list = chain->chooseList(chosen);
    ASSERT_TRUE(list);
    EXPECT_EQ(chosen, path);
    const QStringList refused = ProcessingChain::replayList(
        *list, judge, [&](const ProcessingChain::ListLine &l) { add(static_cast<int>(l.values[0])); });
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(chain->appliedFunctions(), QStringLiteral("Add;1\r\nAdd;20\r\n"));
    EXPECT_EQ(first(), 31);
    EXPECT_FALSE(chain->isListChanged());
}

// With no file answered the save is cancelled; a path in a missing folder fails with a box that
// names the folder. Neither case sets the list file name.
TEST_F(ProcessingChainTest, ACancelledSaveKeepsTheNameAndAFailedOneNamesItsPath) {
    add(1);
    EXPECT_FALSE(chain->saveList()); // no file answered: cancelled
    EXPECT_TRUE(chain->listFileName().isEmpty());
    const QString blocked = home.file(QStringLiteral("no folder/list.TSTfun"));
    dialogs.answerFile(blocked);
    dialogs.clear();
    EXPECT_FALSE(chain->saveList());
    EXPECT_TRUE(chain->listFileName().isEmpty());
    ASSERT_FALSE(dialogs.messageTexts().isEmpty());
    // The missing folder is named.
    EXPECT_TRUE(dialogs.messageTexts().back().contains(QStringLiteral("no folder")));
}

// replayList and checkList must agree on every list: checkList's usable counts the lines
// replayList would run, and both name the same refused lines in the same order.
TEST_F(ProcessingChainTest, LinesOutsideTheirLimitsAreSkippedAndNamed) {
    struct Case {
        const char *name;
        QString list;
        QStringList ran;
        QStringList refused;
        int usable;
    } cases[] = {
        {"every line usable",
         QStringLiteral("Add;1\r\nAdd;2\r\n"),
         {QStringLiteral("Add;1"), QStringLiteral("Add;2")},
         {},
         2},
        {"one line outside its limits, between usable ones",
         QStringLiteral("Add;1\r\nAdd;500\r\nAdd;2\r\n"),
         {QStringLiteral("Add;1"), QStringLiteral("Add;2")},
         {QStringLiteral("Add;500")},
         2},
        {"unknown names and lines without values are passed over, not named",
         QStringLiteral("Gain;3\r\nAdd\r\n\r\nadd;1\r\nAdd;-1\r\n"),
         {},
         {QStringLiteral("Add;-1")},
         0},
        {"bare line feeds do not split lines",
         QStringLiteral("Add;1\nAdd;2\r\n"),
         {QStringLiteral("Add;1\nAdd;2")},
         {},
         1},
        {"an empty list", QString(), {}, {}, 0},
    };
    // Lines end only at CRLF, so a text with bare line feeds runs and counts as one line, and an
    // empty text runs nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ran;
        const QStringList refused = ProcessingChain::replayList(
            c.list, judge, [&](const ProcessingChain::ListLine &l) { ran << l.text; });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(refused, c.refused);
        const ProcessingChain::ListCheck check = ProcessingChain::checkList(c.list, judge);
        EXPECT_EQ(check.refused, c.refused);
        EXPECT_EQ(check.usable, c.usable);
    }
    dialogs.clear();
    // Refused lines go into a single box titled Functions list, each after a CRLF at the end of
    // its text. An empty list shows no box.
    chain->showRefusedLines({QStringLiteral("Add;500"), QStringLiteral("Add;-1")});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral("\r\nAdd;500\r\nAdd;-1")));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Functions list"));
    dialogs.clear();
    chain->showRefusedLines({});
    EXPECT_TRUE(dialogs.shown().empty());
}

// The lines of a list that a replay did not apply, named in the one box.
QString notApplied(const QStringList &refused, const QStringList &failed, const QStringList &beyond,
                   int language = 0) {
    // Builds the expected box from up to three paragraphs: lines refused when read, lines that
    // failed as they ran, and lines beyond the full chain. Each paragraph is a heading followed by
    // its lines joined by CRLF, paragraphs are separated by a blank line, and an empty list leaves
    // its paragraph out. Language 1 gives Italian; any other value gives English.
    QStringList paragraphs;
    const bool it = language == 1;
    if (!refused.isEmpty())
        paragraphs << (QStringList{
                           it ? QStringLiteral("Queste righe della lista funzioni sono fuori dai "
                                               "limiti delle loro funzioni e non sono state applicate:")
                              : QStringLiteral("These lines of the functions list lie outside the "
                                               "limits of their functions and were not applied:")} +
                       refused)
                          .join(QStringLiteral("\r\n"));
    if (!failed.isEmpty())
        paragraphs << (QStringList{it ? QStringLiteral("Queste righe della lista funzioni non si sono potute "
                                                       "applicare:")
                                      : QStringLiteral("These lines of the functions list could not be "
                                                       "applied:")} +
                       failed)
                          .join(QStringLiteral("\r\n"));
    if (!beyond.isEmpty())
        paragraphs << (QStringList{
                           it ? QStringLiteral("Queste righe della lista funzioni vanno oltre le 20 "
                                               "funzioni applicabili e non sono state applicate:")
                              : QStringLiteral("These lines of the functions list go beyond the 20 "
                                               "functions that can be applied and were not applied:")} +
                       beyond)
                          .join(QStringLiteral("\r\n"));
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

// n copies of the line, each ended by CRLF as in a saved list.
QString times(int n, const char *line) {
    QString text;
    for (int k = 0; k < n; ++k)
        text += QLatin1String(line) + QStringLiteral("\r\n");
    return text;
}

// Fail lines always pass the judge and then fail as they run. Their two boxes are folded into the
// failed line's entry, with the CRLF turned into a space, so only the summary box is shown.
TEST_F(ProcessingChainTest, AReplayEndsWhenTheChainIsFullAndNamesEveryLineNotAppliedInOneBox) {
    // "Add;n" adds n; "Fail;n" is refused by its function, which says so in two boxes.
    const auto judgeOrFail = [](const ProcessingChain::ListLine &l) -> std::optional<bool> {
        if (l.name == QLatin1String("Fail"))
            return true;
        return judge(l);
    };
    QStringList ran;
    const auto run = [&](const ProcessingChain::ListLine &l) {
        ran << l.text;
        if (l.name == QLatin1String("Fail")) {
            Dialogs::msgBox(QStringLiteral("Step %1 failed.\r\nNothing changed.").arg(l.values[0]),
                            Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("Fail"));
            Dialogs::msgBox(QStringLiteral("Really."));
            return false;
        }
        return add(static_cast<int>(l.values[0]));
    };
    const QStringList tenAdds(10, QStringLiteral("Add;1"));
    // In the second case Add;500 is refused without running, Fail;1 runs and fails, and 20 of the
    // 21 Add lines fill the chain, for 21 runs in all. The last Add and Fail;2 are then beyond the
    // chain. A paragraph names all its lines when there are up to 11. Past that it names the first
    // ten and counts the rest, so 3000 Adds leave 2980 beyond: ten named, 2970 counted.
    struct Case {
        const char *name;
        QString list;
        int ran;     // lines given to their function
        QString box; // empty: no box
    } cases[] = {
        {"a list the chain holds shows nothing", times(20, "Add;1"), 20, {}},
        {"refused when read, refused as it ran, beyond the chain: a paragraph each",
         QStringLiteral("Add;500\r\nFail;1\r\n") + times(21, "Add;1") + QStringLiteral("Fail;2\r\n"), 21,
         notApplied({QStringLiteral("Add;500")},
                    {QStringLiteral("Fail;1 (Step 1 failed. Nothing changed. Really.)")},
                    {QStringLiteral("Add;1"), QStringLiteral("Fail;2")})},
        {"one line more than the box names is named, not counted", times(31, "Add;1"), 20,
         notApplied({}, {}, QStringList(11, QStringLiteral("Add;1")))},
        {"of thousands the first ten are named and the others counted", times(3000, "Add;1"), 20,
         notApplied({}, {}, tenAdds + QStringList{QStringLiteral("... and 2970 more lines.")})},
        {"thousands refused as they ran: the chain never fills", times(2000, "Fail;3") + times(3, "Add;1"),
         2003,
         notApplied({},
                    QStringList(10, QStringLiteral("Fail;3 (Step 3 failed. Nothing changed. Really.)")) +
                        QStringList{QStringLiteral("... and 1990 more lines.")},
                    {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chain->reset();
        ran.clear();
        dialogs.clear();
        // applyList returns true in every case here, even with lines refused, failed or beyond the
        // chain.
        ASSERT_TRUE(chain->applyList(c.list, judgeOrFail, nullptr, run));
        EXPECT_EQ(ran.size(), c.ran);
        const QStringList shown = dialogs.messageTexts();
        ASSERT_EQ(shown.size(), c.box.isEmpty() ? 0 : 1)
            << shown.mid(0, 3).join(QStringLiteral(" | ")).toStdString();
        if (!c.box.isEmpty()) {
            EXPECT_EQ(shown[0], c.box);
            EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Functions list"));
            EXPECT_EQ(dialogs.shown().back().buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
        }
    }
    // The last case leaves only its three Add steps, since the 2000 failed lines recorded nothing.
    EXPECT_EQ(chain->currentStep(), 3);

    // The same box in Italian.
    ProcessingChain::NotApplied lines;
    // notAppliedText can also be filled by hand: twelve lines beyond give ten named and a count of
    // two, in Italian for language 1.
    lines.room = 20;
    lines.refused.add(QStringLiteral("Add;500"));
    lines.failed.add(QStringLiteral("Fail;1 (Passo 1 fallito.)"));
    for (int k = 0; k < 12; ++k)
        lines.beyond.add(QStringLiteral("Add;1"));
    EXPECT_EQ(ProcessingChain::notAppliedText(lines, 1),
              notApplied({QStringLiteral("Add;500")}, {QStringLiteral("Fail;1 (Passo 1 fallito.)")},
                         tenAdds + QStringList{QStringLiteral("... e altre 2 righe.")}, 1));
}

// Fields split at semicolons and keep their spaces and units. Values take the number each field
// starts with, so " .25" gives 0.25 and "1800 m/s" gives 1800. A line with no semicolon has a name
// and no values, and the closing CRLF adds no empty line.
TEST_F(ProcessingChainTest, ListLinesKeepTheirFieldsAndTheirNumbers) {
    const std::vector<ProcessingChain::ListLine> lines =
        ProcessingChain::listLines(QStringLiteral("Picks; .25;1800 m/s; 1\r\nIAGC\r\n"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, QStringLiteral("Picks"));
    EXPECT_EQ(lines[0].fields,
              (QStringList{QStringLiteral(" .25"), QStringLiteral("1800 m/s"), QStringLiteral(" 1")}));
    EXPECT_EQ(lines[0].values, (std::vector<double>{0.25, 1800, 1}));
    EXPECT_EQ(lines[1].name, QStringLiteral("IAGC"));
    EXPECT_TRUE(lines[1].values.empty());
}

// At 1000 sps, with the first filter on, a frequency of 400 passes and 500, half the rate, is
// refused. replayedInt16 rounds halves to the even integer and gives no value for NaN or for
// anything that rounds outside -32768..32767.
TEST_F(ProcessingChainTest, ValueChecksFollowTheWorkingRate) {
    EXPECT_EQ(chain->longestIagcWindow(), 2147483.0);
    EXPECT_TRUE(chain->filtersRefusal(true, false, false, 400, 4, 0, 0).isEmpty());
    EXPECT_FALSE(chain->filtersRefusal(true, false, false, 500, 4, 0, 0).isEmpty());
    const std::pair<double, std::optional<int>> numbers[] = {{2.5, 2},
                                                             {3.5, 4},
                                                             {-32768, -32768},
                                                             {32767.4, 32767},
                                                             {32768, std::nullopt},
                                                             {std::nan(""), std::nullopt}};
    for (const auto &[value, expected] : numbers)
        EXPECT_EQ(ProcessingChain::replayedInt16(value), expected) << value;
}

} // namespace
