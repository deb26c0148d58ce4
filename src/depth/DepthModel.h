#pragma once
// What a velocity-depth window knows and decides, without widgets: the layers
// of a pick list, the layer table, the notes, the charts of the five panels,
// the menu flags, the two zoom state machines and the readouts. The window
// (FormDepth) wires its pictures, grid, menus and status bars to it; tests
// drive it headless.
//
// Layered model: one layer per pick, picks in time0 order. Layer i has the
// bottom time t(i) = time0 of pick i (t(0) = 0), the layer velocity v(i) (the
// Dix interval velocity in the reflection window, the pick's own velocity in
// the single-recording one), the thickness (t(i) - t(i-1)) v(i) / 2 and the
// bottom depth z(i), the sum of the thicknesses above. The table adds one more
// layer, from the last pick down to the end of the recording.
//
// The model keeps its own copies of the caller's recording and view, so that
// nothing the user does here reaches the caller; the pick list is the caller's
// and is never changed.

#include "ClassNormalMoveOut.h"
#include "ClassPoint.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class ClassFileOrvano;
class ClassGraphic;
class ClassOrvanoGraphic;

// The reflection (PLOV) and the single-recording (ZUL) window.
enum class DepthTwin { Plov, Zul };

// Check marks and enabled states of the menus, rules 1 to 11 in order.
struct DepthMenuFlags {
    bool waveformsCutModeChecked = false;
    bool positiveWiggleChecked = false;
    bool negativeWiggleChecked = false;
    bool zoomOnTraceChecked = false;
    bool zoomOnGlobalChecked = false;
    bool stackedZoomFromStartEnabled = false;
    bool zoomFromStartLayerByTimeEnabled = false;
    bool depthZoomFromStartEnabled = false;
    bool velocityZoomFromStartEnabled = false;
    bool depthZoomOnGlobalChecked = false;
    bool depthCutModeChecked = false;
    bool operator==(const DepthMenuFlags &) const = default;
};

namespace DepthLayers {

using Picks = std::vector<ClassNormalMoveOut>;

// The layer velocity of layer i (1..n + 1).
double layerVelocity(DepthTwin twin, int layer, const Picks &nmos);
// The end of a velocity axis: the next whole hundred at least 100 m/s above vmax.
double velocityAxisEnd(double highestVelocity);
// "< 1" below one metre (negative depths included), else the whole metres.
QString depthText(double depth);
// Int(v) as text: the largest whole number not above v, no separators.
QString readoutText(double value);
// The column unit (grid width / 21, or / 16) and the widths the columns ask for,
// in twips, before the grid cuts them to 15-twip steps.
int32_t columnUnit(DepthTwin twin, double gridWidth);
std::vector<int32_t> columnWidths(DepthTwin twin, double gridWidth);
QStringList columnHeaders(DepthTwin twin, int16_t velocityType, int16_t language);
int noteColumn(DepthTwin twin);
int depthColumn(DepthTwin twin);
// "Applied formula: y=ax+q" for the linear law of the single-recording window;
// empty otherwise.
QString formulaNote(DepthTwin twin, int16_t velocityType, int16_t language);

// Rows 1..n + 1 of the layer table (no header): numbers in the locale, notes
// from `notes` (index i for row i), the last row "Data not reliable.".
std::vector<QStringList> tableRows(DepthTwin twin, const Picks &nmos, double samplingTimeLen,
                                   int16_t velocityType, const std::vector<QString> &notes, int16_t language,
                                   const QLocale &locale = QLocale());
// The header row and the data rows joined by ";" and CR LF, as the clipboard
// copy of the grid gives them.
QString tableText(const QStringList &headers, const std::vector<QStringList> &rows);

// Four points per layer: (0, t(i-1)), (v(i), t(i-1)), (v(i), t(i)), (0, t(i)).
void fillLayerByTime(ClassGraphic &chart, DepthTwin twin, const Picks &nmos);
// Two points per layer: (v(i), z(i-1)), (v(i), z(i)).
void initializeGraphicLayer(ClassGraphic &chart, DepthTwin twin, const Picks &nmos, double samplingTimeLen);
// The depth trace as a chart (amplitude, depth): one point per metre, ten
// linear steps per metre, then a width-3 moving average of the amplitudes.
void fillDepthChart(ClassGraphic &chart, const std::vector<double> &graphicDepth);

} // namespace DepthLayers

class DepthModel {
public:
    explicit DepthModel(DepthTwin twin);
    ~DepthModel();
    DepthModel(const DepthModel &) = delete;
    DepthModel &operator=(const DepthModel &) = delete;

