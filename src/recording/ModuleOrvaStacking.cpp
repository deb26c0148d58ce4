/*
 * Stacks recordings of one shape. It reads every header first and rejects the set unless the rate,
 * sample count, channel count, interleaving and enabled channels all match the first. It then
 * checks that each file is long enough for its samples. RecordingStack::stack sums or averages the
 * enabled channels from the files into one SampleTable. The result takes the first recording's
 * header and the last one's date and time, and is written under the given or automatic name after
 * the same fit check writeRecording uses.
 */
#include "ModuleOrvaStacking.h"

#include "ClassFileOrvano.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "RecordingStack.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace ModuleOrva {

namespace {

const QString kObject = QStringLiteral("Module - ModuleOrva");

// The title shared by both of Stacking's critical boxes.
QString notPossibleTitle(int language) {
    return ModuleStrings::getString3(QStringLiteral("Error! Stacking not possible."),
                                     QStringLiteral("Errore! Stacking non possibile."), language);
}

} // namespace

QString Stacking(const QString &fileNames, const QString &folder, bool isAverage,
                 const QString &resultFileName, int language) {
    ModuleError::Trace trace(kObject, QStringLiteral("Stacking"));
    if (fileNames.isEmpty())
        return QString();
    const QStringList names = fileNames.split(QStringLiteral("\r\n"));

    // Headers first: the shape of every recording is checked before any sample is read.
    std::vector<std::unique_ptr<ClassFileOrvano>> recordings;
    for (const QString &name : names) {
        auto r = std::make_unique<ClassFileOrvano>();
        r->setNome(name);
        // The first unreadable header ends the stack before any sample is read.
        if (!r->LeggiHeader()) {
            showMessageErrorOfUnreadableFile(name, language);
            return QString();
        }
        recordings.push_back(std::move(r));
    }
    const ClassFileOrvano &first = *recordings.front();
    const int16_t channels = first.numerocanali();
    const int32_t samples = first.NumeroCampioni();
    bool match = true;
    bool allQv = true;
    for (const auto &r : recordings) {
        if (r->sps() != first.sps() || r->NumeroCampioni() != samples || r->numerocanali() != channels ||
            r->isInterleaved() != first.isInterleaved())
            match = false;
        for (int c = 1; c <= channels; ++c)
            if (r->abilitato(c) != first.abilitato(c))
                match = false;
        // allQv stays true only when every recording has the QV acquisition type.
        if (!r->isQvAcquisitionType())
            allQv = false;
    }
    if (!match) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            QStringLiteral("Selected events have not the same SPS, time, total number of "
                                           "channels or enabled channels."),
                            QStringLiteral("Gli eventi selezionati non hanno la stessa frequenza, durata e "
                                           "numero di canali abilitati."),
                            language),
                        Dialogs::vbCritical, notPossibleTitle(language));
        return QString();
    }

    // A file shorter than its header says would be stacked with zeros.
    const qint64 held = qint64(std::max<int32_t>(samples, 0)) * (first.isInterleaved() ? 2 : 1);
    for (const QString &name : names) {
        // The first recording's counts serve for every file, since the match check has made them
        // equal.
        if (QFileInfo(name).size() < ClassFileOrvano::kHeaderSize + qint64(4) * channels * held) {
            showMessageErrorOfUnreadableFile(name, language);
            return QString();
        }
    }

    // The wait cursor stays until Stacking returns.
    WaitCursor hourglass;
    // Every recording adds its enabled channels, straight from its file and in
    // 64 bits.
    std::vector<RecordingStack::Input> inputs;
    for (const QString &name : names) {
        RecordingStack::Input input{
            name, std::vector<bool>(static_cast<size_t>(std::max<int16_t>(channels, 0)) + 1)};
        for (int c = 1; c <= channels; ++c)
            input.usedChannels[static_cast<size_t>(c)] = first.abilitato(c);
        inputs.push_back(std::move(input));
    }
    // stack() fills the table; on readFailed it sets failed to the index of the file it could not
    // read.
    SampleTable stacked = SampleTable::uninitialized(channels, static_cast<int32_t>(held));
    int failed = -1;
    switch (RecordingStack::stack(inputs, isAverage, stacked, failed)) {
    case RecordingStack::stacked:
        break;
    case RecordingStack::readFailed:
        showMessageErrorOfUnreadableFile(names[failed], language);
        return QString();
    case RecordingStack::sumOutOfRange:
        Dialogs::msgBox(
            ModuleStrings::getString3(
                QStringLiteral("The sum of the selected events exceeds the range of the samples."),
                QStringLiteral("La somma degli eventi selezionati supera l'intervallo dei campioni."),
                language),
            Dialogs::vbCritical, notPossibleTitle(language));
        return QString();
    }

    const QDateTime now = Clock::now();
    const QString tag = isAverage ? QStringLiteral("StckAv") : QStringLiteral("StckSm");
    QString fullName = resultFileName;
    if (fullName.isEmpty()) {
        // The length is in seconds; a rate of 0 gives 0 rather than a division.
        const double length = first.sps() != 0 ? static_cast<double>(samples) / first.sps() : 0.0;
        fullName = ModuleFileOrvano::getFileNameToSave(channels, tag, first.sps(), length, folder, false,
                                                       static_cast<int16_t>(language), now);
    }

    ClassFileOrvano result;
    result.setHeader(first.header());
    QString pretrigger = first.pretrigger();
    // The pretrigger is kept only when every recording's value equals the first's as a number
    // ("10" and "10.0" match); otherwise it is cleared.
    for (size_t i = 1; i < recordings.size(); ++i)
        if (Vb::val(recordings[i]->pretrigger()) != Vb::val(pretrigger))
            pretrigger.clear();
    result.setPretrigger(pretrigger);
    // A stack of QV acquisitions keeps the first header's label; any other stack gets a label
    // built from the tag and now.
    if (allQv) {
        result.setTypeAsQvAcquisition();
    } else {
        if (isAverage)
            result.setTypeAsStackingAverage();
        else
            result.setTypeAsStackingSum();
        result.setLabel(ClassFileOrvano::SetHeaderLabel(tag, now));
    }
    for (int c = 1; c <= result.numerocanali(); ++c)
        result.setOffset(c, QString());
    // The stack takes the date and time of the last listed recording.
    result.setData(recordings.back()->Data());
    result.setOra(recordings.back()->ora());

    result.adoptSamples(std::move(stacked));
    // When the adopted table is not dimensioned, Stacking returns the empty text without a box.
    if (!result.samplesDimensioned())
        return QString();

    if (!ModuleFileOrvano::checkFitsOneRecording(result, language, fullName))
        return QString();
    result.setNome(fullName);
    if (!result.crea() || !result.Scrivi()) {
        ModuleFileOrvano::showWriteFailure(result, language);
        return QString();
    }
    return EstraiNomefile(fullName);
}

} // namespace ModuleOrva
