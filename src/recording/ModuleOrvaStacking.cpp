#include "ModuleOrvaStacking.h"

#include "ClassFileOrvano.h"
#include "Clock.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QGuiApplication>
#include <QStringList>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace ModuleOrva {

namespace {

const QString kObject = QStringLiteral("Module - ModuleOrva");

QString notPossibleTitle(int language) {
    return ModuleStrings::getString3(QStringLiteral("Error! Stacking not possible."),
                                     QStringLiteral("Errore! Stacking non possibile."), language);
}

int64_t floorDivide(int64_t sum, int64_t count) {
    int64_t q = sum / count;
    if ((sum % count != 0) && ((sum < 0) != (count < 0)))
        --q;
    return q;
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
        if (r->sps() != first.sps() || r->NumeroCampioni() != samples || r->numerocanali() != channels)
            match = false;
        for (int16_t c = 1; c <= channels; ++c)
            if (r->abilitato(c) != first.abilitato(c))
                match = false;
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

    WaitCursor hourglass;
    // The sums are kept in 64 bits and the recordings read one after the other,
    // so only one recording's samples are held at a time.
    const size_t perChannel = static_cast<size_t>(std::max(samples, 0));
    std::vector<int64_t> sums(static_cast<size_t>(std::max<int16_t>(channels, 0)) * perChannel, 0);
    for (const QString &name : names) {
        ClassFileOrvano r;
        r.setNome(name);
        if (!r.leggi() || r.numerocanali() != channels || r.NumeroCampioni() != samples) {
            showMessageErrorOfUnreadableFile(name, language);
            return QString();
        }
        for (int16_t c = 1; c <= channels; ++c) {
            if (!first.abilitato(c))
                continue;
            const std::span<const int32_t> values = std::as_const(r).channelSamples(c);
            int64_t *sum = sums.data() + static_cast<size_t>(c - 1) * perChannel;
            for (size_t k = 0; k < perChannel; ++k)
                sum[k] += values[k];
        }
    }

    const int64_t count = static_cast<int64_t>(recordings.size());
    if (!isAverage) {
        for (const int64_t s : sums) {
            if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min()) {
                Dialogs::msgBox(
                    ModuleStrings::getString3(
                        QStringLiteral("The sum of the selected events exceeds the range of the samples."),
                        QStringLiteral("La somma degli eventi selezionati supera l'intervallo dei campioni."),
                        language),
                    Dialogs::vbCritical, notPossibleTitle(language));
                return QString();
            }
        }
    }

    const QDateTime now = Clock::now();
    const QString tag = isAverage ? QStringLiteral("StckAv") : QStringLiteral("StckSm");
    QString fullName = resultFileName;
    if (fullName.isEmpty()) {
        const double length = first.sps() != 0 ? static_cast<double>(samples) / first.sps() : 0.0;
        fullName = ModuleFileOrvano::getFileNameToSave(channels, tag, first.sps(), length, folder, false,
                                                       static_cast<int16_t>(language), now);
    }

    ClassFileOrvano result;
    result.setHeader(first.header());
    QString pretrigger = first.pretrigger();
    for (size_t i = 1; i < recordings.size(); ++i)
        if (Vb::val(recordings[i]->pretrigger()) != Vb::val(pretrigger))
            pretrigger.clear();
    result.setPretrigger(pretrigger);
    if (allQv) {
        result.setTypeAsQvAcquisition();
    } else {
        if (isAverage)
            result.setTypeAsStackingAverage();
        else
            result.setTypeAsStackingSum();
        result.setLabel(ClassFileOrvano::SetHeaderLabel(tag, now));
    }
    for (int16_t c = 1; c <= result.numerocanali(); ++c)
        result.setOffset(c, QString());
    result.setData(recordings.back()->Data());
    result.setOra(recordings.back()->ora());

    result.inizializzaCampioni();
    if (!result.samplesDimensioned())
        return QString();
    for (int16_t c = 1; c <= channels; ++c) {
        std::span<int32_t> out = result.channelSamples(c);
        if (!first.abilitato(c)) {
            std::fill(out.begin(), out.end(), 0);
            continue;
        }
        const int64_t *sum = sums.data() + static_cast<size_t>(c - 1) * perChannel;
        for (size_t k = 0; k < perChannel; ++k)
            out[k] = static_cast<int32_t>(isAverage ? floorDivide(sum[k], count) : sum[k]);
    }

    result.setNome(fullName);
    if (!result.crea() || !result.Scrivi())
        return QString();
    return EstraiNomefile(fullName);
}

} // namespace ModuleOrva
