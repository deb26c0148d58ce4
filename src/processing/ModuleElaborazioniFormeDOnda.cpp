/*
 * Carries out the waveform operations on recordings held as ClassFileOrvano objects: each reads
 * channels through the recording, hands contiguous sample arrays to a numeric core and writes the
 * results back. The in-place operations loop over channels 1 .. numerocanali, mostly limited to
 * the header's sample count through headerCount, and report through an optional progress object
 * with start, one step per channel and finish. The file-producing operations go through
 * combineRecordings or joinRecordings. These read every source before writing, so an unreadable
 * one throws first, and then build the output header and write it through writeRecording.
 * staticCorrection2 and staticCorrectionFits share StaticShifts, so the check rounds exactly the
 * shifts the correction applies.
 */
#include "ModuleElaborazioniFormeDOnda.h"

#include "ClassElaborationProgress.h"
#include "ClassFileOrvano.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleFiltri.h"
#include "ModuleStrings.h"
#include "ModuleVariable.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ModuleElaborazioniFormeDOnda {

namespace {

// Object name passed, with the function's name, to each ModuleError::Trace below.
const QString kObject = QStringLiteral("Module - ModuleElaborazioniFormeDOnda");

// Progress helpers: each does nothing for a null progress object, so every operation accepts
// nullptr. start opens a process of total units and step reports value out of total.
void start(ClassElaborationProgress *p, double total) {
    if (p)
        emit p->startProcess(1, total);
}
void step(ClassElaborationProgress *p, double value, double total) {
    if (p)
        emit p->processing(value, 1, total);
}
void finish(ClassElaborationProgress *p) {
    if (p)
        emit p->endProcess();
}

// The header's per-channel count, never more than the samples held.
size_t headerCount(const ClassFileOrvano &r, size_t held) {
    // Example: a header of 1000 samples over 800 held gives 800, and a negative header count gives
    // 0. Loops and spans below use it so they never run past the held data.
    const int64_t n = r.NumeroCampioni();
    return static_cast<size_t>(std::clamp<int64_t>(n, 0, static_cast<int64_t>(held)));
}

// Per-channel arrays are indexed by channel number with element 0 unused, so c channels need c + 1
// elements: 24 channels need 25. Fewer raises error 9.
void requirePerChannel(size_t size, int16_t channels) {
    if (size < static_cast<size_t>(channels) + 1)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// Error 53 carries the recording's own lastError text when there is one, otherwise a message
// naming the file.
[[noreturn]] void cannotRead(const ClassFileOrvano &r, const QString &fileName) {
    throw ModuleError::RuntimeError(53, r.lastError().isEmpty()
                                            ? QStringLiteral("The recording %1 cannot be read.").arg(fileName)
                                            : r.lastError());
}

// Loads the samples of a recording whose header is already read. A failure throws through
// cannotRead with the recording's name.
void readSamples(ClassFileOrvano &r) {
    if (!r.readWholeSamples())
        cannotRead(r, r.Nome());
}

// Reads a recording's header, and its samples when asked. A file that cannot be
// read is an error that names it: combining a half-read recording would write
// a file of made-up samples.
std::unique_ptr<ClassFileOrvano> readRecording(const QString &fileName, bool withSamples) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setNome(fileName);
    if (!r->LeggiHeader())
        cannotRead(*r, fileName);
    // Headers alone serve joinRecordings' first pass, which checks the sources before any sample
    // is loaded.
    if (withSamples)
        readSamples(*r);
    return r;
}

// The common frame of overlap and invertAndSum: the output takes the first
// recording's header, the second's date and time, no channel offsets.
std::unique_ptr<ClassFileOrvano> combinedHeader(const ClassFileOrvano &a, const ClassFileOrvano &b) {
    auto c = std::make_unique<ClassFileOrvano>();
    c->setHeader(a.header());
    // Pretriggers are compared as numbers through Vb::val. When they differ the output gets an
    // empty pretrigger; when they match it keeps the first's.
    if (Vb::val(a.pretrigger()) != Vb::val(b.pretrigger()))
        c->setPretrigger(QString());
    return c;
}

void finishCombined(ClassFileOrvano &c, const ClassFileOrvano &b) {
    for (int ch = 1; ch <= c.numerocanali(); ++ch)
        c.setOffset(ch, QString());
    c.setData(b.Data());
    c.setOra(b.ora());
}

bool writeRecording(ClassFileOrvano &c, const QString &outputFile) {
    c.setNome(outputFile);
    // crea runs first and && skips Scrivi when it fails, so true means both succeeded.
    return c.crea() && c.Scrivi();
}

// Writes to outputFile the channel-by-channel combination of two recordings: the
// output is marked with setType and each channel is combine(first, second, count).
// True when the output was written.
bool combineRecordings(const QString &firstFile, const QString &secondFile, const QString &outputFile,
                       void (ClassFileOrvano::*setType)(),
                       std::vector<int32_t> (*combine)(std::span<const int32_t>, std::span<const int32_t>,
                                                       size_t)) {
    // Both sources are read in full before the output exists, so an unreadable one throws and
    // nothing is written.
    const auto a = readRecording(firstFile, true);
    const auto b = readRecording(secondFile, true);
    auto c = combinedHeader(*a, *b);
    ((*c).*setType)();
    finishCombined(*c, *b);
    c->inizializzaCampioni();
    // The count comes from the output's header, which is the first recording's, clamped at 0.
    // Every channel's combine call gets this same n.
    const size_t n = static_cast<size_t>(std::max(c->NumeroCampioni(), 0));
    for (int ch = 1; ch <= c->numerocanali(); ++ch) {
        // The output has the first recording's channel count. A second recording with fewer
        // channels raises error 9 at the first channel it lacks, before anything is written.
        if (ch > b->numerocanali())
            throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
        c->setChannelSamples(ch, combine(a->channelSamples(ch), b->channelSamples(ch), n));
    }
    return writeRecording(*c, outputFile);
}

QString joinRecordings(const QStringList &names, const QString &folder, int16_t language,
                       const QString &fileName, bool showMessages, bool detrend) {
    // No names: nothing is read or asked, and the result is empty.
    if (names.isEmpty())
        return QString();
    std::vector<std::unique_ptr<ClassFileOrvano>> sources;
    bool compatible = true, allQv = true;
    int64_t total = 0;
    double totalLength = 0.0;
    {
        WaitCursor busy;
        // The first pass reads headers only. Each source is compared with the first, so any
        // difference in sps or channel count makes the set incompatible, while the count, length
        // and QV flag accumulate.
        for (const QString &name : names) {
            sources.push_back(readRecording(name, false));
            const ClassFileOrvano &r = *sources.back();
            if (sources.size() > 1 &&
                (r.sps() != sources.front()->sps() || r.numerocanali() != sources.front()->numerocanali()))
                compatible = false;
            total += r.NumeroCampioni();
            totalLength += r.getTimeLen();
            allQv = allQv && r.isQvAcquisitionType();
        }
    }
    if (!compatible) {
        if (showMessages)
            Dialogs::msgBox(
                ModuleStrings::getString3(
                    QStringLiteral("Selected events have not the same SPS or total number of channels."),
                    QStringLiteral("Gli eventi selezionati non hanno la stessa frequenza o numero di "
                                   "canali."),
                    language),
                Dialogs::vbCritical,
                ModuleStrings::getString3(QStringLiteral("Concat not possible."),
                                          QStringLiteral("Concatenamento non possibile"), language));
        return QString();
    }
    // The joined header holds its count in 32 bits. Two sources of 1,500,000,000 samples sum to
    // 3,000,000,000 and raise error 6 here, before a name is asked for or any sample is read.
    if (total > std::numeric_limits<int32_t>::max())
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));

    const ClassFileOrvano &first = *sources.front();
    QString name = fileName;
    QDateTime stamp;
    // A name is built only when none is given, from the channel count, sps, total length and the
    // current time. The same stamp then goes into the label; with a given name the stamp stays a
    // default QDateTime.
    if (name.isEmpty()) {
        stamp = Clock::now();
        name = ModuleFileOrvano::getFileNameToSave(first.numerocanali(), QStringLiteral("Concat"),
                                                   first.sps(), totalLength, folder, true, language, stamp);
        // An empty name ends the call with only headers read and nothing written.
        if (name.isEmpty())
            return QString();
    }

    ClassFileOrvano joined;
    {
        WaitCursor busy;
        // Samples are loaded only once the compatibility, overflow and name checks have passed.
        for (auto &s : sources)
            readSamples(*s);
        joined.setHeader(first.header());
        joined.setPretrigger(QString());
        joined.setNumeroCampioni(static_cast<int32_t>(total));
        // The output is a QV acquisition only when every source was one; any mix is marked as
        // merged time.
        if (allQv)
            joined.setTypeAsQvAcquisition();
        else
            joined.setTypeAsMergedTime();
        joined.setLabel(ClassFileOrvano::SetHeaderLabel(QStringLiteral("Concat"), stamp));
        joined.inizializzaCampioni();
    }

    // Detrending changes the sources in place before their samples are copied, so the joined file
    // carries the detrended data.
    if (detrend) {
        const std::optional<QString> answer = Dialogs::inputBox(QStringLiteral("Insert detrending degree:"));
        const double degree = Vb::val(answer.value_or(QString()));
        // A degree of 0 skips detrending and says so. Otherwise every source goes through
        // detrending2: a failing source does not stop the others, and one message reports the
        // outcome.
        if (degree == 0) {
            Dialogs::msgBox(QStringLiteral("No detrending"), Dialogs::vbOKOnly);
        } else {
            bool success = true;
            {
                WaitCursor busy;
                for (auto &s : sources)
                    if (!detrending2(*s, degree, nullptr))
                        success = false;
            }
            Dialogs::msgBox(success ? QStringLiteral("Detrending success")
                                    : QStringLiteral("Detrending fault"),
                            Dialogs::vbOKOnly);
        }
    }

    bool written = false;
    {
        WaitCursor busy;
        // Each output channel is the sources' samples in the order of names, each source limited
        // by headerCount. Example: header counts 1000 and 500, with the second holding only 400
        // samples, copy 1400, and resize pads the last 100 with zeros, so every channel has
        // exactly total samples.
        for (int ch = 1; ch <= joined.numerocanali(); ++ch) {
            std::vector<int32_t> out;
            out.reserve(static_cast<size_t>(total));
            for (const auto &s : sources) {
                const auto samples = s->channelSamples(ch);
                const size_t n = headerCount(*s, samples.size());
                out.insert(out.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
            }
            out.resize(static_cast<size_t>(total), 0);
            joined.setChannelSamples(ch, out);
        }
        written = writeRecording(joined, name);
    }
    // A failed write is reported only when messages are shown. Either way the caller gets empty
    // text.
    if (!written) {
        if (showMessages)
            ModuleFileOrvano::showWriteFailure(joined, language);
        return QString();
    }
    if (showMessages)
        Dialogs::msgBox(
            ModuleStrings::getString3(QStringLiteral("Done."), QStringLiteral("Fatto."), language),
            Dialogs::vbInformation,
            ModuleStrings::getString3(QStringLiteral("Concat"), QStringLiteral("Concatena"), language));
    return joined.Nome();
}

