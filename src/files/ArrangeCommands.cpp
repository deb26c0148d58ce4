/*
 * Implements the file-management commands that combine recordings into new ones: overlap,
 * invert-and-sum, interlace, walkaway, the downhole arrangement into one file per channel, and
 * concatenation. Each command reads the headers of the chosen files and checks their shape. It
 * asks for an output name and, for interlace and walkaway, an order from a preview dialog. Then it
 * reads the samples and either builds a ClassFileOrvano in memory or leaves the work to
 * ModuleElaborazioniFormeDOnda. A refusal is told in a message box and returns an empty list;
 * success returns the names written, after a Done box in every command but concat.
 */
#include "ArrangeCommands.h"

#include "ClassFileOrvano.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace ArrangeCommands {

namespace {

// Trace object name shared by every command here.
const QString kObject = QStringLiteral("Form - FormFileManagement");

using Recordings = std::vector<std::unique_ptr<ClassFileOrvano>>;

void showDone(const QString &title, int16_t language) {
    Dialogs::msgBox(ModuleStrings::getString3("Done.", "Fatto.", language), Dialogs::vbInformation, title);
}

// An overlapped recording holds two traces per channel: the commands that combine
// recordings refuse it rather than mix its traces.
void showMessageOverlapped(const QString &path, int16_t language) {
    Dialogs::msgBox(ModuleStrings::getString3(
                        "%1 is an overlapped recording: its two traces cannot be combined with other "
                        "recordings.",
                        "%1 è una registrazione sovrapposta: le sue due tracce non possono essere combinate "
                        "con altre registrazioni.",
                        language)
                        .arg(path),
                    Dialogs::vbCritical, ModuleStrings::getString3("Error", "Errore", language));
}

// The headers of the recordings, in the order given; false (after the
// file-error box) when one cannot be read, and after a box of its own for an
// overlapped recording, whose two traces every arrangement would mix.
bool readHeaders(const QStringList &paths, Recordings &out, int16_t language) {
    // Held in an optional so the wait cursor can be dropped before a message box and otherwise
    // ends with the function.
    std::optional<WaitCursor> busy(std::in_place);
    for (const QString &path : paths) {
        auto r = std::make_unique<ClassFileOrvano>();
        r->setNome(path);
        // Stops at the first unreadable or overlapped file; the recordings read before it stay in
        // out.
        if (!r->LeggiHeader()) {
            busy.reset();
            ModuleOrva::showMessageErrorOfUnreadableFile(path, language);
            return false;
        }
        if (r->isInterleaved()) {
            busy.reset();
            showMessageOverlapped(path, language);
            return false;
        }
        out.push_back(std::move(r));
    }
    return true;
}

// Every sample the header states, or the file-error box.
bool readSamples(ClassFileOrvano &r, int16_t language) {
    if (r.readWholeSamples())
        return true;
    ModuleFileOrvano::showReadFailure(r, language);
    return false;
}

// The two selected recordings of a pair command, headers read; false after the
// box that tells why not.
bool readPair(const QStringList &selected, Recordings &out, int16_t language) {
    // Pair commands take exactly two selections, and the count is checked before any file is
    // opened.
    if (selected.size() != 2) {
        Dialogs::msgBox(ModuleStrings::getString3("The selected files must be 2",
                                                  "I file selezionati devono essere 2", language),
                        Dialogs::vbCritical);
        return false;
    }
    return readHeaders(selected, out, language);
}

// Stops at the first failure, after its box, so later files are not read.
bool readAllSamples(const Recordings &recordings, int16_t language) {
    for (const auto &r : recordings)
        if (!readSamples(*r, language))
            return false;
    return true;
}

// The merge-order preview's answer; no answer (Cancel) without a preview.
MergeOrder askOrder(const MergeOrderDialog &preview, const QString &tipo, const QStringList &selected,
                    int total, int16_t language) {
    if (!preview)
        return {};
    // Only the first two selections go to the preview, together with the combined channel count.
    return preview(tipo, selected[0], selected[1], static_cast<int16_t>(total), language);
}

// Compares sampling rate, samples per channel and channel count; enabled flags are not compared.
bool sameShape(const ClassFileOrvano &a, const ClassFileOrvano &b) {
    return a.sps() == b.sps() && a.NumeroCampioni() == b.NumeroCampioni() &&
           a.numerocanali() == b.numerocanali();
}

// Output channel k takes the header values of channel c of the source; the
// channel delay and the channel's own shot position are never copied.
void copyChannel(ClassFileOrvano &out, int16_t k, const ClassFileOrvano &source, int16_t c,
                 bool withInterval) {
    // withInterval is false for interlacing and true for walkaway and the downhole arrangement.
    out.setAbilitato(k, source.abilitato(c));
    out.setDescrizione(k, source.Descrizione(c));
    out.setGuadagno(k, source.Guadagno(c));
    if (withInterval)
        out.setIntervallo(k, source.intervallo(c));
    out.setInvertito(k, source.invertito(c));
    out.setPeak(k, source.peak(c));
    out.setOffset(k, source.offset(c));
    out.setCoordinataX(k, source.CoordinataX(c));
    out.setCoordinataY(k, source.CoordinataY(c));
    out.setCoordinataZ(k, source.CoordinataZ(c));
}

// The first `count` samples of channel c of the source into channel k.
void copySamples(ClassFileOrvano &out, int16_t k, const ClassFileOrvano &source, int16_t c) {
    // Copies up to the shorter of the two spans, so a longer source is cut and a shorter one
    // leaves the rest of the output channel as initialised.
    const std::span<const int32_t> from = source.channelSamples(c);
    const std::span<int32_t> to = out.channelSamples(k);
    const size_t n = std::min(from.size(), to.size());
    std::copy_n(from.begin(), n, to.begin());
}

using CoordinateGet = QString (ClassFileOrvano::*)(int16_t) const;
using CoordinateSet = void (ClassFileOrvano::*)(int16_t, const QString &);
// A coordinate axis as a getter and setter pair, so recomputeCoordinates runs the same code for X,
// Y and Z.
struct Axis {
    CoordinateGet get;
    CoordinateSet set;
};
const Axis kAxes[] = {{&ClassFileOrvano::CoordinataX, &ClassFileOrvano::setCoordinataX},
                      {&ClassFileOrvano::CoordinataY, &ClassFileOrvano::setCoordinataY},
                      {&ClassFileOrvano::CoordinataZ, &ClassFileOrvano::setCoordinataZ}};

// For each axis, the values of channels 1 to n (at list positions 0 to n-1) go through rule
// together and are written back in place. rule must return at least one value per channel, as both
// rules here do by returning a changed copy of their input.
void recomputeCoordinates(ClassFileOrvano &out, const std::function<QStringList(const QStringList &)> &rule) {
    for (const Axis &axis : kAxes) {
        QStringList values;
        for (int k = 1; k <= out.numerocanali(); ++k)
            values << (out.*axis.get)(k);
        const QStringList moved = rule(values);
        for (int k = 1; k <= out.numerocanali(); ++k)
            (out.*axis.set)(k, moved[k - 1]);
    }
}

// The plain number text of a recomputed coordinate: "." as the decimal point,
// no blank, no zero before the point.
QString coordinateText(double v) {
    return Vb::cstr(v);
}

// Subtracts in 64 bits so the difference itself cannot overflow. Example: 2000000000 minus
// -2000000000 is 4000000000, past the 32-bit maximum of 2147483647. Only the first NumeroCampioni
// samples of a are compared, and no more than either channel holds.
bool differenceOverflows(const ClassFileOrvano &a, const ClassFileOrvano &b) {
    const size_t n = static_cast<size_t>(std::max(a.NumeroCampioni(), 0));
    for (int c = 1; c <= a.numerocanali(); ++c) {
        const std::span<const int32_t> x = a.channelSamples(c);
        const std::span<const int32_t> y = b.channelSamples(c);
        const size_t m = std::min({n, x.size(), y.size()});
        for (size_t k = 0; k < m; ++k) {
            const int64_t d = static_cast<int64_t>(x[k]) - static_cast<int64_t>(y[k]);
            if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
                return true;
        }
    }
    return false;
}

// Creates the file and writes the recording whole; a failure leaves no file
// behind and is told with the path that could not be written.
bool writeRecording(ClassFileOrvano &out, const QString &fullName, int16_t language) {
    return ModuleFileOrvano::writeRecording(out, fullName, language);
}

// The list a command returns: the written file's name as ModuleOrva::EstraiNomefile takes it from
// the full path.
QStringList written(const QString &fullName) {
    return {ModuleOrva::EstraiNomefile(fullName)};
}

} // namespace

