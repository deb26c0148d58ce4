/*
 * Connects the HV tools to the program's instrument objects: it recognises the system, checks
 * memory, records one measurement and shows a joined recording. Each method first checks the
 * system and link pointers given to the constructor and fails early when they are null.
 * Recognition shows the acquisition factory's monitor, if one is built, for as long as the serial
 * recognition runs.
 */
#include "ApplicationHvPort.h"

#include "AcquisitionWindows.h"
#include "ClassConfiguration.h"
#include "ClassEvents.h"
#include "ClassFileOrvano.h"
#include "ModuleAcquisition.h"
#include "ModuleConfigurationMatch.h"
#include "ModuleError.h"
#include "ModuleGrafica.h"
#include "ModuleHVWindows.h"
#include "ModuleSeriale.h"

namespace {
const QString kObject = QStringLiteral("Form - FrmConfiguration");
}

ApplicationHvPort::ApplicationHvPort(ClassSystem *system, ClassCommunication *communication)
    : m_system(system), m_communication(communication) {}

bool ApplicationHvPort::recognizeSystem(ClassConfiguration &configuration, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("getSystem"));
    if (!m_system || !m_communication)
        return false;
    ClassEvents events;
    const std::vector<int16_t> ids = configuration.getEnabledChannelsIds();
    std::unique_ptr<AcquisitionMonitor> monitor;
    if (ModuleAcquisition::windowFactory().monitor)
        monitor = ModuleAcquisition::windowFactory().monitor();
    // The factory may have no monitor, or may build none, in which case recognition runs without a
    // window.
    if (monitor) {
        monitor->initialize(language, m_communication, &events, 0, nullptr, 0);
        monitor->showNonModal();
    }
    const int32_t result = ModuleSeriale::recognizeSystem(*m_communication, *m_system, &events, true, false,
                                                          ChannelIdList(ids.begin(), ids.end()));
    // Only a zero result, meaning success, goes on to match the configuration's channels against
    // the recognised system.
    if (result == 0)
        ModuleConfigurationMatch::checkToMatchChannels(*m_system, configuration, language);
    if (monitor) {
        monitor->dealloc();
        monitor->autoClose();
        // release() only gives up ownership, so the unique_ptr does not delete a monitor that
        // deletes itself.
        monitor.release(); // it closes and deletes itself
    }
    return result == 0;
}

int32_t ApplicationHvPort::enoughMemory(int32_t sps, double length) {
    // Returns -1 when no system is set. Otherwise the memory check's own result is passed through.
    if (!m_system)
        return -1;
    return ModuleAcquisition::getEnoughMemory(sps, length, *m_system, 3);
}

int32_t ApplicationHvPort::recordOne(const HvRecordingRequest &r,
                                     std::unique_ptr<ClassFileOrvano> &recording) {
    // Any missing system, link or configuration gives the not-connected result without recording.
    if (!m_system || !m_communication || !r.configuration)
        return ModuleAcquisition::resultNotConnected;
    return ModuleAcquisition::callAcquisition(*m_system, *r.configuration, *m_communication, r.workFolder,
                                              r.language, r.firstRecording, static_cast<int16_t>(r.index),
                                              static_cast<int16_t>(r.count), true, false, r.previousFileName,
                                              recording, false, &r.lengths, false);
}

void ApplicationHvPort::showJoined(const QString &path, const QString &workFolder, int language) {
    // Any open FormGraphic is closed before the joined recording opens in a normal waveform
    // window.
    ModuleHV::closeForm(QStringLiteral("FormGraphic"));
    ModuleGrafica::openWaveformInNormalForm(path, false, 0, false, false, false, false, false, false, false,
                                            false, workFolder, std::nullopt, language, false);
}
