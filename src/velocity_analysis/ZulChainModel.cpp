/*
 * Keeps a working copy of one recording plus positive and negative reflected copies, and runs
 * filter and IAGC steps on the working copy through a history of functions. applyFilters and
 * applyIagc first check that the history has room and that the values are usable, then applyStep
 * runs the routine, forwards its progress as this model's signals and records the step line with
 * the new working samples. When the history's index moves, its samples are copied back into the
 * working copy and currentStepChanged then samplesChanged are emitted. Function lists are read,
 * replayed, compared and written as CP1252 text split at CR LF. "Picks" and "Velocity" lines, and
 * the removal of every pick on revert, go to the handlers held in m_handlers.
 */
#include "ZulChainModel.h"

#include "ClassElaborationProgress.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassHistoryOfFunctions.h"
#include "ClassOrvanoGraphic.h"
#include "Clock.h"
#include "DialogService.h"
#include "FunctionSteps.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleGraphic2.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "TextFile.h"
#include "Vb.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The object name given to every trace scope in this file.
const QString kObject = QStringLiteral("ZulChainModel");
// List lines are split and written at CR LF, the separator the applied-function text is compared
// against.
const QString kCrLf = QStringLiteral("\r\n");
const QString kExtension = QStringLiteral(".ZULfun");
} // namespace

const QString ZulChainModel::kPicks = QStringLiteral("Picks");
const QString ZulChainModel::kVelocity = QStringLiteral("Velocity");

// The three copies start as plain copies of the recording, not reflected; refreshReflected fills
// the reflected ones. The history is seeded with the original samples, so step 0 is the original
// data.
ZulChainModel::ZulChainModel(const ClassFileOrvano &original, ClassOrvanoGraphic &view, int language,
                             QObject *parent)
    : QObject(parent), m_original(original), m_view(view), m_language(language),
      m_working(std::make_unique<ClassFileOrvano>()), m_positive(std::make_unique<ClassFileOrvano>()),
      m_negative(std::make_unique<ClassFileOrvano>()) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_numberOfChannels = original.numerocanali();
    // The folder is where the open and save dialogs start and where a new list's date-time name is
    // placed.
    m_recordingFolder = ClassFile().extractFolderFromFullFileName(original.Nome());
    m_working->copy(original);
    m_working->calcola_riferimenti();
    m_positive->copy(*m_working);
    m_negative->copy(*m_working);
    createHistory();
}

ZulChainModel::~ZulChainModel() = default;

// getString3 picks the English or the Italian text according to the model's language.
QString ZulChainModel::text(const char *english, const char *italian) const {
    return ModuleStrings::getString3(QString::fromUtf8(english), QString::fromUtf8(italian), m_language);
}

void ZulChainModel::warn(const QString &message, const QString &title) const {
    Dialogs::msgBox(message, Dialogs::vbOKOnly | Dialogs::vbExclamation, title);
}

// ---- Reflected recordings and spectra ---------------------------------------------------

void ZulChainModel::refreshReflected() {
    // For each channel from 1, the positive copy takes the reflected working samples and the
    // negative copy the reflected inverted ones. Each copy's references are recomputed after all
    // its channels are refilled.
    ModuleError::Trace t(kObject, QStringLiteral("refreshReflected"));
    for (int16_t c = 1; c <= m_numberOfChannels; ++c) {
        const std::vector<int32_t> s = m_working->getChannelSamples(c);
        m_positive->setChannelSamples(c, ModuleElaborazioniFormeDOnda::getReflected(s));
    }
    m_positive->calcola_riferimenti();
    for (int16_t c = 1; c <= m_numberOfChannels; ++c) {
        const std::vector<int32_t> s = m_working->getChannelSamples(c);
        m_negative->setChannelSamples(
            c, ModuleElaborazioniFormeDOnda::getReflected(ModuleElaborazioniFormeDOnda::getInverted(s)));
    }
    m_negative->calcola_riferimenti();
}

// Spectra come from the working copy, so they follow the current step, not the reflected views.
std::vector<ModuleElaborazioniFormeDOnda::SpectrumChart> ZulChainModel::computeSpectra() const {
    return ModuleElaborazioniFormeDOnda::computeFFT(*m_working);
}

// ---- The chain ----------------------------------------------------------------------------

