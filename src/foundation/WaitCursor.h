#pragma once
// The hourglass pointer for the life of the object, while a long piece of work
// runs without letting events through; nothing when there is no screen.

#include <QCursor>
#include <QGuiApplication>

class WaitCursor {
public:
    WaitCursor() : m_set(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr) {
        if (m_set)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_set;
};
