/*
 * Decides which recordings can be stacked and builds the stacked recording. headerForStacking is
 * the single test behind canBeStacked and Stacking. Stacking first reads every listed header and
 * takes the first one accepted as the reference for the rest. It then hands the accepted files to
 * RecordingStack::stack. A file whose samples fail to read is dropped and the stack is run again.
 * Refusals and failures are shown in a box in the chosen language.
 */
#include "ModuleStacking.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "RecordingStack.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QFileInfo>

namespace ModuleStacking {

namespace {

const QString kObject = QStringLiteral("Module - ModuleStacking");
const QString kTitle = QStringLiteral("Stacking");

// The header of a recording that can be stacked with the reference (none for
// the first): readable, as long as its header says (the samples it lacks would
// be stacked as zeros), and of the reference's shape. Null otherwise.
std::unique_ptr<ClassFileOrvano> headerForStacking(const QString &fileName,
                                                   const ClassFileOrvano *reference) {
    auto recording = std::make_unique<ClassFileOrvano>();
    recording->setNome(fileName);
    // A header must read, declare at least one channel and declare a sample count that is not
    // negative.
    if (!recording->LeggiHeader() || recording->numerocanali() <= 0 || recording->NumeroCampioni() < 0)
        return nullptr;
    // An interleaved recording stores twice the header's sample count per channel. With 1000
    // samples, 3 channels and interleaving, held is 2000, so the file needs kHeaderSize + 4·3·2000
    // = kHeaderSize + 24000 bytes, at 4 bytes a sample.
    const qint64 held = qint64(recording->NumeroCampioni()) * (recording->isInterleaved() ? 2 : 1);
    if (QFileInfo(fileName).size() <
        ClassFileOrvano::kHeaderSize + qint64(4) * recording->numerocanali() * held)
        return nullptr;
    // The header's own sample count is compared, together with the interleave flag, so matching
    // files also match in held samples.
    if (reference &&
        (recording->sps() != reference->sps() || recording->NumeroCampioni() != reference->NumeroCampioni() ||
         recording->numerocanali() != reference->numerocanali() ||
         recording->isInterleaved() != reference->isInterleaved()))
        return nullptr;
    return recording;
}

void showMessageLeftOut(const QString &fileName, int language) {
    Dialogs::msgBox(
        ModuleStrings::getString3(
            QStringLiteral("The file %1 cannot be read or does not match the first recording.\r\n"
                           "It is left out of the stacking."),
            QStringLiteral("Il file %1 non può essere letto o non corrisponde alla prima registrazione.\r\n"
                           "Viene escluso dallo stacking."),
            language)
            .arg(fileName),
        Dialogs::vbExclamation, kTitle);
}

void showMessageSumOutOfRange(int language) {
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("The sum exceeds the range of the samples.\r\n"
                                                 "Choose the average, or stack fewer recordings."),
                                  QStringLiteral("La somma supera l'intervallo dei campioni.\r\n"
                                                 "Scegliere la media, o sommare meno registrazioni."),
                                  language),
        Dialogs::vbExclamation, kTitle);
}

} // namespace

bool areCompatibleToStackSettings(int32_t sps, int32_t numberOfSamples, int16_t numberOfChannels,
                                  const StackingFilesList &list) {
    ModuleError::Trace t(kObject, QStringLiteral("areCompatibleToStackSettings"));
    // This check compares only rate, sample count and channel count. It looks at neither the
    // interleave flag nor the file size, and it is false when the first header cannot be read now.
    if (list.empty())
        return true;
    ClassFileOrvano first;
    first.setNome(list.front()->name);
    if (!first.LeggiHeader())
        return false;
    bool compatible = true;
    if (sps != first.sps())
        compatible = false;
    if (numberOfSamples != first.NumeroCampioni())
        compatible = false;
    if (numberOfChannels != first.numerocanali())
        compatible = false;
    return compatible;
}

