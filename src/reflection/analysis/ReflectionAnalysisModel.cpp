/*
 * Holds the state behind the reflection processing window. The original recording is never
 * processed; a processed copy changes step by step through a ProcessingChain; a 4-channel stacked
 * trace holds the stack of the processed copy. The model also keeps the NMO picks, the per-channel
 * mute samples, the static-correction picks and the velocity-spectrum settings, which are read
 * from and written to an ini file in the program folder. Each apply method checks its input, then
 * gives the chain one lambda that changes the processed copy and one that writes the step's list
 * line. Function-list files replay through isUsableLine and then runLine, which call those same
 * apply methods. The chain's hooks call stepMoving, so the NMO and static flags follow undo and
 * redo.
 */
#include "ReflectionAnalysisModel.h"

#include "ClassElaborationProgress.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassHistoryOfFunctions.h"
#include "ClassOrvanoGraphic.h"
#include "ClassReport.h"
#include "Clock.h"
#include "CurrentReport.h"
#include "DialogService.h"
#include "FunctionSteps.h"
#include "LayerModel.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleFormSave.h"
#include "ModuleGeometricFunction.h"
#include "ModuleGraphic2.h"
#include "ModuleNormalMoveOut.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "ModuleVariable.h"
#include "ProgramFolder.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {
// The object name under which every method of this model is traced.
const QString kObject = QStringLiteral("ReflectionAnalysisModel");
// Line break used inside message texts.
const QString kCrLf = QStringLiteral("\r\n");
using FunctionSteps::isSwitchOn;
} // namespace

// Step names. Each is also the first field of a list line and is compared by stepMoving,
// isUsableLine and runLine, so changing one breaks the reading of stored lists.
const QString ReflectionAnalysisModel::kFilters = QStringLiteral("Filters");
const QString ReflectionAnalysisModel::kIagc = QStringLiteral("IAGC");
const QString ReflectionAnalysisModel::kDetrending = QStringLiteral("Detrending");
const QString ReflectionAnalysisModel::kMuting = QStringLiteral("Muting");
const QString ReflectionAnalysisModel::kNmos = QStringLiteral("NMOs");
const QString ReflectionAnalysisModel::kDeconvolution = QStringLiteral("Deconvolution");
const QString ReflectionAnalysisModel::kStaticCorrection = QStringLiteral("StaticCorrection");

ReflectionAnalysisModel::ReflectionAnalysisModel(ClassFileOrvano &original, ClassOrvanoGraphic &view,
                                                 int language, QObject *parent)
    : QObject(parent), m_original(original), m_view(view), m_language(language),
      m_processed(std::make_unique<ClassFileOrvano>()) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    // The recording's folder, used when naming new files and when completing a bare processed-file
    // name.
    m_recordingFolder = ClassFile().extractFolderFromFullFileName(original.Nome());
    m_numberOfChannels = original.numerocanali();
    // The copy gets its zero lines and bands computed again, since a copy takes only the samples.
    m_original.calcola_riferimenti();
    m_processed->copy(original);
    m_processed->calcola_riferimenti();
    // Indexed by channel from 1, with slot 0 unused; 0 on a channel means no mute.
    m_mutingSamples.assign(static_cast<size_t>(m_numberOfChannels) + 1, 0);
    // The chain works on both recordings. The list-file settings give the extension, the dialog
    // titles in both languages and the file filters.
    m_chain = std::make_unique<ProcessingChain>(
        m_original, *m_processed, m_language,
        ProcessingChain::ListFiles{QStringLiteral(".PLOVfun"),
                                   QStringLiteral("Select PLOV Functions List file"),
                                   QStringLiteral("Seleziona il file Lista Funzioni PLOV"),
                                   QStringLiteral("PLOV Functions List (*.PLOVfun)"),
                                   QStringLiteral("Lista funzioni PLOV (*.PLOVfun)")});
    // The first hook gets the step's name and whether it is now applied. The second marks the FFT
    // and the spectrum for recomputation.
    m_chain->setHooks({[this](const QString &name, bool isApplied) { stepMoving(name, isApplied); },
                       [this] {
                           m_fftToCompute = true;
                           // Before the event: its handlers bring the spectrum up to date.
                           m_spectrumToCompute = true;
                       }});
    // The chain's signals are re-emitted from this model.
    m_chain->relaySignalsTo(this);
    QString settings;
    // Without the file, the settings text stays empty and is parsed as it is.
    if (QFileInfo::exists(spectrumParametersFileName()))
        TextFile::readText(spectrumParametersFileName(), settings);
    // The file stays as it is; the window works with the defaults of what it
    // could not use, and says so.
    if (!m_spectrumParameters.initializeWithString(settings))
        warn(ModuleStrings::getString3(
                 "Some velocity spectrum settings could not be used; their defaults replace them:",
                 "Alcune impostazioni dello spettro di velocità non sono utilizzabili; sono sostituite dai "
                 "valori predefiniti:",
                 m_language) +
                 kCrLf + QDir::toNativeSeparators(spectrumParametersFileName()),
             ModuleStrings::getString3("Velocity setup", "Impostazione velocità", m_language));
    m_stacked = std::make_unique<ClassFileOrvano>();
    QVariantList channels;
    // With fewer than 4 channels the missing ones repeat channel 1: a 2-channel recording gives
    // channels 1, 2, 1, 1.
    for (int c = 1; c <= 4; ++c)
        channels.push_back(c <= m_numberOfChannels ? c : 1);
    m_stacked->copyWithChannels(original, channels);
    // The proposed name comes from the channel count, the rate, the length, the recording's folder
    // and the current time, with "Proces" in it.
    m_stacked->setNome(ModuleFileOrvano::getFileNameToSave(
        m_stacked->numerocanali(), QStringLiteral("Proces"), m_stacked->sps(), m_stacked->getTimeLen(),
        m_recordingFolder, false, static_cast<int16_t>(m_language), Clock::now()));
    // Every stacked channel is filled with the stack of the processed copy.
    computeStacking();
}

ReflectionAnalysisModel::~ReflectionAnalysisModel() = default;

bool ReflectionAnalysisModel::refuseUnusable(const ClassFileOrvano &recording, int language) {
    // A recording is usable only with at least one channel and at least one sample.
    if (recording.numerocanali() >= 1 && recording.NumeroCampioni() >= 1)
        return false;
    Dialogs::msgBox(
        ModuleStrings::getString3(
            QStringLiteral("The recording holds no samples: it cannot be processed."),
            QStringLiteral("La registrazione non contiene campioni: non può essere elaborata."), language),
        Dialogs::vbOKOnly | Dialogs::vbExclamation,
        ModuleStrings::getString3(QStringLiteral("Elaboration"), QStringLiteral("Elaborazioni"), language));
    return true;
}

