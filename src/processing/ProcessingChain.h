#pragma once
// The undoable chain of processing steps that an analysis works on, without
// its window: the recording as given and the working copy the steps change,
// the history of the steps with undo and redo, the recording of a step's line
// after its routine ran, the function-list file the chain is saved to and
// replayed from, and the checks a replayed line passes before it runs.
//
// The analysis that owns the chain keeps what only it has (its functions, the
// flags and copies that follow the working samples) and joins in through two
// hooks: one called when the chain moves to another step, before the working
// samples follow it, and one called after they followed. Every message goes
// through the dialog service in the chain's language.
//
// Qt's QUndoStack was weighed for this: its commands undo by running code
// backwards, while a step here is undone by taking back the samples stored
// after the step before (a filter cannot be run backwards), and the stored
// lines are what a list file saves. The history of whole sample tables stays.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClassElaborationProgress;
class ClassFileOrvano;
class ClassHistoryOfFunctions;

class ProcessingChain : public QObject {
    Q_OBJECT

public:
    // What an analysis' list files are called: their extension (".PLOVfun")
    // and the open dialog's title and filter, English then Italian.
    struct ListFiles {
        QString extension;
        QString titleEnglish, titleItalian;
        QString filterEnglish, filterItalian;
    };

    struct Hooks {
        // The chain moves to a step (applied or not, by its name): before the
        // working samples take that step's.
        std::function<void(const QString &name, bool isApplied)> stepMoving;
        // The working samples changed, their references already computed.
        std::function<void()> samplesFollowed;
    };

    // `original` and `working` are the owner's and must outlive the chain; the
    // chain starts empty on the original samples.
    ProcessingChain(const ClassFileOrvano &original, ClassFileOrvano &working, int language, ListFiles files,
                    QObject *parent = nullptr);
    ~ProcessingChain() override;

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // Repeats this chain's signals as the owner's signals of the same names.
    template <class Owner> void relaySignalsTo(Owner *owner) {
        connect(this, &ProcessingChain::samplesChanged, owner, &Owner::samplesChanged);
        connect(this, &ProcessingChain::functionsChanged, owner, &Owner::functionsChanged);
        connect(this, &ProcessingChain::currentStepChanged, owner, &Owner::currentStepChanged);
        connect(this, &ProcessingChain::startProcess, owner, &Owner::startProcess);
        connect(this, &ProcessingChain::processing, owner, &Owner::processing);
        connect(this, &ProcessingChain::endProcess, owner, &Owner::endProcess);
    }
    int language() const { return m_language; }

    // ---- The steps ------------------------------------------------------------------
    ClassHistoryOfFunctions &history() { return *m_history; }
    // The current step (0 = original data) and the names of every stored step.
    int currentStep() const;
    QStringList storedFunctions() const;
    // The lines of the applied steps, each ended by CR LF.
    QString appliedFunctions() const;

    // True, after the "history full" box, when no step can be added.
    bool refuseWhenFull() const;
    // Runs a routine on the working copy with a progress that reports through
    // this chain's signals, then records the step's line (asked for only
    // then). False when the history is full (its box shown) or the routine
    // says it failed. A routine that throws leaves the working samples as the
    // current step has them.
    bool applyStep(const std::function<bool(ClassElaborationProgress *)> &run,
                   const std::function<QString()> &line);
    // Records the working samples as a new step with its line.
    void recordStep(const QString &line);
    // Removes an applied step of that name, then records the working samples
    // as a new one; false (box shown) when the history is full.
    bool replaceStep(const QString &name, const QString &line);
    // The working samples back to the current step's.
    void restoreCurrentStep();