// Copies the pointed-to picks and drops null pointers, so each null means one pick fewer in the
// correction.
std::vector<ClassNormalMoveOut> valuesOf(const std::vector<std::shared_ptr<ClassNormalMoveOut>> &nmos) {
    std::vector<ClassNormalMoveOut> out;
    for (const auto &p : nmos)
        if (p)
            out.push_back(*p);
    return out;
}

// A channel's own shot elevation wins; when it is empty, the recording's shot Z is used.
double shotElevation(const ClassFileOrvano &r, int16_t channel) {
    const QString own = r.channelShotZ(channel);
    return Vb::val(own.isEmpty() ? r.shotZ() : own);
}

// The static shift of each channel in samples (not yet rounded), by the set of
// its side of the shot; the terms fail with an overflow where they have no value.
struct StaticShifts {
    // Copies both layer sets but keeps a reference to the recording, which must outlive the
    // object. within is set when getXPositionOfShot is 0.
    StaticShifts(const ClassFileOrvano &r, const StaticLayerSet &rightSet, const StaticLayerSet &leftSet,
                 double datumZ, double depth)
        : recording(r), right(rightSet), left(leftSet), datum(datumZ), shotDepth(depth),
          within(r.getXPositionOfShot() == 0), shotX(Vb::val(r.shotX())) {}