void ZulChainModel::createHistory() {
    // A new history replaces the old one; the connections made to the old object end when it is
    // destroyed, so they are made again here.
    m_history = std::make_unique<ClassHistoryOfFunctions>();
    m_history->initialize(m_original.campioni());
    connect(m_history.get(), &ClassHistoryOfFunctions::indexOfFunctionChanged, this,
            &ZulChainModel::historyOfFunction_indexOfFunctionChanged);
    connect(m_history.get(), &ClassHistoryOfFunctions::numberOfFunctionsChanged, this,
            &ZulChainModel::functionsChanged);
}

// The current step is the count of applied functions: 0 means the original data.
int ZulChainModel::currentStep() const {
    return m_history->numberOfAppliedFunctions();
}
QStringList ZulChainModel::storedFunctions() const {
    return m_history->getCollectionOfFunctions();
}
QString ZulChainModel::appliedFunctions() const {
    return m_history->getAppliedFunction();
}
bool ZulChainModel::canAddStep() const {
    return m_history->canAddFunction();
}

// The name and flag are not used. The history's samples for the new index become the working
// samples, and the spectra are marked stale. currentStepChanged is emitted before samplesChanged.
void ZulChainModel::historyOfFunction_indexOfFunctionChanged(qint16 index, const QString &, bool) {
    m_working->setCampioni(m_history->getSamples());
    // The next gain works against the trace as it now stands.
    m_working->calcola_riferimenti();
    m_fftToCompute = true;
    emit currentStepChanged(index);
    emit samplesChanged();
}

// Does not check whether the history has room: every caller does that before. The progress object
// is local, so its connections to this model's signals last only for this run. Always returns
// true.
bool ZulChainModel::applyStep(const std::function<void(ClassElaborationProgress *)> &run,
                              const QString &line) {
    ClassElaborationProgress progress;
    connect(&progress, &ClassElaborationProgress::startProcess, this, &ZulChainModel::startProcess);
    connect(&progress, &ClassElaborationProgress::processing, this, &ZulChainModel::processing);
    connect(&progress, &ClassElaborationProgress::endProcess, this, &ZulChainModel::endProcess);
    run(&progress);
    m_history->addFunctionInHistory(line, m_working->campioni());
    return true;
}

// Records a line without running anything: the stored samples are the current working ones, so
// moving to this step leaves the trace unchanged.
bool ZulChainModel::recordStep(const QString &line) {
    ModuleError::Trace t(kObject, QStringLiteral("recordStep"));
    if (!m_history->canAddFunction()) {
        ModuleStrings::showMessageHistoryFull(m_language);
        return false;
    }
    m_history->addFunctionInHistory(line, m_working->campioni());
    return true;
}

// The filter limits are judged against the working copy's sampling rate.
QString ZulChainModel::filtersRefusal(bool lowPassOn, bool highPassOn, double lowPassFrequency,
                                      int lowPassOrder, double highPassFrequency, int highPassOrder) const {
    return FunctionSteps::filtersRefusal(m_working->sps(), lowPassOn, highPassOn, lowPassFrequency,
                                         lowPassOrder, highPassFrequency, highPassOrder, m_language);
}

QString ZulChainModel::iagcRefusal(double timeWindow) const {
    // This test also refuses a NaN window, since every comparison with NaN is false.
    if (!(timeWindow > 0))
        return text("The value of Time window must be greater than 0",
                    "Il valore di Time window deve essere maggiore di 0");
    // The window in samples is the whole number of milliseconds times the rate,
    // which must stay a 32-bit count.
    const double limit = std::floor(static_cast<double>(std::numeric_limits<int32_t>::max()) /
                                    std::max<int32_t>(m_working->sps(), 1));
    // Example: at 1000 samples per second the limit is floor(2147483647 / 1000) = 2147483, so
    // 2147483.4 rounds to 2147483 and passes, while 2147484 is refused. A rate of 0 is treated as
    // 1.
    if (!(std::nearbyint(timeWindow) <= limit))
        return text("The value of Time window must not be greater than %1",
                    "Il valore di Time window non deve essere maggiore di %1")
            .arg(Vb::cstr(limit));
    return QString();
}