// The preview answers as text lines split on CR LF. The first two lines must be 0 and 1 in either
// order, and they give the indices of the recordings to put first and second. Example: "1\r\n0"
// gives {1, 0}, so the second selection comes first. Fewer than two lines or any other values give
// an empty vector, and the caller stops.
std::vector<int> parseOrder(const QString &ordineFile) {
    const QStringList lines = ordineFile.split(QStringLiteral("\r\n"));
    if (lines.size() < 2)
        return {};
    const double first = Vb::val(lines[0]);
    const double second = Vb::val(lines[1]);
    if ((first == 0 && second == 1) || (first == 1 && second == 0))
        return {static_cast<int>(first), static_cast<int>(second)};
    return {};
}

// Fills the coordinates of the even channels of an interlaced recording and leaves the odd ones
// unchanged. Each even value is the odd one before it plus half the gap to the next odd one.
// Example: X values 0, ?, 2, ?, 4, ? give d = 1 at channels 2 and 4, so 1 and 3. Channel 6 has no
// next odd channel, keeps the last d and gets 5.
QStringList interlacedCoordinates(const QStringList &values) {
    const int t = static_cast<int>(values.size());
    // v is 1-based like the channels; index 0 is never read.
    std::vector<double> v(static_cast<size_t>(t) + 1, 0.0);
    for (int i = 1; i <= t; ++i)
        v[static_cast<size_t>(i)] = Vb::val(values[i - 1]);
    QStringList out = values;
    double d = 0;
    for (int e = 2; e <= t; e += 2) {
        // Only while a next odd channel exists; the last even channel reuses the previous spacing,
        // and with two channels the spacing stays 0, so channel 2 takes channel 1's value.
        if (e + 1 < t)
            d = (v[static_cast<size_t>(e + 1)] - v[static_cast<size_t>(e - 1)]) / 2;
        v[static_cast<size_t>(e)] = v[static_cast<size_t>(e - 1)] + d;
        out[e - 1] = coordinateText(v[static_cast<size_t>(e)]);
    }
    return out;
}

