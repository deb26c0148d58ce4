/*
 * Holds the state behind the ZUL window. A ProcessingChain transforms a working copy of the
 * recording, and its hook refills two reflected copies from it after the chain's steps. Picks are
 * kept sorted by time, and the velocity law is read from and written to a file in the program
 * folder. Filters and IAGC are checked for refusal before the chain runs them, and list lines are
 * vetted by isUsableLine and replayed by runLine through the same apply methods. Picks and the law
 * enter the chain through replaceStep. prepareDepth turns them into layers and depths for the
 * depth window, and queryClose settles the list and saves the law.
 */
#include "ZulAnalysis.h"

#include "ClassElaborationProgress.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassHistoryOfFunctions.h"
#include "ClassOrvanoGraphic.h"
#include "ClassReport.h"
#include "Clock.h"
#include "CurrentReport.h"
#include "DialogService.h"
#include "EnergyWeighting.h"
#include "FormDepth.h"
#include "FunctionSteps.h"
#include "LayerModel.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleGraphic2.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleStrings.h"
#include "ProgramFolder.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// The object name every Trace in this file reports.
const QString kObject = QStringLiteral("ZulAnalysis");
const QString kCrLf = QStringLiteral("\r\n");
// Header line of each pick in the picks file: savePicks writes it before every pick, and loadPicks
// counts the blocks by it.
const QString kPickBlock = QStringLiteral("[ZUL Pick]");
using FunctionSteps::isSwitchOn;

// A stored law value as the box shows it: the leading number, without the blank.
QString boxNumber(const QString &value) {
    return Vb::cstr(Vb::val(value));
}
} // namespace

// Step names: the first field of each list line, the keys isUsableLine and runLine dispatch on,
// and the names given to replaceStep.
const QString ZulAnalysis::kFilters = QStringLiteral("Filters");
const QString ZulAnalysis::kIagc = QStringLiteral("IAGC");
const QString ZulAnalysis::kPicks = QStringLiteral("Picks");
const QString ZulAnalysis::kVelocity = QStringLiteral("Velocity");

// Order matters. The working copy is made first and references its own bands. The reflected copies
// are then copied from it so that their channels have the sizes refillReflected writes into. The
// chain is built last, over the original and the working copy.
ZulAnalysis::ZulAnalysis(ClassFileOrvano &original, const ClassOrvanoGraphic &viewerView, int language,
                         QObject *parent)
    : QObject(parent), m_original(original), m_language(language), m_view(viewerView.copy()),
      m_working(std::make_unique<ClassFileOrvano>()), m_positive(std::make_unique<ClassFileOrvano>()),
      m_negative(std::make_unique<ClassFileOrvano>()) {
    ModuleError::Trace t(kObject, QStringLiteral("initialize"));
    m_working->copy(original);
    m_working->calcola_riferimenti();
    m_recordingFolder = ClassFile().extractFolderFromFullFileName(original.Nome());
    m_numberOfChannels = original.numerocanali();
    m_positive->copy(*m_working);
    m_negative->copy(*m_working);
    m_chain = std::make_unique<ProcessingChain>(
        m_original, *m_working, m_language,
        ProcessingChain::ListFiles{QStringLiteral(".ZULfun"),
                                   QStringLiteral("Select ZUL Functions List file"),
                                   QStringLiteral("Seleziona il file Lista Funzioni ZUL"),
                                   QStringLiteral("ZUL functions List (*.ZULfun)"),
                                   QStringLiteral("Lista funzioni ZUL (*.ZULfun)")});
    // The second hook refills both reflected recordings from the processed working copy and marks
    // the spectra to be recomputed whenever the chain calls it.
    m_chain->setHooks({{}, [this] {
                           refillReflected();
                           m_fftToCompute = true;
                       }});
    m_chain->relaySignalsTo(this);
    // The hook runs only when the chain calls it, so the reflected recordings are filled once here
    // from the still unprocessed working copy.
    refillReflected();
    // Read last; a missing velocity file gives the default law.
    m_law = readVelocityParameters();
}

ZulAnalysis::~ZulAnalysis() = default;

double ZulAnalysis::recordingLength() const {
    // The original's length: the upper bound of pick times and the divisor of the linear law.
    return m_original.getTimeLen();
}

void ZulAnalysis::warn(const QString &message, const QString &title) const {
    Dialogs::msgBox(message, Dialogs::vbOKOnly | Dialogs::vbExclamation, title);
}

