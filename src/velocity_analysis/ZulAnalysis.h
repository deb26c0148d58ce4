#pragma once
// What the single-recording velocity analysis (the ZUL window) works on,
// without the window: the viewer's recording and the working, positive and
// negative copies; the window's own view settings; the chain of filter and
// IAGC steps with its undo/redo history, step lines, function-list files
// (".ZULfun") and their replay; the picks with "ZULPicks.ini"; the velocity
// law with "ZULVelocity.ini"; and the depth step that turns picks and law into
// layers and a depth trace for the velocity-depth window and the report.
//
// The window draws what this holds and calls these operations from its
// buttons, keys and menus; tests drive them directly. Every message goes
// through the dialog service in the analysis' language. An operation that is
// refused changes nothing.
//
// The window follows the signals: it redraws the views on samplesChanged
// (once per change: adding a step also raises functionsChanged), rewrites the
// history grid on functionsChanged and currentStepChanged, the picks grid and
// the pick marks on picksChanged, and the velocity frame on velocityLawChanged;
// it hands the option buttons and boxes back through setVelocityLaw.
//
// The viewer's recording is never changed. Channels count from 1.

#include "ClassNormalMoveOut.h"
#include "ClassZULPick.h"
#include "ProcessingChain.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClassElaborationProgress;
class ClassFileOrvano;
class ClassHistoryOfFunctions;
class ClassOrvanoGraphic;
class QWidget;

class ZulAnalysis : public QObject {
    Q_OBJECT

public:
    // The function names of the step lines and of the list files (case-sensitive).
    static const QString kFilters, kIagc, kPicks, kVelocity;

    // The velocity law as the "Velocity" frame holds it: the type (1 constant,
    // 2 linear, 3 by pick, 0 none selected) and the three boxes' texts as typed.
    struct VelocityLaw {
        int16_t type = 1;
        QString constant;
        QString minimum;
        QString maximum;
        bool operator==(const VelocityLaw &) const = default;
    };

    // One mark of a pick on a reflected view: a line across every channel
    // (0.5 to channels + 0.5) on the pick's sample line, found again by its code.
    struct PickMark {
        QString code;       // the sample line in plain number text, " 250"
        int32_t sampleLine; // time x rate of the analysed recording, half to even
        double firstChannel;
        double lastChannel;
        int width;    // 3 on the view the pick was made on, 2 on the other
        QColor color; // light red RGB(255,0,0) there, dark red RGB(128,0,0) on the other
    };

    // What the depth step hands to the velocity-depth window.
    struct DepthHandOver {
        std::vector<double> graphicDepth;                      // one bin per metre from 0
        std::shared_ptr<std::vector<ClassNormalMoveOut>> nmos; // one layer per pick, ascending time0
        double samplingTimeLen = 0;                            // length of the positive recording, s
        int16_t velocityType = 0;
    };

    // Opens the velocity-depth window on a hand-over and returns when it is
    // closed. The default opens FormZULDepth modally over `parent`.
    using DepthWindowOpener = std::function<void(const DepthHandOver &, ZulAnalysis &, QWidget *parent)>;

    // `original` is the viewer's recording, shared and never changed; it must
    // hold its samples and outlive the analysis. `viewerView` is copied: the
    // analysis keeps its own view settings. Makes the working, positive and
    // negative copies, starts an empty chain with no picks and reads the
    // velocity law from "ZULVelocity.ini".
    ZulAnalysis(ClassFileOrvano &original, const ClassOrvanoGraphic &viewerView, int language,
                QObject *parent = nullptr);
    ~ZulAnalysis() override;

    // ---- The recordings ---------------------------------------------------------------
    int language() const { return m_language; }
    const ClassFileOrvano &originalFile() const { return m_original; }
    ClassFileOrvano &originalFile() { return m_original; }
    const ClassFileOrvano &workingFile() const { return *m_working; }
    // The reflected views' recordings, refilled from the working copy on every
    // change of its samples (before samplesChanged), so the window only draws.
    const ClassFileOrvano &positiveFile() const { return *m_positive; }
    ClassFileOrvano &positiveFile() { return *m_positive; }
    const ClassFileOrvano &negativeFile() const { return *m_negative; }
    ClassFileOrvano &negativeFile() { return *m_negative; }
    // The view settings the three views share (the analysis' own copy).
    ClassOrvanoGraphic &view() { return *m_view; }
    const ClassOrvanoGraphic &view() const { return *m_view; }
    int numberOfChannels() const { return m_numberOfChannels; }
    // The folder of the analysed recording's file, with its trailing separator.
    QString recordingFolder() const { return m_recordingFolder; }
    // Length of the analysed recording in seconds: the bound of every pick.
    double recordingLength() const;
    // Refills the positive and negative recordings from the working copy.
    void refillReflected();