// Continues the spacing of the first firstCount channels over the channels that follow them.
// Example: firstCount 3 with 0, 5, 10 gives d = 5, so the next two channels become 15 and 20. A
// firstCount outside 1 to the list size returns the values unchanged.
QStringList walkawayCoordinates(const QStringList &values, int firstCount) {
    const int t = static_cast<int>(values.size());
    if (firstCount < 1 || firstCount > t)
        return values;
    const double first = Vb::val(values[0]);
    const double last = Vb::val(values[firstCount - 1]);
    // A single channel has no spacing: the others stand on it.
    const double d = firstCount > 1 ? (last - first) / (firstCount - 1) : 0.0;
    QStringList out = values;
    for (int m = 1; m <= t - firstCount; ++m)
        out[firstCount + m - 1] = coordinateText(last + d * m);
    return out;
}

// Overlap or invert-and-sum of two recordings of one shape. The checks run here, and
// ModuleElaborazioniFormeDOnda builds the file from the two paths into the chosen name.
QStringList downholePair(PairOperation operation, const QStringList &selected, const QString &folder,
                         int16_t language) {
    const bool invert = operation == PairOperation::InvertAndSum;
    ModuleError::Trace trace(kObject, invert ? QStringLiteral("mnuArrangeDownHoleElaborazione_Click")
                                             : QStringLiteral("mnuArrangeDownHoleSovrapponi_Click"));
    Recordings r;
    if (!readPair(selected, r, language))
        return {};
    // The box text depends on the operation; the test is the same for both.
    if (!sameShape(*r[0], *r[1])) {
        Dialogs::msgBox(invert
                            ? ModuleStrings::getString3(
                                  "Selected events have not the same SPS, time, total number of channels.",
                                  "Gli eventi selezionati non hanno la stessa frequenza, durata o numero di "
                                  "canali.",
                                  language)
                            : ModuleStrings::getString3(
                                  "Selected events have not the same SPS, time, total number of channels or "
                                  "enabled channels.",
                                  "Gli eventi selezionati non hanno la stessa frequenza, durata e numero di "
                                  "canali abilitati.",
                                  language),
                        Dialogs::vbCritical,
                        ModuleStrings::getString3("Error! Stacking not possible.",
                                                  "Errore! Stacking non possibile.", language));
        return {};
    }
    const QString title =
        invert ? ModuleStrings::getString3("DownHole processing", "Elaborazione DownHole", language)
               : ModuleStrings::getString3("Overlapped", "Sovrapposti", language);
    // The samples are read here too, so that an unreadable file is told as such
    // and a difference beyond the 32-bit range is refused before anything is written.
    if (!readAllSamples(r, language))
        return {};
    if (invert && differenceOverflows(*r[0], *r[1])) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The difference of the selected events exceeds the range of the samples.",
                            "La differenza degli eventi selezionati supera l'intervallo dei campioni.",
                            language),
                        Dialogs::vbCritical, title);
        return {};
    }
    const QDateTime now = Clock::now();
    const QString name = ModuleFileOrvano::getFileNameToSave(
        r[0]->numerocanali(), invert ? QStringLiteral("DH_El ") : QStringLiteral("Overl "), r[0]->sps(),
        r[0]->getTimeLen(), folder, true, language, now);
    // An empty name stops the command before anything is written.
    if (name.isEmpty())
        return {};
    bool done = false;
    bool ran = false;
    {
        WaitCursor busy;
        // The loaded recordings are released before the module works on the files again by their
        // paths.
        r.clear();
        // trace.step reports whether the work ran without a run-time error; the operation's own
        // result goes into done.
        ran = trace.step(1, [&] {
            done = invert ? ModuleElaborazioniFormeDOnda::invertAndSum(selected[0], selected[1], name)
                          : ModuleElaborazioniFormeDOnda::overlap(selected[0], selected[1], name);
        });
    }
    // Without a run-time error, a false result is a file that could not be written.
    if (ran && !done)
        ModuleOrva::showMessageErrorOfUnwritableFile(name, language);
    if (!done)
        return {};
    showDone(title, language);
    return written(name);
}