void ZulAnalysis::refillReflected() {
    // Both views hold the same samples: the weighting depends on magnitudes
    // only, so the negated channel reflects to the same trace. One computation
    // per channel serves both.
    const ClassFileOrvano &working = *m_working;
    for (int c = 1; c <= m_numberOfChannels; ++c) {
        const std::span<const int32_t> source = working.channelSamples(c);
        const std::span<int32_t> positive = m_positive->channelSamples(c);
        const std::span<int32_t> negative = m_negative->channelSamples(c);
        // Only the common length is written, so channels of unequal size never write past the
        // shorter span. For example, with 1000 source samples and 998 in a reflected channel, 998
        // are copied and the last two source samples are not.
        const size_t n = std::min({source.size(), positive.size(), negative.size()});
        std::copy_n(source.begin(), n, positive.begin());
        // Reflects the positive copy in place, then copies the result into the negative one.
        ModuleElaborazioniFormeDOnda::reflectInPlace(positive.first(n));
        std::copy_n(positive.begin(), n, negative.begin());
    }
    // The views scale each channel to its band: the reflected samples are far
    // larger than the working ones, so the references are the recordings' own.
    m_positive->calcola_riferimenti();
    m_negative->calcola_riferimenti();
}

// ---- The chain ------------------------------------------------------------------------

int ZulAnalysis::currentStep() const {
    return m_chain->currentStep();
}
QStringList ZulAnalysis::storedFunctions() const {
    return m_chain->storedFunctions();
}
QString ZulAnalysis::appliedFunctions() const {
    return m_chain->appliedFunctions();
}

QString ZulAnalysis::filtersRefusal(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                                    int lowPassOrder, double highPassFrequency, int highPassOrder) const {
    return m_chain->filtersRefusal(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                                   highPassFrequency, highPassOrder);
}

// Values of 0 or less pass here; applyIagc refuses them separately. NaN is tested on its own
// because it fails every comparison. Example: with a longest window of 5000, 5000.4 rounds to 5000
// and is accepted, while 5000.6 rounds to 5001 and is refused.
QString ZulAnalysis::iagcRefusal(double timeWindow) const {
    // The gain's window is the whole-number time window times the rate, in
    // 32 bits: a longer one cannot be run at all.
    const double longest = m_chain->longestIagcWindow();
    const double w = Vb::round(timeWindow);
    if (std::isnan(timeWindow) || w > longest)
        return ModuleStrings::getString3("The value of Time window must not exceed %1 ms.",
                                         "Il valore di Time window non deve superare %1 ms.", m_language)
            .arg(Vb::cstr(longest));
    return QString();
}

// Checks run in order: a full chain refuses silently, then a filter refusal is shown as a warning,
// and only then do the filters run.
bool ZulAnalysis::applyFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                               int lowPassOrder, double highPassFrequency, int highPassOrder) {
    ModuleError::Trace t(kObject, QStringLiteral("applyFilters"));
    if (m_chain->refuseWhenFull())
        return false;
    const QString refusal = filtersRefusal(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                                           highPassFrequency, highPassOrder);
    if (!refusal.isEmpty()) {
        warn(refusal,
             ModuleStrings::getString3("Digital Filters setup", "Impostazione filtri digitali", m_language));
        return false;
    }
    return m_chain->runFilters(lowPassOn, highPassOn, zeroPhase, lowPassFrequency, lowPassOrder,
                               highPassFrequency, highPassOrder);
}

// A full chain is checked first, then a window of 0 or less, then the length limit; each failure
// returns false without running.
bool ZulAnalysis::applyIagc(double timeWindow) {
    ModuleError::Trace t(kObject, QStringLiteral("applyIagc"));
    if (m_chain->refuseWhenFull())
        return false;
    if (m_chain->refuseNonPositiveIagc(timeWindow))
        return false;
    const QString refusal = iagcRefusal(timeWindow);
    if (!refusal.isEmpty()) {
        warn(refusal, ModuleStrings::getString3("IAGC parameter", "Parametro IAGC", m_language));
        return false;
    }
    // The ranges the Original view gives the recording. The shared view's own
    // ranges are those of the reflected view drawn last, hundreds of times the
    // working samples: each IAGC would scale the trace up by as much again.
    return m_chain->runIagc(timeWindow, ModuleGraphic2::calcChannelsRange(&m_original, m_view.get()));
}

