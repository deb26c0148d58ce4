/*
 * Builds new recordings from what a viewer window shows. ProcessedView takes a snapshot of the
 * renderer's time window, channel group, bands and zoom levels. buildProcessedRecording reads only
 * that snapshot and the source to fill a new recording in memory, and saveProcessedFile asks for a
 * name, builds the recording and writes it. saveReflectedWaveform copies the recording, negates
 * every even-indexed sample of the copy and writes it under the name that reflectedFileName
 * proposes. Both writes go through ModuleFileOrvano::writeRecording.
 */
#include "ProcessedRecording.h"

#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "RecordingDateTime.h"
#include "RecordingSettings.h"
#include "Vb.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleGrafica {

namespace {

const QString kObject = QStringLiteral("Module - ModuleGrafica");

// The moment the window starts: the recording's date and time plus the time of
// the first kept sample, to the whole second.
QDateTime windowStart(const ClassFileOrvano &source, int32_t first) {
    // The first eight characters of the time are HH:mm:ss; the fraction written after them is
    // rebuilt by the caller.
    const QDateTime start = RecordingDateTime::toDateTime(source.Data(), Vb::left(source.ora(), 8));
    if (!start.isValid())
        return start;
    // The sample time of first is rounded to whole seconds before it is added: 2.6 s adds 3.
    return start.addSecs(static_cast<qint64>(Vb::round(source.getSampleTime(first))));
}

// The sample of the shown trace: an overlapped recording shows its first trace
// on the even positions.
int32_t shownSample(const ClassFileOrvano &source, int16_t channel, int32_t s) {
    // In an interleaved recording, sample s of the shown trace is at position 2s.
    return source.isInterleaved() ? source.campione(channel, 2 * s) : source.campione(channel, s);
}

bool writeRecording(ClassFileOrvano &recording, const QString &name, int language) {
    return ModuleFileOrvano::writeRecording(recording, name, language);
}

} // namespace

ProcessedView ProcessedView::fromRenderer(const ClassGraficaOrvano &renderer) {
    ProcessedView view;
    const ClassFileOrvano *source = renderer.fileOrvano();
    // A pointZoom2 of -1 means no zoom, so the window is the whole recording, from 0 to the sample
    // count.
    if (renderer.pointZoom2() != -1) {
        view.first = renderer.pointZoom1();
        view.last = renderer.pointZoom2();
    } else {
        view.first = 0;
        view.last = source ? source->NumeroCampioni() : 0;
    }
    view.primoCanale = renderer.primoCanale();
    view.canaliVisualizzati = renderer.canaliVisualizzati();
    view.cutMode = renderer.cutMode();
    const int n = source ? source->numerocanali() : 0;
    // Entry 0 is unused so the vectors are indexed by source channel number; without a source each
    // holds one entry.
    view.band.assign(static_cast<size_t>(n) + 1, 0.0);
    view.cutZoom.assign(static_cast<size_t>(n) + 1, 0);
    for (int c = 1; c <= n; ++c) {
        view.band[static_cast<size_t>(c)] = renderer.bandarappresentata(c);
        view.cutZoom[static_cast<size_t>(c)] = renderer.cutZoom(c);
    }
    return view;
}

QString windowStartFraction(int32_t first, int32_t sps) {
    ModuleError::Trace t(kObject, QStringLiteral("windowStartFraction"));
    double m = 1000000.0;
    // M drops by a factor of 1000 until first × M fits in 32 bits, and the unit of the result
    // changes with it. For example, first 5000 at 1000 sps fails at M = 1000000 (5·10⁹), fits at M
    // = 1000, and gives 5000·1000/1000 = "5000".
    while (m > 1.0 && static_cast<double>(first) * m > std::numeric_limits<int32_t>::max())
        m /= 1000.0;
    // The rate is checked after the loop, so a zero rate is reported as run-time error 11 before
    // any division.
    if (sps == 0)
        throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
    return QString::number(static_cast<qint64>(Vb::vbInt(static_cast<double>(first) * m / sps)));
}