// Interlaces two recordings: output channel 2c-1 is channel c of the file ordered first and 2c is
// channel c of the other. Example: two 3-channel files give channels 1, 3, 5 from the first and 2,
// 4, 6 from the second.
QStringList interlace(const QStringList &selected, const QString &folder, int16_t language,
                      const MergeOrderDialog &preview) {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuArrangeInterlaces_Click"));
    const QString title =
        ModuleStrings::getString3("Interlace not possible.", "Interlacciamento non possibile", language);
    Recordings r;
    if (!readPair(selected, r, language))
        return {};
    const int total = r[0]->numerocanali() + r[1]->numerocanali();
    // Only the first file is tested for being empty; sameShape below carries the test over to the
    // second.
    if (r[0]->numerocanali() == 0 || r[0]->NumeroCampioni() == 0) {
        Dialogs::msgBox(ModuleStrings::getString3("Data wrong", "Dati errati", language), Dialogs::vbCritical,
                        title);
        return {};
    }
    // The channel limit is checked before the shapes, so a pair over the limit is told as such.
    if (total > kMaxInterlacedChannels) {
        Dialogs::msgBox(ModuleStrings::getString3("The number of the channels has reached the maximum.",
                                                  "Il numero di canali ha raggiunto il massimo.", language),
                        Dialogs::vbCritical, title);
        return {};
    }
    if (!sameShape(*r[0], *r[1])) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "Selected events have not the same SPS, time, total number of channels, enabled "
                            "channels or channels number is over ",
                            "Gli eventi selezionati non hanno la stessa frequenza, durata, numero di canali "
                            "abilitati o il numero di canali totale è superiore a ",
                            language) +
                            QString::number(kMaxInterlacedChannels) + QLatin1Char('.'),
                        Dialogs::vbCritical, title);
        return {};
    }
    // The answer carries the order and whether to recompute coordinates; an empty order, as after
    // Cancel, stops here.
    const MergeOrder answer = askOrder(preview, QStringLiteral("6"), selected, total, language);
    const std::vector<int> order = parseOrder(answer.ordineFile);
    if (order.empty())
        return {};
    const QDateTime now = Clock::now();
    const QString name =
        ModuleFileOrvano::getFileNameToSave(r[0]->numerocanali(), QStringLiteral("Interl"), r[0]->sps(),
                                            r[0]->getTimeLen(), folder, true, language, now);
    if (name.isEmpty())
        return {};
    // Samples are read only after a name was chosen, so a cancelled name costs no reading.
    if (!readAllSamples(r, language))
        return {};

    std::optional<WaitCursor> busy(std::in_place);
    const ClassFileOrvano &first = *r[static_cast<size_t>(order[0])];
    const ClassFileOrvano &second = *r[static_cast<size_t>(order[1])];
    ClassFileOrvano out;
    // The header of the file ordered first sets rate and length; the pretrigger is cleared and the
    // channel count doubled before the buffers are sized.
    out.setHeader(first.header());
    out.setPretrigger(QString());
    out.setNumerocanali(static_cast<int16_t>(total));
    out.setTypeAsInterlaced();
    out.setLabel(ClassFileOrvano::SetHeaderLabel(QStringLiteral("Interl"), now));
    // Sizes the buffers from the header set above, so it must follow setNumerocanali; if they are
    // not dimensioned, the command stops.
    out.inizializzaCampioni();
    if (!out.samplesDimensioned())
        return {};
    const int16_t channels = r[0]->numerocanali();
    for (int c = 1; c <= channels; ++c) {
        copyChannel(out, static_cast<int16_t>(2 * c - 1), first, c, false);
        copyChannel(out, static_cast<int16_t>(2 * c), second, c, false);
    }
    // Runs after every channel's header was copied, since each even channel's value is computed
    // from its odd neighbours.
    if (answer.ricalcolaCoordinate)
        recomputeCoordinates(out, interlacedCoordinates);
    for (int c = 1; c <= channels; ++c) {
        copySamples(out, static_cast<int16_t>(2 * c - 1), first, c);
        copySamples(out, static_cast<int16_t>(2 * c), second, c);
    }
    if (!writeRecording(out, name, language))
        return {};
    busy.reset();
    showDone(ModuleStrings::getString3("Interlace", "Interlaccia", language), language);
    return written(name);
}

