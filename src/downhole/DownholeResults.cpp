/*
 * Builds result recordings from source recordings, reading each source's channels from its open
 * file. gatherTraces puts one chosen channel of every listed source into a single recording, one
 * trace per source, and takes the header from the first source. elaborazione_DownHole sorts the
 * items, gathers them, stamps the type and label, and writes the file named from the base name and
 * prefix. combine opens two recordings, checks that they agree, then subtracts or interleaves them
 * channel by channel. The writing functions return the file name, or an empty string on failure.
 */
#include "DownholeResults.h"

#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "Combinations.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleStrings.h"
#include "SampleTable.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

namespace DownholeResults {

namespace {

// The object name that ModuleError::Trace records for each traced call in this file.
const QString kObject = QStringLiteral("Form - FormDownhole");

QString notPossibleTitle(int language) {
    return ModuleStrings::getString3(QStringLiteral("DownHole processing not possible."),
                                     QStringLiteral("L'elaborazione DownHole non è possibile"), language);
}

// A source recording opened once: its header is read from the open file, and
// its channels are then read through the same file.
struct Source {
    // The file stays open for the Source's whole life, so channel reads need no reopening. A
    // Source is held by unique_ptr because QFile, being a QObject, cannot be copied or moved.
    QFile file;
    ClassFileOrvano header;
};

std::unique_ptr<Source> openSource(const QString &name) {
    auto s = std::make_unique<Source>();
    s->file.setFileName(name);
    s->header.setNome(name);
    // Returns null for an empty name, a file that does not open, or a header that cannot be read
    // from the open file.
    if (name.isEmpty() || !s->file.open(QIODevice::ReadOnly) || !s->header.LeggiHeader(s->file))
        return nullptr;
    return s;
}

// The file holds every value its header announces.
bool wholeOnDisk(const Source &s) {
    const ClassFileOrvano &r = s.header;
    // The values per channel: the sample count, doubled for an interleaved file. qint64 keeps the
    // product below from overflowing.
    const qint64 held = (r.isInterleaved() ? 2 : 1) * qint64(r.NumeroCampioni());
    if (r.numerocanali() <= 0 || held < 0)
        return false;
    // Each value takes 4 bytes, so 24 channels of 2000 samples need kHeaderSize + 192000 bytes; a
    // longer file passes.
    return s.file.size() >= ClassFileOrvano::kHeaderSize + qint64(4) * r.numerocanali() * held;
}

bool write(ClassFileOrvano &result, const QString &name) {
    result.setNome(name);
    // Scrivi runs only after crea has succeeded.
    return result.crea() && result.Scrivi();
}

} // namespace

QString creaNomeNuovoFileDownhole(const QString &baseName, const QString &prefix) {
    // The base name without its extension, then "_", the prefix and ".orv".
    return ClassFile().getFileNameWithoutExtension(baseName) + QStringLiteral("_") + prefix +
           QStringLiteral(".orv");
}

void showReadError(int language) {
    Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("Error on reading of a or more file/s."),
                                              QStringLiteral("Errore di lettura in uno o più file."),
                                              language),
                    Dialogs::vbCritical, notPossibleTitle(language));
}

