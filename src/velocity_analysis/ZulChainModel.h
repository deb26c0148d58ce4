#pragma once
// What the ZUL analysis window processes, without the window: the recording it
// was opened on (never changed), the working copy that the function chain
// filters and gains, the two reflected recordings drawn from the working copy,
// the undo/redo history of the chain and the ".ZULfun" function lists that
// record and replay it. The window draws what this holds and calls these
// operations from its buttons, keys and menus; tests drive them directly.
//
// The picks and the velocity law take part in the chain through their step
// lines: their owner records its lines with recordStep and replays them
// through the handlers it installs (setLineHandlers); without handlers those
// lines are skipped.
//
// Every message (history full, a value the routines cannot use, a file that
// cannot be written or read, the undo and redo boxes) goes through the dialog
// service in the model's language. A refused step changes nothing.
//
// Channels count from 1.

#include "Correlation.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class ClassElaborationProgress;
class ClassFileOrvano;
class ClassHistoryOfFunctions;
class ClassOrvanoGraphic;

class ZulChainModel : public QObject {
    Q_OBJECT

public:
    // The names of the picks and velocity-law step lines.
    static const QString kPicks, kVelocity;

    // The recording and the view settings are shared, not copied, and must
    // outlive the model; the recording must hold its samples. The working copy
    // and the two reflected recordings are made here.
    ZulChainModel(const ClassFileOrvano &original, ClassOrvanoGraphic &view, int language,
                  QObject *parent = nullptr);
    ~ZulChainModel() override;

    // ---- The recordings ------------------------------------------------------------
    int language() const { return m_language; }
    const ClassFileOrvano &originalFile() const { return m_original; }
    ClassFileOrvano &workingFile() { return *m_working; }
    const ClassFileOrvano &workingFile() const { return *m_working; }
    // The recordings of the "Positive" and "Negative" views.
    ClassFileOrvano &positiveFile() { return *m_positive; }
    ClassFileOrvano &negativeFile() { return *m_negative; }
    ClassOrvanoGraphic &view() { return m_view; }
    int numberOfChannels() const { return m_numberOfChannels; }
    // The folder of the recording's file, with its trailing separator.
    QString recordingFolder() const { return m_recordingFolder; }

    // Refills the positive recording with the reflection weighting of every
    // working channel and the negative one with that of the negated channel,
    // and recomputes their reference values.
    void refreshReflected();
    // The amplitude spectrum of every working channel (index 0 empty).
    std::vector<ModuleElaborazioniFormeDOnda::SpectrumChart> computeSpectra() const;
    // Set by every change of the working samples; the spectrum tab clears it.
    bool isFFTToCompute() const { return m_fftToCompute; }
    void setFFTToCompute(bool on) { m_fftToCompute = on; }

    // ---- The chain ------------------------------------------------------------------
    // The number of applied steps (0 = the original data) and the names of every
    // stored step, applied or redoable.
    int currentStep() const;
    QStringList storedFunctions() const;
    // The lines of the applied steps, each ended by CR LF (a list file's text).
    QString appliedFunctions() const;

    // Each apply runs on the working copy and records its step line; false when
    // refused (history full, a value the routine cannot use: warning shown,
    // nothing changed). Unticked filters are not looked at.
    bool applyFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                      int lowPassOrder, double highPassFrequency, int highPassOrder);
    bool applyIagc(double timeWindow);
    // Records a step that does not change the samples ("Picks", "Velocity");
    // false, with the full-history warning, when 20 steps are applied.
    bool recordStep(const QString &line);
    bool canAddStep() const;

    // The texts of the values the routines cannot use, empty when usable.
    QString filtersRefusal(bool lowPassOn, bool highPassOn, double lowPassFrequency, int lowPassOrder,
                           double highPassFrequency, int highPassOrder) const;
    QString iagcRefusal(double timeWindow) const;

    // Undo: the new current step, -1 when nothing was applied (its box shown
    // for -1 and 0). Redo: false, with its box, when nothing can be redone.
    // Neither touches the picks, the law or the list name.
    int undo();
    bool redo();
    // "Revert to original": no picks, the original samples, an empty chain.
    void initializeAppliedFunctions();

    // ---- Function lists ---------------------------------------------------------------
    QString functionsListFileName() const { return m_functionsListFileName; }
    // "New": the chain reset, no current list.
    void newFunctionsList();
    // "Open": the open dialog from the recording's folder; the chain reset and
    // the file replayed. False when cancelled or unreadable (nothing changes then).
    bool openFunctionsList();
    // Replays a list text: lines ended by CR LF, fields split at ";".
    void applyFunctions(const QString &listText);
    // "Save": asks for a name (the current list, else a date-time name in the
    // recording's folder); false when cancelled or when the write failed (the
    // file-error box shown, the old file and the current name kept).
    bool saveFunctionsListFile();
    // The applied steps differ from the current list file (never with no step).
    bool isChangedFunctionsListFile() const;

    // How the owner of the picks and of the law takes part in replays and resets.
    struct LineHandlers {
        // The fields of a "Picks" line (field 0 is the name); the handler adds
        // the picks and records the step.
        std::function<void(const QStringList &fields)> picks;
        // The fields of a "Velocity" line with at least five fields.
        std::function<void(const QStringList &fields)> velocity;
        // Removes every pick (reset, New, Open, Revert).
        std::function<void()> removeAllPicks;
    };
    void setLineHandlers(LineHandlers handlers) { m_handlers = std::move(handlers); }

signals:
    // The working samples changed (a step applied, undone, redone or reverted).
    void samplesChanged();
    // The stored step names changed; the current step moved.
    void functionsChanged(const QStringList &functions);
    void currentStepChanged(int index);
    // Progress of a running filter or IAGC step.
    void startProcess(double minimum, double maximum);
    void processing(double value, double minimum, double maximum);
    void endProcess();

private:
    bool applyStep(const std::function<void(ClassElaborationProgress *)> &run, const QString &line);
    void createHistory();
    void historyOfFunction_indexOfFunctionChanged(qint16 index, const QString &description, bool isApplied);
    void warn(const QString &text, const QString &title) const;
    QString text(const char *english, const char *italian) const;

    const ClassFileOrvano &m_original;
    ClassOrvanoGraphic &m_view;
    int m_language = 0;
    int m_numberOfChannels = 0;
    QString m_recordingFolder;
    std::unique_ptr<ClassFileOrvano> m_working;
    std::unique_ptr<ClassFileOrvano> m_positive;
    std::unique_ptr<ClassFileOrvano> m_negative;
    std::unique_ptr<ClassHistoryOfFunctions> m_history;
    QString m_functionsListFileName;
    bool m_fftToCompute = true;
    LineHandlers m_handlers;
};
