#include "ModuleStacking.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "RecordingStack.h"
#include "Vb.h"

#include <QFileInfo>

namespace ModuleStacking {

namespace {

const QString kObject = QStringLiteral("Module - ModuleStacking");
const QString kTitle = QStringLiteral("Stacking");

// The whole recording, or null when it cannot be stacked: unreadable, shorter
// than its header says (its missing samples would be stacked as zeros), or of
// another shape than the reference.
std::unique_ptr<ClassFileOrvano> readForStacking(const QString &fileName, const ClassFileOrvano *reference) {
    auto recording = std::make_unique<ClassFileOrvano>();
    recording->setNome(fileName);
    if (!recording->leggi() || !recording->samplesDimensioned())
        return nullptr;
    const qint64 expected =
        ClassFileOrvano::kHeaderSize + qint64(4) * recording->numerocanali() * recording->heldSampleCount();
    if (QFileInfo(fileName).size() < expected)
        return nullptr;
    if (reference &&
        (recording->sps() != reference->sps() || recording->NumeroCampioni() != reference->NumeroCampioni() ||
         recording->numerocanali() != reference->numerocanali() ||
         recording->heldSampleCount() != reference->heldSampleCount()))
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

std::unique_ptr<ClassFileOrvano> Stacking(const StackingFilesList &list, bool isAverage, int language) {
    ModuleError::Trace t(kObject, QStringLiteral("Stacking"));
    if (list.empty())
        return nullptr;

    // The files are read one at a time and added at once, so only the first
    // (whose header the result takes) and the one being added are held.
    std::unique_ptr<ClassFileOrvano> first;
    std::unique_ptr<RecordingStack> stack;
    QString pretrigger;
    for (const auto &entry : list) {
        std::unique_ptr<ClassFileOrvano> recording = readForStacking(entry->name, first.get());
        if (!recording) {
            showMessageLeftOut(entry->name, language);
            continue;
        }
        if (!first) {
            pretrigger = recording->pretrigger();
            stack = std::make_unique<RecordingStack>(recording->numerocanali(), recording->heldSampleCount());
        } else if (Vb::val(recording->pretrigger()) != Vb::val(first->pretrigger())) {
            pretrigger.clear();
        }
        for (int16_t c = 1; c <= stack->channels(); ++c)
            if (entry->used(c))
                stack->add(c, std::as_const(*recording).channelSamples(c));
        if (!first)
            first = std::move(recording);
    }
    if (!first)
        return nullptr;
    if (!stack->fits(isAverage)) {
        showMessageSumOutOfRange(language);
        return nullptr;
    }

    auto result = std::make_unique<ClassFileOrvano>();
    result->setHeader(first->header());
    result->setPretrigger(pretrigger);
    for (int16_t c = 1; c <= result->numerocanali(); ++c)
        result->setOffset(c, QString());
    result->inizializzaCampioni();
    if (result->heldSampleCount() != stack->samplesPerChannel())
        return nullptr;
    for (int16_t c = 1; c <= stack->channels(); ++c)
        stack->result(c, isAverage, result->channelSamples(c));
    return result;
}

void showMessageNoCompatibility(int language) {
    ModuleError::Trace t(kObject, QStringLiteral("showMessageNoCompatibility"));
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
