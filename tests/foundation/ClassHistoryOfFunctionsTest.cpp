// Undo and redo history of processing functions.

#include "ClassHistoryOfFunctions.h"
#include "ModuleError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a 2-by-3 SampleTable with one cell set to value; each history step stores a table with a
// different value, so getSamples() shows which step is current, and table(0) is the state passed
// to initialize.
SampleTable table(int32_t value) {
    SampleTable t(2, 3);
    t.set(1, 0, value);
    return t;
}

// Holds the arguments of one indexOfFunctionChanged emission; the defaulted == lets a test compare
// a whole emission in one EXPECT_EQ.
struct Event {
    int index;
    QString name;
    bool applied;
    bool operator==(const Event &) const = default;
};

} // namespace

class ClassHistoryOfFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        // A call to the abort action becomes a test failure here, instead of ending the test run.
        ModuleError::setAbortAction([] { ADD_FAILURE() << "Abort"; });
        QObject::connect(&h, &ClassHistoryOfFunctions::indexOfFunctionChanged,
                         [this](qint16 i, const QString &n, bool a) {
                             events.push_back({i, n, a});
                         });
        QObject::connect(&h, &ClassHistoryOfFunctions::numberOfFunctionsChanged,
                         [this](const QStringList &f) { lists.push_back(f); });
        // Both signals are connected before initialize, and NewHistory checks that initialize
        // emits neither of them.
        h.initialize(table(0));
    }
    void TearDown() override { ModuleError::setAbortAction(nullptr); }

    // Replies to message boxes with the queued answers and records each box it is shown.
    testsupport::ScriptedDialogs dialogs;
    ClassHistoryOfFunctions h;
    std::vector<Event> events;
    std::vector<QStringList> lists;
};

TEST_F(ClassHistoryOfFunctionsTest, NewHistory) {
    EXPECT_TRUE(h.canAddFunction());
    // With no step to undo, undo() returns -1 and redo() returns false.
    EXPECT_EQ(h.undo(), -1);
    EXPECT_FALSE(h.redo());
    EXPECT_EQ(h.getAppliedFunction(), QString());
    EXPECT_EQ(h.getSamples(), table(0));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(lists.empty());

    // Without initialize, a history holds no samples.
    ClassHistoryOfFunctions empty;
    EXPECT_TRUE(empty.getSamples().isEmpty());
}

TEST_F(ClassHistoryOfFunctionsTest, TwentyStepsAtMost) {
    for (int i = 1; i <= 20; ++i)
        h.addFunctionInHistory(QStringLiteral("Filters;%1").arg(i), table(i));
    // After 20 steps the history is full. The 21st add shows one box, answered Ignore, and stores
    // nothing: the count stays 20 and the samples stay table(20). Undoing one step lets a new one
    // be added again.
    EXPECT_FALSE(h.canAddFunction());
    dialogs.answerMessage(Dialogs::vbIgnore);
    h.addFunctionInHistory(QStringLiteral("IAGC"), table(21));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(h.numberOfAppliedFunctions(), 20);
    EXPECT_EQ(h.getSamples(), table(20));
    EXPECT_EQ(h.undo(), 19);
    EXPECT_TRUE(h.canAddFunction());
}

