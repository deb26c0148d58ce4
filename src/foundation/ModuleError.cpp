#include "ModuleError.h"

#include "DialogService.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <new>

namespace ModuleError {

namespace {
constexpr int kSlots = 50;
constexpr int kMaxDepth = 49;
// Each open procedure's module and name, joined only when the trace is shown:
// a procedure that starts and ends allocates nothing.
struct Frame {
    QString object;
    QString procedure;
};
std::array<Frame, kSlots> g_callStack;
int g_depth = 0;
bool g_runningInIde = false;
std::function<void()> g_abort;
// The statement number of the step that last began, per nesting depth. The push
// itself is statement 20, so a procedure that has run no step yet shows 20.
constexpr int kPushLine = 20;
std::array<int, kSlots> g_lines{};
// Where a run-time error was raised: the innermost traced procedure, its last
// numbered step that began, and the trace text as it stood then. A procedure that
// an error leaves records it on its way out, before the trace drops it, so that
// the box of the guarded step that catches the error further out still names it.
struct RaisedAt {
    QString objectText;
    QString procedureName;
    int line = 0;
    QString callStack;
};
bool g_raisedPending = false;
RaisedAt g_raised;
// The exceptions in flight when the procedure at each depth started: one that
// leaves with more was left by an error.
std::array<int, kSlots> g_uncaughtAtPush{};

bool takeRaisedAt(RaisedAt &out) {
    if (!g_raisedPending)
        return false;
    out = std::move(g_raised);
    g_raisedPending = false;
    return true;
}

QString traceText(int depth) {
    QString out;
    for (int i = 0; i < depth; ++i)
        out += QStringLiteral(" %1) ").arg(i + 1) + g_callStack[i].procedure + QStringLiteral(" (") +
               g_callStack[i].object + QStringLiteral(")\r\n");
    return out;
}

QString boxText(const QString &objectText, const QString &procedureName, int number,
                const QString &description, int line, const QString &callStack) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("There was a runtime error.") + crlf + QStringLiteral("Number: ") +
           QString::number(number) + crlf + QStringLiteral("Description: ") + description + crlf +
           QStringLiteral("Module: ") + objectText + crlf + QStringLiteral("Routine: ") + procedureName +
           crlf + QStringLiteral("Line: ") + QString::number(line) + crlf + QStringLiteral("Call stack: ") +
           crlf + callStack;
}

int showBox(const QString &objectText, const QString &procedureName, int number, const QString &description,
            int line, const QString &callStack) {
    if (g_runningInIde)
        return Dialogs::vbRetry;
    return Dialogs::msgBox(boxText(objectText, procedureName, number, description, line, callStack),
                           Dialogs::vbAbortRetryIgnore | Dialogs::vbCritical | Dialogs::vbDefaultButton1,
                           runtimeErrorTitle());
}

// Asks the handler about the exception being handled. `object`, `procedure` and
// `line` name the guarded step that caught it; the box names where it was raised
// when a traced procedure recorded that on its way out.
int askHandler(const QString &object, const QString &procedure, int line) {
    int number = 0;
    QString description;
    describeException(std::current_exception(), number, description);
    RaisedAt at;
    if (takeRaisedAt(at))
        return showBox(at.objectText, at.procedureName, number, description, at.line, at.callStack);
    return showBox(object, procedure, number, description, line, getCallStack());
}
} // namespace