// Walkaway merge: all channels of the file ordered first, then those of the other, in one file as
// long as the longer of the two.
QStringList walkaway(const QStringList &selected, const QString &folder, int16_t language,
                     const MergeOrderDialog &preview) {
    ModuleError::Trace trace(kObject, QStringLiteral("mnuMerge_Click"));
    Recordings r;
    if (!readPair(selected, r, language))
        return {};
    if (r[0]->sps() != r[1]->sps()) {
        Dialogs::msgBox(ModuleStrings::getString3("Selected events have not the same SPS.",
                                                  "Gli eventi selezionati non hanno la stessa frequenza.",
                                                  language),
                        Dialogs::vbCritical,
                        ModuleStrings::getString3("Error! Merge not possible.",
                                                  "Errore! Elaborazione non possibile", language));
        return {};
    }
    const int total = r[0]->numerocanali() + r[1]->numerocanali();
    // The sum must still fit the int16_t channel count of the header.
    if (total > std::numeric_limits<int16_t>::max()) {
        Dialogs::msgBox(ModuleStrings::getString3("The number of the channels has reached the maximum.",
                                                  "Il numero di canali ha raggiunto il massimo.", language),
                        Dialogs::vbCritical,
                        ModuleStrings::getString3("Error! Merge not possible.",
                                                  "Errore! Elaborazione non possibile", language));
        return {};
    }
    const MergeOrder answer = askOrder(preview, QStringLiteral("5"), selected, total, language);
    const std::vector<int> order = parseOrder(answer.ordineFile);
    if (order.empty())
        return {};
    const QDateTime now = Clock::now();
    ClassFileOrvano &p = *r[static_cast<size_t>(order[0])];
    ClassFileOrvano &q = *r[static_cast<size_t>(order[1])];
    ClassFileOrvano out;
    // With p's header, p's length is the one used for the file name; the sample count is replaced
    // further down.
    out.setHeader(p.header());
    out.setPretrigger(QString());
    out.setNumerocanali(static_cast<int16_t>(total));
    out.setLabel(ClassFileOrvano::SetHeaderLabel(QStringLiteral("WalkAw"), now));
    out.setTypeAsMergedChannels();
    const QString name =
        ModuleFileOrvano::getFileNameToSave(out.numerocanali(), QStringLiteral("WalkAw"), out.sps(),
                                            out.getTimeLen(), folder, true, language, now);
    if (name.isEmpty())
        return {};

    std::optional<WaitCursor> busy(std::in_place);
    // k numbers the output channels across both sources: p's channels take 1 to its count and q's
    // follow.
    int k = 1;
    for (const ClassFileOrvano *source : {&p, &q})
        for (int c = 1; c <= source->numerocanali(); ++c)
            copyChannel(out, k++, *source, c, true);
    // Only p's channels set the spacing continued over q's.
    if (answer.ricalcolaCoordinate)
        recomputeCoordinates(
            out, [&](const QStringList &values) { return walkawayCoordinates(values, p.numerocanali()); });
    // The wait cursor is dropped while the samples are read, so a read-failure box shows with the
    // normal cursor, and it is taken again after.
    busy.reset();
    if (!readSamples(p, language) || !readSamples(q, language))
        return {};
    busy.emplace();
    p.calcola_riferimenti();
    q.calcola_riferimenti();
    // Example: p with 1000 samples and q with 800 give 1000; each of q's channels gets 800 samples
    // copied and 200 filled.
    const int32_t longest = std::max(p.NumeroCampioni(), q.NumeroCampioni());
    out.setNumeroCampioni(longest);
    out.inizializzaCampioni();
    if (!out.samplesDimensioned())
        return {};
    // A shorter recording goes on at its channel's zero line.
    bool filled = trace.step(1, [&] {
        // k0 offsets each source's channels by the channels of the sources before it, matching the
        // header copy above.
        int k0 = 0;
        for (const ClassFileOrvano *source : {&p, &q}) {
            const size_t own = static_cast<size_t>(std::max(source->NumeroCampioni(), 0));
            for (int c = 1; c <= source->numerocanali(); ++c) {
                const std::span<const int32_t> from = source->channelSamples(c);
                const std::span<int32_t> to = out.channelSamples(static_cast<int16_t>(k0 + c));
                const size_t n = std::min({own, from.size(), to.size()});
                std::copy_n(from.begin(), n, to.begin());
                // The fill value is the channel's ValoreMedio rounded by Vb::clng.
                if (n < to.size())
                    std::fill(to.begin() + static_cast<std::ptrdiff_t>(n), to.end(),
                              Vb::clng(source->ValoreMedio(c)));
            }
            k0 += source->numerocanali();
        }
    });
    // filled is false after a run-time error inside the step, and then nothing is written.
    if (!filled || !writeRecording(out, name, language))
        return {};
    busy.reset();
    showDone(QStringLiteral("Work Away"), language);
    return written(name);
}

