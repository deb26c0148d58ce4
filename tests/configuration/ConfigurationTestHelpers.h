#pragma once
// Small helpers shared by the configuration tests.

#include "ModuleError.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <ostream>
#include <stdexcept>

// Readable failure output for texts.
inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}

namespace configtest {

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline QByteArray golden(const QString &name) {
    return readAll(QStringLiteral(CONFIGURATION_GOLDEN_DIR "/") + name);
}

inline bool writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

struct AbortCalled : std::runtime_error {
    AbortCalled() : std::runtime_error("abort") {}
};

// Abort in the error box throws instead of ending the test program.
class AbortThrows {
public:
    AbortThrows() {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { throw AbortCalled(); });
    }
    ~AbortThrows() {
        ModuleError::setAbortAction({});
        ModuleError::resetForTests();
    }
};

} // namespace configtest