void buildProcessedRecording(const ClassFileOrvano &source, const ProcessedView &view, int32_t pictureWidth,
                             const QDateTime &now, ClassFileOrvano &target) {
    ModuleError::Trace t(kObject, QStringLiteral("buildProcessedRecording"));
    const int32_t first = view.first;
    const int32_t count = view.last - view.first;
    const int shown = view.canaliVisualizzati;
    // The window must hold at least one sample, and the shown group must lie within the source's
    // channels.
    if (count <= 0 || shown < 1 || view.primoCanale < 1 ||
        view.primoCanale + shown - 1 > source.numerocanali())
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    // The width of one channel's strip in picture units: 1200 across 12 channels gives 100.
    const double w = static_cast<double>(pictureWidth) / shown;

    // The header is copied whole first; the counts, type and label set after it overwrite the
    // copied values.
    target.setHeader(source.header());
    const QDateTime start = windowStart(source, first);
    if (start.isValid()) {
        target.setData(start);
        target.setOra(start.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('.') +
                      windowStartFraction(first, source.sps()));
    } else {
        // A date or time that cannot be read stays as written.
        target.setOra(Vb::left(source.ora(), 8) + QLatin1Char('.') +
                      windowStartFraction(first, source.sps()));
    }
    target.setNumeroCampioni(count);
    target.setNumerocanali(static_cast<int16_t>(shown));
    target.setTypeAsProcessed();
    target.setLabel(ClassFileOrvano::SetHeaderLabel(QStringLiteral("Proces"), now));

    for (int k = 1; k <= shown; ++k) {
        // Target channel k takes source channel primoCanale + k − 1: starting from 5 with 3 shown,
        // channels 5, 6 and 7 become 1, 2 and 3.
        const auto i = static_cast<int16_t>(view.primoCanale + k - 1);
        const auto j = static_cast<int16_t>(k);
        const double band = view.band.at(static_cast<size_t>(i));
        target.setAbilitato(j, source.abilitato(i));
        target.setDescrizione(j, source.Descrizione(i));
        target.setGuadagno(j, source.Guadagno(i));
        target.setIntervallo(j, source.intervallo(i));
        target.setInvertito(j, source.invertito(i));
        target.setCoordinataX(j, source.CoordinataX(i));
        target.setCoordinataY(j, source.CoordinataY(i));
        target.setCoordinataZ(j, source.CoordinataZ(i));
        // The channel keeps its own delay and shot position, and a channel
        // without a pick stays without one.
        target.setRitardo(j, source.ritardo(i));
        target.setChannelShotX(j, source.channelShotX(i));
        target.setChannelShotY(j, source.channelShotY(i));
        target.setChannelShotZ(j, source.channelShotZ(i));
        const QString pick = source.peak(i);
        if (!pick.trimmed().isEmpty())
            target.setPeak(j, Vb::str(Vb::val(pick) - first));
        const double offset = Vb::val(source.offset(i));
        // The offset is converted to picture units like the samples; a zero offset or a channel
        // without a band keeps its text as written.
        target.setOffset(j, offset != 0 && band != 0 ? Vb::str(offset * w / band) : source.offset(i));
    }

    // The sample buffers are set up after both counts are set and before any channelSamples span
    // is taken.
    target.inizializzaCampioni();
    for (int k = 1; k <= shown; ++k) {
        const auto i = static_cast<int16_t>(view.primoCanale + k - 1);
        const double band = view.band.at(static_cast<size_t>(i));
        std::span<int32_t> out = target.channelSamples(static_cast<int16_t>(k));
        if (band == 0) {
            // A channel that was never drawn has no scale: it comes out flat.
            std::fill(out.begin(), out.end(), 0);
            continue;
        }
        // Example: w 100 and band 2000 give a scale of 0.05, so sample 30000 becomes 1500.
        const double scale = w / band;
        const double m = source.ValoreMedio(i) * scale;
        // Clipping needs both the channel's zoom and cut mode. It keeps each value within 0.4·w of
        // the scaled mean, which is 40 units either side for w 100.
        const bool clip = view.cutZoom.at(static_cast<size_t>(i)) != 0 && view.cutMode;
        for (int32_t s = first; s < view.last; ++s) {
            double v = shownSample(source, i, s) * scale;
            if (clip)
                v = std::clamp(v, m - 0.4 * w, m + 0.4 * w);
            // A sample far from a narrow band is beyond the 32-bit range once
            // scaled: it takes the end of the range it passed.
            out[static_cast<size_t>(s - first)] = ModuleOrva::clngWithinRange(v);
        }
    }
}