bool canBeStacked(const QString &fileName, const StackingFilesList &list, bool &readable) {
    ModuleError::Trace t(kObject, QStringLiteral("canBeStacked"));
    // Here `readable` is tested without a reference, so it reflects the file alone.
    readable = headerForStacking(fileName, nullptr) != nullptr;
    if (!readable)
        return false;
    if (list.empty())
        return true;
    const std::unique_ptr<ClassFileOrvano> first = headerForStacking(list.front()->name, nullptr);
    // The first entry is read again on each call. If it no longer passes, the result is false
    // while `readable` stays true.
    return first && headerForStacking(fileName, first.get()) != nullptr;
}

std::unique_ptr<ClassFileOrvano> Stacking(const StackingFilesList &list, bool isAverage, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("Stacking"));
    if (list.empty())
        return nullptr;

    // Headers first: a file that cannot be stacked is left out before any
    // sample is added.
    std::unique_ptr<ClassFileOrvano> first;
    // The `failed` index returned by RecordingStack::stack refers to positions in this vector.
    std::vector<RecordingStack::Input> inputs;
    QString pretrigger;
    for (const auto &entry : list) {
        std::unique_ptr<ClassFileOrvano> header = headerForStacking(entry->name, first.get());
        if (!header) {
            showMessageLeftOut(entry->name, language);
            continue;
        }
        // usedChannels has one more slot than there are channels, so channel c sits at index c and
        // slot 0 stays false.
        RecordingStack::Input input{entry->name,
                                    std::vector<bool>(static_cast<size_t>(header->numerocanali()) + 1)};
        for (int c = 1; c <= header->numerocanali(); ++c)
            input.usedChannels[static_cast<size_t>(c)] = entry->used(c);
        inputs.push_back(std::move(input));
        // The reference is the first header that passed. If the list's first file fails, the next
        // accepted file becomes the reference.
        if (!first) {
            pretrigger = header->pretrigger();
            first = std::move(header);
        } else if (Vb::val(header->pretrigger()) != Vb::val(first->pretrigger())) {
            pretrigger.clear();
        }
    }
    if (!first)
        return nullptr;

    auto result = std::make_unique<ClassFileOrvano>();
    result->setHeader(first->header());
    result->setPretrigger(pretrigger);
    // The offsets of every channel are emptied in the result's header.
    for (int c = 1; c <= result->numerocanali(); ++c)
        result->setOffset(c, QString());
    const qint64 held = qint64(first->NumeroCampioni()) * (first->isInterleaved() ? 2 : 1);
    // A file that fails while its samples are read (after its header was read)
    // is left out and the stacking starts again without it.
    WaitCursor hourglass;
    // When every input has failed, the loop ends and the result is null.
    while (!inputs.empty()) {
        // A new table is built for each pass, so nothing from a pass that ended in a read failure
        // is reused.
        SampleTable samples = SampleTable::uninitialized(result->numerocanali(), static_cast<int32_t>(held));
        int failed = -1;
        switch (RecordingStack::stack(inputs, isAverage, samples, failed)) {
        case RecordingStack::stacked:
            result->adoptSamples(std::move(samples));
            // The result is null when its samples did not end up dimensioned.
            return result->samplesDimensioned() ? std::move(result) : nullptr;
        case RecordingStack::sumOutOfRange:
            showMessageSumOutOfRange(language);
            return nullptr;
        case RecordingStack::readFailed:
            showMessageLeftOut(inputs[static_cast<size_t>(failed)].fileName, language);
            // The failed file is dropped and the rest are stacked again. With three inputs and a
            // failure at index 1, the next pass uses inputs 0 and 2.
            inputs.erase(inputs.begin() + failed);
            break;
        }
    }
    return nullptr;
}

void showMessageNoCompatibility(int language) {
    ModuleError::Trace t(kObject, QStringLiteral("showMessageNoCompatibility"));
    // This box uses the critical icon, while the other boxes here use the exclamation icon.
    Dialogs::msgBox(
        ModuleStrings::getString3(QStringLiteral("The settings are not compatible.\r\n"
                                                 "SPS, time or number of channels of are different."),
                                  QStringLiteral("I parametri non sono compatibili.\r\n"
                                                 "Frequenza, durata o numero di canali sono "
                                                 "differenti."),
                                  language),
        Dialogs::vbCritical, kTitle);
}

} // namespace ModuleStacking