    // Set on every change of the working samples; the spectrum view clears it.
    bool isFFTToCompute() const { return m_fftToCompute; }
    void setFFTToCompute(bool on) { m_fftToCompute = on; }

    // ---- The chain ------------------------------------------------------------------
    ClassHistoryOfFunctions &historyOfFunction() { return m_chain->history(); }
    // The current step (0 = original data) and the names of every stored step.
    int currentStep() const;
    QStringList storedFunctions() const;
    // The lines of the applied steps, each ended by CR LF.
    QString appliedFunctions() const;

    // Run the step on the working copy and record its line; false when refused
    // (history full, or a value the routines cannot use: its warning shown,
    // nothing changed).
    bool applyFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                      int lowPassOrder, double highPassFrequency, int highPassOrder);
    bool applyIagc(double timeWindow);
    // The texts of the values the routines cannot use, empty when usable.
    QString filtersRefusal(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                           int lowPassOrder, double highPassFrequency, int highPassOrder) const;
    // Empty for a usable window; the IAGC box's own warning for 0 or less is
    // not a refusal here (applyIagc shows it).
    QString iagcRefusal(double timeWindow) const;

    // Undo: the new current step, -1 when nothing was applied (its box shown for
    // -1 and 0). Redo: false, with its box, when nothing can be redone. Neither
    // touches the picks, the law or the list name.
    int undo();
    bool redo();
    // "Revert to original": every pick removed, the original samples back, an
    // empty history. The law and the list name stay.
    void initializeAppliedFunctions();

    // ---- Function lists -------------------------------------------------------------
    QString functionsListFileName() const { return m_chain->listFileName(); }
    // "New": the chain reset, no current list.
    void newFunctionsList();
    // "Open": the open dialog from the recording's folder; every line judged,
    // then the picks removed, the chain reset and the file replayed. False when
    // cancelled or unreadable, and when every line of a function it knows lies
    // outside that function's limits (one box names them): nothing changes then.
    bool openFunctionsList();
    // Replays a list text: "Filters", "IAGC", "Picks" and "Velocity" lines split
    // at CR LF; unknown names and short lines are skipped, lines with values
    // outside their function's limits too. The replay ends when the chain is
    // full; one box names every line not applied, and no other box is shown.
    void applyFunctions(const QString &listText);
    // "Save": the save dialog (the current list, else a date-time name in the
    // recording's folder). False when cancelled or when the write failed: the
    // file-error box instead of success, the old file and the current name kept.
    bool saveFunctionsListFile();
    // The applied steps differ from the current list file (never with no step).
    bool isChangedFunctionsListFile() const;

    // ---- Picks ------------------------------------------------------------------------
    const std::vector<ClassZULPick> &picks() const { return m_picks; }
    // Inserts a pick in time order, its time rounded to 0.01 ms. -1, with nothing
    // changed, for a time outside 0..recordingLength or equal to a listed one;
    // otherwise its position from 1.
    int addNewPick(double time, const QString &velocity, bool isPickOnPositiveWaveform,
                   double recordingLength);
    // Removes the pick at a position from 1 (out of range: nothing).
    void removePicks(int position);
    // Replaces the pick at a position with a new time and velocity text and its
    // old view; when the new time is refused it keeps its old time and takes
    // the new text. Returns the pick's new position (-1 for a bad position).
    int modifyPick(int position, double newTime, const QString &velocity);
    // "Store": the picks to "ZULPicks.ini" ("Pick(s) stored."; without picks
    // "None Pick set." and the file untouched; a failed write the file-error box).
    bool storePicks();
    // "Recall": the stored picks added in file order, after asking whether to
    // keep those already set. True when picks were added.
    bool recallPicks();
    // Records the step "Picks" (replacing an earlier one); false when the history is full.
    bool applyPicks();
    // The step line of the current picks.
    QString picksLine() const;

    // The grid's time cell of a pick: milliseconds as plain number text, no blank.
    static QString pickTimeText(const ClassZULPick &pick);
    // The marks of every pick on one reflected view, in pick order.
    std::vector<PickMark> pickMarks(bool positiveView) const;
    int32_t sampleLineOf(double time) const;

    static QString picksFileName();
    // Reads the picks file (missing: none), blocks in file order, unsorted.
    static std::vector<ClassZULPick> loadPicks();
    // False when the file could not be written (the old file stays).
    static bool savePicks(const std::vector<ClassZULPick> &picks);

    // ---- Velocity law ---------------------------------------------------------------
    const VelocityLaw &velocityLaw() const { return m_law; }
    // The window's option buttons and boxes hand their state over as they change.
    // A type outside 0..3 changes nothing.
    void setVelocityType(int type);
    void setVelocityLaw(const VelocityLaw &law);
    // "Applied vel: constant" / "linear" / "by pick"; empty for another type.
    static QString velocityTypeLabel(int type, int language);
    // The law's velocity for a pick (m/s); L the length of the recording (s).
    static double velocityOf(const VelocityLaw &law, const ClassZULPick &pick, double recordingLength);
    // Records the step "Velocity" (replacing an earlier one); false when the history is full.
    bool applyVelocity(int type, double constant, double minimum, double maximum);

    static QString velocityFileName();
    // The stored law; type 1 with empty texts when the file is missing.
    static VelocityLaw readVelocityParameters();
    // Writes the current law (at closing). A failed write shows the file-error
    // box and returns false; closing goes on regardless.
    bool writeVelocityParameters() const;
    static QString velocityFileText(const VelocityLaw &law);
    static VelocityLaw velocityFromText(const QString &text);

    // ---- Depth ----------------------------------------------------------------------
    // The layers of the current picks under the law; empty (with its warning)
    // when the law cannot give every pick a positive finite velocity.
    std::vector<ClassNormalMoveOut> layers(const VelocityLaw &law) const;
    // "Depth" without the window: the checks in order (no pick, no type, values
    // the law needs, each with its warning), the layers, the depth trace of the
    // positive recording, then the report's analysis data and the "Picks" and
    // "Velocity" steps. Nothing recorded when refused.
    std::optional<DepthHandOver> prepareDepth();
    // "Depth": prepareDepth, then the velocity-depth window until it closes.
    bool depth(QWidget *parent = nullptr);
    void setDepthWindowOpener(DepthWindowOpener opener) { m_depthOpener = std::move(opener); }

    // ---- Closing --------------------------------------------------------------------
    // The window's close: with a changed list, the save question (Yes saves
    // through the save dialog, No saves nothing, Cancel keeps the window: false);
    // then the velocity law is written. A cancelled or failed save, or a law
    // that cannot be written (its file-error box shown), never keeps the window open.
    bool queryClose();

