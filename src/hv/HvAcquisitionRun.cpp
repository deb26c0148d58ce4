/*
 * Drives one H/V measurement through two interfaces: the port for the instrument and the viewers,
 * and the host for the real-time H/V window. run recognises the system, closes the H/V windows and
 * splits the total time into lengths that fit the module memory. It then records those lengths one
 * at a time on a clone of the configuration, passing each recording the previous file's name.
 * After every recording it rewrites the joined file and shows it, and when there are enough
 * channels it hands the recording to the H/V window. A failing code ends the loop, and whatever
 * was recorded is joined once more, exported to SAF and shown.
 */
#include "HvAcquisitionRun.h"

#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ModuleConversion.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "SamplingTables.h"
#include "Vb.h"

#include <QDateTime>
#include <QFileInfo>

namespace {
const QString kObject = QStringLiteral("Form - FrmConfiguration");
} // namespace

// The conversion's result code goes straight to the routine that reports it, in the same language.
void HvRunPort::exportJoined(const QString &path, int language) {
    const int16_t result = ModuleConversion::convertToSaf(path, true, static_cast<int16_t>(language), false);
    ModuleConversion::visualizzaRisultatoConversioneOrv2Saf(result, static_cast<int16_t>(language));
}

HvAcquisitionRun::HvAcquisitionRun(HvRunPort &port, HvWindowHost &host) : m_port(port), m_host(host) {}

std::vector<double>
HvAcquisitionRun::getRecordingTimes(double totalMinutes, int32_t sps,
                                    const std::function<int32_t(int32_t, double)> &memory) {
    ModuleError::Trace trace(kObject, QStringLiteral("getRecordingTimes"));
    const QStringList &table = SamplingTables::standard().samplingLenTable();
    std::vector<double> lengths;
    // The split works in seconds, so 10 minutes gives 600.
    double remaining = totalMinutes * 60.0;
    while (remaining > 0.0) {
        double length = 0.0;
        // The table is walked from its last entry toward its first, and the loop keeps the first
        // length for which the memory callback returns anything other than -1.
        for (qsizetype i = table.size() - 1; i >= 0; --i) {
            const double candidate = Vb::val(table.at(i));
            if (memory(sps, candidate) != -1) {
                length = candidate;
                break;
            }
        }
        // Not even the shortest length fits: nothing can be recorded.
        if (length <= 0.0)
            break;
        // The final piece is cut to what remains. With 600 s and a fitting length of 240, the
        // lengths come out as 240, 240 and 120, and the loop stops once remaining reaches 0.
        if (length >= remaining)
            length = remaining;
        lengths.push_back(length);
        remaining -= length;
    }
    return lengths;
}

QString HvAcquisitionRun::seriesSuffix(int32_t index, int32_t count) {
    // Format pads each number to two digits but never truncates it: recording 3 of 12 gives
    // "_0312", and recording 1 of 120 gives "_01120".
    return QLatin1Char('_') + Vb::format(index, QStringLiteral("00")) +
           Vb::format(count, QStringLiteral("00"));
}

QString HvAcquisitionRun::joinedName(const QString &firstFileName, int32_t count) {
    if (count <= 1)
        return firstFileName;
    const QFileInfo info(firstFileName);
    // The stem is the name without its last extension; a name without an extension is used whole.
    QString stem = info.suffix().isEmpty()
                       ? firstFileName
                       : firstFileName.left(firstFileName.size() - info.suffix().size() - 1);
    // The suffix is as wide as the numbers make it: "_0103" for 3 recordings,
    // "_01120" for 120.
    const QString suffix = seriesSuffix(1, count);
    // Only the suffix for recording 1 of count is taken off, because the joined name is always
    // derived from the first recording's name. For example, "rec_0103.orv" with count 3 gives
    // "rec.orv".
    if (stem.endsWith(suffix))
        stem.chop(suffix.size());
    QString joined = stem + QStringLiteral(".orv");
    // A name without the series suffix would give the first recording's own
    // name: the joined recording never replaces a recording of the run.
    if (joined == firstFileName)
        joined = stem + QStringLiteral("_joined.orv");
    return joined;
}

