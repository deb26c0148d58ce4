#pragma once
// What the reflection processing window works on, without the window: the
// section as given and its processed copy, the chain of processing functions
// with its undo/redo history, the function-list files and their replay, the
// mute points and the static-correction picks, and the flags that tell the
// window what to compute and redraw again. The window (and its variant built on
// the seismogram control) draws what this holds, turns mouse points into
// channels and samples, and calls these operations from its buttons, keys and
// menus; tests drive them directly.
//
// Every message (history full, a value the routines cannot use, a file that
// cannot be written, the undo and redo boxes) goes through the dialog service
// in the model's language. An operation that is refused changes nothing.
//
// Channels count from 1; per-channel vectors have an unused element 0.

#include "ClassNormalMoveOut.h"
#include "ClassVelocitySpectraParameters.h"
#include "DeconvolutionCommand.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ProcessingChain.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class ClassElaborationProgress;
class ClassFileOrvano;
class ClassHistoryOfFunctions;
class ClassOrvanoGraphic;

class ReflectionAnalysisModel : public QObject {
    Q_OBJECT

public:
    // The function names of the step lines and of the list files (case-sensitive).
    static const QString kFilters, kIagc, kDetrending, kMuting, kNmos, kDeconvolution, kStaticCorrection;

    // The caller's section and view model are shared, not copied; both must
    // outlive the model. The section must hold its samples.
    ReflectionAnalysisModel(ClassFileOrvano &original, ClassOrvanoGraphic &view, int language,
                            QObject *parent = nullptr);
    ~ReflectionAnalysisModel() override;

    // True, after a box saying why, when the recording cannot be processed: it
    // has no channel or no sample. The windows ask before they open.
    static bool refuseUnusable(const ClassFileOrvano &recording, int language);

    // The stacked recording's channels beyond the section's own take no
    // channel's header data (the panels' window); by default they repeat
    // channel 1's.
    void leaveMissingStackedChannelsEmpty();

    // ---- The section ------------------------------------------------------------
    int language() const { return m_language; }
    ClassFileOrvano &originalFile() { return m_original; }
    const ClassFileOrvano &processedFile() const { return *m_processed; }
    ClassFileOrvano &processedFile() { return *m_processed; }
    ClassOrvanoGraphic &view() { return m_view; }
    int numberOfChannels() const { return m_numberOfChannels; }
    // The processed section's sample count (N); every mute sample lies in 0..N-1.
    int32_t numberOfSamples() const;
    // The folder of the section's file, with its trailing separator.
    QString recordingFolder() const { return m_recordingFolder; }

    // ---- Flags the window serves (set by changes, cleared by the window) ----------
    bool isSpectrumToCompute() const { return m_spectrumToCompute; }
    void setSpectrumToCompute(bool on) { m_spectrumToCompute = on; }
    bool isFFTToCompute() const { return m_fftToCompute; }
    void setFFTToCompute(bool on) { m_fftToCompute = on; }
    bool isNmoApplied() const { return m_nmoApplied; }
    bool isStaticCorrectionApplied() const { return m_staticApplied; }

    // ---- The chain ----------------------------------------------------------------
    ClassHistoryOfFunctions &historyOfFunction() { return m_chain->history(); }
    // The current step (0 = original data) and the names of every stored step.
    int currentStep() const;
    QStringList storedFunctions() const;
    // The lines of the applied steps, each ended by CR LF.
    QString appliedFunctions() const;

    // Each apply runs the function on the processed section and records its
    // step line; false when it was refused (history full, unusable value, an
    // NMO or static correction already applied) or failed. The typed values
    // are checked first: a refusal shows its warning and changes nothing.
    bool applyFilters(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                      int lowPassOrder, double highPassFrequency, int highPassOrder);
    bool applyIagc(double timeWindow);
    // A failing fit records nothing and reloads the current step's samples.
    bool applyDetrending(double degree);
    // Completes the mute line first; the completed values become the mute points.
    bool applyMuting();
    bool applyNmoCorrection();
    bool applyDeconvolution(double filterLength, double lag, double noise, int32_t windowLength);
    // "Deconvolution": the dialog on the autocorrelations of the processed
    // section (shown even with a full history), then applyDeconvolution with
    // its values in samples. False when the dialog was left or the step refused.
    bool deconvolve(const DeconvolutionCommand::Dialog &dialog);
    // 0 applied; 1 and 2 the routine's faults (message shown); -1 refused before running.
    int applyStaticCorrection(double datum, double rightDirect, double rightRefractor, double rightIntercept,
                              double shotDepth, double leftDirect, double leftRefractor,
                              double leftIntercept);

