#pragma once
// Steps of the program against the instrument simulator that failed on the
// desktop: their windows wait for Exit, which the user clicks.

#include "XInput.h"

#include "FormCommunication.h"
#include "HeldUpPasses.h"
#include "SimulatorLauncher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace desktop {

// A step window of the program that failed against the instrument waits for
// Exit: it is clicked through the X server, as the user ends it, once the
// window manager made the window active; what failed is noted.
class FailedSteps : public QObject {
public:
    FailedSteps() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *c = qobject_cast<FormCommunication *>(top);
                if (!c || !c->isVisible() || c->isStepRunning() || !c->cmdEsci->isEnabled() ||
                    !xinput::isActive(c))
                    continue;
                if (!m_windows.contains(c)) {
                    m_windows << c;
                    texts << c->LblOperation->text();
                    m_sinceClick.invalidate();
                }
                // Again after a second: a click while the window was being placed may have gone to nobody.
                if (!m_sinceClick.isValid() || m_sinceClick.elapsed() > 1000) {
                    xinput::click(c->cmdEsci);
                    m_sinceClick.start();
                }
            }
        });
        m_timer.start(50);
    }
    // No step is looked at any more: what comes next is the test's own doing.
    void stop() { m_timer.stop(); }
    // Every failed step's window has gone.
    bool allClosed() const {
        return std::none_of(m_windows.begin(), m_windows.end(),
                            [](const QPointer<FormCommunication> &c) { return c && c->isVisible(); });
    }
    QStringList texts;

private:
    QTimer m_timer;
    QList<QPointer<FormCommunication>> m_windows;
    QElapsedTimer m_sinceClick;
};

// After steps against the simulator begun at `from` (and the simulator's output
// line `line`): true when none failed. A step that failed while the machine held
// the simulator or this process up skips the case with that reason; one that
// failed with nothing held up fails it.
inline bool noStepFailed(const FailedSteps &failed, testsupport::SimulatorLauncher &sim,
                         testsupport::TimerLateness::Clock::time_point from, int line) {
    if (failed.texts.isEmpty())
        return true;
    const std::string what = failed.texts.join(QStringLiteral(" | ")).toStdString();
    if (sim.heldUpSince(from, line))
        testsupport::skipCase(
            "a step against the simulator failed while the machine held the simulator or this "
            "process up (" +
            what + "): nothing was proven");
    else
        ADD_FAILURE() << "a step against the simulator failed with nothing held up: " << what;
    return false;
}

} // namespace desktop