void ReflectionAnalysisModel::leaveMissingStackedChannelsEmpty() {
    // The name is saved and restored around the copy, which passes channel numbers 1 to 4 as text;
    // the stack is then recomputed.
    const QString name = m_stacked->Nome();
    QVariantList channels;
    for (int c = 1; c <= 4; ++c)
        channels.push_back(QString::number(c));
    m_stacked->copyWithChannels(m_original, channels);
    m_stacked->setNome(name);
    computeStacking();
}

int32_t ReflectionAnalysisModel::numberOfSamples() const {
    return m_processed->NumeroCampioni();
}

void ReflectionAnalysisModel::warn(const QString &message, const QString &title) const {
    Dialogs::msgBox(message, Dialogs::vbOKOnly | Dialogs::vbExclamation, title);
}

// ---- The chain ------------------------------------------------------------------------

int ReflectionAnalysisModel::currentStep() const {
    return m_chain->currentStep();
}
QStringList ReflectionAnalysisModel::storedFunctions() const {
    return m_chain->storedFunctions();
}
QString ReflectionAnalysisModel::appliedFunctions() const {
    return m_chain->appliedFunctions();
}

// Called through the chain's hook each time a step is applied, undone or redone, so the flags
// always match the chain's current step.
void ReflectionAnalysisModel::stepMoving(const QString &name, bool isApplied) {
    if (name == kNmos)
        m_nmoApplied = isApplied;
    if (name == kStaticCorrection) {
        m_staticApplied = isApplied;
        // The shifts are not part of the stored samples: an undone correction
        // must not leave its shifts behind.
        if (!isApplied)
            m_processed->resetShift();
    }
}

QString ReflectionAnalysisModel::filtersRefusal(bool lowPassOn, bool highPassOn, bool zeroPhase,
                                                double lowPassFrequency, int lowPassOrder,
                                                double highPassFrequency, int highPassOrder) const {
    return m_chain->filtersRefusal(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                                   highPassFrequency, highPassOrder);
}

QString ReflectionAnalysisModel::detrendingRefusal(double degree) const {
    const int32_t n = numberOfSamples();
    if (!(degree >= 0) || Vb::round(degree) >= n)
        return ModuleStrings::getString3("The degree must be between 0 and %1.",
                                         "Il grado deve essere compreso tra 0 e %1.", m_language)
            .arg(std::max(n - 1, 0));
    return QString();
}

QString ReflectionAnalysisModel::mutingRefusal(std::span<const int32_t> mutes) const {
    const int32_t n = numberOfSamples();
    // Slot 0 is skipped; every channel's mute must be an existing sample index from 0 to n - 1.
    for (size_t c = 1; c < mutes.size(); ++c)
        if (mutes[c] < 0 || mutes[c] > n - 1)
            return ModuleStrings::getString3("The mute samples must be between 0 and %1.",
                                             "I campioni di muting devono essere compresi tra 0 e %1.",
                                             m_language)
                .arg(std::max(n - 1, 0));
    return QString();
}

bool ReflectionAnalysisModel::applyFilters(bool lowPassOn, bool highPassOn, bool zeroPhase,
                                           double lowPassFrequency, int lowPassOrder,
                                           double highPassFrequency, int highPassOrder) {
    ModuleError::Trace t(kObject, QStringLiteral("applyFilters"));
    // The same check is used when a list line is replayed, so a refused line and a refused dialog
    // give the same answer.
    const QString refusal = filtersRefusal(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                                           highPassFrequency, highPassOrder);
    if (!refusal.isEmpty()) {
        warn(refusal, ModuleStrings::getString3("Digital Filters setup", "Filtri digitali", m_language));
        return false;
    }
    return m_chain->runFilters(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                               highPassFrequency, highPassOrder);
}

bool ReflectionAnalysisModel::applyIagc(double timeWindow) {
    ModuleError::Trace t(kObject, QStringLiteral("applyIagc"));
    // Each refusal check returns true when it refuses, which stops the step before anything
    // changes.
    if (m_chain->refuseWhenFull())
        return false;
    if (m_chain->refuseNonPositiveIagc(timeWindow))
        return false;
    // The gain scales each channel to the amplitude range the view gives the
    // unprocessed gather, at the view's amplitude levels. The sections' shared
    // range also follows the processed copy: taken, it would make each IAGC
    // larger than the last (twice as large for each level the amplitude was
    // lowered by) until the samples left 32 bits.
    return m_chain->runIagc(timeWindow, ModuleGraphic2::calcChannelsRange(&m_original, &m_view));
}

// The degree is checked before the chain is touched; a refusal shows its message and returns
// false.
bool ReflectionAnalysisModel::applyDetrending(double degree) {
    ModuleError::Trace t(kObject, QStringLiteral("applyDetrending"));
    const QString refusal = detrendingRefusal(degree);
    if (!refusal.isEmpty()) {
        warn(refusal, ModuleStrings::getString3("Detrending setup", "Detrending", m_language));
        return false;
    }
    return m_chain->applyStep(
        [&](ClassElaborationProgress *p) {
            if (ModuleElaborazioniFormeDOnda::detrending2(*m_processed, degree, p))
                return true;
            // Channels detrended before the failing fit would otherwise stay
            // changed without any step saying so.
            m_chain->restoreCurrentStep();
            return false;
        },
        [&] { return kDetrending + QLatin1Char(';') + Vb::str(degree); });
}

// A full chain and invalid mutes are refused before the mute vector is completed or changed.
bool ReflectionAnalysisModel::applyMuting() {
    ModuleError::Trace t(kObject, QStringLiteral("applyMuting"));
    if (m_chain->refuseWhenFull())
        return false;
    const QString refusal = mutingRefusal(m_mutingSamples);
    if (!refusal.isEmpty()) {
        warn(refusal, ModuleStrings::getString3("Muting setup", "Muting", m_language));
        return false;
    }
    // Channels left at 0 are filled in first, so the stored line lists the mutes that are actually
    // applied.
    m_mutingSamples = completedMuting();
    // Emitted before the step runs, so the views show the completed mutes.
    emit mutingChanged();
    return m_chain->applyStep(
        [&](ClassElaborationProgress *p) {
            ModuleElaborazioniFormeDOnda::muting2(*m_processed, m_mutingSamples, p);
            return true;
        },
        [&] {
            QString line = kMuting;
            // One value per channel, channel 1 first, after the name.
            for (int c = 1; c <= m_numberOfChannels; ++c)
                line += QLatin1Char(';') + Vb::str(m_mutingSamples[static_cast<size_t>(c)]);
            return line;
        });
}