    // The functions both analyses have, run on the working copy as a step
    // with their line; false when the history is full (its box shown).
    bool runFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                    int lowPassOrder, double highPassFrequency, int highPassOrder);
    // The gain scales each channel to its entry of `ranges` (1 to the channel
    // count): the amplitude range the view gives the unprocessed recording's
    // channel. No step changes those, so an IAGC of an IAGC'd recording comes
    // out as large as the first; a range taken from the working copy would
    // grow with every IAGC until the samples left 32 bits.
    bool runIagc(double timeWindow, const std::vector<double> &ranges);
    // The IAGC box's warning for a time window of 0 or less; true when shown.
    bool refuseNonPositiveIagc(double timeWindow) const;

    // Undo: the new current step, -1 when nothing was applied (its box shown
    // for -1 and 0). Redo: false, with its box, when nothing can be redone.
    int undo();
    bool redo();
    // Back to the original samples with an empty history.
    void reset();

    // ---- The list file ----------------------------------------------------------------
    QString listFileName() const { return m_listFileName; }
    void setListFileName(const QString &fileName) { m_listFileName = fileName; }
    // The open dialog from the recording's folder and the chosen file's text;
    // nothing when cancelled or unreadable (told). `chosen` gets the name.
    std::optional<QString> chooseList(QString &chosen) const;
    // "Save": the save dialog on the current list, else a date-time name in
    // the recording's folder. False when cancelled or not written (the
    // file-error box shown, the old file and the current name kept).
    bool saveList();
    // The applied steps differ from the current list file (never with no step).
    bool isListChanged() const;
    // Before the owner's window closes: when the applied steps differ from the
    // list file, the save question (Yes, No, Cancel) and, on Yes, "Save".
    enum class ListAtClose { NotAsked, Saved, NotSaved, Discarded, Cancelled };
    ListAtClose askToSaveListAtClose();

    // ---- Replaying a list ---------------------------------------------------------------
    // One line of a list (split at CR LF, empty lines dropped): its text, its
    // function name, its fields after the name and their numbers.
    struct ListLine {
        QString text, name;
        QStringList fields;
        std::vector<double> values;
    };
    static std::vector<ListLine> listLines(const QString &listText);
    // Whether a line can run: true, false when its values lie outside its
    // function's limits, nothing when it is no line of a known function (an
    // unknown name, too few values) and is passed over.
    using LineJudge = std::function<std::optional<bool>(const ListLine &)>;
    struct ListCheck {
        QStringList refused;
        int usable = 0;
    };
    static ListCheck checkList(const QString &listText, const LineJudge &judge);
    // Judges every line before the first one runs, then runs the usable ones
    // in order. The refused lines, for the owner to name or pass over.
    static QStringList replayList(const QString &listText, const LineJudge &judge,
                                  const std::function<void(const ListLine &)> &run);
    // Runs a usable line through the owner's own function; false when that
    // function refused it or failed (its message said, nothing recorded).
    using LineRun = std::function<bool(const ListLine &)>;

    // The lines of a list that a replay did not apply, by why: outside their
    // function's limits when read, refused or failed as they ran (each with
    // what its function said), or after the functions the chain had room for.
    struct LineGroup {
        // A box names this many lines of a group, then how many more there are.
        static constexpr int kNamed = 10;
        QStringList named; // the group's first lines, as the box names them
        int count = 0;     // every line of the group
        void add(const QString &line);
    };
    struct NotApplied {
        LineGroup refused, failed, beyond;
        int room = 0; // the functions the chain could take when the replay began
        bool isEmpty() const { return refused.count == 0 && failed.count == 0 && beyond.count == 0; }
    };
    // The box's text: a paragraph for each group that has lines.
    static QString notAppliedText(const NotApplied &lines, int language);
    // One box naming every line not applied; none without any.
    void showNotApplied(const NotApplied &lines) const;
    // One box naming the lines outside their functions' limits; none without any.
    void showRefusedLines(const QStringList &lines) const;
    // The one road of a list's lines for every window. Every line is judged
    // before anything changes; a list whose only known lines are refused is
    // named in one box and leaves the chain and the owner's state (`clear`
    // not called) as they were: false. Otherwise `clear` (when given) empties
    // the owner's state and the chain, and the usable lines run in order until
    // the chain has taken the functions it had room for; no box of a function
    // is shown while they run. One box then names every line not applied:
    // true.
    bool applyList(const QString &listText, const LineJudge &judge, const std::function<void()> &clear,
                   const LineRun &run);
    // "Open": the open dialog from the recording's folder, then applyList; the
    // chosen file becomes the current list when it was replayed. False when
    // cancelled, unreadable (told) or when nothing of it could run.
    bool openList(const LineJudge &judge, const std::function<void()> &clear, const LineRun &run);

    // ---- Value checks -------------------------------------------------------------------
    // Why the filters cannot run at the working copy's rate, empty when usable.
    QString filtersRefusal(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                           int lowPassOrder, double highPassFrequency, int highPassOrder) const;
    // The longest IAGC window in whole ms at the working copy's rate: the
    // gain's window, time window times rate, is held in 32 bits.
    double longestIagcWindow() const;
    // A replayed whole number as a 16-bit box holds it, rounded half to even;
    // nothing beyond.
    static std::optional<int> replayedInt16(double value);

signals:
    // The working samples changed (a step applied, undone, redone or reset).
    void samplesChanged();
    // The stored step names changed; the current step moved.
    void functionsChanged(const QStringList &functions);
    void currentStepChanged(int index);
    // Progress of a running step.
    void startProcess(double minimum, double maximum);
    void processing(double value, double minimum, double maximum);
    void endProcess();

private:
    void createHistory();
    void stepMoved(qint16 index, const QString &name, bool isApplied);
    void followSamples();

    const ClassFileOrvano &m_original;
    ClassFileOrvano &m_working;
    int m_language = 0;
    ListFiles m_files;
    QString m_folder;
    QString m_listFileName;
    Hooks m_hooks;
    std::unique_ptr<ClassHistoryOfFunctions> m_history;
    bool m_storingStep = false; // the history is taking the working samples as a new step
};
