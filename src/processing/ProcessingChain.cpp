/*
 * Runs processing steps on the working copy and keeps the step history in line with it. applyStep
 * runs a routine and then stores its line with the working sample table through recordStep; if the
 * routine throws, the current step's samples are put back. The history's signals arrive at
 * stepMoved, which calls the owner's stepMoving hook, copies that step's samples into the working
 * copy unless a step is being stored, recomputes the references through followSamples, and
 * re-emits. A replay splits the list with listLines, judges every line, then runs the usable ones,
 * and applyList gathers refused, failed and overflowing lines into one NotApplied box.
 */
#include "ProcessingChain.h"

#include "ClassElaborationProgress.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassHistoryOfFunctions.h"
#include "DialogService.h"
#include "FunctionSteps.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// Separates list lines and the not-applied box's paragraphs; listLines splits only here, so a lone
// CR or LF stays inside a line's text.
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

ProcessingChain::ProcessingChain(const ClassFileOrvano &original, ClassFileOrvano &working, int language,
                                 ListFiles files, QObject *parent)
    : QObject(parent), m_original(original), m_working(working), m_language(language),
      m_files(std::move(files)), m_folder(ClassFile().extractFolderFromFullFileName(original.Nome())) {
    // The history is built before the chain is used, so every later step move, undo or redo
    // reaches stepMoved through the connections made here.
    createHistory();
}

ProcessingChain::~ProcessingChain() = default;

// ---- The steps ------------------------------------------------------------------------

void ProcessingChain::createHistory() {
    m_history = std::make_unique<ClassHistoryOfFunctions>();
    // The original samples become step 0, the state that undo returns to when nothing is applied.
    m_history->initialize(m_original.campioni());
    connect(m_history.get(), &ClassHistoryOfFunctions::indexOfFunctionChanged, this,
            &ProcessingChain::stepMoved);
    connect(m_history.get(), &ClassHistoryOfFunctions::numberOfFunctionsChanged, this,
            &ProcessingChain::functionsChanged);
}

int ProcessingChain::currentStep() const {
    // 0 means no function is applied and the working copy should match the original.
    return m_history->numberOfAppliedFunctions();
}

QStringList ProcessingChain::storedFunctions() const {
    return m_history->getCollectionOfFunctions();
}

QString ProcessingChain::appliedFunctions() const {
    return m_history->getAppliedFunction();
}

void ProcessingChain::followSamples() {
    // The mean and band of each trace follow its samples: the next function
    // mutes, shifts and gains against the trace as it now stands.
    m_working.calcola_riferimenti();
    // Both hooks are optional; an empty std::function is skipped rather than called.
    if (m_hooks.samplesFollowed)
        m_hooks.samplesFollowed();
}

void ProcessingChain::stepMoved(qint16 index, const QString &name, bool isApplied) {
    if (m_hooks.stepMoving)
        m_hooks.stepMoving(name, isApplied);
    // A step just stored holds the working samples themselves: copying them
    // back would change nothing (a recording of many channels is megabytes).
    if (!m_storingStep)
        m_working.setCampioni(m_history->getSamples());
    // References are recomputed before the signals go out, so listeners read means and bands that
    // match the new samples.
    followSamples();
    emit currentStepChanged(index);
    emit samplesChanged();
}

bool ProcessingChain::refuseWhenFull() const {
    if (m_history->canAddFunction())
        return false;
    ModuleStrings::showMessageHistoryFull(m_language);
    return true;
}

bool ProcessingChain::applyStep(const std::function<bool(ClassElaborationProgress *)> &run,
                                const std::function<QString()> &line) {
    if (refuseWhenFull())
        return false;
    // The progress lives only for this call; Qt drops its connections when it is destroyed, so a
    // later step's progress starts with fresh connections.
    ClassElaborationProgress progress;
    connect(&progress, &ClassElaborationProgress::startProcess, this, &ProcessingChain::startProcess);
    connect(&progress, &ClassElaborationProgress::processing, this, &ProcessingChain::processing);
    connect(&progress, &ClassElaborationProgress::endProcess, this, &ProcessingChain::endProcess);
    bool done = false;
    try {
        done = run(&progress);
    } catch (...) {
        // A step either completes or changes nothing: a routine that fails half
        // way must not leave some channels processed and others not.
        restoreCurrentStep();
        // The exception still reaches the caller after the working samples are reset from the
        // history; nothing is recorded.
        throw;
    }
    // A routine that returns false records nothing, and the line callback is never asked for.
    if (!done)
        return false;
    // The line is built only after the routine succeeded, so its values are read once the step is
    // known to be kept.
    recordStep(line());
    return true;
}