    // ---- Preparation and load ------------------------------------------------------
    // Refuses (false, nothing kept) an empty trace or pick list. Reads the stored
    // notes and keeps them only for the same picks and recording length. The
    // view copy is turned to channels along X when needed: time runs downwards.
    bool initialize(const std::vector<double> &graphicDepth, std::shared_ptr<const DepthLayers::Picks> nmos,
                    double samplingTimeLen, const ClassFileOrvano &fileOrvano,
                    const ClassOrvanoGraphic &graphicOrvano, const QString &workFolder, int16_t language,
                    int16_t velocityType = 1);
    bool isInitialized() const { return m_nmos != nullptr; }
    // Value ranges of the depth charts, the two layer charts and theirs.
    void load();

    DepthTwin twin() const { return m_twin; }
    int16_t language() const { return m_language; }
    int16_t velocityType() const { return m_velocityType; }
    double samplingTimeLen() const { return m_samplingTimeLen; }
    const QString &workFolder() const { return m_workFolder; }
    const DepthLayers::Picks &nmos() const;
    std::shared_ptr<ClassGraphic> graphicsDepth(int index) const { return m_graphicsDepth.at(index); }
    std::shared_ptr<ClassGraphic> graphicLayer() const { return m_graphicLayer; }
    std::shared_ptr<ClassGraphic> graphicLayerByTime() const { return m_graphicLayerByTime; }
    std::shared_ptr<ClassFileOrvano> fileOrvano() const { return m_fileOrvano; }
    std::shared_ptr<ClassOrvanoGraphic> graphicOrvano() const { return m_graphicOrvano; }
    // The notes as read at preparation (one empty element when dropped).
    const std::vector<QString> &layerNotes() const { return m_layerNotes; }
    std::vector<QStringList> tableRows(const QLocale &locale = QLocale()) const;
    QStringList columnHeaders() const;

    // ---- Closing ---------------------------------------------------------------------
    // The notes now in the table (index i for row i, element 0 empty): written
    // when they differ from those read. True when the file was written.
    bool closeWithNotes(const std::vector<QString> &tableNotes) const;

    // ---- Menus -------------------------------------------------------------------------
    DepthMenuFlags menuFlags() const;

    // ---- Time axis (held by the view copy) ---------------------------------------------
    // The time window shown: its first and last sample times, in seconds.
    double firstShownTime() const;
    double lastShownTime() const;
    // The layer-by-time chart's ranges for a redraw: velocity 0..axis end, time
    // over the shown window.
    void setLayerByTimeRanges() const;
    const std::optional<ClassPoint> &timeZoomStart() const { return m_timeZoomStart; }
    // Left click on the stacked waveform at a sample: one step of the view's zoom,
    // then the start mark mirrored on the layer-by-time chart.
    void stackedClick(int32_t sample);
    // Left click on the layer-by-time chart at a time (seconds).
    void layerByTimeClick(double time);
    // The popup commands "Time zoom from start to here": from the stacked
    // waveform (sample under the press, and the time of that pixel row on the
    // layer-by-time chart) or from the layer-by-time chart.
    void stackedZoomFromStart(int32_t sample, double timeOfRow);
    void layerByTimeZoomFromStart(double timeOfRow, int32_t sample);
    // The stacked trace's sample of a time on the layer-by-time chart.
    int32_t sampleOfTime(double time) const;

    // ---- Depth axis (shared by the four depth charts and graphicLayer) -----------------
    const std::optional<ClassPoint> &depthZoomStart() const { return m_depthZoomStart; }
    bool isDepthUnzoomed() const;
    void setZoomOfLayers(double top, double bottom);
    // Left click in either depth panel at a depth.
    void depthClick(double depth);
    // "Time zoom from start to here" of the depth panels: from the top of that
    // chart's points to the pressed depth. A range of no height does nothing.
    // False when nothing changed.
    bool depthZoomFromStart(const ClassGraphic &pressedChart, double depthOfRow);
    void depthAmplitudeZoomPlus();
    void depthAmplitudeZoomMinus();
    void depthAmplitudeGlobal();
    void depthToggleCutMode();

private:
    DepthTwin m_twin;
    std::shared_ptr<const DepthLayers::Picks> m_nmos;
    double m_samplingTimeLen = 0;
    QString m_workFolder;
    int16_t m_language = 0;
    int16_t m_velocityType = 1;
    std::vector<QString> m_layerNotes{QString()};
    std::array<std::shared_ptr<ClassGraphic>, 4> m_graphicsDepth;
    std::shared_ptr<ClassGraphic> m_graphicLayer, m_graphicLayerByTime;
    std::shared_ptr<ClassFileOrvano> m_fileOrvano;
    std::shared_ptr<ClassOrvanoGraphic> m_graphicOrvano;
    std::optional<ClassPoint> m_timeZoomStart, m_depthZoomStart;
};
