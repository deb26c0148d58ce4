#include "AppWindows.h"

#include "ClassCommunication.h"

namespace ModuleOrva {

Windows &windows()
{
    static Windows w;
    return w;
}

void installDefaultWindows()
{
    // The windows register themselves here as they are built.
}

void showRecordingsLog(int language)
{
    if (windows().showRecordingsLog)
        windows().showRecordingsLog(language);
}

QString editPositions(const QString &positions, int language)
{
    return windows().editPositions ? windows().editPositions(positions, language) : QString();
}

void editGains(ClassConfiguration &configuration, int language)
{
    if (windows().editGains)
        windows().editGains(configuration, language);
}

void showSystemStatus(ClassConfiguration &configuration, int language, ClassSystem *system,
                      ClassCommunication *communication)
{
    if (windows().showSystemStatus)
        windows().showSystemStatus(configuration, language, system, communication);
}

void showFileSetup(State &state, int language, const QString &workFolder, int hideDisabledChannels,
                   const QString &configurationName)
{
    if (windows().showFileSetup)
        windows().showFileSetup(state, language, workFolder, hideDisabledChannels, configurationName);
}

void showGraphicSetup(State &state, int language)
{
    if (windows().showGraphicSetup)
        windows().showGraphicSetup(state, language);
}

void showRecordingSetup(ClassConfiguration &configuration, int language)
{
    if (windows().showRecordingSetup)
        windows().showRecordingSetup(configuration, language);
}

void endAcquisition(ClassCommunication &communication)
{
    communication.shotFromPC();
    communication.reset();
    communication.poweroffBoosters();
    communication.poweroffMaster();
}

} // namespace ModuleOrva