RuntimeError::RuntimeError(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

void pushFunction(const QString &objectText, const QString &procedureName) {
    g_callStack[g_depth] = {objectText, procedureName};
    g_lines[g_depth] = kPushLine;
    if (g_depth < kMaxDepth)
        ++g_depth;
}

void popFunction() {
    if (g_depth > 0)
        --g_depth;
}

int callStackDepth() {
    return g_depth;
}

void resetForTests() {
    g_depth = 0;
    for (auto &frame : g_callStack)
        frame = {};
    g_raisedPending = false;
}

QString getCallStack() {
    return traceText(g_depth);
}

QString runtimeErrorTitle() {
    return QStringLiteral("Orvano %1.%2.%3 - Runtime error")
        .arg(ORVANO_VERSION_MAJOR)
        .arg(ORVANO_VERSION_MINOR)
        .arg(ORVANO_VERSION_PATCH);
}

QString runtimeErrorMessage(const QString &objectText, const QString &procedureName, int number,
                            const QString &description, int line) {
    return boxText(objectText, procedureName, number, description, line, getCallStack());
}

int showRuntimeError(const QString &objectText, const QString &procedureName, int number,
                     const QString &description, int line) {
    return showBox(objectText, procedureName, number, description, line, getCallStack());
}

void setRunningInIde() {
    // The delivered program never runs inside a development environment; a
    // developer may ask for the debugger stop with ORVANO_DEBUG_ERRORS=1.
    g_runningInIde = qEnvironmentVariableIntValue("ORVANO_DEBUG_ERRORS") == 1;
}

bool runningInIde() {
    return g_runningInIde;
}

void setAbortAction(std::function<void()> action) {
    g_abort = std::move(action);
}

void abortProgram() {
    if (g_abort) {
        g_abort();
        return;
    }
    std::_Exit(3);
}

void describeException(std::exception_ptr e, int &number, QString &description) {
    try {
        std::rethrow_exception(e);
    } catch (const RuntimeError &err) {
        number = err.number();
        description = err.description();
    } catch (const std::bad_alloc &) {
        number = 7;
        description = QStringLiteral("Out of memory");
    } catch (const std::out_of_range &err) {
        number = 9;
        description = QStringLiteral("Subscript out of range");
    } catch (const std::exception &err) {
        number = 5;
        description = QString::fromLocal8Bit(err.what());
    } catch (...) {
        number = 5;
        description = QStringLiteral("Invalid procedure call or argument");
    }
}

bool dispatchGuarded(const std::function<bool()> &deliver, const QString &where) {
    for (;;) {
        g_raisedPending = false;
        try {
            return deliver();
        } catch (...) {
            const int answer = askHandler(where, QStringLiteral("event"), 0);
            if (answer == Dialogs::vbRetry)
                continue;
            if (answer == Dialogs::vbIgnore)
                return false;
            abortProgram();
            return false;
        }
    }
}

Trace::Trace(const QString &objectText, const QString &procedureName)
    : m_object(objectText), m_procedure(procedureName) {
    // A record left by an error that some plain catch swallowed must not name
    // the next error: a procedure that starts means that error is over.
    g_raisedPending = false;
    pushFunction(objectText, procedureName);
    if (g_depth > 0)
        g_uncaughtAtPush[static_cast<size_t>(g_depth - 1)] = std::uncaught_exceptions();
}

Trace::~Trace() {
    // Procedures end in the reverse order of their start: this one is the
    // innermost. Left by an exception, it records where the error was raised,
    // while its entry is still on the trace.
    const int slot = std::max(0, g_depth - 1);
    if (!g_raisedPending && g_depth > 0 &&
        std::uncaught_exceptions() > g_uncaughtAtPush[static_cast<size_t>(slot)]) {
        g_raised.objectText = m_object;
        g_raised.procedureName = m_procedure;
        g_raised.line = g_lines[slot];
        g_raised.callStack = getCallStack();
        g_raisedPending = true;
    }
    popFunction();
}

bool Trace::step(int line, const std::function<void()> &body) {
    for (;;) {
        // The procedure of a step is the innermost one while the step begins.
        if (g_depth > 0)
            g_lines[static_cast<size_t>(g_depth - 1)] = line;
        g_raisedPending = false;
        try {
            body();
            return true;
        } catch (...) {
            const int answer = askHandler(m_object, m_procedure, line);
            if (answer == Dialogs::vbRetry)
                continue;
            if (answer == Dialogs::vbIgnore)
                return false;
            abortProgram();
            return false;
        }
    }
}

} // namespace ModuleError