    const ClassFileOrvano &recording;
    StaticLayerSet right, left;
    double datum, shotDepth;
    bool within;
    double shotX;

    double of(int16_t c) const {
        // With within, channels at or beyond the shot's X take the right set and those before it
        // the left set. Without within, every channel takes the right set.
        const StaticLayerSet &set = (!within || Vb::val(recording.CoordinataX(c)) >= shotX) ? right : left;
        const double ts = shotCorrectionTime(shotElevation(recording, c), datum, set, shotDepth);
        const double tc = receiverCorrectionTime(Vb::val(recording.CoordinataZ(c)), datum, set);
        // Example: a summed correction of 0.0035 at 1000 sps gives 3.5 samples, which the caller
        // rounds.
        return (ts + tc) * recording.sps();
    }
};

} // namespace

bool detrending2(ClassFileOrvano &recording, double degree, ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("detrending2"));
    // Half to even; a degree that is no number fails the fit like degree 0.
    const double rounded = std::isfinite(degree) ? std::nearbyint(degree) : 0.0;
    // Kept within -1 .. 1000 before the cast: 2.5 becomes 2, 3.5 becomes 4, -7 becomes -1 and 5000
    // becomes 1000, so the int conversion cannot overflow.
    const int d = static_cast<int>(std::clamp(rounded, -1.0, 1000.0));
    const int16_t channels = recording.numerocanali();
    bool result = true;
    start(progress, channels);
    for (int c = 1; c <= channels; ++c) {
        // Each channel is worked on as a copy. The fit runs over every held sample, but only the
        // first headerCount samples are replaced by their residual, rounded through Vb::clng;
        // samples past that count keep their values.
        std::vector<int32_t> samples = recording.getChannelSamples(c);
        const std::vector<double> y(samples.begin(), samples.end());
        std::vector<double> trend;
        if (!calculateTrend(y, d, trend)) {
            result = false;
            // Stopping here leaves this channel and the later ones untouched; finish is still
            // emitted below.
            break;
        }
        const size_t n = headerCount(recording, samples.size());
        for (size_t j = 0; j < n; ++j)
            samples[j] = Vb::clng(y[j] - trend[j]);
        recording.setChannelSamples(c, samples);
        step(progress, c, channels);
    }
    finish(progress);
    return result;
}