bool ZulChainModel::applyFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                                 int lowPassOrder, double highPassFrequency, int highPassOrder) {
    ModuleError::Trace t(kObject, QStringLiteral("applyFilters"));
    // A full history is checked before the values, so then only the history-full box is shown.
    if (!m_history->canAddFunction()) {
        ModuleStrings::showMessageHistoryFull(m_language);
        return false;
    }
    const QString refusal = filtersRefusal(lowPassOn, highPassOn, lowPassFrequency, lowPassOrder,
                                           highPassFrequency, highPassOrder);
    if (!refusal.isEmpty()) {
        warn(refusal, text("Digital Filters setup", "Filtri digitali"));
        return false;
    }
    return applyStep(
        [&](ClassElaborationProgress *p) {
            ModuleElaborazioniFormeDOnda::filters2(*m_working, lowPassOn, highPassOn, zeroPhase,
                                                   lowPassFrequency, lowPassOrder, highPassFrequency,
                                                   highPassOrder, p);
        },
        FunctionSteps::filtersLine(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                                   highPassFrequency, highPassOrder));
}

bool ZulChainModel::applyIagc(double timeWindow) {
    ModuleError::Trace t(kObject, QStringLiteral("applyIagc"));
    if (!m_history->canAddFunction()) {
        ModuleStrings::showMessageHistoryFull(m_language);
        return false;
    }
    const QString refusal = iagcRefusal(timeWindow);
    if (!refusal.isEmpty()) {
        warn(refusal, text("IAGC parameter", "Parametro IAGC"));
        return false;
    }
    // The gain scales each channel to the amplitude range the views show it
    // with; a view not drawn yet has none, so it takes those a drawing gives.
    auto viewRanges = [&] {
        // Index 0 is unused and stays 0, so ranges are indexed by channel from 1. When the view
        // holds fewer channels than the recording, every range stays 0.
        std::vector<double> r(static_cast<size_t>(m_numberOfChannels) + 1, 0.0);
        if (m_view.getNumberOfChannels() >= m_numberOfChannels)
            for (int c = 1; c <= m_numberOfChannels; ++c)
                r[static_cast<size_t>(c)] = m_view.range(c);
        return r;
    };
    std::vector<double> ranges = viewRanges();
    // Ranges that are all 0 mean the view was never drawn. The view is then sized and its ranges
    // are set from the original recording, not the working copy, and read again.
    if (std::all_of(ranges.begin(), ranges.end(), [](double v) { return v == 0; })) {
        if (m_view.getNumberOfChannels() < m_numberOfChannels)
            m_view.initArrays(m_numberOfChannels);
        ModuleGraphic2::setRange(&m_original, &m_view);
        ranges = viewRanges();
    }
    return applyStep(
        [&](ClassElaborationProgress *p) {
            ModuleElaborazioniFormeDOnda::iagc2(*m_working, timeWindow, ranges, p);
        },
        FunctionSteps::iagcLine(timeWindow));
}

int ZulChainModel::undo() {
    ModuleError::Trace t(kObject, QStringLiteral("undo"));
    // The history's undo gives the new current step. For -1 (nothing applied) and 0 (back at the
    // original data) the undo message box is shown.
    const int n = m_history->undo();
    if (n <= 0)
        Dialogs::msgBox(ModuleStrings::getStringOfUndo(n, m_language));
    return n;
}

bool ZulChainModel::redo() {
    ModuleError::Trace t(kObject, QStringLiteral("redo"));
    if (m_history->redo())
        return true;
    Dialogs::msgBox(text("None to redo", "Niente da ripetere"));
    return false;
}

void ZulChainModel::initializeAppliedFunctions() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeAppliedFunctions"));
    // Picks are removed only when a handler is set. The list file name is kept, and
    // newFunctionsList clears it.
    if (m_handlers.removeAllPicks)
        m_handlers.removeAllPicks();
    m_fftToCompute = true;
    m_working->setCampioni(m_original.campioni());
    m_working->calcola_riferimenti();
    createHistory();
    // The new history starts empty, so the window is told directly of no stored functions, step 0
    // and the original samples.
    emit functionsChanged(QStringList());
    emit currentStepChanged(0);
    emit samplesChanged();
}

// ---- Function lists -----------------------------------------------------------------------

void ZulChainModel::newFunctionsList() {
    initializeAppliedFunctions();
    m_functionsListFileName.clear();
}