int ZulAnalysis::undo() {
    ModuleError::Trace t(kObject, QStringLiteral("undo"));
    return m_chain->undo();
}

bool ZulAnalysis::redo() {
    ModuleError::Trace t(kObject, QStringLiteral("redo"));
    return m_chain->redo();
}

// Picks are removed from the last one, so each removal reports the new last position, ending at 0.
// The loop counts down from the starting size, so it runs exactly that many times. The chain is
// reset afterwards.
void ZulAnalysis::initializeAppliedFunctions() {
    ModuleError::Trace t(kObject, QStringLiteral("initializeAppliedFunctions"));
    for (size_t n = m_picks.size(); n > 0; --n)
        removePicks(static_cast<int>(m_picks.size()));
    m_chain->reset();
}

// ---- Function lists ---------------------------------------------------------------------

void ZulAnalysis::newFunctionsList() {
    // Clears everything and forgets the list file name.
    initializeAppliedFunctions();
    m_chain->setListFileName(QString());
}

bool ZulAnalysis::openFunctionsList() {
    ModuleError::Trace t(kObject, QStringLiteral("openFunctionsList"));
    // Hands the chain the line check, the clearing of applied functions and the line runner used
    // here.
    return m_chain->openList([this](const ProcessingChain::ListLine &l) { return isUsableLine(l); },
                             [this] { initializeAppliedFunctions(); },
                             [this](const ProcessingChain::ListLine &l) { return runLine(l); });
}

// Returns true for a usable line and false for a known step whose values are refused. It returns
// no value for an unknown name or too few values; for example, a Filters line with 6 values.
// Filters read three switches, then a low-pass frequency and order and a high-pass frequency and
// order; both orders must replay as 16-bit integers.
std::optional<bool> ZulAnalysis::isUsableLine(const ProcessingChain::ListLine &line) const {
    const std::vector<double> &v = line.values;
    const size_t k = v.size();
    if (line.name == kFilters && k >= 7) {
        const std::optional<int> lpo = ProcessingChain::replayedInt16(v[4]),
                                 hpo = ProcessingChain::replayedInt16(v[6]);
        return lpo && hpo &&
               filtersRefusal(isSwitchOn(v[0]), isSwitchOn(v[1]), isSwitchOn(v[2]), v[3], *lpo, v[5], *hpo)
                   .isEmpty();
    }
    // An IAGC of 0 or less runs, for its own warning.
    if (line.name == kIagc && k >= 1)
        return iagcRefusal(v[0]).isEmpty();
    // A Picks line with no values is usable and replays as an empty pick step.
    if (line.name == kPicks)
        return true;
    if (line.name == kVelocity && k >= 4)
        return ProcessingChain::replayedInt16(v[0]).has_value();
    return std::nullopt;
}

// Expects a line isUsableLine accepted: it indexes the values and dereferences the replayed orders
// and type without checking again.
bool ZulAnalysis::runLine(const ProcessingChain::ListLine &line) {
    const std::vector<double> &v = line.values;
    if (line.name == kFilters)
        return applyFilters(isSwitchOn(v[0]), isSwitchOn(v[1]), isSwitchOn(v[2]), v[3],
                            *ProcessingChain::replayedInt16(v[4]), v[5],
                            *ProcessingChain::replayedInt16(v[6]));
    if (line.name == kIagc)
        return applyIagc(v[0]);
    // Values come in triples of time, velocity and positive flag, and the velocity is taken as the
    // field text at the same index. A trailing incomplete triple adds no pick. The picks join
    // those already set, and applyPicks then records the whole current set.
    if (line.name == kPicks) {
        double time = 0;
        QString velocity;
        for (size_t i = 0; i < v.size(); ++i) {
            if (i % 3 == 0) {
                time = v[i];
            } else if (i % 3 == 1) {
                velocity = line.fields[static_cast<qsizetype>(i)];
            } else {
                // addNewPick drops a time outside the recording or one equal to an existing pick;
                // the line still counts as run.
                addNewPick(time, velocity, v[i] != 0, recordingLength());
            }
        }
        return applyPicks();
    }
    if (line.name == kVelocity) {
        const int type = *ProcessingChain::replayedInt16(v[0]);
        // Only a law's own type selects an option; 0 selects none, so the
        // selection stays.
        VelocityLaw law = m_law;
        if (type >= 1 && type <= 3)
            law.type = static_cast<int16_t>(type);
        law.constant = Vb::cstr(v[1]);
        law.minimum = Vb::cstr(v[2]);
        law.maximum = Vb::cstr(v[3]);
        // The boxes follow the new law through the signal even when the type is 0 and the chain
        // records nothing.
        m_law = law;
        emit velocityLawChanged();
        // Without a type of its own the line fills the boxes and records nothing.
        if (type >= 1 && type <= 3)
            return applyVelocity(type, v[1], v[2], v[3]);
        return true;
    }
    // An unknown step name fails.
    return false;
}

