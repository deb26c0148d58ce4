// The instrument steps of an acquisition and the noise monitor's polling.
#include "ModuleAcquisition.h"

#include "AcquisitionSettings.h"
#include "ClassCommunication.h"
#include "ClassEvents.h"
#include "ClassFileOrvano.h"
#include "Clock.h"
#include "GainTable.h"
#include "ModuleError.h"
#include "ModuleFiltri.h"
#include "ModuleSeriale.h"
#include "Vb.h"
#include "WaitLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <span>

namespace ModuleAcquisition {

namespace {

const QString kObject = QStringLiteral("Module - ModuleAcquisition");

// The link's break code, and what a step makes of the link's result.
constexpr int32_t kLinkBroken = 12;
constexpr int32_t kLinkGainNotAcknowledged = 10;

int32_t stepResult(int32_t linkResult) {
    if (linkResult == ClassCommunication::resultOk)
        return resultOk;
    return linkResult == kLinkBroken ? resultBroken : resultCommunicationError;
}

void dispatchEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The DC offset: the mean accumulated as the sum of sample / n, then every
// sample less the mean, rounded half to even.
void removeDcOffset(std::span<int32_t> samples) {
    const double n = static_cast<double>(samples.size());
    double mean = 0;
    for (const int32_t v : samples)
        mean += v / n;
    for (int32_t &v : samples)
        v = Vb::clng(v - mean);
}

} // namespace

int32_t sampling(ClassSystem &system, ClassConfiguration &configuration, ClassCommunication &communication,
                 ClassEvents &events, bool areBoostersEnabled) {
    ModuleError::Trace t(kObject, QStringLiteral("sampling"));
    // A Break pressed in the step's window ends the step after the command
    // under way, as in the other steps: the channels are not armed after it.
    const auto broken = [&events](int32_t r) {
        return r == ClassCommunication::resultOk && events.isBreak() ? kLinkBroken : r;
    };
    int32_t r = broken(ModuleSeriale::poweronSystem(communication, system, areBoostersEnabled));
    if (r == ClassCommunication::resultOk)
        WaitLoop::mydelay(0.1f, false);

    // A copy: a handler running inside a wait must not pull the list away.
    const ChannelList channels = configuration.channels();
    if (r == ClassCommunication::resultOk) {
        bool series = true;
        for (const ChannelPtr &c : channels) {
            if (!c->enabling() || !c->is24Bit())
                continue;
            QString answer, voltage;
            r = broken(communication.getChannelHealth(c->id(), answer, voltage, series));
            if (r != ClassCommunication::resultOk)
                break;
        }
    }
    if (r == ClassCommunication::resultOk && system.getFirstChannelVersionValue() < 200) {
        const GainTable &gains = AcquisitionSettings::gainTable();
        bool series = true;
        for (const ChannelPtr &c : channels) {
            if (!c->enabling())
                continue;
            if (!GainTable::isValidRow(c->gain())) {
                t.step(40,
                       [&] { throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range")); });
                r = kLinkGainNotAcknowledged;
                break;
            }
            const GainTableRow &row = gains.row(c->gain());
            r = broken(communication.setChannelGain(c->id(), row.gainCode1, row.gainCode2, series));
            if (r != ClassCommunication::resultOk)
                break;
        }
        // The modules need the time to settle on their new gains.
        events.delay(4, false);
        r = broken(r);
    }
    if (r != ClassCommunication::resultOk)
        endAcquisition(communication);
    return stepResult(r);
}

int32_t triggering(ClassSystem &system, ClassCommunication &communication, ClassConfiguration &configuration,
                   ClassEvents &events) {
    ModuleError::Trace t(kObject, QStringLiteral("triggering"));
    int32_t r = communication.pretrigger(configuration.sps(), numberOfSamples(configuration));
    events.delay(0.25, false);
    if (r == ClassCommunication::resultOk) {
        if (configuration.startFromPc()) {
            r = communication.shotFromPC();
            events.delay(1, false);
        } else if (system.getMasterVersionValue() >= 210) {
            // No time-out: the external shot is awaited until it comes or the user breaks.
            for (;;) {
                r = communication.doesShot();
                events.delay(1, true);
                if (events.isBreak()) {
                    r = kLinkBroken;
                    break;
                }
                if (r == ClassCommunication::resultOk || r == ClassCommunication::resultBadShotAnswer)
                    break;
            }
        }
    }
    if (r == ClassCommunication::resultOk) {
        if (const ChannelPtr first = configuration.getFirstEnabledChannel())
            r = waitEndOfChannelsFunction(communication, events, *first, true, 0);
    }
    // A Break that came while the last poll was answered (the sampling ending
    // just then), or during the waits that let no click through, still breaks:
    // the user asked for no download.
    if (r == ClassCommunication::resultOk && events.isBreak())
        r = kLinkBroken;
    if (r != ClassCommunication::resultOk)
        endAcquisition(communication);
    return stepResult(r);
}

int32_t waitEndOfChannelsFunction(ClassCommunication &communication, ClassEvents &events,
                                  const classChannelOrvano &channel, bool interruptible,
                                  double secondsToWait) {
    ModuleError::Trace t(kObject, QStringLiteral("waitEndOfChannelsFunction"));
    const double start = Clock::monotonic();
    for (;;) {
        events.delay(1, interruptible);
        // A module answers only once its sampling has ended.
        const int32_t r = communication.isEndedSampling(channel.id());
        if (r == ClassCommunication::resultOk || r == kLinkGainNotAcknowledged)
            return r;
        if (interruptible && events.isBreak())
            return kLinkBroken;
        if (secondsToWait > 0 && events.isTimeLeft(start, secondsToWait))
            return ClassCommunication::resultTimeout;
    }
}

int32_t download(ClassSystem &system, ClassConfiguration &configuration, ClassCommunication &communication,
                 ClassFileOrvano &recording, ClassEvents &events, CommunicationErrorList &errors) {
    ModuleError::Trace t(kObject, QStringLiteral("download"));
    errors = CommunicationErrorList{};
    const int16_t enabled = configuration.getNumberOfEnabledChannels();
    const int32_t n = numberOfSamples(configuration);
    const int32_t sps = configuration.sps();
    bool series = true;

    ModuleFiltri::FilterSettings filter;
    filter.lowPassOn = configuration.doesLowFilterApply();
    filter.highPassOn = configuration.doesHighFilterApply();
    filter.zeroPhase = configuration.doesZeroPhaseFilterApply();

    std::vector<int32_t> buffer;
    std::vector<int32_t> results;
    const ChannelList channels = configuration.channels();
    int k = 0;
    for (const ChannelPtr &c : channels) {
        if (!c->enabling())
            continue;
        ++k;
        const int32_t fast = system.getMasterVersionValue() >= 220 && c->doUseBaudrate230400() ? 1 : 0;
        int32_t r = communication.getChannelSamples(k, enabled, c->id(), c->getCommunicationBytesForSample(),
                                                    c->isSampleCompressed(), n, fast, buffer, sps, series);
        if (r != ClassCommunication::resultOk) {
            ClassCommunicationError error;
            error.initialize(k, communication.downloadNumberOfSamples(), communication.downloadSps(),
                             communication.downloadLen());
            errors.push_back(error);
        }
        const std::span<int32_t> samples =
            buffer.size() > 1 ? std::span<int32_t>(buffer).subspan(1) : std::span<int32_t>();
        // A 24-bit module's first value is not a sample of the recording.
        if (c->is24Bit() && samples.size() > 1)
            samples[0] = samples[1];
        if (r == ClassCommunication::resultOk && !samples.empty()) {
            if (configuration.automaticOffsetApplied())
                t.step(60, [&] { removeDcOffset(samples); });
            if (configuration.doesFiltersApply())
                t.step(70, [&] {
                    ModuleFiltri::apply_filter(
                        filter.lowPassOn ? 1 : 0, filter.highPassOn ? 1 : 0, n, samples, sps,
                        filter.zeroPhase ? 1 : 0, configuration.valueOfLowFilter(),
                        configuration.numberOfLowFilterPoles(), configuration.valueOfHighFilter(),
                        configuration.numberOfHighFilterPoles());
                });
        }
        recording.setChannelSamples(k, samples);
        if (events.isBreak())
            r = kLinkBroken;
        results.push_back(r);
        if (r == kLinkBroken)
            break;
    }
    endAcquisition(communication);

    for (const int32_t r : results) {
        if (r == ClassCommunication::resultOk)
            continue;
        if (r == ClassCommunication::resultPartialDownload)
            return resultPartialDownload;
        return r == kLinkBroken ? resultBroken : resultCommunicationError;
    }
    return resultOk;
}

void endAcquisition(ClassCommunication &communication) {
    ModuleError::Trace trace(kObject, QStringLiteral("endAcquisition"));
    communication.shotFromPC();
    communication.reset();
    communication.poweroffBoosters();
    communication.poweroffMaster();
}

int32_t polling2(ClassCommunication &communication, ClassConfiguration &configuration, ClassEvents &events) {
    ModuleError::Trace t(kObject, QStringLiteral("polling2"));
    const ChannelList channels = configuration.channels();
    std::vector<bool> dropped(channels.size(), false);
    bool running = true;
    while (running) {
        // Whether any question of this pass waited for the instrument: a pass
        // that asked nothing, or whose questions all failed at once (no port),
        // is followed by a short sleep so that the loop never spins a core.
        bool waited = false;
        for (size_t i = 0; i < channels.size() && running; ++i) {
            const classChannelOrvano &c = *channels[i];
            if (c.enabling() && c.getChannelVersionValue() >= 121 && !dropped[i]) {
                int32_t level = 0;
                const int length = c.is16BitAdvanced() ? 5 : 4;
                const int32_t r = communication.getNoiseLevel(c.id(), length, level);
                if (r == ClassCommunication::resultTimeout)
                    dropped[i] = true;
                if (r == ClassCommunication::resultOk || r == ClassCommunication::resultTimeout ||
                    r == ClassCommunication::resultBadNoiseAnswer)
                    waited = true;
            }
            dispatchEvents();
            if (events.isBreak() || events.isContinue())
                running = false;
        }
        if (running && !waited)
            QThread::msleep(2);
    }
    return events.isContinue() ? resultOk : resultBroken;
}

} // namespace ModuleAcquisition
