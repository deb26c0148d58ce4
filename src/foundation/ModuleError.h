#pragma once
// The procedure trace and the central run-time error box.
//
// A procedure announces itself with a Trace guard; a run-time error is a
// RuntimeError exception. A guarded step (Trace::step) that throws asks the
// central handler: Abort ends the program at once, Retry runs the step again,
// Ignore goes on after it.

#include <QString>
#include <functional>
#include <stdexcept>

namespace ModuleError {

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

void pushFunction(const QString &objectText, const QString &procedureName);
void popFunction();
QString getCallStack();
int callStackDepth();
// Clears the trace; tests only (the running program never resets it).
void resetForTests();

// The box title: "Orvano <major>.<minor>.<revision> - Runtime error".
QString runtimeErrorTitle();
// The box text for an error reported by a procedure at a statement number.
QString runtimeErrorMessage(const QString &objectText, const QString &procedureName, int number,
                            const QString &description, int line);
// Shows the box (through the dialog service) and returns 3 Abort, 4 Retry, 5 Ignore.
int showRuntimeError(const QString &objectText, const QString &procedureName, int number,
                     const QString &description, int line);
void setRunningInIde();
bool runningInIde();

// What Abort does; the default ends the process at once. Tests may replace it.
void setAbortAction(std::function<void()> action);
void abortProgram();

// Turns any exception into a number and a description (std::bad_alloc is 7
// "Out of memory", anything else unknown is 5).
void describeException(std::exception_ptr e, int &number, QString &description);

// Delivers one event of the application's dispatch. A run-time error that no
// procedure handled asks the central handler: Retry delivers the event again,
// Ignore drops it (false), Abort ends the program. `where` names the receiver.
bool dispatchGuarded(const std::function<bool()> &deliver, const QString &where);

class Trace {
public:
    Trace(const QString &objectText, const QString &procedureName);
    ~Trace();
    Trace(const Trace &) = delete;
    Trace &operator=(const Trace &) = delete;

    // Runs one numbered step. A failure asks the handler: Retry repeats the step,
    // Ignore returns false and the procedure goes on, Abort ends the program.
    bool step(int line, const std::function<void()> &body);
    const QString &objectText() const { return m_object; }
    const QString &procedureName() const { return m_procedure; }

private:
    QString m_object;
    QString m_procedure;
};

} // namespace ModuleError