void filters2(ClassFileOrvano &recording, bool lowPassOn, bool highPassOn, bool zeroPhase,
              double lowPassFrequency, int lowPassOrder, double highPassFrequency, int highPassOrder,
              ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("filters2"));
    const int16_t channels = recording.numerocanali();
    const ModuleFiltri::FilterSettings settings{
        lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder, highPassFrequency, highPassOrder};
    start(progress, channels);
    // In place, a few channels at a time: a trace that would overflow is left
    // as it was, and so are the channels after it.
    constexpr int kTogether = 8;
    std::vector<std::span<int32_t>> traces;
    for (int c = 1; c <= channels; c += kTogether) {
        traces.clear();
        const int last = std::min<int>(channels, c + kTogether - 1);
        for (int k = c; k <= last; ++k) {
            // The spans point into the recording's own storage, so apply_filter writes the
            // filtered samples straight back.
            const std::span<int32_t> s = recording.channelSamples(static_cast<int16_t>(k));
            traces.push_back(s.first(headerCount(recording, s.size())));
        }
        ModuleFiltri::apply_filter(traces, settings, recording.sps());
        for (int k = c; k <= last; ++k)
            step(progress, k, channels);
    }
    finish(progress);
}

void iagc2(ClassFileOrvano &recording, double timeWindow, std::span<const double> amplitudes,
           ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("iagc2"));
    const int16_t channels = recording.numerocanali();
    // Checked before any gain is applied, so a short amplitude array leaves the recording
    // unchanged.
    requirePerChannel(amplitudes.size(), channels);
    const int64_t fs = recording.sps();
    // The window is first rounded half to even to whole ms. The product of sps and ms is checked
    // against 32 bits (error 6) and then turned into samples: 500 sps and 100 ms give 50000, a
    // window of 50 samples.
    const int64_t w = Vb::clng(timeWindow);
    const int64_t product = fs * w;
    if (product > std::numeric_limits<int32_t>::max() || product < std::numeric_limits<int32_t>::min())
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    const int32_t length = Vb::clng(static_cast<double>(product) / 1000.0);

    start(progress, channels);
    // The gain runs over the whole recording at once. Only then is each channel scaled, over its
    // first headerCount samples, about its mean from ValoreMedio to amplitudes[c].
    recording.applyInstantaneousGain(length, 1.0);
    for (int c = 1; c <= channels; ++c) {
        const std::span<int32_t> s = recording.channelSamples(static_cast<int16_t>(c));
        scaleToAmplitude(s.first(headerCount(recording, s.size())), recording.ValoreMedio(c),
                         amplitudes[static_cast<size_t>(c)]);
        step(progress, c, channels);
    }
    finish(progress);
}