bool ReflectionAnalysisModel::applyNmoCorrection() {
    ModuleError::Trace t(kObject, QStringLiteral("applyNmoCorrection"));
    // The warning is shown only when both conditions hold; otherwise the correction runs again.
    if (m_nmoApplied && m_chain->history().canAddFunction()) {
        warn(ModuleStrings::getString3("NMO correction already applied.", "Correzione NMO già applicata.",
                                       m_language),
             ModuleStrings::getString3("Normal Move Out Setup", "Impostazione Normal Move Out", m_language));
        return false;
    }
    // Emitted before the step, while the picks are still in their current state.
    emit nmoCorrectionAboutToApply();
    return m_chain->applyStep(
        [&](ClassElaborationProgress *p) {
            ModuleElaborazioniFormeDOnda::nmoCorrection(*m_processed, m_nmos, p);
            // Set inside the step as well as by the hook, so the flag is already true once the
            // step's own work has run.
            m_nmoApplied = true;
            return true;
        },
        [&] {
            QString line = kNmos;
            // Time0 and velocity pairs in pick order, which is the layout isUsableLine and runLine
            // read back.
            for (const ClassNormalMoveOut &n : m_nmos)
                line += QLatin1Char(';') + Vb::str(n.time0()) + QLatin1Char(';') + Vb::str(n.velocity());
            return line;
        });
}

bool ReflectionAnalysisModel::applyDeconvolution(double filterLength, double lag, double noise,
                                                 int32_t windowLength) {
    ModuleError::Trace t(kObject, QStringLiteral("applyDeconvolution"));
    // No check here: a dialog gives these values, and a list line is checked first by
    // isUsableLine.
    return m_chain->applyStep(
        [&](ClassElaborationProgress *) {
            ModuleElaborazioniFormeDOnda::deconvolution(*m_processed, filterLength, lag, noise, windowLength);
            return true;
        },
        [&] {
            return kDeconvolution + QLatin1Char(';') + Vb::str(filterLength) + QLatin1Char(';') +
                   Vb::str(lag) + QLatin1Char(';') + Vb::str(noise) + QLatin1Char(';') +
                   Vb::str(windowLength);
        });
}

bool ReflectionAnalysisModel::deconvolve(const DeconvolutionCommand::Dialog &dialog) {
    ModuleError::Trace t(kObject, QStringLiteral("deconvolve"));
    ClassFileOrvano autocorrelation, stacked;
    DeconvolutionCommand::prepareAutocorrelations(*m_processed, autocorrelation, stacked);
    DeconvolutionCommand::Parameters p;
    // A missing dialog function, or a dialog that returns false, adds no step; on success the
    // dialog has filled p.
    if (!dialog || !dialog(autocorrelation, m_view, stacked, m_language, p))
        return false;
    return applyDeconvolution(p.filterLength, p.lag, p.noiseFactor, p.windowLength);
}

int ReflectionAnalysisModel::applyStaticCorrection(double datum, double rightDirect, double rightRefractor,
                                                   double rightIntercept, double shotDepth, double leftDirect,
                                                   double leftRefractor, double leftIntercept) {
    ModuleError::Trace t(kObject, QStringLiteral("applyStaticCorrection"));
    // Returns -1 for refusals made before any change, 0 on success, or the nonzero code from
    // staticCorrection2.
    if (m_chain->refuseWhenFull())
        return -1;
    if (m_staticApplied) {
        warn(ModuleStrings::getString3("Static correction already applied.",
                                       "Correzione statica già applicata.", m_language),
             ModuleStrings::getString3("Static correction Setup", "Impostazione correzione statica",
                                       m_language));
        return -1;
    }
    // A datum or a shot depth thousands of kilometres off would shift the traces
    // by more samples than 32 bits hold: said here, before anything changes.
    if (!ModuleElaborazioniFormeDOnda::staticCorrectionFits(*m_processed, datum, rightDirect, rightRefractor,
                                                            rightIntercept, leftDirect, leftRefractor,
                                                            leftIntercept, shotDepth)) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "These values would shift the traces by more samples than a recording can hold.",
                            "Questi valori sposterebbero le tracce di più campioni di quanti una "
                            "registrazione ne possa contenere.",
                            m_language),
                        Dialogs::vbOKOnly | Dialogs::vbCritical,
                        ModuleStrings::getString3("Static correction fault",
                                                  "Errore nella correzione statica", m_language));
        return -1;
    }
    int result = 0;
    m_chain->applyStep(
        [&](ClassElaborationProgress *p) {
            result = ModuleElaborazioniFormeDOnda::staticCorrection2(
                *m_processed, datum, rightDirect, rightRefractor, rightIntercept, leftDirect, leftRefractor,
                leftIntercept, shotDepth, p);
            if (result == 0) {
                m_staticApplied = true;
                return true;
            }
            const QString message =
                result == 1
                    ? ModuleStrings::getString3(
                          "The first refraction velocity must be higher than velocity of direct waves.",
                          "La velocità della prima rifrazione deve essere maggiore della velocità "
                          "delle onde dirette.",
                          m_language)
                    : ModuleStrings::getString3(
                          "The first refraction velocity or the direct waves velocity are 0.",
                          "La velocità della prima rifrazione o delle onde dirette è uguale a 0.",
                          m_language);
            Dialogs::msgBox(message, Dialogs::vbOKOnly | Dialogs::vbCritical,
                            ModuleStrings::getString3("Static correction fault",
                                                      "Errore nella correzione statica", m_language));
            return false;
        },
        [&] {
            QString line = kStaticCorrection;
            // Values are written in parameter order with shot depth fifth, the order runLine
            // passes back from v[0] to v[7].
            for (double v : {datum, rightDirect, rightRefractor, rightIntercept, shotDepth, leftDirect,
                             leftRefractor, leftIntercept})
                line += QLatin1Char(';') + Vb::str(v);
            return line;
        });
    return result;
}

int ReflectionAnalysisModel::undo() {
    ModuleError::Trace t(kObject, QStringLiteral("undo"));
    // Any result of 0 or more marks the spectrum for recomputation.
    const int n = m_chain->undo();
    // Back at the original data the spectrum is out of date as well.
    if (n >= 0)
        m_spectrumToCompute = true;
    return n;
}

bool ReflectionAnalysisModel::redo() {
    ModuleError::Trace t(kObject, QStringLiteral("redo"));
    if (!m_chain->redo())
        return false;
    m_spectrumToCompute = true;
    return true;
}

// Clears the picks, the mutes, both flags and the shifts, and marks everything for recomputation.
// The chain is reset last, after the views have been told the picks changed.
void ReflectionAnalysisModel::initializeAppliedFunctions() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeAppliedFunctions"));
    m_nmos.clear();
    m_nmoRowToSelect = 0;
    resetMute();
    m_nmoApplied = false;
    m_staticApplied = false;
    m_spectrumToCompute = true;
    m_fftToCompute = true;
    m_processed->resetShift();
    emit nmosChanged();
    m_chain->reset();
}

// ---- Function lists ---------------------------------------------------------------------

void ReflectionAnalysisModel::newFunctionsList() {
    // Also forgets the list's file name, so the new list has none.
    initializeAppliedFunctions();
    m_chain->setListFileName(QString());
}