void ProcessingChain::recordStep(const QString &line) {
    // The rollback resets m_storingStep to false on return or if addFunctionInHistory throws.
    const QScopedValueRollback<bool> storing(m_storingStep, true);
    m_history->addFunctionInHistory(line, m_working.sampleTable());
}

bool ProcessingChain::replaceStep(const QString &name, const QString &line) {
    // The old step is removed before the fullness check, so replacing a step can succeed in a
    // history that was full.
    m_history->removeFunctionInHistory(name);
    if (refuseWhenFull())
        return false;
    recordStep(line);
    return true;
}

void ProcessingChain::restoreCurrentStep() {
    // Takes the samples of whatever step the history now points to, then refreshes references and
    // the owner through followSamples.
    m_working.setCampioni(m_history->getSamples());
    followSamples();
}

bool ProcessingChain::runFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                                 int lowPassOrder, double highPassFrequency, int highPassOrder) {
    // Both lambdas capture the parameters by reference; applyStep calls them before it returns.
    return applyStep(
        [&](ClassElaborationProgress *p) {
            ModuleElaborazioniFormeDOnda::filters2(m_working, lowPassOn, highPassOn, zeroPhase,
                                                   lowPassFrequency, lowPassOrder, highPassFrequency,
                                                   highPassOrder, p);
            return true;
        },
        [&] {
            return FunctionSteps::filtersLine(lowPassOn, highPassOn, zeroPhase, lowPassFrequency,
                                              lowPassOrder, highPassFrequency, highPassOrder);
        });
}

bool ProcessingChain::runIagc(double timeWindow, const std::vector<double> &ranges) {
    return applyStep(
        [&](ClassElaborationProgress *p) {
            ModuleElaborazioniFormeDOnda::iagc2(m_working, timeWindow, ranges, p);
            return true;
        },
        [&] { return FunctionSteps::iagcLine(timeWindow); });
}

bool ProcessingChain::refuseNonPositiveIagc(double timeWindow) const {
    // NaN fails this comparison as well, so a NaN window shows the warning like 0 or a negative
    // value.
    if (timeWindow > 0)
        return false;
    Dialogs::msgBox(ModuleStrings::getString3("The value of Time window must be greater than 0",
                                              "Il valore di Time window deve essere maggiore di 0",
                                              m_language),
                    Dialogs::vbOKOnly | Dialogs::vbExclamation,
                    ModuleStrings::getString3("IAGC parameter", "Parametro IAGC", m_language));
    return true;
}

int ProcessingChain::undo() {
    const int n = m_history->undo();
    // A box is shown both for -1, when nothing was applied, and for 0, when the undo reached the
    // original data.
    if (n <= 0)
        Dialogs::msgBox(ModuleStrings::getStringOfUndo(n, m_language));
    return n;
}

bool ProcessingChain::redo() {
    if (m_history->redo())
        return true;
    Dialogs::msgBox(ModuleStrings::getString3("None to redo", "Niente da ripetere", m_language));
    return false;
}

void ProcessingChain::reset() {
    // The working copy is reset first and its references recomputed, then the history is emptied
    // and restarted from the original table.
    m_working.setCampioni(m_original.sampleTable());
    followSamples();
    // The same history, emptied: its stored samples keep their room.
    m_history->clear();
    m_history->initialize(m_original.sampleTable());
    // These are emitted directly because the reset does not rely on the history's own signals to
    // report an empty list at step 0.
    emit functionsChanged(QStringList());
    emit currentStepChanged(0);
    emit samplesChanged();
}

// ---- The list file --------------------------------------------------------------------

std::optional<QString> ProcessingChain::chooseList(QString &chosen) const {
    return FunctionSteps::chooseAndReadList(
        ModuleStrings::getString3(m_files.titleEnglish, m_files.titleItalian, m_language),
        ModuleStrings::getString3(m_files.filterEnglish, m_files.filterItalian, m_language), m_folder,
        m_language, chosen);
}

bool ProcessingChain::saveList() {
    const QString chosen =
        FunctionSteps::saveList(appliedFunctions(), m_listFileName, m_files.extension, m_folder, m_language);
    // An empty name means cancelled or not written; m_listFileName keeps its old value.
    if (chosen.isEmpty())
        return false;
    m_listFileName = chosen;
    return true;
}

bool ProcessingChain::isListChanged() const {
    return FunctionSteps::isListChanged(appliedFunctions(), m_listFileName);
}

