/*
 * Checks a configuration against the recognised instrument and fills a new recording's header
 * before anything is sent to the modules. prepareSampling drives the file. It runs the checks in a
 * fixed order and stops at the first failing code, using areChannelsMatched, getEnoughMemory and,
 * once the channels fit, matchChannelsVersion. It then picks the file name, adds the series
 * suffix, and writes the header and one entry per enabled channel into the recording passed by
 * reference. Every function except numberOfSamples opens a ModuleError::Trace under this module's
 * name.
 */
#include "ModuleAcquisition.h"

#include "AcquisitionSettings.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "Clock.h"
#include "GainTable.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "Vb.h"

#include <algorithm>

namespace {
// Object name that every trace of this module is opened under.
const QString kObject = QStringLiteral("Module - ModuleAcquisition");
}

namespace ModuleAcquisition {

// The result starts at 1 and can only drop. The count comparison may give -1 or 0, and then any
// enabled ID that no module has forces -1. With modules 1, 2 and 3 and channels 1 and 3 enabled,
// the result is 0. With modules 1 and 2 and channels 1 and 4 enabled, the counts agree, but ID 4
// is missing, so the result is -1.
int16_t areChannelsMatched(const ClassConfiguration &configuration, const ClassSystem &system) {
    ModuleError::Trace t(kObject, QStringLiteral("areChannelsMatched"));
    const ChannelList &modules = system.channels();
    const auto enabled = static_cast<size_t>(configuration.getNumberOfEnabledChannels());
    int16_t result = 1;
    if (modules.size() < enabled)
        result = -1;
    if (enabled < modules.size())
        result = 0;
    for (const ChannelPtr &c : configuration.channels()) {
        if (!c->enabling())
            continue;
        const bool found = std::any_of(modules.begin(), modules.end(),
                                       [&](const ChannelPtr &m) { return m->id() == c->id(); });
        if (!found)
            result = -1;
    }
    return result;
}

// The lookup is by ID. Configuration channels with no module keep their version, and modules with
// no channel are skipped.
void matchChannelsVersion(const ClassSystem &system, ClassConfiguration &configuration) {
    ModuleError::Trace t(kObject, QStringLiteral("matchChannelsVersion"));
    for (const ChannelPtr &module : system.channels()) {
        if (const ChannelPtr c = configuration.getChannelById(module->id()))
            c->setChannelVersion(module->channelVersion());
    }
}

int32_t getEnoughMemory(int32_t sps, double samplingLen, const ClassSystem &system,
                        int16_t defaultMemoryBytesForSample) {
    ModuleError::Trace t(kObject, QStringLiteral("getEnoughMemory"));
    // Bytes per sample come from the front module only. An empty system falls back to the default,
    // which prepareSampling passes as 2.
    const int16_t bytes = system.channels().empty() ? defaultMemoryBytesForSample
                                                    : system.channels().front()->getMemoryBytesForSample();
    // Bytes are halved to give 16-bit words. For example, 1000 sps over 2 s at 3 bytes gives 3000
    // words. 10000 sps over 2 s at 3 bytes gives exactly 30000, which is still accepted; one word
    // more returns -1.
    const double words = Vb::round(static_cast<double>(sps) * samplingLen * bytes / 2.0);
    if (words > 30000)
        return -1;
    return static_cast<int32_t>(words);
}

QString getTypeOfOrvanoRecording() {
    ModuleError::Trace t(kObject, QStringLiteral("getTypeOfOrvanoRecording"));
    const ClassSystem *system = AcquisitionSettings::globalSystem();
    // With no global system, the version value is read as 0.
    const int16_t v = system ? system->getFirstChannelVersionValue() : 0;
    return classChannelOrvano().is16BitAdvancedByVersionValue(v) ? QStringLiteral("Acq v2")
                                                                 : QStringLiteral("Acquis");
}

int32_t numberOfSamples(const ClassConfiguration &configuration) {
    // For example, 1000 sps over 0.5 s gives 500 samples.
    return Vb::clng(static_cast<double>(configuration.sps()) * configuration.samplingLen());
}

int32_t prepareSampling(const ClassSystem &system, ClassConfiguration &configuration, const QString &folder,
                        int language, ClassFileOrvano &recording, bool askFileName,
                        int16_t indexOfAcquisition, int16_t recordingsToDo, bool isQvAcquisition,
                        const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("prepareSampling"));
    const QDateTime start = Clock::now();
    const int16_t enabled = configuration.getNumberOfEnabledChannels();