TEST_F(ClassHistoryOfFunctionsTest, UndoAndRedo) {
    h.addFunctionInHistory(QStringLiteral("Filters;1;2"), table(1));
    h.addFunctionInHistory(QStringLiteral("IAGC;0.5"), table(2));
    // getAppliedFunction joins the full step texts, each followed by CRLF. The collection and the
    // events use only the name before the first ';'. After two adds the event index is 2.
    EXPECT_EQ(h.getAppliedFunction(), QStringLiteral("Filters;1;2\r\nIAGC;0.5\r\n"));
    EXPECT_EQ(events.back(), (Event{2, QStringLiteral("IAGC"), true}));
    EXPECT_EQ(lists.back(), (QStringList{QStringLiteral("Filters"), QStringLiteral("IAGC")}));
    const size_t listsBefore = lists.size();

    // undo returns the new index and reports the step it took back, with applied false. The
    // collection keeps that step for redo, so numberOfFunctionsChanged is not emitted.
    EXPECT_EQ(h.undo(), 1);
    EXPECT_EQ(events.back(), (Event{1, QStringLiteral("IAGC"), false}));
    EXPECT_EQ(h.getSamples(), table(1));
    EXPECT_EQ(lists.size(), listsBefore);
    EXPECT_EQ(h.getCollectionOfFunctions(), (QStringList{QStringLiteral("Filters"), QStringLiteral("IAGC")}));

    EXPECT_TRUE(h.redo());
    EXPECT_EQ(events.back(), (Event{2, QStringLiteral("IAGC"), true}));
    EXPECT_EQ(h.undo(), 1);
    EXPECT_EQ(h.undo(), 0);
    EXPECT_EQ(events.back(), (Event{0, QStringLiteral("Filters"), false}));
    EXPECT_EQ(h.getSamples(), table(0));
}

TEST_F(ClassHistoryOfFunctionsTest, AddingDropsTheRedoableSteps) {
    // Adding after an undo drops IAGC, the step that could have been redone, so redo has nothing
    // left.
    h.addFunctionInHistory(QStringLiteral("Filters"), table(1));
    h.addFunctionInHistory(QStringLiteral("IAGC"), table(2));
    h.undo();
    h.addFunctionInHistory(QStringLiteral("Muting;3"), table(3));
    EXPECT_FALSE(h.redo());
    EXPECT_EQ(h.getCollectionOfFunctions(),
              (QStringList{QStringLiteral("Filters"), QStringLiteral("Muting")}));
}

TEST_F(ClassHistoryOfFunctionsTest, RemovingAStep) {
    h.addFunctionInHistory(QStringLiteral("Picks;1"), table(1));
    h.addFunctionInHistory(QStringLiteral("Velocity;2"), table(2));
    // Removal matches the name before ';' exactly: "picks" and "Picks;1" remove nothing.
    h.removeFunctionInHistory(QStringLiteral("picks"));
    h.removeFunctionInHistory(QStringLiteral("Picks;1"));
    EXPECT_EQ(h.numberOfAppliedFunctions(), 2);
    h.removeFunctionInHistory(QStringLiteral("Picks"));
    // After Picks is removed, the event names the remaining step, Velocity, at index 1, and the
    // samples become the table stored with that step. Removing the last step reports index 0 with
    // an empty name and returns to table(0).
    EXPECT_EQ(events.back(), (Event{1, QStringLiteral("Velocity"), false}));
    EXPECT_EQ(h.getAppliedFunction(), QStringLiteral("Velocity;2\r\n"));
    EXPECT_EQ(h.getSamples(), table(2));
    h.removeFunctionInHistory(QStringLiteral("Velocity"));
    EXPECT_EQ(events.back(), (Event{0, QString(), false}));
    EXPECT_EQ(h.getSamples(), table(0));
}

TEST_F(ClassHistoryOfFunctionsTest, RemovingKeepsTheRedoableStepsInOrder) {
    h.addFunctionInHistory(QStringLiteral("Filters"), table(1));
    h.addFunctionInHistory(QStringLiteral("Picks"), table(2));
    h.addFunctionInHistory(QStringLiteral("IAGC"), table(3));
    h.undo();
    // At index 2 with IAGC undone, Filters is removed. The collection keeps the remaining steps in
    // order, and redo still applies IAGC with its own table(3).
    h.removeFunctionInHistory(QStringLiteral("Filters"));
    EXPECT_EQ(lists.back(), (QStringList{QStringLiteral("Picks"), QStringLiteral("IAGC")}));
    EXPECT_TRUE(h.redo());
    EXPECT_EQ(h.getSamples(), table(3));
}