ProcessingChain::ListAtClose ProcessingChain::askToSaveListAtClose() {
    if (!isListChanged())
        return ListAtClose::NotAsked;
    const int answer = ModuleStrings::doSave(
        ModuleStrings::getString3("The applied functions are changed.\r\nDo you want save them?",
                                  "Le funzioni applicate sono cambiate.\r\nVuoi salvarle?", m_language),
        m_language);
    // Cancel keeps the window open; any answer other than Cancel or Yes counts as No and discards
    // the changes.
    if (answer == Dialogs::vbCancel)
        return ListAtClose::Cancelled;
    if (answer != Dialogs::vbYes)
        return ListAtClose::Discarded;
    // On Yes, the outcome of the save decides between Saved and NotSaved.
    return saveList() ? ListAtClose::Saved : ListAtClose::NotSaved;
}

// ---- Replaying a list -----------------------------------------------------------------

std::vector<ProcessingChain::ListLine> ProcessingChain::listLines(const QString &listText) {
    std::vector<ListLine> out;
    if (listText.isEmpty())
        return out;
    for (const QString &line : listText.split(kCrLf)) {
        if (line.isEmpty())
            continue;
        // A non-empty line always splits into at least one field, so takeFirst never meets an
        // empty list. For "NAME;1;2", name is "NAME" and fields are "1" and "2".
        QStringList fields = line.split(QLatin1Char(';'));
        ListLine l{line, fields.takeFirst(), fields, {}};
        // values runs parallel to fields, one Vb::val result per field, so fields[i] and values[i]
        // describe the same item.
        l.values.reserve(static_cast<size_t>(l.fields.size()));
        for (const QString &field : l.fields)
            l.values.push_back(Vb::val(field));
        out.push_back(std::move(l));
    }
    return out;
}

ProcessingChain::ListCheck ProcessingChain::checkList(const QString &listText, const LineJudge &judge) {
    ListCheck check;
    for (const ListLine &l : listLines(listText)) {
        const std::optional<bool> usable = judge(l);
        if (!usable)
            continue;
        if (*usable)
            ++check.usable;
        else
            check.refused << l.text;
    }
    return check;
}

QStringList ProcessingChain::replayList(const QString &listText, const LineJudge &judge,
                                        const std::function<void(const ListLine &)> &run) {
    // Every line is judged before the first one runs.
    const std::vector<ListLine> lines = listLines(listText);
    std::vector<bool> usable;
    usable.reserve(lines.size());
    QStringList refused;
    for (const ListLine &l : lines) {
        const std::optional<bool> u = judge(l);
        // An unjudged line is marked unusable but is not refused, so it is skipped silently.
        usable.push_back(u.value_or(false));
        if (u && !*u)
            refused << l.text;
    }
    // Running starts only after every line has been judged, so a refusal late in the list is known
    // before any line changes the data.
    for (size_t k = 0; k < lines.size(); ++k)
        if (usable[k])
            run(lines[k]);
    return refused;
}

void ProcessingChain::LineGroup::add(const QString &line) {
    // One line more than the box names is kept: a single line left over is
    // named rather than counted.
    if (named.size() <= kNamed)
        named << line;
    ++count;
}

QString ProcessingChain::notAppliedText(const NotApplied &lines, int language) {
    QStringList paragraphs;
    auto paragraph = [&](const LineGroup &group, const QString &heading) {
        if (group.count == 0)
            return;
        QStringList text{heading};
        // Worked case: a count of 25 shows the first 10 lines and "... and 15 more lines."; a
        // count of 11 shows all 11.
        if (group.count <= LineGroup::kNamed + 1) {
            text << group.named;
        } else {
            text << group.named.mid(0, LineGroup::kNamed);
            text << ModuleStrings::getString3("... and %1 more lines.", "... e altre %1 righe.", language)
                        .arg(group.count - LineGroup::kNamed);
        }
        paragraphs << text.join(kCrLf);
    };
    paragraph(lines.refused,
              ModuleStrings::getString3(
                  "These lines of the functions list lie outside the limits of their functions and were "
                  "not applied:",
                  "Queste righe della lista funzioni sono fuori dai limiti delle loro funzioni e non sono "
                  "state applicate:",
                  language));
    paragraph(lines.failed,
              ModuleStrings::getString3("These lines of the functions list could not be applied:",
                                        "Queste righe della lista funzioni non si sono potute "
                                        "applicare:",
                                        language));
    // The heading for lines beyond the room gives the room counted when the replay began.
    paragraph(lines.beyond,
              ModuleStrings::getString3("These lines of the functions list go beyond the %1 functions that "
                                        "can be applied and were not applied:",
                                        "Queste righe della lista funzioni vanno oltre le %1 funzioni "
                                        "applicabili e non sono state applicate:",
                                        language)
                  .arg(lines.room));
    // A blank line separates the groups' paragraphs.
    return paragraphs.join(kCrLf + kCrLf);
}