// For each channel c, writes one file whose channel j is channel c of the j-th recording. Example:
// 10 depth recordings of 3 channels give 3 files of 10 channels each.
QStringList downholeArrangement(DownholeMode mode, const QStringList &selected, const QString &folder,
                                int16_t language) {
    ModuleError::Trace trace(kObject, QStringLiteral("elaborazione_DownHole"));
    if (selected.isEmpty())
        return {};
    const bool downTop = mode == DownholeMode::DownTop;
    // For DownTop the list is reversed, so the last selected recording becomes channel 1 of every
    // output.
    QStringList walk = selected;
    if (downTop)
        std::reverse(walk.begin(), walk.end());
    Recordings r;
    if (!readHeaders(walk, r, language))
        return {};
    // The first recording in walk order fixes the shape and header of every output.
    const ClassFileOrvano &reference = *r.front();
    for (const auto &each : r) {
        if (!sameShape(*each, reference)) {
            Dialogs::msgBox(
                ModuleStrings::getString3(
                    "Selected events have not the same SPS, time, total number of channels or "
                    "enabled channels.",
                    "Gli eventi selezionati non hanno la stessa frequenza, durata, numero di canali "
                    "abilitati.",
                    language),
                Dialogs::vbCritical,
                ModuleStrings::getString3("DownHole arrange not possible.",
                                          "L'elaborazione DownHole non è possibile", language));
            return {};
        }
    }
    const QDateTime now = Clock::now();
    if (!readAllSamples(r, language))
        return {};
    const QString tag = downTop ? QStringLiteral("DT") : QStringLiteral("DD");
    // One output channel per recording.
    const int16_t depths = static_cast<int16_t>(r.size());
    // The name is asked for once; each output takes a progressive name built from it.
    const QString base = ModuleFileOrvano::getFileNameToSave(
        depths, tag, reference.sps(), reference.getTimeLen(), folder, true, language, now);
    if (base.isEmpty())
        return {};

    std::optional<WaitCursor> busy(std::in_place);
    // Date and time of the selected entry that stands highest in the list.
    const ClassFileOrvano &dated = downTop ? *r.back() : *r.front();
    QStringList names;
    for (int c = 1; c <= reference.numerocanali(); ++c) {
        ClassFileOrvano out;
        out.setHeader(reference.header());
        out.setPretrigger(QString());
        out.setLabel(ClassFileOrvano::SetHeaderLabel(
            tag + QLatin1Char('_') + Vb::format(c, QStringLiteral("000")), now));
        const QString name = ModuleOrva::creaNomeNuovoFileProgressivo(base);
        out.setData(dated.Data());
        out.setOra(dated.ora());
        out.setNumerocanali(depths);
        if (downTop)
            out.setTypeAsDownholeDownTop(c);
        else
            out.setTypeAsDownholeTopDown(c);
        out.inizializzaCampioni();
        // A failure here or at the write below returns the names of the files already written.
        if (!out.samplesDimensioned())
            return names;
        for (int j = 1; j <= depths; ++j) {
            copyChannel(out, j, *r[static_cast<size_t>(j - 1)], c, true);
            copySamples(out, j, *r[static_cast<size_t>(j - 1)], c);
        }
        if (!writeRecording(out, name, language))
            return names;
        names << ModuleOrva::EstraiNomefile(name);
    }
    busy.reset();
    showDone(QStringLiteral("Down Hole"), language);
    return names;
}

// Concatenation, plain or after detrend, done by ModuleElaborazioniFormeDOnda; this function
// checks every source first and returns the name written.
QStringList concat(const QStringList &selected, const QString &folder, int16_t language, bool detrend) {
    ModuleError::Trace trace(kObject, detrend ? QStringLiteral("mnuDetrendAndConcat_Click")
                                              : QStringLiteral("mnuArrangeConcat_Click"));
    // Every source whole and of one trace per channel before the joining starts:
    // a file cut short would be joined with zeros for its missing samples.
    {
        // The scope releases the loaded samples before the module reads the files itself.
        Recordings r;
        if (!readHeaders(selected, r, language) || !readAllSamples(r, language))
            return {};
    }
    const QString name =
        detrend ? ModuleElaborazioniFormeDOnda::detrendAndConcat(selected, folder, language, QString(), true)
                : ModuleElaborazioniFormeDOnda::concat(selected, folder, language, QString(), true);
    // An empty name from the module gives an empty list.
    return name.isEmpty() ? QStringList() : written(name);
}

} // namespace ArrangeCommands
