#include "ModuleError.h"

#include "DialogService.h"

#include <array>
#include <cstdlib>
#include <new>

namespace ModuleError {

namespace {
constexpr int kSlots = 50;
constexpr int kMaxDepth = 49;
std::array<QString, kSlots> g_callStack;
int g_depth = 0;
bool g_runningInIde = false;
std::function<void()> g_abort;
} // namespace

RuntimeError::RuntimeError(int number, const QString &description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description) {}

void pushFunction(const QString &objectText, const QString &procedureName) {
    g_callStack[g_depth] = procedureName + QStringLiteral(" (") + objectText + QStringLiteral(")");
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
    for (auto &s : g_callStack)
        s.clear();
}

QString getCallStack() {
    QString out;
    for (int i = 0; i < g_depth; ++i)
        out += QStringLiteral(" %1) ").arg(i + 1) + g_callStack[i] + QStringLiteral("\r\n");
    return out;
}

QString runtimeErrorTitle() {
    return QStringLiteral("Orvano %1.%2.%3 - Runtime error")
        .arg(ORVANO_VERSION_MAJOR)
        .arg(ORVANO_VERSION_MINOR)
        .arg(ORVANO_VERSION_PATCH);
}

QString runtimeErrorMessage(const QString &objectText, const QString &procedureName, int number,
                            const QString &description, int line) {
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("There was a runtime error.") + crlf + QStringLiteral("Number: ") +
           QString::number(number) + crlf + QStringLiteral("Description: ") + description + crlf +
           QStringLiteral("Module: ") + objectText + crlf + QStringLiteral("Routine: ") + procedureName +
           crlf + QStringLiteral("Line: ") + QString::number(line) + crlf + QStringLiteral("Call stack: ") +
           crlf + getCallStack();
}

int showRuntimeError(const QString &objectText, const QString &procedureName, int number,
                     const QString &description, int line) {
    if (g_runningInIde)
        return Dialogs::vbRetry;
    return Dialogs::msgBox(runtimeErrorMessage(objectText, procedureName, number, description, line),
                           Dialogs::vbAbortRetryIgnore | Dialogs::vbCritical | Dialogs::vbDefaultButton1,
                           runtimeErrorTitle());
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
        try {
            return deliver();
        } catch (...) {
            int number = 0;
            QString description;
            describeException(std::current_exception(), number, description);
            const int answer = showRuntimeError(where, QStringLiteral("event"), number, description, 0);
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
    pushFunction(objectText, procedureName);
}

Trace::~Trace() {
    popFunction();
}

bool Trace::step(int line, const std::function<void()> &body) {
    for (;;) {
        try {
            body();
            return true;
        } catch (...) {
            int number = 0;
            QString description;
            describeException(std::current_exception(), number, description);
            const int answer = showRuntimeError(m_object, m_procedure, number, description, line);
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