void ProcessingChain::showNotApplied(const NotApplied &lines) const {
    if (lines.isEmpty())
        return;
    Dialogs::msgBox(notAppliedText(lines, m_language), Dialogs::vbOKOnly | Dialogs::vbExclamation,
                    ModuleStrings::getString3("Functions list", "Lista funzioni", m_language));
}

void ProcessingChain::showRefusedLines(const QStringList &lines) const {
    NotApplied notApplied;
    for (const QString &line : lines)
        notApplied.refused.add(line);
    showNotApplied(notApplied);
}

bool ProcessingChain::applyList(const QString &listText, const LineJudge &judge,
                                const std::function<void()> &clear, const LineRun &run) {
    const std::vector<ListLine> lines = listLines(listText);
    std::vector<bool> usable;
    usable.reserve(lines.size());
    NotApplied notApplied;
    bool any = false;
    for (const ListLine &l : lines) {
        const std::optional<bool> u = judge(l);
        usable.push_back(u.value_or(false));
        any = any || u.value_or(false);
        if (u && !*u)
            notApplied.refused.add(l.text);
    }
    // What the user had is worth more than a list of which nothing can run.
    if (!any && notApplied.refused.count > 0) {
        showNotApplied(notApplied);
        return false;
    }
    if (clear)
        clear();
    // The chain takes so many functions and no more. The lines after them are
    // named, not run: a list of thousands of lines would otherwise run, and
    // redraw, a function that can only be refused, or that replaces its own
    // step, thousands of times.
    notApplied.room = ClassHistoryOfFunctions::kMaxSteps - currentStep();
    int applied = 0;
    {
        // A line refused or failing as it runs is named in the one box below,
        // with what its function said, instead of in a box of its own.
        Dialogs::CollectedMessages said;
        for (size_t k = 0; k < lines.size(); ++k) {
            if (!usable[k])
                continue;
            const ListLine &line = lines[k];
            // applied counts every successful run, even one that replaced its own step, so the
            // room check stops the replay after room runs even if the history could take more.
            if (applied >= notApplied.room || !m_history->canAddFunction()) {
                notApplied.beyond.add(line.text);
                continue;
            }
            if (run(line)) {
                ++applied;
                // A successful line's messages are thrown away so they do not show up next to a
                // later failure.
                said.take();
                continue;
            }
            // Named on one line of the box, whatever breaks the messages held.
            QString why = said.take().join(QLatin1Char(' '));
            // CR LF is replaced before lone CR and LF, so "a\r\nb" becomes "a b" with one space,
            // not two.
            why.replace(kCrLf, QStringLiteral(" "));
            why.replace(QLatin1Char('\r'), QLatin1Char(' '));
            why.replace(QLatin1Char('\n'), QLatin1Char(' '));
            // A failed line is named as its own text, followed by what its function said in
            // brackets when it said anything.
            notApplied.failed.add(why.isEmpty() ? line.text
                                                : line.text + QStringLiteral(" (") + why + QLatin1Char(')'));
        }
    }
    showNotApplied(notApplied);
    return true;
}

bool ProcessingChain::openList(const LineJudge &judge, const std::function<void()> &clear,
                               const LineRun &run) {
    QString chosen;
    const std::optional<QString> list = chooseList(chosen);
    // applyList runs only on a read list, and the file becomes the current list only when
    // applyList returns true.
    if (!list || !applyList(*list, judge, clear, run))
        return false;
    m_listFileName = chosen;
    return true;
}

// ---- Value checks ---------------------------------------------------------------------

QString ProcessingChain::filtersRefusal(bool lowPassOn, bool highPassOn, bool zeroPhase,
                                        double lowPassFrequency, int lowPassOrder, double highPassFrequency,
                                        int highPassOrder) const {
    return FunctionSteps::filtersRefusal(m_working.sps(), lowPassOn, highPassOn, zeroPhase, lowPassFrequency,
                                         lowPassOrder, highPassFrequency, highPassOrder, m_language);
}

double ProcessingChain::longestIagcWindow() const {
    // The rate is held at 1 or more so the division cannot be by zero; at 1000 samples/s the
    // result is floor(2147483647 / 1000) = 2147483.
    const double sps = std::max<double>(m_working.sps(), 1.0);
    return std::floor(std::numeric_limits<int32_t>::max() / sps);
}

std::optional<int> ProcessingChain::replayedInt16(double value) {
    // NaN fails both bounds and gives nothing. With half-to-even rounding, 32766.5 gives 32766,
    // while 32767.5 rounds to 32768 and is out of range.
    const double r = Vb::round(value);
    if (!(r >= std::numeric_limits<int16_t>::min() && r <= std::numeric_limits<int16_t>::max()))
        return std::nullopt;
    return static_cast<int>(r);
}