QString saveProcessedFile(const ClassFileOrvano &source, const ProcessedView &view, int32_t pictureWidth,
                          int language, const QDateTime &now) {
    ModuleError::Trace t(kObject, QStringLiteral("saveProcessedFile"));
    // The length in seconds goes into the proposed name: 3000 samples at 1000 sps is 3 s.
    const double length = static_cast<double>(view.last - view.first) / source.sps();
    const QString folder = ClassFile().extractFolderFromFullFileName(source.Nome());
    const QString name = ModuleFileOrvano::getFileNameToSave(
        static_cast<int16_t>(view.canaliVisualizzati), QStringLiteral("Proces"), source.sps(), length, folder,
        true, static_cast<int16_t>(language), now);
    // An empty name means the user cancelled, so nothing is built or written.
    if (name.isEmpty())
        return {};
    ClassFileOrvano processed;
    buildProcessedRecording(source, view, pictureWidth, now, processed);
    return writeRecording(processed, name, language) ? name : QString();
}

QString saveProcessedFile(ClassGraficaOrvano *renderer, int32_t pictureWidth, int language) {
    // Without a renderer or a loaded recording there is nothing to save.
    if (!renderer || !renderer->fileOrvano())
        return {};
    return saveProcessedFile(*renderer->fileOrvano(), ProcessedView::fromRenderer(*renderer), pictureWidth,
                             language, QDateTime::currentDateTime());
}

QString reflectedFileName(const QString &recordingName) {
    // Only the file's own name has extensions: a "." in a folder name is kept,
    // and a name without extension stays whole.
    const auto dropExtension = [](const QString &name) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const qsizetype slash =
            std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
        // The dot must have at least one character between it and the last separator, so a file
        // part like ".orv" is kept. Example: "C:/d/a.orv.tmp" loses ".tmp" and then ".orv", giving
        // "C:/d/a_Reflected.orv".
        return dot > slash + 1 ? name.left(dot) : name;
    };
    return dropExtension(dropExtension(recordingName)) + QStringLiteral("_Reflected.orv");
}

QString saveReflectedWaveform(const ClassFileOrvano &recording, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("saveReflectedWaveform"));
    const QString name = ModuleFormSave::selectFileNameToSave(
        reflectedFileName(recording.Nome()), QStringLiteral("*.orv"), QStringLiteral(".orv"), false,
        static_cast<int16_t>(language), RecordingSettings::fileNameRequired() != 0);
    if (name.isEmpty())
        return {};
    ClassFileOrvano reflected;
    reflected.copy(recording);
    // Only samples that are both declared and held are touched.
    const int32_t n = std::min(recording.NumeroCampioni(), reflected.heldSampleCount());
    for (int c = 1; c <= reflected.numerocanali(); ++c) {
        std::span<int32_t> s = reflected.channelSamples(c);
        // i steps by 2 from 0, so samples 0, 2, 4 and so on are negated and the odd ones stay as
        // they are.
        for (int32_t i = 0; i < n; i += 2) {
            // The most negative sample has no positive twin: it takes the largest.
            const int32_t v = s[static_cast<size_t>(i)];
            s[static_cast<size_t>(i)] =
                v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
        }
    }
    return writeRecording(reflected, name, language) ? name : QString();
}

} // namespace ModuleGrafica