    // The texts of the values the routines cannot use, empty when usable.
    QString filtersRefusal(bool lowPassOn, bool highPassOn, bool zeroPhase, double lowPassFrequency,
                           int lowPassOrder, double highPassFrequency, int highPassOrder) const;
    QString detrendingRefusal(double degree) const;
    QString mutingRefusal(std::span<const int32_t> mutes) const;

    // Undo: the new current step, -1 when nothing was applied (its box shown for
    // -1 and 0). Redo: false, with its box, when nothing can be redone.
    int undo();
    bool redo();
    // Back to the original data: empty history, no picks, no mute points.
    void initializeAppliedFunctions();

    // ---- Function lists --------------------------------------------------------------
    QString functionsListFileName() const { return m_chain->listFileName(); }
    // "New": the chain reset, no current list.
    void newFunctionsList();
    // "Open": the open dialog from the section's folder; every line judged,
    // then the chain reset and the file replayed. False when cancelled or
    // unreadable, and when every line of a function it knows lies outside that
    // function's limits (one box names them): nothing changes then.
    bool openFunctionsList();
    // Replays a list text (see the file format in the window's documentation).
    // Each line is checked first against the limits its function's set-up
    // enforces; a line outside them is skipped. The replay ends when the chain
    // is full; one box names every line not applied, and no other box is shown.
    void applyFunctions(const QString &listText);
    // "Save": asks for a name (the current list, else a date-time name in the
    // section's folder); false when cancelled or when the write failed (the
    // file-error box shown, the old file and the current name kept).
    bool saveFunctionsListFile();
    // The applied steps differ from the current list file (never with no step).
    bool isChangedFunctionsListFile() const;
    // The window's close: with a changed list, the save question (Yes saves
    // through the save dialog, No saves nothing); false, keeping the window
    // open, for Cancel and for a Yes whose list was not written, since closing
    // would lose the chain the user asked to keep.
    bool queryClose();
    // "Processed", "Save": the section's name with "_Processed.orv".
    QString proposedProcessedName() const;
    bool saveProcessed();

    // ---- NMO picks ------------------------------------------------------------------
    const std::vector<ClassNormalMoveOut> &nmoCollection() const { return m_nmos; }
    // Inserted in time0 order (then velocity); -1 and nothing added for a time0
    // below 0 or beyond the record length; otherwise its position from 1.
    int addNewNmo(double time0, double velocity);
    void removeNmo(int position);
    // "Store": the picks to "NMOs.ini" in the program folder ("NMO(s) stored.",
    // or a warning without picks). "Recall": the stored picks added in file
    // order, after asking whether to keep those already set. True when done.
    bool storeNmos();
    // "Recall": the stored picks, all at once. A stored pick outside the
    // picking limits (isNmoPickable) reads as no pick; one box names those.
    bool recallNmos();
    // A pick's time lies within the section, its velocity is a finite speed of
    // at least 1 m/s (slower ones move samples beyond any trace), and its
    // moveout at the farthest trace is a finite time (not so for a time just
    // above 0, such as 1e-300 s).
    bool isNmoPickable(double time0, double velocity) const;
    // Replaces the pick at a position (from 1) by one with the given values, at
    // its sorted place; a time0 outside the record puts the old values back.
    // Returns the new position, -1 for a position not in the list.
    int modifyNmo(int position, double time0, double velocity);
    // The grid row the last change of the list leaves selected (from 1; 0 with no pick).
    int nmoRowToSelect() const { return m_nmoRowToSelect; }
    // The pick list itself, shared with the depth window and the report.
    std::shared_ptr<std::vector<ClassNormalMoveOut>> sharedNmos() const { return m_sharedNmos; }

