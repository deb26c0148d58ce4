#pragma once
// What the acquisition tests share: the simulator behind the program's link, a
// fresh program folder (the recordings log) and work folder, scripted dialogs,
// the real acquisition windows, the automatic SEG-2/SEG-Y converters, and the
// program-wide values the acquisition reads, each held here and bound.
//
// The windows are modal, so a test acts on them the way a user would, while the
// sequence runs: CommandHook runs an action when the link announces a command,
// and AutoExit presses Exit on a step window that waits for it.

#include "AcquisitionSettings.h"
#include "AcquisitionWindowsRegistration.h"
#include "ClassEvents.h"
#include "ClassFileOrvano.h"
#include "FormCommunication.h"
#include "GainTable.h"
#include "LinkFixture.h"
#include "ModuleAcquisition.h"
#include "ModuleConversion.h"
#include "ModuleError.h"
#include "ModuleSeriale.h"
#include "RecordingSettings.h"
#include "SystemLog.h"
#include "TestSupport.h"
#include "frmTimeLeft.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

namespace e2e {

template <class W> W *visibleWindow() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *x = qobject_cast<W *>(w); x && x->isVisible())
            return x;
    return nullptr;
}

inline void clickButton(QWidget *window, const char *name) {
    if (window)
        if (auto *b = window->findChild<QPushButton *>(QString::fromLatin1(name)))
            b->click();
}

// Runs an action at the n-th announcement of a command: at the next dispatch of
// events, as a click would come (at), or at once, before the command goes out
// (atOnce; for a step too short to wait for events).
class CommandHook : public QObject {
public:
    explicit CommandHook(ClassCommunication &link) {
        connect(&link, &ClassCommunication::sendCommand, this, [this](int command, int) {
            const int n = ++m_counts[command];
            auto it = m_actions.find({command, n});
            if (it == m_actions.end())
                return;
            if (it->second.first)
                it->second.second();
            else
                QTimer::singleShot(0, this, it->second.second);
        });
    }
    void at(int command, int occurrence, std::function<void()> action) {
        m_actions[{command, occurrence}] = {false, std::move(action)};
    }
    void atOnce(int command, int occurrence, std::function<void()> action) {
        m_actions[{command, occurrence}] = {true, std::move(action)};
    }
    int count(int command) const {
        auto it = m_counts.find(command);
        return it == m_counts.end() ? 0 : it->second;
    }

private:
    std::map<int, int> m_counts;
    std::map<std::pair<int, int>, std::pair<bool, std::function<void()>>> m_actions;
};

// Presses Exit on a step window that waits for the user after a failed step.
class AutoExit : public QObject {
public:
    AutoExit() {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *w = visibleWindow<FormCommunication>();
                w && !w->isStepRunning() && w->cmdEsci->isEnabled()) {
                ++pressed;
                w->cmdEsci->click();
            }
            // The sampling window left waiting after its step, as an operator
            // closes it: with Exit after a line error, with Break when the shot
            // was broken off before (a loaded machine can move a Break pressed
            // in the window before it to this one).
            if (auto *w = visibleWindow<frmTimeLeft>();
                w && !w->isStepRunning() &&
                (w->isWaitingForClose() || w->cmdCancel->text() == QLatin1String("Exit") ||
                 w->cmdCancel->text() == QLatin1String("Esci"))) {
                ++pressed;
                w->cmdCancel->click();
            }
        });
        m_timer.start(20);
    }
    int pressed = 0;

private:
    QTimer m_timer;
};

class AcquisitionBench {
public:
    AcquisitionBench() {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
        registerAcquisitionWindows();
        ModuleSeriale::setConverters(
            {[](const QString &file, const QString &extension, bool ask, int language) {
                 return static_cast<int>(
                     ModuleConversion::convertToSeg2(file, extension, ask, static_cast<int16_t>(language)));
             },
             [](const QString &file, const QString &extension, bool ask, int language) {
                 return static_cast<int>(
                     ModuleConversion::convertToSegy(file, extension, ask, static_cast<int16_t>(language)));
             }});
        gains.setDefaults();
        QDir(home.path()).mkpath(QStringLiteral("work"));
        bind();
    }
    ~AcquisitionBench() {
        AcquisitionSettings::bind({});
        ModuleAcquisition::setWindowFactory({});
        ModuleSeriale::setConverters({});
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
    }

    void bind() {
        AcquisitionSettings::Bindings b;
        b.globalSystem = &instrument.system;
        b.globalCommunication = &instrument.link;
        b.gainTable = &gains;
        b.boosterEnabled = &boostersEnabled;
        b.soundOfThePc = &soundOfThePc;
        b.audioFile = &audioFile;
        b.noiseMonitorScale = &noiseMonitorScale;
        b.seg2AutomaticConversion = &seg2Conversion;
        b.segyAutomaticConversion = &segyConversion;
        b.seg2Extension = &seg2Extension;
        b.segyExtension = &segyExtension;
        b.lastInternalVoltage = &lastInternalVoltage;
        AcquisitionSettings::bind(b);
    }