void ZulAnalysis::applyFunctions(const QString &listText) {
    ModuleError::Trace t(kObject, QStringLiteral("applyFunctions"));
    // The same line check and runner as openFunctionsList, but no clearing step is passed.
    m_chain->applyList(
        listText, [this](const ProcessingChain::ListLine &l) { return isUsableLine(l); }, nullptr,
        [this](const ProcessingChain::ListLine &l) { return runLine(l); });
}

bool ZulAnalysis::saveFunctionsListFile() {
    ModuleError::Trace t(kObject, QStringLiteral("saveFunctionsListFile"));
    return m_chain->saveList();
}

bool ZulAnalysis::isChangedFunctionsListFile() const {
    return m_chain->isListChanged();
}

// ---- Picks ------------------------------------------------------------------------------

int32_t ZulAnalysis::sampleLineOf(double time) const {
    // The time's sample index, rounded and clamped to the 32-bit range so the conversion cannot
    // overflow.
    const double line = Vb::round(m_original.getSample(time));
    return static_cast<int32_t>(
        std::clamp<double>(line, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int ZulAnalysis::addNewPick(double time, const QString &velocity, bool isPickOnPositiveWaveform,
                            double recordingLength) {
    ModuleError::Trace t(kObject, QStringLiteral("addNewPick"));
    // The negated comparisons also reject NaN, so only times from 0 to the recording length get
    // in; the return is -1 otherwise.
    if (!(time >= 0) || !(time <= recordingLength))
        return -1;
    // Rounds the time to two decimals after scaling by 1000; for example, 0.123456 becomes
    // 123.456, then "123.46", then 0.12346.
    const double rounded = Vb::val(Vb::format(time * 1000.0, QStringLiteral("0.00"))) / 1000.0;
    ClassZULPick pick;
    pick.initialize(rounded, velocity, isPickOnPositiveWaveform);
    // The list is kept in time order, so the place is found by halving: a recall of
    // tens of thousands of picks adds them one by one.
    const auto at = std::lower_bound(m_picks.begin(), m_picks.end(), rounded,
                                     [](const ClassZULPick &p, double t) { return p.valueOfTime() < t; });
    // lower_bound gives the first pick not earlier, so an equal rounded time is a duplicate and is
    // refused with -1.
    if (at != m_picks.end() && at->valueOfTime() == rounded)
        return -1;
    // Positions are 1-based; for example, with picks at 0.1 and 0.3, adding 0.2 lands at index 1
    // and returns 2.
    const int position = static_cast<int>(at - m_picks.begin()) + 1;
    m_picks.insert(at, pick);
    emit picksChanged(position);
    return position;
}

// Positions are 1-based; those outside 1 to the count are ignored.
void ZulAnalysis::removePicks(int position) {
    ModuleError::Trace t(kObject, QStringLiteral("removePicks"));
    if (position < 1 || position > static_cast<int>(m_picks.size()))
        return;
    m_picks.erase(m_picks.begin() + (position - 1));
    // Reports the row that now holds the next pick, or the new last row when the last was removed,
    // or 0 when the list is empty. Example: removing the 3rd of 3 reports 2, and removing the 1st
    // reports 1.
    emit picksChanged(std::min(position, static_cast<int>(m_picks.size())));
}

// The pick is copied before removal, since erasing it invalidates the element. If the new time is
// refused (outside the recording or a duplicate), the pick goes back at its old time with the new
// velocity. The result is -1 only if both adds fail, and either way two picksChanged signals are
// sent.
int ZulAnalysis::modifyPick(int position, double newTime, const QString &velocity) {
    ModuleError::Trace t(kObject, QStringLiteral("modifyPick"));
    if (position < 1 || position > static_cast<int>(m_picks.size()))
        return -1;
    const ClassZULPick old = m_picks[static_cast<size_t>(position - 1)];
    removePicks(position);
    int added = addNewPick(newTime, velocity, old.isPickOnPositiveWaveform(), recordingLength());
    if (added == -1)
        added = addNewPick(old.valueOfTime(), velocity, old.isPickOnPositiveWaveform(), recordingLength());
    return added;
}

QString ZulAnalysis::pickTimeText(const ClassZULPick &pick) {
    // Time scaled by 1000; trimmed to drop the blank Vb::str puts before positive numbers.
    return Vb::str(pick.valueOfTime() * 1000.0).trimmed();
}

std::vector<ZulAnalysis::PickMark> ZulAnalysis::pickMarks(bool positiveView) const {
    std::vector<PickMark> marks;
    marks.reserve(m_picks.size());
    for (const ClassZULPick &pick : m_picks) {
        const bool madeHere = pick.isPickOnPositiveWaveform() == positiveView;
        const int32_t line = sampleLineOf(pick.valueOfTime());
        // Each mark is labelled with the pick's sample line and spans all channels, 0.5 to
        // channels plus 0.5. Picks made on this view get 3 and pure red, and those from the other
        // view get 2 and dark red.
        marks.push_back({Vb::str(line), line, 0.5, m_numberOfChannels + 0.5, madeHere ? 3 : 2,
                         madeHere ? QColor(255, 0, 0) : QColor(128, 0, 0)});
    }
    return marks;
}

QString ZulAnalysis::picksFileName() {
    // One picks file in the program folder, shared by every recording.
    return QDir(programFolder()).filePath(QStringLiteral("ZULPicks.ini"));
}

std::vector<ClassZULPick> ZulAnalysis::loadPicks() {
    ModuleError::Trace t(kObject, QStringLiteral("loadPicks"));
    std::vector<ClassZULPick> picks;
    ClassFile file;
    file.setNome(picksFileName());
    // A missing file gives no picks.
    if (!file.esiste())
        return picks;
    file.legge();
    // Read in one pass: a lookup per block would take minutes on a file of many picks.
    const int blocks = file.tag(kPickBlock);
    const std::vector<QStringList> values = file.valoriDeiBlocchi(
        {QStringLiteral("Time"), QStringLiteral("Velocity"), QStringLiteral("Waveform picked")}, kPickBlock);
    picks.reserve(static_cast<size_t>(blocks));
    for (int k = 1; k <= blocks; ++k) {
        const QStringList none(3, QString());
        // If fewer value rows than blocks were read, the missing blocks take empty texts: time 0,
        // empty velocity and the positive waveform.
        const QStringList &v =
            static_cast<size_t>(k) <= values.size() ? values[static_cast<size_t>(k - 1)] : none;
        const double time = Vb::val(v[0]);
        const double flag = Vb::round(Vb::val(v[2]));
        ClassZULPick pick;
        // Only a flag of -1 marks a pick on the negative waveform; any other value, 0 included,
        // means positive.
        pick.initialize(time, v[1], flag != -1);
        picks.push_back(pick);
    }
    return picks;
}

bool ZulAnalysis::savePicks(const std::vector<ClassZULPick> &picks) {
    ModuleError::Trace t(kObject, QStringLiteral("savePicks"));
    // A "Version=1" header, then one block per pick; an empty list writes only the header.
    QString content = QStringLiteral("Version=1") + kCrLf;
    for (const ClassZULPick &pick : picks)
        content += kPickBlock + kCrLf + pick.toString();
    return TextFile::writeText(picksFileName(), content);
}

bool ZulAnalysis::storePicks() {
    ModuleError::Trace t(kObject, QStringLiteral("storePicks"));
    const QString title = ModuleStrings::getString3("Pick Setup", "Impostazione Pick", m_language);
    // An empty list is refused with a warning and leaves the file untouched.
    if (m_picks.empty()) {
        warn(ModuleStrings::getString3("None Pick set.", "Nessun Pick impostato.", m_language), title);
        return false;
    }
    if (!savePicks(m_picks)) {
        ModuleOrva::showMessageErrorOfUnwritableFile(picksFileName(), m_language);
        return false;
    }
    Dialogs::msgBox(ModuleStrings::getString3("Pick(s) stored.", "Pick memorizzati.", m_language),
                    Dialogs::vbOKOnly | Dialogs::vbInformation, title);
    return true;
}

// Recalled picks are not recorded in the chain; applyPicks does that.
bool ZulAnalysis::recallPicks() {
    ModuleError::Trace t(kObject, QStringLiteral("recallPicks"));
    const QString title = ModuleStrings::getString3("Pick Setup", "Impostazione Pick", m_language);
    const std::vector<ClassZULPick> stored = loadPicks();
    if (stored.empty()) {
        warn(ModuleStrings::getString3("None Pick stored.", "Non ci sono Pick memorizzati.", m_language),
             title);
        return false;
    }
    // With picks already set the user chooses: Cancel changes nothing, No removes the current
    // picks first and Yes merges. In either case stored picks at duplicate times or beyond this
    // recording's length are dropped by addNewPick.
    if (!m_picks.empty()) {
        // Counts as doubles for Vb::str, whose leading blank separates them from the words before;
        // the Italian text starts the line, so it uses QString::number.
        const double n = static_cast<double>(stored.size()), m = static_cast<double>(m_picks.size());
        const QString question =
            m_language == 1
                ? QString::number(stored.size()) + QStringLiteral(" Pick richiamati.") + kCrLf +
                      QString::number(m_picks.size()) + QStringLiteral(" Pick impostati.") + kCrLf +
                      QStringLiteral("Vuoi conservarli?")
                : QStringLiteral("You recall") + Vb::str(n) + QStringLiteral(" Pick(s).") + kCrLf +
                      QStringLiteral("You have set") + Vb::str(m) + QStringLiteral(" Pick(s).") + kCrLf +
                      QStringLiteral("Do you want preserve it(them)?");
        const int answer = Dialogs::msgBox(question, Dialogs::vbYesNoCancel | Dialogs::vbQuestion, title);
        if (answer == Dialogs::vbCancel)
            return false;
        if (answer == Dialogs::vbNo)
            while (!m_picks.empty())
                removePicks(static_cast<int>(m_picks.size()));
    }
    for (const ClassZULPick &pick : stored)
        addNewPick(pick.valueOfTime(), pick.velocity(), pick.isPickOnPositiveWaveform(), recordingLength());
    return true;
}

// The Picks name followed by a triple of time, velocity text and 1 or 0 per pick, the layout
// runLine reads back; no picks give the name alone.
QString ZulAnalysis::picksLine() const {
    QString line = kPicks;
    for (const ClassZULPick &pick : m_picks)
        line += QLatin1Char(';') + Vb::str(pick.valueOfTime()) + QLatin1Char(';') + pick.velocity() +
                QLatin1Char(';') + Vb::str(pick.isPickOnPositiveWaveform() ? 1 : 0);
    return line;
}

bool ZulAnalysis::applyPicks() {
    ModuleError::Trace t(kObject, QStringLiteral("applyPicks"));
    // The whole current pick list becomes the Picks step through replaceStep.
    return m_chain->replaceStep(kPicks, picksLine());
}

// ---- Velocity law -------------------------------------------------------------------------

void ZulAnalysis::setVelocityType(int type) {
    // Types 0 (none) to 3 are accepted; others leave the type unchanged.
    if (type < 0 || type > 3)
        return;
    m_law.type = static_cast<int16_t>(type);
}

// Takes every field of the new law but keeps the previous type when the new one is outside 0 to 3.
void ZulAnalysis::setVelocityLaw(const VelocityLaw &law) {
    const int16_t type = m_law.type;
    m_law = law;
    if (law.type < 0 || law.type > 3)
        m_law.type = type;
}

// Labels exist for types 1 to 3; any other type gives an empty text.
QString ZulAnalysis::velocityTypeLabel(int type, int language) {
    switch (type) {
    case 1:
        return ModuleStrings::getString3(QStringLiteral("Applied vel: constant"),
                                         QStringLiteral("Vel applicata: costante"), language);
    case 2:
        return ModuleStrings::getString3(QStringLiteral("Applied vel: linear"),
                                         QStringLiteral("Vel applicata: lineare"), language);
    case 3:
        return ModuleStrings::getString3(QStringLiteral("Applied vel: by pick"),
                                         QStringLiteral("Vel applicata: singola"), language);
    default:
        return QString();
    }
}

// The linear law runs from the minimum at time 0 to the maximum at the recording's end. Example:
// minimum 1500, maximum 3000 and length 2 give 1500 + 1500 / 2 × 0.5 = 1875 for a pick at 0.5.
// Type 3 uses the pick's own velocity, and other types give 0.
double ZulAnalysis::velocityOf(const VelocityLaw &law, const ClassZULPick &pick, double recordingLength) {
    switch (law.type) {
    case 1:
        return Vb::val(law.constant);
    case 2: {
        const double minimum = Vb::val(law.minimum), maximum = Vb::val(law.maximum);
        return minimum + (maximum - minimum) / recordingLength * pick.valueOfTime();
    }
    case 3:
        return Vb::val(pick.velocity());
    default:
        return 0;
    }
}

bool ZulAnalysis::applyVelocity(int type, double constant, double minimum, double maximum) {
    ModuleError::Trace t(kObject, QStringLiteral("applyVelocity"));
    // Written as Velocity;type;constant;minimum;maximum, the order runLine reads back from the
    // values.
    return m_chain->replaceStep(kVelocity, kVelocity + QLatin1Char(';') + Vb::str(type) + QLatin1Char(';') +
                                               Vb::str(constant) + QLatin1Char(';') + Vb::str(minimum) +
                                               QLatin1Char(';') + Vb::str(maximum));
}

QString ZulAnalysis::velocityFileName() {
    return QDir(programFolder()).filePath(QStringLiteral("ZULVelocity.ini"));
}

// Starts from the default law and splits on CR LF, the breaks velocityFileText writes. Keys must
// match exactly and unknown keys are ignored. A later repeat of a key overrides an earlier one,
// and a type outside 1 to 3 leaves the default.
ZulAnalysis::VelocityLaw ZulAnalysis::velocityFromText(const QString &text) {
    VelocityLaw law;
    for (const QString &line : text.split(kCrLf)) {
        if (line.isEmpty())
            continue;
        // A line without "=" holds no value: it is read as no line at all.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("Constant velocity")) {
            law.constant = boxNumber(value);
        } else if (key == QLatin1String("Highest velocity")) {
            law.maximum = boxNumber(value);
        } else if (key == QLatin1String("Lowest velocity")) {
            law.minimum = boxNumber(value);
        } else if (key == QLatin1String("Velocity type")) {
            const double type = Vb::round(Vb::val(value));
            if (type >= 1 && type <= 3)
                law.type = static_cast<int16_t>(type);
        }
    }
    return law;
}

ZulAnalysis::VelocityLaw ZulAnalysis::readVelocityParameters() {
    ModuleError::Trace t(kObject, QStringLiteral("readAndUpdateVelocityParameters"));
    QString content;
    // No file leaves the text empty, which gives the default law.
    if (QFileInfo::exists(velocityFileName()))
        TextFile::readText(velocityFileName(), content);
    return velocityFromText(content);
}

QString ZulAnalysis::velocityFileText(const VelocityLaw &law) {
    // A line break typed into a box would start a line of its own, with a key
    // of its own, in the file: the texts are kept on their line.
    auto value = [](QString s) {
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        return s;
    };
    // One key=value line per field, the keys velocityFromText reads.
    return QStringLiteral("Constant velocity=") + value(law.constant) + kCrLf +
           QStringLiteral("Highest velocity=") + value(law.maximum) + kCrLf +
           QStringLiteral("Lowest velocity=") + value(law.minimum) + kCrLf +
           QStringLiteral("Velocity type=") + Vb::str(law.type) + kCrLf;
}

bool ZulAnalysis::writeVelocityParameters() const {
    ModuleError::Trace t(kObject, QStringLiteral("writeVelocityParameters"));
    // On failure the user sees the unwritable-file message and false is returned.
    if (TextFile::writeText(velocityFileName(), velocityFileText(m_law)))
        return true;
    ModuleOrva::showMessageErrorOfUnwritableFile(velocityFileName(), m_language);
    return false;
}

// ---- Depth ----------------------------------------------------------------------------------

std::vector<ClassNormalMoveOut> ZulAnalysis::layers(const VelocityLaw &law) const {
    std::vector<ClassNormalMoveOut> nmos;
    const double length = recordingLength();
    // The linear law divides by the length; a recording without one gives no law.
    if (law.type == 2 && !(length > 0))
        return nmos;
    for (const ClassZULPick &pick : m_picks) {
        const double v = velocityOf(law, pick, length);
        // One bad velocity discards every layer, not only that pick's. Type 0 gives 0 and so
        // always discards them. Example: a by-pick velocity of "-2000" empties the list.
        if (!(std::isfinite(v) && v > 0))
            return {};
        ClassNormalMoveOut nmo;
        nmo.initialize(pick.valueOfTime(), v);
        nmos.push_back(nmo);
    }
    return nmos;
}

// The checks run in order: picks set, type chosen, the type's values nonzero, every layer positive
// and finite, then depths found. Each refusal shows its message and returns no value. Only after
// all pass are the hand-over filled, the report given copies, and the picks and law recorded as
// chain steps.
std::optional<ZulAnalysis::DepthHandOver> ZulAnalysis::prepareDepth() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdDepth_Click"));
    const VelocityLaw law = m_law;
    const int type = law.type;
    const double constant = Vb::val(law.constant), minimum = Vb::val(law.minimum),
                 maximum = Vb::val(law.maximum);
    auto refuse = [&](const char *english, const char *italian) {
        Dialogs::msgBox(ModuleStrings::getString3(english, italian, m_language),
                        Dialogs::vbOKOnly | Dialogs::vbExclamation);
        return std::nullopt;
    };
    auto valuesNotSet = [&] {
        return refuse("Velocity values not set", "I valori della velocità non sono impostati");
    };
    if (m_picks.empty())
        return refuse("None Pick set", "Nessun Pick impostato");
    if (type < 1)
        return refuse("Velocity type not set", "Il tipo di velocità non è impostata");
    // A nonzero check lets negative values through; layers then refuses them.
    const bool needed = type == 1   ? constant != 0
                        : type == 2 ? minimum != 0 && maximum != 0
                                    : std::none_of(m_picks.begin(), m_picks.end(), [](const ClassZULPick &p) {
                                          return Vb::val(p.velocity()) == 0;
                                      });
    if (!needed)
        return valuesNotSet();
    // Every layer needs a positive, finite velocity: a negative one (or a
    // linear law through zero) gives layers of negative thickness, which no
    // depth can be drawn from.
    auto nmos = std::make_shared<std::vector<ClassNormalMoveOut>>(layers(law));
    if (nmos->empty())
        return valuesNotSet();
    // Depths are computed on the positive reflected recording.
    const std::vector<int32_t> depths = ModuleReflection::getDepths(*m_positive, *nmos, false);
    // A model deeper than the conversion can hold gives no trace at all.
    if (depths.empty())
        return valuesNotSet();

    DepthHandOver handOver;
    handOver.graphicDepth.assign(depths.begin(), depths.end());
    handOver.nmos = nmos;
    handOver.samplingTimeLen = m_positive->getTimeLen();
    handOver.velocityType = static_cast<int16_t>(type);

    // Without a current report the depth still opens; nothing is printed.
    if (const std::shared_ptr<ClassReport> report = CurrentReport::get()) {
        // The report outlives the window: it keeps copies of what it prints.
        auto original = std::make_shared<ClassFileOrvano>();
        original->copy(m_original);
        auto processed = std::make_shared<ClassFileOrvano>();
        processed->copy(*m_positive);
        report->initialize(original, processed, std::shared_ptr<ClassOrvanoGraphic>(m_view->copy()),
                           std::vector<int32_t>{0}, nmos);
    }
    // Recorded only after every check passed, so a refused depth leaves the chain unchanged.
    applyPicks();
    applyVelocity(type, constant, minimum, maximum);
    return handOver;
}

bool ZulAnalysis::depth(QWidget *parent) {
    const std::optional<DepthHandOver> handOver = prepareDepth();
    if (!handOver)
        return false;
    // A set opener replaces the built-in depth window and receives the hand-over.
    if (m_depthOpener) {
        m_depthOpener(*handOver, *this, parent);
        return true;
    }
    FormZULDepth window(parent);
    // A window that fails to initialize is not shown and false is returned.
    if (!window.initialize(handOver->graphicDepth, handOver->nmos, handOver->samplingTimeLen, *m_positive,
                           *m_view, m_recordingFolder, static_cast<int16_t>(m_language),
                           handOver->velocityType))
        return false;
    window.exec();
    return true;
}

// ---- Closing -------------------------------------------------------------------------------

bool ZulAnalysis::queryClose() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Unload"));
    // A list that could not be saved still lets the window close.
    if (m_chain->askToSaveListAtClose() == ProcessingChain::ListAtClose::Cancelled)
        return false;
    // The law is written on every close, changed or not; a write failure shows its message but the
    // window still closes.
    writeVelocityParameters();
    return true;
}