void muting2(ClassFileOrvano &recording, std::span<const int32_t> muteIndexes,
             ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("muting2"));
    const int16_t channels = recording.numerocanali();
    requirePerChannel(muteIndexes.size(), channels);
    start(progress, channels);
    for (int c = 1; c <= channels; ++c) {
        // Channel c takes its own limit muteIndexes[c]; element 0 is never read.
        recording.applyMuting(c, muteIndexes[static_cast<size_t>(c)]);
        step(progress, c, channels);
    }
    finish(progress);
}

void deconvolution(ClassFileOrvano &recording, double filterLength, double lag, double noiseFactor,
                   int32_t windowLength) {
    ModuleError::Trace trace(kObject, QStringLiteral("deconvolution"));
    const DeconvolutionParameters p{filterLength, lag, noiseFactor, windowLength};
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        const std::vector<double> x = recording.getChannelSamplesAsDouble(c);
        // A channel without samples is skipped. The others are replaced by the deconvolved trace,
        // turned into whole samples by scalingToLong. No progress is reported.
        if (x.empty())
            continue;
        recording.setChannelSamples(c, ModuleVariable::scalingToLong(deconvolveTrace(x, p)));
    }
}

void autoCorrelation(ClassFileOrvano &recording) {
    ModuleError::Trace trace(kObject, QStringLiteral("autoCorrelation"));
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        const std::vector<double> x = recording.getChannelSamplesAsDouble(c);
        // As in deconvolution, empty channels are skipped and each result is rescaled to whole
        // samples by scalingToLong.
        if (x.empty())
            continue;
        recording.setChannelSamples(c, ModuleVariable::scalingToLong(oneSidedAutoCorrelation(x)));
    }
}

std::vector<SpectrumChart> computeFFT(const ClassFileOrvano &recording) {
    ModuleError::Trace trace(kObject, QStringLiteral("computeFFT"));
    const int16_t channels = recording.numerocanali();
    // One chart per channel, at index c - 1; a negative channel count gives none.
    std::vector<SpectrumChart> charts(static_cast<size_t>(std::max<int16_t>(channels, 0)));
    for (int c = 1; c <= channels; ++c) {
        const std::vector<double> x = recording.getChannelSamplesAsDouble(c);
        charts[static_cast<size_t>(c - 1)] = channelSpectrum(x, recording.sps());
    }
    // Ranges are set over the real charts before the empty chart goes in front, so the empty chart
    // has no effect on them. After the insert, index c holds channel c.
    setSpectrumRanges(charts);
    charts.insert(charts.begin(), SpectrumChart{});
    return charts;
}

bool overlap(const QString &firstFile, const QString &secondFile, const QString &outputFile) {
    ModuleError::Trace trace(kObject, QStringLiteral("overlap"));
    return combineRecordings(firstFile, secondFile, outputFile, &ClassFileOrvano::setTypeAsOverlapped,
                             interleaveTraces);
}