bool ReflectionAnalysisModel::openFunctionsList() {
    ModuleError::Trace t(kObject, QStringLiteral("openFunctionsList"));
    // The reset callback clears the applied functions before the list replays; each line is
    // checked and then run.
    return m_chain->openList([this](const ProcessingChain::ListLine &l) { return isUsableLine(l); },
                             [this] { initializeAppliedFunctions(); },
                             [this](const ProcessingChain::ListLine &l) { return runLine(l); });
}

namespace {

// A filter order as the set-up's 16-bit box holds it; none beyond.
std::optional<int> replayedOrder(double v) {
    // Gives no value when v does not fit a 16-bit order; runLine dereferences the result only for
    // lines that isUsableLine accepted.
    return ProcessingChain::replayedInt16(v);
}

} // namespace

// Known: the function runs when it is usable, is refused when it is not.
// Unknown names and lines short of values are passed over, as they always were.
std::optional<bool> ReflectionAnalysisModel::isUsableLine(const ProcessingChain::ListLine &line) const {
    const QString &name = line.name;
    const std::vector<double> &v = line.values;
    const size_t count = v.size();
    const double n = numberOfSamples();
    // Checks only the first upTo values, capped at the line's length.
    const auto finite = [&](size_t upTo) {
        return std::all_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(upTo, count)),
                           [](double x) { return std::isfinite(x); });
    };
    if (name == kDeconvolution && count >= 4) {
        // The correlation dialog: a filter longer than the lag and no longer
        // than the traces, a window of whole samples within them, and a noise
        // factor of its 0.1 to 1 per cent.
        const double window = Vb::round(v[3]);
        // Example with n = 1000: values 50, 10, 1.005, 100.4 give a window of 100 and pass; a
        // noise factor of 1.02 fails. The 1e-9 allows 1.01 itself despite parsing error.
        return finite(4) && v[0] > 0 && v[0] <= n && v[1] >= 0 && v[1] < v[0] && window >= 1 && window <= n &&
               v[2] >= 1 && v[2] <= 1.01 + 1e-9;
    }
    // The same check as the dialog, so a NaN degree is refused.
    if (name == kDetrending && count >= 1)
        return detrendingRefusal(v[0]).isEmpty();
    if (name == kFilters && count >= 7) {
        // Both orders must fit 16 bits before the filter check runs; the three switches are read
        // with isSwitchOn.
        const std::optional<int> lpo = replayedOrder(v[4]), hpo = replayedOrder(v[6]);
        return finite(7) && lpo && hpo &&
               filtersRefusal(isSwitchOn(v[0]), isSwitchOn(v[1]), isSwitchOn(v[2]), v[3], *lpo, v[5], *hpo)
                   .isEmpty();
    }
    if (name == kIagc && count >= 1)
        return iagcRefusal(v[0]).isEmpty();
    // A muting line may carry fewer values than there are channels, even none. Only the values up
    // to the channel count are checked, each rounded into 0 to n - 1; a NaN fails the comparison.
    if (name == kMuting) {
        for (size_t i = 0; i < count && i < static_cast<size_t>(m_numberOfChannels); ++i) {
            const double rounded = Vb::round(v[i]);
            if (!(rounded >= 0 && rounded <= n - 1))
                return false;
        }
        return true;
    }
    // Values are read in pairs, so an odd trailing value is ignored and a line with no pairs is
    // usable. Each pick is checked against the same farthest offset.
    if (name == kNmos) {
        const double farthest = farthestOffset();
        for (size_t i = 0; i + 1 < count; i += 2)
            if (!isNmoPickable(v[i], v[i + 1], farthest))
                return false;
        return true;
    }
    // v[4] is the shot depth in list order, so it is passed last, as staticCorrectionFits takes
    // it.
    if (name == kStaticCorrection && count >= 8)
        return finite(8) && ModuleElaborazioniFormeDOnda::staticCorrectionFits(*m_processed, v[0], v[1], v[2],
                                                                               v[3], v[5], v[6], v[7], v[4]);
    // Unknown names and lines shorter than their name needs give no verdict.
    return std::nullopt;
}

QString ReflectionAnalysisModel::iagcRefusal(double timeWindow) const {
    // The gain's window is the whole-number time window times the rate, in
    // 32 bits: a longer one cannot be run at all.
    const double longest = m_chain->longestIagcWindow();
    // NaN is refused by both tests. The time window is rounded before it is compared with the
    // longest window the chain can run.
    if (!(timeWindow > 0) || !(Vb::round(timeWindow) <= longest))
        return ModuleStrings::getString3(
                   "The value of Time window must be greater than 0 and not exceed %1 ms.",
                   "Il valore di Time window deve essere maggiore di 0 e non superare %1 ms.", m_language)
            .arg(Vb::cstr(longest));
    return QString();
}

void ReflectionAnalysisModel::applyFunctions(const QString &listText) {
    ModuleError::Trace t(kObject, QStringLiteral("applyFunctions"));
    // Unlike openFunctionsList, no reset callback is given.
    m_chain->applyList(
        listText, [this](const ProcessingChain::ListLine &l) { return isUsableLine(l); }, nullptr,
        [this](const ProcessingChain::ListLine &l) { return runLine(l); });
}

// Expects a line that isUsableLine accepted: the values indexed below are not bounds-checked here.
bool ReflectionAnalysisModel::runLine(const ProcessingChain::ListLine &l) {
    const QString &name = l.name;
    const std::vector<double> &v = l.values;
    const size_t count = v.size();
    if (name == kDeconvolution)
        return applyDeconvolution(v[0], v[1], v[2], static_cast<int32_t>(Vb::round(v[3])));
    if (name == kDetrending)
        return applyDetrending(v[0]);
    if (name == kFilters)
        return applyFilters(isSwitchOn(v[0]), isSwitchOn(v[1]), isSwitchOn(v[2]), v[3], *replayedOrder(v[4]),
                            v[5], *replayedOrder(v[6]));
    if (name == kIagc)
        return applyIagc(v[0]);
    if (name == kMuting) {
        // Starts from the current mutes, so channels beyond the line's values keep theirs; value i
        // goes to channel i + 1.
        std::vector<int32_t> mutes = m_mutingSamples;
        for (size_t i = 0; i < count && i < static_cast<size_t>(m_numberOfChannels); ++i)
            mutes[i + 1] = static_cast<int32_t>(Vb::round(v[i]));
        m_mutingSamples = mutes;
        return applyMuting();
    }
    if (name == kNmos) {
        // A correction already applied refuses the line before its picks are
        // added: a line that is not applied leaves the pick list as it was.
        if (m_nmoApplied)
            return applyNmoCorrection();
        // Picks outside 0 to the recording's length are skipped here; their velocity is not
        // checked.
        const double limit = m_processed->getTimeLen();
        std::vector<ClassNormalMoveOut> picks;
        picks.reserve(count / 2);
        for (size_t i = 0; i + 1 < count; i += 2) {
            if (v[i] < 0 || v[i] > limit)
                continue; // as addNewNmo refuses it
            picks.emplace_back();
            picks.back().initialize(v[i], v[i + 1]);
        }
        // The line's picks are merged into the existing ones before the correction runs.
        addNmos(picks);
        return applyNmoCorrection();
    }
    if (name == kStaticCorrection)
        return applyStaticCorrection(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) == 0;
    return false;
}

