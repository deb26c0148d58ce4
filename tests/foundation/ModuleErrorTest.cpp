/*
 * Tests the error module. Each Trace pushes a module and routine onto a call stack shared by the
 * whole process, and pops them when it ends. step(line, fn) runs fn and catches a RuntimeError
 * thrown from it. It then shows an Abort/Retry/Ignore box: Retry runs fn again, Ignore makes step
 * return false, and Abort ends the process with code 3. dispatchGuarded handles an event handler
 * in the same way, and resetForTests clears the shared state between tests.
 */
#include "ModuleError.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace ModuleError;

class ModuleErrorTest : public ::testing::Test {
protected:
    // Resets before and after each test, because the stack and the remembered error outlive any
    // single test.
    void SetUp() override { resetForTests(); }
    void TearDown() override { resetForTests(); }
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ModuleErrorTest, BoxForThreeNestedProcedures) {
    Trace a(QStringLiteral("Module - ModuleOrva"), QStringLiteral("Main"));
    Trace b(QStringLiteral("Form - FormMain"), QStringLiteral("Form_Load"));
    Trace c(QStringLiteral("Class - ClassFile"), QStringLiteral("legge"));
    dialogs.answerMessage(Dialogs::vbIgnore);
    // Only the innermost trace runs a step. The box gives the number, the description, and the
    // module, routine and line of that step. It then lists the stack, numbered from the outermost
    // procedure.
    c.step(30, [] { throw RuntimeError(-53, QStringLiteral("File not found")); });
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const auto &box = dialogs.shown()[0];
    EXPECT_EQ(box.title, QStringLiteral("Orvano %1.%2.%3 - Runtime error")
                             .arg(ORVANO_VERSION_MAJOR)
                             .arg(ORVANO_VERSION_MINOR)
                             .arg(ORVANO_VERSION_PATCH));
    EXPECT_EQ(box.buttons, Dialogs::vbAbortRetryIgnore | Dialogs::vbCritical);
    EXPECT_EQ(box.text,
              QStringLiteral("There was a runtime error.\r\nNumber: -53\r\nDescription: File not found\r\n"
                             "Module: Class - ClassFile\r\nRoutine: legge\r\nLine: 30\r\nCall stack: \r\n"
                             " 1) Main (Module - ModuleOrva)\r\n 2) Form_Load (Form - FormMain)\r\n"
                             " 3) legge (Class - ClassFile)\r\n"));
}

TEST_F(ModuleErrorTest, EmptyTraceEndsWithCallStackLine) {
    EXPECT_TRUE(getCallStack().isEmpty());
    // With an empty stack, the message still ends with the "Call stack: " line.
    EXPECT_TRUE(
        runtimeErrorMessage(QStringLiteral("Module - M"), QStringLiteral("p"), 5, QStringLiteral("x"), 10)
            .endsWith(QStringLiteral("Call stack: \r\n")));
}

TEST_F(ModuleErrorTest, TraceShowsAtMost49Entries) {
    // Pushes beyond 49 are dropped: the depth stays 49 and the last entry shown is p48. A pop on
    // an empty stack leaves the depth at 0.
    for (int i = 0; i < 60; ++i)
        pushFunction(QStringLiteral("Module - M"), QStringLiteral("p%1").arg(i));
    EXPECT_EQ(callStackDepth(), 49);
    const QStringList lines = getCallStack().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 49);
    EXPECT_EQ(lines.last(), QStringLiteral(" 49) p48 (Module - M)"));
    for (int i = 0; i < 49; ++i)
        popFunction();
    EXPECT_EQ(callStackDepth(), 0);
    popFunction();
    EXPECT_EQ(callStackDepth(), 0);
}

TEST_F(ModuleErrorTest, RetryRepeatsTheStepAndIgnoreGoesOn) {
    Trace t(QStringLiteral("Module - M"), QStringLiteral("p"));
    int attempts = 0;
    dialogs.answerMessage(Dialogs::vbRetry);
    dialogs.answerMessage(Dialogs::vbRetry);
    // Two Retry answers give three attempts and two boxes, and the third attempt succeeds, so step
    // returns true. Under Ignore, the rest of the step's body is skipped, and later steps run as
    // normal.
    EXPECT_TRUE(t.step(10, [&] {
        if (++attempts < 3)
            throw RuntimeError(11, QStringLiteral("Division by zero"));
    }));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(dialogs.shown().size(), 2u);

    int target = 5;
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_FALSE(t.step(20, [&] {
        throw RuntimeError(6, QStringLiteral("Overflow"));
        target = 9; // never reached: the target stays as it was
    }));
    EXPECT_EQ(target, 5);
    int next = 0;
    t.step(30, [&] { next = 1; });
    EXPECT_EQ(next, 1);
}

