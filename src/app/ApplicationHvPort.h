#pragma once
// The H/V measurement's access to the instrument and the viewer: recognition
// under the acquisition monitor, the module memory, one acquisition of the
// series, and the joined recording shown in a stand-alone viewer window.

#include "HvAcquisitionRun.h"

class ClassCommunication;
class ClassSystem;

class ApplicationHvPort : public HvRunPort {
public:
    ApplicationHvPort(ClassSystem *system, ClassCommunication *communication);

    bool recognizeSystem(ClassConfiguration &configuration, int language) override;
    int32_t enoughMemory(int32_t sps, double length) override;
    int32_t recordOne(const HvRecordingRequest &request,
                      std::unique_ptr<ClassFileOrvano> &recording) override;
    void showJoined(const QString &path, const QString &workFolder, int language) override;

private:
    ClassSystem *m_system;
    ClassCommunication *m_communication;
};