GatherOutcome gatherTraces(const std::vector<ProcessingItem> &items, ClassFileOrvano &result,
                           GatherFault &fault) {
    ModuleError::Trace trace(kObject, QStringLiteral("gatherTraces"));
    // fault is cleared at the start and again on success, so it names something only when a fault
    // outcome is returned.
    fault = GatherFault();
    if (items.empty())
        return GatherOutcome::nothingToGather;
    const auto n = static_cast<int>(items.size());
    // The count is checked before any file is opened.
    if (!ModuleFileOrvano::channelCountFits(n))
        return GatherOutcome::tooManyTraces;
    SampleTable table;
    int32_t samples = 0;
    for (int i = 0; i < n; ++i) {
        const ProcessingItem &item = items[static_cast<size_t>(i)];
        // Set before the checks, so any early return names this item's file and channel.
        fault = {item.fileName, item.channel};
        // Each item opens its own source, even when several items name the same file; the file
        // closes at the end of the iteration.
        const auto opened = openSource(item.fileName);
        // Interleaved sources and files shorter than their header says are refused together with
        // the unreadable ones.
        if (!opened || opened->header.isInterleaved() || !wholeOnDisk(*opened))
            return GatherOutcome::unreadableSource;
        const ClassFileOrvano *source = &opened->header;
        if (item.channel < 1 || item.channel > source->numerocanali())
            return GatherOutcome::channelMissing;
        if (i == 0) {
            // The first source gives the whole header, and the channel count becomes the number of
            // items: 3 items make a 3-channel result.
            result.setHeader(source->header());
            result.setNumerocanali(static_cast<int16_t>(n));
            samples = source->NumeroCampioni();
            // Every trace is read whole into its channel below.
            table = SampleTable::uninitialized(n, samples);
        } else if (source->NumeroCampioni() != samples) {
            return GatherOutcome::unreadableSource;
        }
        result.setPretrigger(QString());
        const auto c = static_cast<int16_t>(item.channel);
        // Item i becomes trace i + 1 and takes the attributes of its source's channel c.
        const auto to = static_cast<int16_t>(i + 1);
        result.setAbilitato(to, source->abilitato(c));
        result.setDescrizione(to, source->Descrizione(c));
        result.setGuadagno(to, source->Guadagno(c));
        result.setIntervallo(to, source->intervallo(c));
        result.setInvertito(to, source->invertito(c));
        result.setPeak(to, source->peak(c));
        result.setOffset(to, source->offset(c));
        result.setCoordinataX(to, source->CoordinataX(c));
        result.setCoordinataY(to, source->CoordinataY(c));
        result.setCoordinataZ(to, source->CoordinataZ(c));
        // The channel is read straight into that trace of the table.
        if (!ClassFileOrvano::readChannel(opened->file, c, table.channel(i + 1)))
            return GatherOutcome::unreadableSource;
    }
    // The samples are adopted only after every trace has been read. On an earlier return, `result`
    // holds the header and the attributes set so far, but no samples.
    result.adoptSamples(std::move(table));
    fault = GatherFault();
    return GatherOutcome::gathered;
}

QString elaborazione_DownHole(std::vector<ProcessingItem> items, const QDateTime &date, const QString &prefix,
                              int typeCode, const QString &baseName, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("elaborazione_DownHole"));
    WaitCursor busy;
    // The items are taken by value and sorted here, so the caller's list keeps its own order.
    ClassicSurvey::sortItems(items);
    // The name is made first so that the messages can show it.
    const QString name = creaNomeNuovoFileDownhole(baseName, prefix);
    ClassFileOrvano result;
    GatherFault fault;
    switch (gatherTraces(items, result, fault)) {
    case GatherOutcome::gathered:
        break;
    case GatherOutcome::nothingToGather:
        Dialogs::msgBox(
            ModuleStrings::getString3(
                QStringLiteral("No enabled shot for the recording %1: it is not written.")
                    .arg(QFileInfo(name).fileName()),
                QStringLiteral("Nessuna battuta abilitata per la registrazione %1: non viene scritta.")
                    .arg(QFileInfo(name).fileName()),
                language),
            Dialogs::vbExclamation, QStringLiteral("DownHole"));
        return QString();
    case GatherOutcome::unreadableSource:
        showReadError(language);
        return QString();
    case GatherOutcome::tooManyTraces:
        ModuleFileOrvano::showTooManyTraces({name}, language, QStringLiteral("DownHole"));
        return QString();
    case GatherOutcome::channelMissing:
        Dialogs::msgBox(
            ModuleStrings::getString3(
                QStringLiteral("The channel %1 is not in the file %2.")
                    .arg(fault.channel)
                    .arg(fault.fileName),
                QStringLiteral("Il canale %1 non è nel file %2.").arg(fault.channel).arg(fault.fileName),
                language),
            Dialogs::vbCritical, notPossibleTitle(language));
        return QString();
    }
    // Codes 0, 1 and -1 give P, right and left; any other code keeps the type from the first
    // source's header.
    if (typeCode == 0)
        result.setTypeAsDownholeP();
    else if (typeCode == 1)
        result.setTypeAsDownholeRight();
    else if (typeCode == -1)
        result.setTypeAsDownholeLeft();
    result.setLabel(ClassFileOrvano::SetHeaderLabel(prefix, date));
    // A second size test, this time on the built recording rather than on its channel count.
    if (!ModuleFileOrvano::fitsOneRecording(result)) {
        ModuleFileOrvano::showTooManyTraces({name}, language, QStringLiteral("DownHole"));
        return QString();
    }
    // A refused write returns an empty string, with no message from this function.
    return write(result, name) ? name : QString();
}