    // The pick under a point of the spectrum picture (width x height pixels):
    // its time cut to whole milliseconds from the section's time window, and its
    // velocity across the drawn range, rounded half to even.
    double getNmoTime(double x, double y, double width, double height) const;
    double getNmoVelocity(double x, double width) const;

    // ---- Velocity spectrum settings ---------------------------------------------------
    // Read from "Velocity spectra.ini" in the program folder when the model is
    // made (defaults when missing; unusable values repaired).
    const ClassVelocitySpectraParameters &spectrumParameters() const { return m_spectrumParameters; }
    static QString spectrumParametersFileName();
    // Takes the dialog's settings over after a trial allocation of the spectrum
    // with them, and rewrites the file. Refused, with its warning and nothing
    // changed, while the NMO correction is applied or when the spectrum cannot
    // be computed. A failed write shows the file-error box and keeps the old
    // file; the settings stay in use for the window. True when adopted and stored.
    bool adoptSpectrumParameters(const ClassVelocitySpectraParameters &parameters);

    // ---- Stacked trace ----------------------------------------------------------------
    // Four channels with the gather's header and the fields of its channels 1 to
    // 4 (channel 1's again where the gather has fewer), named automatically
    // ("Proces") in the section's folder; each holds the stack after computeStacking.
    const ClassFileOrvano &stackedFile() const { return *m_stacked; }
    ClassFileOrvano &stackedFile() { return *m_stacked; }
    // The sum of every processed channel, sample by sample, scaled down only
    // where it exceeds 32 bits.
    void computeStacking();
    // "Save" of the stacked trace: the save dialog on its current name; false
    // when cancelled or not written (the file-error box shown, the name kept).
    bool saveStackedFile();

    // ---- Depth ----------------------------------------------------------------------
    // What the depth command hands on: the depth-converted trace of the stacked
    // trace through the picks' layers (one value per metre from 0). Without
    // picks it warns "None NMO set" and touches nothing; otherwise it fills the
    // program-wide report data first (when there is one), then a model the
    // layers cannot convert warns "Elaboration not possible." and gives nothing.
    struct SpectrumForReport {
        const ModuleElaborazioniFormeDOnda::VelocitySpectrum *spectrum = nullptr;
        double lowestEnergyShown = 0, highestEnergy = 0;
    };
    std::optional<std::vector<double>> prepareDepth(const SpectrumForReport &spectrum);

    // ---- Muting ---------------------------------------------------------------------
    const std::vector<int32_t> &mutingSamples() const { return m_mutingSamples; }
    // A Shift-click: the point of a channel (clamped to 1..n) at a sample
    // (clamped to 0..N-1); sample 0 removes it.
    void setMutingSample(int channel, int32_t sample);
    void resetMute();
    // The completed mute line for every channel from the set ones (0 = unset):
    // interpolated between the nearest set neighbours, extrapolated from the two
    // nearest on one side, flat from a single one, clamped to 0..N-1.
    static std::vector<int32_t> computeMuting(std::span<const int32_t> samples, int32_t numberOfSamples);
    static int getChannelWithMuting(std::span<const int32_t> samples, int first, int last, bool forwards);
    static double getVirtualMuting(int channel, int channelA, int channelB, int32_t numberOfSamples,
                                   int32_t sampleA, int32_t sampleB);
    std::vector<int32_t> completedMuting() const { return computeMuting(m_mutingSamples, numberOfSamples()); }