bool invertAndSum(const QString &firstFile, const QString &secondFile, const QString &outputFile) {
    ModuleError::Trace trace(kObject, QStringLiteral("invertAndSum"));
    // Same frame as overlap; only the type setter and the per-channel combination differ.
    return combineRecordings(firstFile, secondFile, outputFile,
                             &ClassFileOrvano::setTypeAsDownholeElaboration, differenceOfTraces);
}

QString concat(const QStringList &fileNames, const QString &folder, int16_t language, const QString &fileName,
               bool showMessages) {
    ModuleError::Trace trace(kObject, QStringLiteral("concat"));
    // concat and detrendAndConcat differ only in the detrend flag, which makes joinRecordings ask
    // for a degree.
    return joinRecordings(fileNames, folder, language, fileName, showMessages, false);
}

QString detrendAndConcat(const QStringList &fileNames, const QString &folder, int16_t language,
                         const QString &fileName, bool showMessages) {
    ModuleError::Trace trace(kObject, QStringLiteral("detrendAndConcat"));
    return joinRecordings(fileNames, folder, language, fileName, showMessages, true);
}

void calcola_riflessione2(ClassFileOrvano &recording) {
    ModuleError::Trace trace(kObject, QStringLiteral("calcola_riflessione2"));
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        // reflectInPlace works on the copy's first headerCount samples only, and the whole copy,
        // tail included, is written back.
        std::vector<int32_t> s = recording.getChannelSamples(c);
        const size_t n = headerCount(recording, s.size());
        reflectInPlace(std::span<int32_t>(s.data(), n));
        recording.setChannelSamples(c, s);
    }
}

void nmoCorrection(ClassFileOrvano &recording, const std::vector<ClassNormalMoveOut> &nmos,
                   ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("nmoCorrection"));
    const int16_t channels = recording.numerocanali();
    // Each channel adds one unit per pick plus one, and the total has one extra unit. Example: 3
    // picks and 24 channels give segments 4 and total 97; after the last channel the count is 96,
    // and finish closes the process.
    const double segments = static_cast<double>(nmos.size()) + 1.0;
    const double total = segments * channels + 1.0;
    start(progress, total);
    double count = 0;
    for (int c = 1; c <= channels; ++c) {
        std::vector<int32_t> s = recording.getChannelSamples(c);
        // The header's NumeroCampioni is passed unclamped, together with the channel's moveout
        // distance and the sps.
        nmoCorrectTrace(s, nmos, recording.moveoutDistance(c), recording.sps(), recording.NumeroCampioni());
        recording.setChannelSamples(c, s);
        count += segments;
        step(progress, count, total);
    }
    finish(progress);
}

void nmoCorrection(ClassFileOrvano &recording, const std::vector<std::shared_ptr<ClassNormalMoveOut>> &nmos,
                   ClassElaborationProgress *progress) {
    nmoCorrection(recording, valuesOf(nmos), progress);
}

int32_t velocitySpectra2(const ClassFileOrvano &recording, int32_t mode, bool absValue, double windowTime,
                         int32_t lowestVelocity, int32_t highestVelocity, int32_t velocityStep,
                         double timeStep, bool allocateOnly, double &highestValue, double &lowestValue,
                         VelocitySpectrum &spectrum, const std::function<bool()> &breakRequested,
                         ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("velocitySpectra2"));
    std::vector<std::span<const int32_t>> channels;
    std::vector<double> offsets;
    // The spans point into the recording's sample storage and stay valid only while it is
    // unchanged. The offsets follow the same channel order.
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        channels.push_back(recording.channelSamples(c));
        offsets.push_back(recording.moveoutDistance(c));
    }
    // The core gets the header count per channel, or the held count when fewer samples are held.
    const int64_t n = std::min<int64_t>(recording.NumeroCampioni(), recording.heldSampleCount());
    const VelocitySpectrumParameters p{mode,         absValue, windowTime, lowestVelocity, highestVelocity,
                                       velocityStep, timeStep};
    VelocitySpectrumResult r =
        velocitySpectrum(channels, offsets, recording.sps(), n, p, allocateOnly, breakRequested, progress);
    // On a non-zero code the caller's spectrum and extremes are left untouched. With allocateOnly
    // the spectrum is taken but the extremes are not.
    if (r.code == 0)
        spectrum = std::move(r.spectrum);
    if (r.code == 0 && !allocateOnly) {
        highestValue = r.highest;
        lowestValue = r.lowest;
    }
    return r.code;
}