namespace {

enum class Combination { invertAndSum, overlap };

QString combine(Combination how, const QString &firstName, const QString &secondName, const QString &baseName,
                const QDateTime &date, int language) {
    WaitCursor busy;
    const auto firstSource = openSource(firstName);
    const auto secondSource = openSource(secondName);
    const ClassFileOrvano *first = firstSource ? &firstSource->header : nullptr;
    const ClassFileOrvano *second = secondSource ? &secondSource->header : nullptr;
    bool compatible = first && second && first->sps() == second->sps() &&
                      first->NumeroCampioni() == second->NumeroCampioni() &&
                      first->numerocanali() == second->numerocanali();
    // The loop runs only while the two are compatible, so first is non-null inside it. Each
    // channel must be enabled in both recordings or in neither.
    for (int c = 1; compatible && c <= first->numerocanali(); ++c)
        compatible = first->abilitato(c) == second->abilitato(c);
    if (!compatible) {
        Dialogs::msgBox(
            ModuleStrings::getString3(
                QStringLiteral(
                    "Selected events have not the same SPS, time, total number of channels or enabled "
                    "channels."),
                QStringLiteral(
                    "Gli eventi selezionati non hanno la stessa frequenza, durata e numero di canali "
                    "abilitati."),
                language),
            Dialogs::vbCritical,
            ModuleStrings::getString3(QStringLiteral("Error! Stacking not possible."),
                                      QStringLiteral("Errore! Stacking non possibile."), language));
        return QString();
    }
    // Channel by channel straight from the files: only the result is held whole.
    QFile &fileA = firstSource->file, &fileB = secondSource->file;
    // Checked after the compatibility test, and reported with the general read error.
    if (first->isInterleaved() || second->isInterleaved() || !wholeOnDisk(*firstSource) ||
        !wholeOnDisk(*secondSource)) {
        showReadError(language);
        return QString();
    }
    const QString prefix = how == Combination::overlap ? kPrefixOverlap : kPrefixInvertAndSum;
    const QString name = creaNomeNuovoFileDownhole(baseName, prefix);
    ClassFileOrvano result;
    // The first recording gives the header, so the result's channel count is the first
    // recording's.
    result.setHeader(first->header());
    if (how == Combination::overlap)
        result.setTypeAsOverlapped();
    else
        result.setTypeAsDownholeElaboration();
    const int16_t channels = result.numerocanali();
    for (int c = 1; c <= channels; ++c)
        result.setOffset(c, QString());
    result.setLabel(ClassFileOrvano::SetHeaderLabel(prefix, date));
    // Compared as numbers, so the first file's text is kept only when both files state the same
    // value.
    result.setPretrigger(Vb::val(first->pretrigger()) == Vb::val(second->pretrigger()) ? first->pretrigger()
                                                                                       : QString());
    // A negative sample count is treated as 0.
    const auto n = static_cast<size_t>(std::max(first->NumeroCampioni(), 0));
    // Every channel is written whole below.
    SampleTable table =
        SampleTable::uninitialized(channels, static_cast<int32_t>(how == Combination::overlap ? 2 * n : n));
    // Two buffers are reused for every channel.
    std::vector<int32_t> a(n), b(n);
    for (int c = 1; c <= channels; ++c) {
        // A failed read ends with the read error, and no file is written.
        if (!ClassFileOrvano::readChannel(fileA, c, a) || !ClassFileOrvano::readChannel(fileB, c, b)) {
            showReadError(language);
            return QString();
        }
        if (how == Combination::overlap) {
            const std::vector<int32_t> v = ModuleElaborazioniFormeDOnda::interleaveTraces(a, b, n);
            std::copy(v.begin(), v.end(), table.channel(c).begin());
        } else {
            // The difference is written straight into the result's channel.
            ModuleElaborazioniFormeDOnda::subtractTraces(a, b, table.channel(c));
        }
    }
    result.adoptSamples(std::move(table));
    return write(result, name) ? name : QString();
}

} // namespace

QString ElaborazioneInverteSomma(const QString &first, const QString &second, const QString &baseName,
                                 const QDateTime &date, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("ElaborazioneInverteSomma"));
    // The first file is the first operand of subtractTraces.
    return combine(Combination::invertAndSum, first, second, baseName, date, language);
}

QString ElaborazioneSovrappone(const QString &first, const QString &second, const QString &baseName,
                               const QDateTime &date, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("ElaborazioneSovrappone"));
    // Same checks and naming as ElaborazioneInverteSomma, with the overlap prefix and type and the
    // first file's trace interleaved first.
    return combine(Combination::overlap, first, second, baseName, date, language);
}

} // namespace DownholeResults