    // ---- Static correction ----------------------------------------------------------
    // Per side (0 right, 1 left), kind (0 none, 1 direct first break, 2 cross-over,
    // 3 refracted first break): channel (0 = unset) and sample.
    struct StaticPoint {
        int channel = 0;
        int32_t sample = 0;
        bool operator==(const StaticPoint &) const = default;
    };
    using StaticPoints = std::array<std::array<StaticPoint, 4>, 2>;
    const StaticPoints &staticCorrectionPoints() const { return m_staticPoints; }
    int staticCorrectionIndexOfPoint() const { return m_staticIndex; }
    // Above 3 counts as 0.
    void setStaticCorrectionIndexOfPoint(int index);
    bool isStaticCorrectionManual(int side) const { return m_staticManual[static_cast<size_t>(side & 1)]; }
    // Ticks or clears "Set manually": forgets that side's kinds 1 to 3 and selects none.
    void setStaticCorrectionManual(int side, bool manual);
    // 1 when the shot lies at an end of the spread, else 2.
    int numberOfStaticSides() const;
    // The side a channel's picks go to: left (1) only for a channel left of a shot
    // inside the spread, the rule the correction itself uses.
    int sideOfChannel(int channel) const;
    // Stores the current kind's pick of a channel and sample into the table
    // when the ordering allows it; true when stored.
    bool setStaticCorrectionPoint(StaticPoints &points, int channel, int32_t sample) const;
    // The same on the stored points, moving on to the next kind when stored.
    bool pickStaticCorrectionPoint(int channel, int32_t sample);
    // The three box texts of a side derived from its picks: direct velocity,
    // refraction velocity, intercept time in ms ("?" where a pick is missing).
    std::array<QString, 3> staticCorrectionValues(int side) const;

signals:
    // The processed samples changed (a step applied, undone, redone or reverted).
    void samplesChanged();
    // The stored step names changed (the list); the current step moved.
    void functionsChanged(const QStringList &functions);
    void currentStepChanged(int index);
    void nmosChanged();
    void mutingChanged();
    void staticCorrectionChanged();
    // Progress of a running function.
    void startProcess(double minimum, double maximum);
    void processing(double value, double minimum, double maximum);
    void endProcess();
    // An NMO correction is about to run on the section (after its own checks):
    // the velocity spectrum of the uncorrected section is wanted now.
    void nmoCorrectionAboutToApply();

private:
    // Whether a list line of a known function can run (nullopt: the name is
    // not a function, or the line lacks values, and it is passed over).
    std::optional<bool> isUsableLine(const ProcessingChain::ListLine &line) const;
    // Runs a usable line; false when its function refused it or failed.
    bool runLine(const ProcessingChain::ListLine &line);
    // The largest source-receiver distance of the section's traces, where a
    // pick's moveout is largest; isNmoPickable against it.
    double farthestOffset() const;
    bool isNmoPickable(double time0, double velocity, double farthest) const;
    // Adds the picks all at once, in the order one insertion after another
    // gives, and selects the last one's row; tells the windows once. A list's
    // line of thousands of picks would otherwise have every window draw the
    // whole list again for each pick.
    void addNmos(const std::vector<ClassNormalMoveOut> &added);
    // The IAGC window a replayed line may ask: above 0, and within what the
    // gain's 32-bit window holds at this rate.
    QString iagcRefusal(double timeWindow) const;
    // The chain moves to a step: the flags of the corrections follow it.
    void stepMoving(const QString &name, bool isApplied);
    void warn(const QString &text, const QString &title) const;

    ClassFileOrvano &m_original;
    ClassOrvanoGraphic &m_view;
    int m_language = 0;
    std::unique_ptr<ClassFileOrvano> m_processed;
    std::unique_ptr<ProcessingChain> m_chain;
    int m_numberOfChannels = 0;
    QString m_recordingFolder;
    bool m_spectrumToCompute = true;
    bool m_fftToCompute = true;
    bool m_nmoApplied = false;
    bool m_staticApplied = false;
    // Shared by reference with the depth window and the report; m_nmos names it.
    std::shared_ptr<std::vector<ClassNormalMoveOut>> m_sharedNmos =
        std::make_shared<std::vector<ClassNormalMoveOut>>();
    std::vector<ClassNormalMoveOut> &m_nmos = *m_sharedNmos;
    int m_nmoRowToSelect = 0;
    ClassVelocitySpectraParameters m_spectrumParameters;
    std::unique_ptr<ClassFileOrvano> m_stacked;
    std::vector<int32_t> m_mutingSamples;
    StaticPoints m_staticPoints{};
    std::array<bool, 2> m_staticManual{false, false};
    int m_staticIndex = 0;
};