TEST(ModuleErrorDeathTest, AbortEndsTheProcess) {
    // The _Exit(0) is reached only if Abort did not end the process, and then the exit code 0
    // would fail the expectation of 3.
    EXPECT_EXIT(
        {
            testsupport::ScriptedDialogs d;
            d.answerMessage(Dialogs::vbAbort);
            Trace t(QStringLiteral("Module - M"), QStringLiteral("p"));
            t.step(10, [] { throw RuntimeError(5, QStringLiteral("x")); });
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "");
}

TEST_F(ModuleErrorTest, EventDispatchAsksTheHandlerForUnhandledErrors) {
    int deliveries = 0;
    dialogs.answerMessage(Dialogs::vbRetry);
    dialogs.answerMessage(Dialogs::vbIgnore);
    // The module given to dispatchGuarded appears in the box. Retry delivers the event again,
    // Ignore gives false, and a handler that returns true without an error gives true.
    const bool handled = dispatchGuarded(
        [&]() -> bool {
            ++deliveries;
            throw RuntimeError(13, QStringLiteral("Type mismatch"));
        },
        QStringLiteral("Class - QPushButton"));
    EXPECT_FALSE(handled);
    EXPECT_EQ(deliveries, 2); // Retry delivered the event again
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Number: 13\r\nDescription: Type mismatch\r\n"
                                                                "Module: Class - QPushButton\r\n")));
    EXPECT_TRUE(dispatchGuarded([] { return true; }, QStringLiteral("Class - QWidget")));
}

// The box names the procedure where the error was raised, with its own step and the
// trace as it stood then, even when a guarded step further out catches it.
namespace {
void readHeader() {
    Trace t(QStringLiteral("Class - ClassFileOrvano"), QStringLiteral("leggiHeader"));
    t.step(40, [] {}); // a step that went well: the error comes after it
    throw RuntimeError(62, QStringLiteral("Input past end of file"));
}
void openRecording() {
    Trace t(QStringLiteral("Form - FormGraphic"), QStringLiteral("apriFile"));
    readHeader();
}
} // namespace

TEST_F(ModuleErrorTest, BoxNamesWhereTheErrorWasRaised) {
    Trace outer(QStringLiteral("Module - ModuleOrva"), QStringLiteral("Main"));
    dialogs.answerMessage(Dialogs::vbIgnore);
    // The error is caught two traces further out, but the box shows the stack as it stood at the
    // throw. Afterwards only outer is left on the stack.
    EXPECT_FALSE(outer.step(70, [] { openRecording(); }));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral(
        "Module: Class - ClassFileOrvano\r\nRoutine: leggiHeader\r\nLine: 40\r\nCall stack: \r\n"
        " 1) Main (Module - ModuleOrva)\r\n 2) apriFile (Form - FormGraphic)\r\n"
        " 3) leggiHeader (Class - ClassFileOrvano)\r\n")))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(callStackDepth(), 1);

    // An event handler that left through a traced procedure names that procedure too.
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_FALSE(dispatchGuarded(
        [] {
            openRecording();
            return true;
        },
        QStringLiteral("Class - QPushButton")));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(
        QStringLiteral("Module: Class - ClassFileOrvano\r\nRoutine: leggiHeader\r\nLine: 40\r\n")));

    // An error that a plain catch swallowed is forgotten: the next one is its own.
    try {
        openRecording();
    } catch (const RuntimeError &) {
    }
    dialogs.answerMessage(Dialogs::vbIgnore);
    outer.step(80, [] { throw RuntimeError(11, QStringLiteral("Division by zero")); });
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_TRUE(dialogs.shown()[2].text.contains(
        QStringLiteral("Module: Module - ModuleOrva\r\nRoutine: Main\r\nLine: 80\r\n")));
}