    // Starts the simulator and recognises the head unit and the modules listed
    // (no booster probe); `boosterIds` are then added to the model as recognised.
    bool start(Transport transport, const QStringList &arguments, const ChannelIdList &modules,
               const std::vector<int16_t> &boosterIds = {}) {
        if (!instrument.start(transport, arguments))
            return false;
        // The recognition only sets the bench up (its own tests are elsewhere): on a
        // loaded machine the head unit or a module may miss its time-out, so it runs
        // again while the machine held the simulator or this process up in the
        // attempt (their own timers say so), until every module has answered.
        int32_t r = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            const auto from = testsupport::TimerLateness::now();
            const int line = int(instrument.sim.outputLines().size());
            r = ModuleSeriale::recognizeSystem(instrument.link, instrument.system, nullptr, false, false,
                                               modules);
            ChannelIdList found, wanted = modules;
            for (const ChannelPtr &c : instrument.system.channels())
                found.push_back(static_cast<int16_t>(c->id()));
            std::sort(found.begin(), found.end());
            std::sort(wanted.begin(), wanted.end());
            if ((r == 0 && found == wanted) || !instrument.sim.heldUpSince(from, line))
                break;
        }
        for (int16_t id : boosterIds) {
            auto b = std::make_shared<ClassBooster>();
            b->setId(id);
            b->setBoosterVersion(QStringLiteral("01.00"));
            instrument.system.boosters().push_back(b);
        }
        framesBefore = instrument.commands().size();
        return r == 0;
    }

    // One enabled channel per ID (negative: disabled), gain row 3, described and placed.
    void configure(std::initializer_list<int> ids, int32_t sps, double length) {
        configuration.clearChannels();
        int k = 0;
        for (int id : ids) {
            auto c = std::make_shared<classChannelOrvano>();
            c->init(static_cast<int16_t>(std::abs(id)), id > 0, 3, QString::number(2 * k),
                    QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("Geophone %1").arg(std::abs(id)),
                    0, QString());
            configuration.addChannel(c);
            ++k;
        }
        configuration.setSps(sps);
        configuration.setSamplingLen(length);
        configuration.setStartFromPc(true);
        configuration.setAutomaticOffsetApplied(false);
        configuration.setMemoLabel(QStringLiteral("Line A"));
        configuration.setNote(QStringLiteral("first shot"));
        configuration.setShotCoordinateX(QStringLiteral("-1.5"));
        configuration.setShotCoordinateY(QStringLiteral("0"));
        configuration.setShotCoordinateZ(QStringLiteral("0"));
    }

    int32_t acquire(int language = 0, bool saveRecording = true, int16_t index = -1, int16_t count = -1,
                    const QString &fileName = QString(), bool useProgressWindows = true,
                    const std::vector<double> *recordingTimes = nullptr) {
        return ModuleAcquisition::callAcquisition(instrument.system, configuration, instrument.link,
                                                  workFolder(), language, index == 1, index, count,
                                                  saveRecording, boostersEnabled, fileName, recording, false,
                                                  recordingTimes, useProgressWindows);
    }

    QString workFolder() const { return home.file(QStringLiteral("work")); }

    // The frames sent since the recognition, as their two letters joined by blanks.
    QString framesSinceStart() const {
        return instrument.commands().mid(framesBefore).join(QLatin1Char(' '));
    }
    // Waits for frames that need no answer (the last "SM", "RS") to reach the log.
    void settleFrames(int atLeast) const { instrument.sim.waitForFrames(framesBefore + atLeast, 2000); }

    QStringList logRecords() const {
        return testsupport::logRecords(home.file(QStringLiteral("system.log")));
    }
    QStringList messageTexts() const { return dialogs.messageTexts(); }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    SimulatedInstrument instrument;
    ClassConfiguration configuration;
    std::unique_ptr<ClassFileOrvano> recording;
    GainTable gains;
    bool boostersEnabled = false;
    int soundOfThePc = 0;
    QString audioFile;
    int noiseMonitorScale = 5;
    int seg2Conversion = 0;
    int segyConversion = 0;
    QString seg2Extension = QStringLiteral("dat");
    QString segyExtension = QStringLiteral("sgy");
    QString lastInternalVoltage = QStringLiteral("12.6");
    qsizetype framesBefore = 0;
};

inline bool matches(const QString &frames, const QString &pattern) {
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(frames).hasMatch();
}

} // namespace e2e