bool ZulChainModel::openFunctionsList() {
    ModuleError::Trace t(kObject, QStringLiteral("openFunctionsList"));
    Dialogs::FileDialogRequest request;
    request.title = text("Select ZUL Functions List file", "Seleziona il file Lista Funzioni ZUL");
    request.folder = m_recordingFolder;
    request.filter = text("ZUL functions List (*.ZULfun)", "Lista funzioni ZUL (*.ZULfun)");
    // An empty name means the dialog was cancelled: nothing changes.
    const QString chosen = Dialogs::service().openFile(request);
    if (chosen.isEmpty())
        return false;
    // Read before the reset: a list that cannot be read leaves the chain as it is.
    QByteArray bytes;
    if (!TextFile::readBytes(chosen, bytes)) {
        ModuleOrva::showMessageErrorOfUnreadableFile(chosen, m_language);
        return false;
    }
    // The reset happens only after a successful read. The file name is taken even when some of its
    // lines were skipped in the replay.
    initializeAppliedFunctions();
    applyFunctions(Vb::fromCp1252(bytes));
    m_functionsListFileName = chosen;
    return true;
}

void ZulChainModel::applyFunctions(const QString &listText) {
    ModuleError::Trace t(kObject, QStringLiteral("applyFunctions"));
    if (listText.isEmpty())
        return;
    // Empty lines are skipped. In each line the fields are separated by ';', the first is the
    // function name, and k counts the values after it.
    for (const QString &line : listText.split(kCrLf)) {
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(';'));
        const QString &name = fields.front();
        const qsizetype k = fields.size() - 1;
        auto number = [&](qsizetype i) { return Vb::val(fields[i]); };
        // A Filters line needs 7 values: low-pass switch, high-pass switch, zero phase, low-pass
        // frequency and order, high-pass frequency and order. Orders are converted with Vb::cint.
        if (name == FunctionSteps::kFilters && k >= 7) {
            const bool lp = FunctionSteps::isSwitchOn(number(1)), hp = FunctionSteps::isSwitchOn(number(2));
            const int lpo = Vb::cint(number(5)), hpo = Vb::cint(number(7));
            // Values the filter cannot use skip the line as a short one would.
            if (filtersRefusal(lp, hp, number(4), lpo, number(6), hpo).isEmpty())
                applyFilters(lp, hp, FunctionSteps::isSwitchOn(number(3)), number(4), lpo, number(6), hpo);
        } else if (name == FunctionSteps::kIagc && k >= 1) {
            // A window of 0 or less shows its warning, as typed; one too long is skipped.
            if (number(1) <= 0 || iagcRefusal(number(1)).isEmpty())
                applyIagc(number(1));
        } else if (name == kPicks) {
            // A Picks line reaches the handler whatever its field count. A Velocity line needs at
            // least 4 values. Unknown names are ignored.
            if (m_handlers.picks)
                m_handlers.picks(fields);
        } else if (name == kVelocity && k >= 4) {
            if (m_handlers.velocity)
                m_handlers.velocity(fields);
        }
    }
}

bool ZulChainModel::saveFunctionsListFile() {
    ModuleError::Trace t(kObject, QStringLiteral("saveFunctionsListFile"));
    QString proposed = m_functionsListFileName;
    // Without a current list, the proposed name is the current date-time plus ".ZULfun" in the
    // recording's folder.
    if (proposed.isEmpty())
        proposed = ClassFile().getFullFileName(m_recordingFolder,
                                               ModuleStrings::getDateTimeString(Clock::now()) + kExtension);
    const QString chosen = ModuleFormSave::selectFileNameToSave(
        proposed, QStringLiteral("*.ZULfun"), kExtension, false, static_cast<int16_t>(m_language), true);
    if (chosen.isEmpty())
        return false;
    // The applied-function text is written as CP1252, the encoding openFunctionsList decodes. The
    // current name changes only after a successful write.
    if (!TextFile::writeBytes(chosen, Vb::toCp1252(m_history->getAppliedFunction()))) {
        ModuleOrva::showMessageErrorOfUnwritableFile(chosen, m_language);
        return false;
    }
    m_functionsListFileName = chosen;
    return true;
}

bool ZulChainModel::isChangedFunctionsListFile() const {
    const QString applied = m_history->getAppliedFunction();
    // With no applied step nothing counts as changed, whatever the file holds.
    if (applied.isEmpty())
        return false;
    QByteArray stored;
    // Without a current name, or with its file gone, the stored text stays empty, so any applied
    // step counts as a change.
    if (!m_functionsListFileName.isEmpty() && QFileInfo::exists(m_functionsListFileName))
        TextFile::readBytes(m_functionsListFileName, stored);
    return applied != Vb::fromCp1252(stored);
}