int32_t staticCorrection2(ClassFileOrvano &recording, double datum, double rightDirectVelocity,
                          double rightRefractionVelocity, double rightInterceptTime,
                          double leftDirectVelocity, double leftRefractionVelocity, double leftInterceptTime,
                          double shotDepth, ClassElaborationProgress *progress) {
    ModuleError::Trace trace(kObject, QStringLiteral("staticCorrection2"));
    const StaticShifts shifts(recording, {rightDirectVelocity, rightRefractionVelocity, rightInterceptTime},
                              {leftDirectVelocity, leftRefractionVelocity, leftInterceptTime}, datum,
                              shotDepth);
    // Refused velocities return their code before any channel is shifted.
    const int32_t result = validateStaticSets(shifts.right, shifts.left, shifts.within);
    if (result != 0)
        return result;
    const int16_t channels = recording.numerocanali();
    start(progress, channels);
    for (int c = 1; c <= channels; ++c) {
        const double s = shifts.of(c);
        // Rounded half to even: -3.5 gives -4 and a shift up by 4, while 2.5 gives 2 and a shift
        // down by 2. An overflow thrown at a later channel leaves the earlier channels shifted.
        const int32_t n = Vb::clng(s);
        if (s < 0)
            recording.shiftUpChannel(c, n == std::numeric_limits<int32_t>::min() ? n : std::abs(n), false,
                                     false);
        else
            recording.shiftDownChannel(c, n, false, false);
        step(progress, c, channels);
    }
    finish(progress);
    return 0;
}

bool staticCorrectionFits(const ClassFileOrvano &recording, double datum, double rightDirectVelocity,
                          double rightRefractionVelocity, double rightInterceptTime,
                          double leftDirectVelocity, double leftRefractionVelocity, double leftInterceptTime,
                          double shotDepth) {
    const StaticShifts shifts(recording, {rightDirectVelocity, rightRefractionVelocity, rightInterceptTime},
                              {leftDirectVelocity, leftRefractionVelocity, leftInterceptTime}, datum,
                              shotDepth);
    if (validateStaticSets(shifts.right, shifts.left, shifts.within) != 0)
        return true;
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        try {
            // As the correction rounds it: half to even, into 32 bits.
            const double n = Vb::round(shifts.of(c));
            // Written as a negated range test so that a NaN shift also counts as not fitting.
            if (!(n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()))
                return false;
        } catch (const ModuleError::RuntimeError &) {
            return false; // a term without a finite value
        }
    }
    return true;
}

double getCorrectionTimeOfShot(const ClassFileOrvano &recording, int16_t channel, double datum,
                               double directVelocity, double refractionVelocity, double interceptTime,
                               double shotDepth) {
    ModuleError::Trace trace(kObject, QStringLiteral("getCorrectionTimeOfShot"));
    // Single-set form of the shot term that StaticShifts::of uses, without the right or left
    // choice and without the multiplication by sps.
    return shotCorrectionTime(shotElevation(recording, channel), datum,
                              {directVelocity, refractionVelocity, interceptTime}, shotDepth);
}

double getCorrectionTimeOfChannel(const ClassFileOrvano &recording, int16_t channel, double datum,
                                  double directVelocity, double refractionVelocity, double interceptTime) {
    ModuleError::Trace trace(kObject, QStringLiteral("getCorrectionTimeOfChannel"));
    // Single-set form of the receiver term, from the channel's Z read through Vb::val, again not
    // converted to samples.
    return receiverCorrectionTime(Vb::val(recording.CoordinataZ(channel)), datum,
                                  {directVelocity, refractionVelocity, interceptTime});
}

} // namespace ModuleElaborazioniFormeDOnda