bool ReflectionAnalysisModel::saveFunctionsListFile() {
    ModuleError::Trace t(kObject, QStringLiteral("saveFunctionsListFile"));
    return m_chain->saveList();
}

bool ReflectionAnalysisModel::isChangedFunctionsListFile() const {
    return m_chain->isListChanged();
}

bool ReflectionAnalysisModel::queryClose() {
    using Answer = ProcessingChain::ListAtClose;
    const Answer answer = m_chain->askToSaveListAtClose();
    // The window may close unless the user cancelled or the save failed.
    return answer != Answer::Cancelled && answer != Answer::NotSaved;
}

QString ReflectionAnalysisModel::proposedProcessedName() const {
    // A name without extension keeps all of itself, folder included.
    QString stem = ClassFile().getFileNameWithoutExtension(m_original.Nome());
    if (stem.isEmpty())
        stem = m_original.Nome();
    return stem + QStringLiteral("_Processed.orv");
}

bool ReflectionAnalysisModel::saveProcessed() {
    ModuleError::Trace t(kObject, QStringLiteral("saveProcessed"));
    QString proposed = proposedProcessedName();
    // A name without any "." keeps its folder: the bare name would land in
    // whatever folder the process happens to run in.
    if (!proposed.contains(QLatin1Char('/')) && !m_recordingFolder.isEmpty())
        proposed = m_recordingFolder + proposed;
    // Checked before the file dialog opens, so a recording too large is refused without asking for
    // a name.
    if (!ModuleFileOrvano::checkFitsOneRecording(*m_processed, m_language, proposed))
        return false;
    const QString chosen =
        ModuleFormSave::selectFileNameToSave(proposed, QStringLiteral("*.orv"), QStringLiteral(".orv"), true,
                                             static_cast<int16_t>(m_language), true);
    if (chosen.isEmpty())
        return false;
    const QString previousName = m_processed->Nome();
    m_processed->setNome(chosen);
    // On failure the old name is restored, so the object is never left named after a file that was
    // not written. The generic message appears only if the file object has not already shown one.
    if (!m_processed->crea() || !m_processed->Scrivi()) {
        if (!m_processed->lastFailureShown())
            ModuleOrva::showMessageErrorOfUnwritableFile(chosen, m_language);
        m_processed->setNome(previousName);
        return false;
    }
    return true;
}

// ---- NMO picks ------------------------------------------------------------------------------

int ReflectionAnalysisModel::addNewNmo(double time0, double velocity) {
    // A positive result is the pick's 1-based row; anything else leaves the selection unchanged
    // and emits nothing.
    const int position = ModuleNormalMoveOut::addNmo(time0, velocity, m_nmos, m_processed->getTimeLen());
    if (position > 0) {
        m_nmoRowToSelect = position;
        emit nmosChanged();
    }
    return position;
}

void ReflectionAnalysisModel::removeNmo(int position) {
    if (position < 1 || position > static_cast<int>(m_nmos.size()))
        return;
    m_nmos.erase(m_nmos.begin() + (position - 1));
    // The row stays, now on the pick that followed; past the end, the new last one.
    m_nmoRowToSelect = std::min(position, static_cast<int>(m_nmos.size()));
    emit nmosChanged();
}

bool ReflectionAnalysisModel::storeNmos() {
    ModuleError::Trace t(kObject, QStringLiteral("storeNmos"));
    const QString title = ModuleStrings::getString3("NMO Setup", "Impostazione NMO", m_language);
    // An empty pick list is refused before anything is written.
    if (m_nmos.empty()) {
        warn(ModuleStrings::getString3("None NMO set.", "Nessun NMO impostato.", m_language), title);
        return false;
    }
    if (!ModuleNormalMoveOut::saveNmos(m_nmos)) {
        ModuleOrva::showMessageErrorOfUnwritableFile(ModuleNormalMoveOut::nmosFileName(), m_language);
        return false;
    }
    Dialogs::msgBox(ModuleStrings::getString3("NMO(s) stored.", "NMO memorizzati.", m_language),
                    Dialogs::vbOKOnly | Dialogs::vbInformation, title);
    return true;
}

bool ReflectionAnalysisModel::isNmoPickable(double time0, double velocity) const {
    return isNmoPickable(time0, velocity, farthestOffset());
}

double ReflectionAnalysisModel::farthestOffset() const {
    double farthest = 0;
    for (int c = 1; c <= m_processed->numerocanali(); ++c) {
        // Takes the largest absolute distance: distances 10, -30 and 20 give 30.
        const double d = std::abs(m_processed->moveoutDistance(c));
        // A distance that is no number is kept: the correction fails there for
        // every pick but one at time 0, and so does the check.
        if (!(d <= farthest))
            farthest = d;
    }
    return farthest;
}

bool ReflectionAnalysisModel::isNmoPickable(double time0, double velocity, double farthest) const {
    // Time0 must lie within the recording and the velocity must be finite and at least 1 m/s. A
    // correction must then exist at the farthest offset.
    if (!(time0 >= 0 && time0 <= m_processed->getTimeLen() && std::isfinite(velocity) && velocity >= 1))
        return false;
    ClassNormalMoveOut pick;
    pick.initialize(time0, velocity);
    return pick.hasTimeCorrectionAt(farthest);
}