    // Each later check runs only while the code is still resultOk, so the first failure wins. The
    // order is: no connection, then all channels disabled, then memory, then channel mismatch,
    // then sampling rate.
    int32_t code = resultOk;
    if (!system.connected())
        code = resultNotConnected;
    if (code == resultOk && enabled == 0)
        code = resultAllChannelsDisabled;
    if (code == resultOk) {
        // A zero rate or length is reported as out of memory too, before getEnoughMemory ever sees
        // it.
        if (configuration.sps() == 0 || configuration.samplingLen() == 0)
            code = resultOutOfMemory;
        else if (getEnoughMemory(configuration.sps(), configuration.samplingLen(), system, 2) == -1)
            code = resultOutOfMemory;
    }
    if (code == resultOk) {
        // Both 0 and 1 pass this check. Versions are copied only after the channels are known to
        // fit.
        if (areChannelsMatched(configuration, system) == -1)
            code = resultChannelsMismatch;
        else
            matchChannelsVersion(system, configuration);
    }
    // Above 20000 sps, every enabled channel must allow that rate. A single refusing channel is
    // enough to give code 9.
    if (code == resultOk && configuration.sps() > 20000) {
        for (const ChannelPtr &c : configuration.channels())
            if (c->enabling() && !c->doUseSpsOver20000())
                code = resultSpsNotSupported;
    }
    if (code != resultOk)
        return code;

    // A given fileName wins. Only an empty one asks ModuleFileOrvano for a name, and that name can
    // still come back empty.
    QString name = fileName;
    if (name.isEmpty())
        name = ModuleFileOrvano::getFileNameToSave(enabled, getTypeOfOrvanoRecording(), configuration.sps(),
                                                   configuration.samplingLen(), folder, askFileName,
                                                   static_cast<int16_t>(language), start);
    if (name.isEmpty())
        return resultFileNameMissing;
    // In a series, the name gets "_" plus the index and the total, two digits each. Index 1 of 3
    // turns "Rec.orv" into "Rec_0103.orv". Later indexes start from the previous name: without its
    // extension, chop(5) drops "_0103", and the result becomes "Rec_0203.orv".
    if (recordingsToDo > 1) {
        ClassFile names;
        name = names.getFileNameWithoutExtension(name);
        if (indexOfAcquisition != 1)
            name.chop(5);
        name += QLatin1Char('_') + Vb::format(indexOfAcquisition, QStringLiteral("00")) +
                Vb::format(recordingsToDo, QStringLiteral("00")) + QStringLiteral(".orv");
    }

    // The gain table is read once and serves every channel below.
    const GainTable &gains = AcquisitionSettings::gainTable();
    t.step(100, [&] {
        recording.setNome(name);
        recording.setSps(configuration.sps());
        recording.setNumeroCampioni(numberOfSamples(configuration));
        recording.setNumerocanali(enabled);
        recording.setData(start);
        recording.setOra(start.toString(QStringLiteral("HH:mm:ss")));
        recording.setLabel(configuration.memoLabel());
        recording.setNote(configuration.note());
        recording.setShotX(configuration.shotCoordinateX());
        recording.setShotY(configuration.shotCoordinateY());
        recording.setShotZ(configuration.shotCoordinateZ());
        recording.setTypeAsAcquisition();
        // The 24-bit mode depends only on the first module's version value being 200 or more.
        recording.setMode24Bit(system.getFirstChannelVersionValue() >= 200);
        recording.setQvOffset(configuration.QVOffset());
        // k numbers only the enabled channels, starting from 1. So the recording's k-th channel is
        // the k-th enabled one in configuration order, and the last k equals the channel count set
        // above.
        int k = 0;
        for (const ChannelPtr &c : configuration.channels()) {
            if (!c->enabling())
                continue;
            ++k;
            recording.setDescrizione(k, c->description());
            recording.setGuadagno(k, gains.stringa_guadagno(c->gain(), true));
            recording.setIntervallo(k, QString());
            recording.setPeak(k, QStringLiteral("20"));
            recording.setAbilitato(k, true);
            recording.setInvertito(k, QStringLiteral("No"));
            recording.setOffset(k, QString());
            recording.setCoordinataX(k, c->coordinateX());
            recording.setCoordinataY(k, c->coordinateY());
            recording.setCoordinataZ(k, c->coordinateZ());
            recording.setRitardo(k, QStringLiteral("0"));
        }
        // Sample storage is set up last, after the sample count and the channel count.
        recording.inizializzaCampioni();
    });
    return resultOk;
}

} // namespace ModuleAcquisition