signals:
    // The working samples changed (a step applied, undone, redone or reverted);
    // the reflected recordings already follow.
    void samplesChanged();
    // The stored step names changed; the current step moved.
    void functionsChanged(const QStringList &functions);
    void currentStepChanged(int index);
    // The pick list changed; the row to select (0 the header row).
    void picksChanged(int selectedRow);
    // The law changed from inside (the replay of a "Velocity" line).
    void velocityLawChanged();
    // Progress of a running step.
    void startProcess(double minimum, double maximum);
    void processing(double value, double minimum, double maximum);
    void endProcess();

private:
    // Whether a list line can run (nothing: not a line of a known function).
    std::optional<bool> isUsableLine(const ProcessingChain::ListLine &line) const;
    // Runs a usable line; false when its function refused it.
    bool runLine(const ProcessingChain::ListLine &line);
    void warn(const QString &text, const QString &title) const;

    ClassFileOrvano &m_original;
    int m_language = 0;
    std::unique_ptr<ClassOrvanoGraphic> m_view;
    std::unique_ptr<ClassFileOrvano> m_working;
    std::unique_ptr<ClassFileOrvano> m_positive;
    std::unique_ptr<ClassFileOrvano> m_negative;
    std::unique_ptr<ProcessingChain> m_chain;
    int m_numberOfChannels = 0;
    QString m_recordingFolder;
    bool m_fftToCompute = true;
    std::vector<ClassZULPick> m_picks;
    VelocityLaw m_law;
    DepthWindowOpener m_depthOpener;
};