bool ReflectionAnalysisModel::recallNmos() {
    ModuleError::Trace t(kObject, QStringLiteral("recallNmos"));
    std::vector<ClassNormalMoveOut> stored;
    QStringList refused;
    const double farthest = farthestOffset();
    // Every loaded pick is checked against the same farthest offset; refused picks are only listed
    // in the warning.
    for (const ClassNormalMoveOut &pick : ModuleNormalMoveOut::loadNmos()) {
        if (isNmoPickable(pick.time0(), pick.velocity(), farthest))
            stored.push_back(pick);
        else
            refused << QStringLiteral("Time0=%1 Velocity=%2")
                           .arg(Vb::str(pick.time0()).trimmed(), Vb::str(pick.velocity()).trimmed());
    }
    const QString title = ModuleStrings::getString3("NMO Setup", "Impostazione NMO", m_language);
    if (!refused.isEmpty()) {
        // A long file is named by its first picks only.
        constexpr qsizetype kNamed = 10;
        // With 13 refused picks, the message lists the first 10, then "... and 3 more".
        QString listed = refused.mid(0, kNamed).join(kCrLf);
        if (refused.size() > kNamed)
            listed += kCrLf + ModuleStrings::getString3("... and %1 more", "... e altri %1", m_language)
                                  .arg(refused.size() - kNamed);
        warn(ModuleStrings::getString3(
                 "These stored NMO picks lie outside the picking limits and were not recalled:",
                 "Questi NMO memorizzati sono fuori dai limiti di picking e non sono stati richiamati:",
                 m_language) +
                 kCrLf + listed,
             title);
    }
    // When every pick was refused, only the first warning is shown.
    if (stored.empty()) {
        if (refused.isEmpty())
            warn(ModuleStrings::getString3("None NMO stored.", "Non ci sono NMO memorizzati.", m_language),
                 title);
        return false;
    }
    if (!m_nmos.empty()) {
        const double recalled = static_cast<double>(stored.size());
        const double current = static_cast<double>(m_nmos.size());
        const QString question =
            m_language == 1
                ? Vb::str(recalled).trimmed() + QStringLiteral(" NMO richiamati.") + kCrLf +
                      Vb::str(current).trimmed() + QStringLiteral(" NMO impostati.") + kCrLf +
                      QStringLiteral("Vuoi conservarli?")
                : QStringLiteral("You recall") + Vb::str(recalled) + QStringLiteral(" NMO(s).") + kCrLf +
                      QStringLiteral("You have set") + Vb::str(current) + QStringLiteral(" NMO(s).") + kCrLf +
                      QStringLiteral("Do you want preserve it(them)?");
        const int answer = Dialogs::msgBox(question, Dialogs::vbYesNoCancel | Dialogs::vbQuestion, title);
        // Cancel keeps the current picks and adds none; No replaces them; Yes merges them with the
        // recalled ones.
        if (answer == Dialogs::vbCancel)
            return false;
        if (answer == Dialogs::vbNo)
            m_nmos.clear();
    }
    addNmos(stored);
    return true;
}

void ReflectionAnalysisModel::addNmos(const std::vector<ClassNormalMoveOut> &added) {
    if (added.empty())
        return;
    // By time0 and velocity, twins in the order they came (those set first).
    struct Ordered {
        ClassNormalMoveOut pick;
        size_t arrival;
    };
    std::vector<Ordered> merged;
    merged.reserve(m_nmos.size() + added.size());
    for (const ClassNormalMoveOut &p : m_nmos)
        merged.push_back({p, merged.size()});
    // The arrival index of the last added pick: with 3 existing and 2 added, last is 4.
    const size_t last = merged.size() + added.size() - 1;
    for (const ClassNormalMoveOut &p : added)
        merged.push_back({p, merged.size()});
    // A stable sort keeps equal picks in arrival order. Duplicates are kept, not removed.
    std::stable_sort(merged.begin(), merged.end(), [](const Ordered &a, const Ordered &b) {
        return a.pick.time0() < b.pick.time0() ||
               (a.pick.time0() == b.pick.time0() && a.pick.velocity() < b.pick.velocity());
    });
    m_nmos.clear();
    for (size_t k = 0; k < merged.size(); ++k) {
        m_nmos.push_back(merged[k].pick);
        // Selects the last added pick's 1-based row after sorting.
        if (merged[k].arrival == last)
            m_nmoRowToSelect = static_cast<int>(k + 1);
    }
    emit nmosChanged();
}

int ReflectionAnalysisModel::modifyNmo(int position, double time0, double velocity) {
    if (position < 1 || position > static_cast<int>(m_nmos.size()))
        return -1;
    const double limit = m_processed->getTimeLen();
    // The old pick is kept so a refused edit can put it back.
    const ClassNormalMoveOut old = m_nmos[static_cast<size_t>(position - 1)];
    m_nmos.erase(m_nmos.begin() + (position - 1));
    // If the new values are refused, the old pick is added again. If that is refused too, -1 is
    // selected and returned.
    int p = ModuleNormalMoveOut::addNmo(time0, velocity, m_nmos, limit);
    if (p == -1)
        p = ModuleNormalMoveOut::addNmo(old.time0(), old.velocity(), m_nmos, limit);
    m_nmoRowToSelect = p;
    emit nmosChanged();
    return p;
}

double ReflectionAnalysisModel::getNmoTime(double x, double y, double width, double height) const {
    // The click is mapped to a sample through the view. Its time is floored to milliseconds, so
    // 0.12345 s gives 0.123.
    const int32_t sample = m_view.getSample(m_original.NumeroCampioni(), static_cast<float>(x),
                                            static_cast<float>(y), width, height);
    return std::floor(m_original.getSampleTime(sample) * 1000.0) / 1000.0;
}

double ReflectionAnalysisModel::getNmoVelocity(double x, double width) const {
    const double lowest = m_spectrumParameters.velocityLowestRange();
    const double highest = m_spectrumParameters.velocityHighestRange();
    // A zero or negative width gives the lowest velocity instead of dividing by it.
    if (width <= 0)
        return lowest;
    // With range 0 to 5000 m/s and width 500, x = 123 gives 1230 m/s.
    return std::nearbyint(lowest + x * (highest - lowest) / width);
}

// ---- Velocity spectrum settings -------------------------------------------------------------

QString ReflectionAnalysisModel::spectrumParametersFileName() {
    // Ensures exactly one slash between the folder and the file name.
    QString folder = programFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Velocity spectra.ini");
}

bool ReflectionAnalysisModel::adoptSpectrumParameters(const ClassVelocitySpectraParameters &parameters) {
    ModuleError::Trace t(kObject, QStringLiteral("adoptSpectrumParameters"));
    // Refused while NMO is applied; neither the settings nor the file change.
    if (m_nmoApplied) {
        warn(ModuleStrings::getString3("NMO correction already applied.", "Correzione NMO già applicata.",
                                       m_language),
             ModuleStrings::getString3("Normal Move Out Setup", "Impostazione Normal Move Out", m_language));
        return false;
    }
    // What the window adopts is what a file would read back: repaired the same way.
    ClassVelocitySpectraParameters adopted;
    // A round trip through text, so the window uses exactly what a later read of the file would
    // give.
    adopted.initializeWithString(parameters.toString());
    double highest = 0, lowest = 0;
    ModuleElaborazioniFormeDOnda::VelocitySpectrum trial;
    // A trial computation on the processed copy. A nonzero return refuses the settings; the trial
    // result is discarded either way.
    if (ModuleElaborazioniFormeDOnda::velocitySpectra2(
            *m_processed, adopted.mode(), adopted.doUseAbsValue(), adopted.windowTime(),
            adopted.velocityLowestRange(), adopted.velocityHighestRange(), adopted.velocityStepRange(),
            adopted.timeStep(), true, highest, lowest, trial) != 0) {
        warn(
            ModuleStrings::getString3("Elaboration not possible.", "Elaborazione non possibile.", m_language),
            ModuleStrings::getString3("Compute velocity spectrum", "Calcolo spettro di velocità",
                                      m_language));
        return false;
    }
    // Adopted before writing, so a failed write still leaves the new settings in use but returns
    // false.
    m_spectrumParameters = adopted;
    m_spectrumToCompute = true;
    if (!TextFile::writeText(spectrumParametersFileName(), m_spectrumParameters.toString())) {
        ModuleOrva::showMessageErrorOfUnwritableFile(spectrumParametersFileName(), m_language);
        return false;
    }
    return true;
}