SignalWindow HvAcquisitionRun::signalWindowOf(const ClassFileOrvano &recording) {
    ModuleError::Trace trace(kObject, QStringLiteral("refreshHv"));
    SignalWindow w;
    // The smaller of the declared sample count and the samples actually held is used, so the copy
    // below reads no further than the stored data; a negative count becomes 0.
    const int32_t samples = std::min<int32_t>(recording.NumeroCampioni(), recording.heldSampleCount());
    w.SamplesCount = std::max(samples, 0);
    w.Sps = recording.sps();
    // The date is read as day/month/year first, then with its blanks removed as year/month/day. If
    // neither form parses, the date renders as empty text and the start time begins with a blank.
    QDate date = QDate::fromString(recording.Data(), QStringLiteral("d/M/yyyy"));
    if (!date.isValid())
        date = QDate::fromString(recording.Data().simplified().remove(QLatin1Char(' ')),
                                 QStringLiteral("yyyy/M/d"));
    // Hours, minutes and seconds are accepted without leading zeros and written back zero-padded,
    // for example "9:5:3" becomes "09:05:03".
    const QTime time = QTime::fromString(recording.ora().trimmed(), QStringLiteral("H:m:s"));
    w.StartTime = date.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') +
                  time.toString(QStringLiteral("HH:mm:ss"));
    // Channels 1 to 3 fill Signal[0] to Signal[2]. Each assign copies SamplesCount values from the
    // start of that channel's samples.
    for (int c = 1; c <= 3; ++c) {
        const auto samplesOf = recording.channelSamples(c);
        std::vector<double> &component = w.Signal[static_cast<size_t>(c - 1)];
        component.assign(samplesOf.begin(), samplesOf.begin() + w.SamplesCount);
    }
    return w;
}

void HvAcquisitionRun::writeJoined(const QStringList &recordings, const QString &joined,
                                   const QString &workFolder, int language) {
    // A single recording that is its own joined recording is left as it is.
    if (recordings.size() == 1 && recordings.front() == joined)
        return;
    ModuleElaborazioniFormeDOnda::concat(recordings, workFolder, static_cast<int16_t>(language), joined,
                                         false);
}

HvAcquisitionRun::Result HvAcquisitionRun::run(ClassConfiguration &windowConfiguration,
                                               const QString &workFolder, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("cmdOk_Click"));
    Result result;
    // The clone receives the per-recording length and the count, so the caller's configuration
    // keeps its own. The clone is taken before recognition runs, so any change recognition makes
    // to the window configuration is not in the clone.
    std::unique_ptr<ClassConfiguration> runConfiguration = windowConfiguration.clone();
    result.recognized = m_port.recognizeSystem(windowConfiguration, language);
    if (!result.recognized)
        return result;
    // The H/V windows are closed only after recognition succeeds, so a failed start leaves them
    // open.
    m_host.closeHvWindows();
    result.lengths =
        getRecordingTimes(runConfiguration->totalRecordingTime(), runConfiguration->sps(),
                          [this](int32_t sps, double length) { return m_port.enoughMemory(sps, length); });
    const int32_t count = static_cast<int32_t>(result.lengths.size());
    // The count is clamped to the 16-bit field the configuration stores.
    runConfiguration->setSamplingNumber(static_cast<int16_t>(std::min<int32_t>(count, 32767)));
    QString previous;
    for (int32_t i = 1; i <= count; ++i) {
        runConfiguration->setSamplingLen(result.lengths[static_cast<size_t>(i - 1)]);
        HvRecordingRequest request;
        request.configuration = runConfiguration.get();
        request.workFolder = workFolder;
        request.language = language;
        request.firstRecording = i == 1;
        request.index = i;
        request.count = count;
        request.previousFileName = previous;
        request.lengths = result.lengths;
        std::unique_ptr<ClassFileOrvano> recording;
        result.lastCode = m_port.recordOne(request, recording);
        // A non-zero code or a missing recording stops the run. The recordings made so far stay in
        // the result and are still joined, exported and shown below.
        if (result.lastCode != 0 || !recording)
            break;
        previous = recording->Nome();
        if (i == 1)
            result.joined = joinedName(previous, count);
        result.recordings.append(previous);
        // The configuration must enable more than two channels and the recording must hold more
        // than two, because signalWindowOf reads channels 1 to 3. The rate handed over is the
        // window configuration's, not the clone's.
        if (runConfiguration->getNumberOfEnabledChannels() > 2 && recording->numerocanali() > 2)
            m_host.handOver(workFolder, windowConfiguration.sps(), signalWindowOf(*recording));
        // The joined file is rebuilt from every recording so far after each one, so the viewer
        // follows the run as it grows.
        writeJoined(result.recordings, result.joined, workFolder, language);
        m_port.showJoined(result.joined, workFolder, language);
    }
    // When nothing was recorded, there is no join, export or show, and joined stays empty.
    if (result.recordings.isEmpty())
        return result;
    // The join and the show repeat those of the last iteration; the SAF export happens only here.
    writeJoined(result.recordings, result.joined, workFolder, language);
    m_port.exportJoined(result.joined, language);
    m_port.showJoined(result.joined, workFolder, language);
    return result;
}