// ---- Stacked trace --------------------------------------------------------------------------

void ReflectionAnalysisModel::computeStacking() {
    // Does nothing until the stacked recording exists.
    if (!m_stacked)
        return;
    const std::vector<double> sum = m_processed->stackingChannels();
    // One summed trace is scaled to 32-bit samples and written to every stacked channel.
    const std::vector<int32_t> stacked = ModuleVariable::scalingToLong(sum);
    for (int c = 1; c <= m_stacked->numerocanali(); ++c)
        m_stacked->setChannelSamples(c, stacked);
    m_stacked->calcola_riferimenti();
}

bool ReflectionAnalysisModel::saveStackedFile() {
    ModuleError::Trace t(kObject, QStringLiteral("saveStackedFile"));
    // Unlike saveProcessed, the stacked file's own name is proposed as it is.
    if (!ModuleFileOrvano::checkFitsOneRecording(*m_stacked, m_language))
        return false;
    const QString chosen = ModuleFormSave::selectFileNameToSave(m_stacked->Nome(), QStringLiteral("*.orv"),
                                                                QStringLiteral(".orv"), false,
                                                                static_cast<int16_t>(m_language), true);
    if (chosen.isEmpty())
        return false;
    const QString previousName = m_stacked->Nome();
    m_stacked->setNome(chosen);
    // The same failure handling as saveProcessed: the old name is restored and a message is shown
    // only if none was shown yet.
    if (!m_stacked->crea() || !m_stacked->Scrivi()) {
        if (!m_stacked->lastFailureShown())
            ModuleOrva::showMessageErrorOfUnwritableFile(chosen, m_language);
        m_stacked->setNome(previousName);
        return false;
    }
    return true;
}

// ---- Depth ----------------------------------------------------------------------------------

std::optional<std::vector<double>> ReflectionAnalysisModel::prepareDepth(const SpectrumForReport &spectrum) {
    ModuleError::Trace t(kObject, QStringLiteral("prepareDepth"));
    // Without picks there are no depths, and the report is not touched.
    if (m_nmos.empty()) {
        Dialogs::msgBox(ModuleStrings::getString3("None NMO set", "Nessun NMO impostato", m_language),
                        Dialogs::vbOKOnly | Dialogs::vbExclamation);
        return std::nullopt;
    }
    // The report is filled only when one exists; depths are computed either way.
    if (const std::shared_ptr<ClassReport> report = CurrentReport::get()) {
        // The report outlives this window: it keeps copies of the sections and
        // of the view as they are now, and the pick list itself.
        auto original = std::make_shared<ClassFileOrvano>();
        original->copy(m_original);
        auto processed = std::make_shared<ClassFileOrvano>();
        processed->copy(*m_processed);
        // A copy takes the samples, not their zero lines and bands: the
        // report draws each trace about its zero line, as the window does.
        original->calcola_riferimenti();
        processed->calcola_riferimenti();
        // The view's copy is released into shared ownership for the report.
        std::shared_ptr<ClassOrvanoGraphic> view(m_view.copy().release());
        // The report gets the completed mutes, not the raw vector with its zeros.
        report->initialize(original, processed, view, completedMuting(), m_sharedNmos);
        const int32_t n = m_original.NumeroCampioni();
        // The view's first and last sample give the shown time window, passed in milliseconds.
        const double start = m_original.getSampleTime(m_view.getFirstSample());
        const double end = m_original.getSampleTime(m_view.getLastSample(n));
        const ModuleElaborazioniFormeDOnda::VelocitySpectrum none;
        // Without a spectrum, an empty default spectrum is passed along with the energies.
        report->initializeVelocitySpectrum(
            spectrum.spectrum ? *spectrum.spectrum : none, spectrum.lowestEnergyShown, spectrum.highestEnergy,
            start * 1000.0, end * 1000.0, m_spectrumParameters.velocityLowestRange(),
            m_spectrumParameters.velocityHighestRange(), m_spectrumParameters.velocityStepRange());
    }
    // Depths are computed from the stacked trace and the picks; an empty result means the
    // elaboration failed.
    const std::vector<int32_t> depths = ModuleReflection::getDepths(*m_stacked, m_nmos, true);
    if (depths.empty()) {
        Dialogs::msgBox(
            ModuleStrings::getString3("Elaboration not possible.", "Elaborazione non possibile.", m_language),
            Dialogs::vbOKOnly | Dialogs::vbExclamation);
        return std::nullopt;
    }
    // The integer depths are returned as doubles.
    return std::vector<double>(depths.begin(), depths.end());
}

// ---- Muting ---------------------------------------------------------------------------------

void ReflectionAnalysisModel::setMutingSample(int channel, int32_t sample) {
    if (m_numberOfChannels < 1)
        return;
    // Example: channel 0 becomes 1 and sample -5 becomes 0. An empty recording clamps the sample
    // to 0.
    channel = std::clamp(channel, 1, m_numberOfChannels);
    m_mutingSamples[static_cast<size_t>(channel)] = std::clamp(sample, 0, std::max(numberOfSamples() - 1, 0));
    emit mutingChanged();
}

void ReflectionAnalysisModel::resetMute() {
    std::fill(m_mutingSamples.begin(), m_mutingSamples.end(), 0);
    emit mutingChanged();
}

int ReflectionAnalysisModel::getChannelWithMuting(std::span<const int32_t> samples, int first, int last,
                                                  bool forwards) {
    // An empty range, such as first = 1 with last = 0, gives 0, the same as finding no mute.
    if (first > last)
        return 0;
    if (forwards) {
        for (int k = first; k <= last; ++k)
            if (samples[static_cast<size_t>(k)] > 0)
                return k;
    } else {
        for (int k = last; k >= first; --k)
            if (samples[static_cast<size_t>(k)] > 0)
                return k;
    }
    return 0;
}

double ReflectionAnalysisModel::getVirtualMuting(int channel, int channelA, int channelB,
                                                 int32_t numberOfSamples, int32_t sampleA, int32_t sampleB) {
    // Subtracts in 64 bits so two large samples cannot overflow. Example: channel 2 at 100 and
    // channel 5 at 160 give a slope of 20, so channel 3 gets 120; the result is then clamped to 0
    // to n - 1.
    const double slope = static_cast<double>(static_cast<int64_t>(sampleB) - sampleA) / (channelB - channelA);
    double value = Vb::round(slope * (channel - channelA) + sampleA);
    if (value < 0)
        value = 0;
    if (value > numberOfSamples - 1)
        value = std::max(numberOfSamples - 1, 0);
    return value;
}

std::vector<int32_t> ReflectionAnalysisModel::computeMuting(std::span<const int32_t> samples,
                                                            int32_t numberOfSamples) {
    // n is the channel count; slot 0 is copied unchanged.
    const int n = static_cast<int>(samples.size()) - 1;
    std::vector<int32_t> r(samples.begin(), samples.end());
    auto at = [&](int k) { return samples[static_cast<size_t>(k)]; };
    auto line = [&](int i, int a, int b) {
        return static_cast<int32_t>(getVirtualMuting(i, a, b, numberOfSamples, at(a), at(b)));
    };
    // Reads only the input, so filled values never feed later ones. Example, channels 1 to 5 muted
    // 0, 100, 0, 160, 0: channel 3 is interpolated to 130; channel 1 is extrapolated from 2 and 4
    // to 70; channel 5 from 2 and 4 to 190.
    for (int i = 1; i <= n; ++i) {
        if (at(i) != 0)
            continue;
        const int prev = getChannelWithMuting(samples, 1, i - 1, false);
        const int next = getChannelWithMuting(samples, i + 1, n, true);
        int32_t v = 0;
        // Neighbours on both sides interpolate. Two on one side extrapolate, one copies its value,
        // and none leaves 0.
        if (prev && next) {
            v = line(i, prev, next);
        } else if (prev) {
            const int prev2 = getChannelWithMuting(samples, 1, prev - 1, false);
            v = prev2 ? line(i, prev2, prev) : at(prev);
        } else if (next) {
            const int next2 = getChannelWithMuting(samples, next + 1, n, true);
            v = next2 ? line(i, next, next2) : at(next);
        }
        r[static_cast<size_t>(i)] = v;
    }
    return r;
}

// ---- Static correction -------------------------------------------------------------------

void ReflectionAnalysisModel::setStaticCorrectionIndexOfPoint(int index) {
    // An index outside 0 to 3 becomes 0, so advancing past the fourth pick starts over.
    m_staticIndex = (index > 3 || index < 0) ? 0 : index;
    emit staticCorrectionChanged();
}

void ReflectionAnalysisModel::setStaticCorrectionManual(int side, bool manual) {
    // side & 1 maps any integer to slot 0 or 1.
    const size_t s = static_cast<size_t>(side & 1);
    m_staticManual[s] = manual;
    // Clears points 1 to 3 of that side; point 0 keeps its channel.
    for (int k = 1; k <= 3; ++k)
        m_staticPoints[s][static_cast<size_t>(k)].channel = 0;
    setStaticCorrectionIndexOfPoint(0);
}

int ReflectionAnalysisModel::numberOfStaticSides() const {
    // Two sides only when the shot's X position is 0; otherwise one side.
    return m_processed->getXPositionOfShot() == 0 ? 2 : 1;
}

int ReflectionAnalysisModel::sideOfChannel(int channel) const {
    if (m_processed->getXPositionOfShot() != 0)
        return 0;
    const auto c = static_cast<int16_t>(std::clamp(channel, 1, std::max(m_numberOfChannels, 1)));
    // A channel whose X coordinate lies below the shot's X is on side 1, otherwise side 0.
    return Vb::val(m_processed->CoordinataX(c)) < Vb::val(m_processed->shotX()) ? 1 : 0;
}

bool ReflectionAnalysisModel::setStaticCorrectionPoint(StaticPoints &points, int channel,
                                                       int32_t sample) const {
    if (m_numberOfChannels < 1)
        return false;
    channel = std::clamp(channel, 1, m_numberOfChannels);
    const int side = sideOfChannel(channel);
    // A side in manual mode takes no picks.
    if (m_staticManual[static_cast<size_t>(side)])
        return false;
    const int k = m_staticIndex;
    auto &sidePoints = points[static_cast<size_t>(side)];
    if (k > 0) {
        const int c = sidePoints[static_cast<size_t>(k - 1)].channel;
        // Picks move away from the shot: to higher channels on the right side,
        // to lower ones on the left side and on a spread whose shot lies at its
        // right end. Going towards channel 1 the previous point must be set, at
        // this channel or beyond it; only the direct first break of a spread
        // whose shot lies at its right end has no start to wait for.
        const bool awayIsLower = side == 1 || m_processed->getXPositionOfShot() == 1;
        if (awayIsLower) {
            const bool needsPrevious = side == 1 || k > 1;
            // Example on side 1 with the previous point on channel 5: channel 6 is refused and
            // channels 5 or 4 are kept. An unset previous point refuses the pick whenever
            // needsPrevious holds.
            if (c > 0 ? channel > c : needsPrevious)
                return false;
        } else if (channel < c) {
            return false;
        }
    }
    // Writes into the array passed in, not into the model's own points, which is why this method
    // can be const.
    sidePoints[static_cast<size_t>(k)] = {channel, sample};
    return true;
}

bool ReflectionAnalysisModel::pickStaticCorrectionPoint(int channel, int32_t sample) {
    if (!setStaticCorrectionPoint(m_staticPoints, channel, sample))
        return false;
    // Advances to the next point only after a pick is accepted; past index 3 it wraps to 0.
    setStaticCorrectionIndexOfPoint(m_staticIndex + 1);
    return true;
}

std::array<QString, 3> ReflectionAnalysisModel::staticCorrectionValues(int side) const {
    const auto &p = m_staticPoints[static_cast<size_t>(side & 1)];
    auto x = [&](int k) {
        return Vb::val(m_processed->CoordinataX(static_cast<int16_t>(p[static_cast<size_t>(k)].channel)));
    };
    auto t = [&](int k) { return m_processed->getSampleTime(p[static_cast<size_t>(k)].sample); };
    auto whole = [](double v) { return Vb::format(v, QStringLiteral("0")); };
    std::array<QString, 3> out{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
    // Each value needs both of its points set; otherwise it stays "?".
    if (p[1].channel != 0 && p[2].channel != 0)
        out[0] = whole(std::abs(ModuleGeometricFunction::getAngularCoefficient(x(1), t(1), x(2), t(2))));
    if (p[2].channel != 0 && p[3].channel != 0) {
        out[1] = whole(std::abs(ModuleGeometricFunction::getAngularCoefficient(x(2), t(2), x(3), t(3))));
        // The line through points 2 and 3 is evaluated at the shot's X; the time is multiplied by
        // 1000 to give milliseconds.
        out[2] = whole(1000.0 * ModuleGeometricFunction::getUnkownY(x(2), t(2), x(3), t(3),
                                                                    Vb::val(m_processed->shotX())));
    }
    return out;
}
