/*
 * Computes the layered velocity-depth model behind the depth window and keeps its state. The free
 * functions in DepthLayers turn a pick list into layer velocities, table rows, column sizes and
 * chart points. DepthModel calls them to fill its charts once initialize has copied the caller's
 * recording and view, and load has set the chart ranges. After that the window calls the click and
 * zoom methods. These keep the two start marks and change, together, either the view's time zoom
 * or the shared depth axis (four depth charts plus the velocity-by-depth chart), so the panels
 * stay in step.
 */
#include "DepthModel.h"

#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "Dsp.h"
#include "LayerModel.h"
#include "LayerNotes.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "Vb.h"

#include <cmath>
#include <limits>

namespace DepthLayers {

namespace {

// Only the reflection twin works with interval velocities; the single-recording twin uses each
// pick's own velocity.
bool usesIntervalVelocity(DepthTwin twin) {
    return twin == DepthTwin::Plov;
}

// Gives up to 15 significant digits with the locale's decimal sign and no group separator, so
// 1234.5 stays "1234.5" in an English locale and becomes "1234,5" in an Italian one, never
// "1,234.5".
QString localeNumber(double value, const QLocale &locale) {
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(value, 'g', 15);
}

// Floors the value before writing it, so 12.9 gives "12" and -0.5 gives "-1". Infinities and NaN
// keep QString::number's own text. Values beyond about ±9.2e18 are written with 'f' and no
// decimals, because the cast to qlonglong could not hold them.
QString wholeNumber(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    const double f = std::floor(value);
    if (f >= 9.2e18 || f <= -9.2e18)
        return QString::number(f, 'f', 0);
    return QString::number(static_cast<qlonglong>(f));
}

} // namespace

// Layer numbers start at 1. Without interval velocities the index is clamped to the last pick, so
// layer n + 1 (the table's extra layer) reuses pick n's velocity. A layer below 1, or an empty
// list, makes the index wrap, and at() then throws std::out_of_range.
double layerVelocity(DepthTwin twin, int layer, const Picks &nmos) {
    if (usesIntervalVelocity(twin))
        return ModuleReflection::getIntervalVelocity(layer, nmos);
    const size_t index = static_cast<size_t>(std::min<int>(layer, static_cast<int>(nmos.size()))) - 1;
    return nmos.at(index).velocity();
}

// For example, 1850 m/s gives (18 + 2) × 100 = 2000, and 1900 gives 2100, so the axis always ends
// at least 100 m/s past the fastest layer.
double velocityAxisEnd(double highestVelocity) {
    return (std::floor(highestVelocity / 100.0) + 2.0) * 100.0;
}

// Flooring first means 0.99 shows "< 1" while 1.0 shows "1".
QString depthText(double depth) {
    return std::floor(depth) < 1 ? QStringLiteral("< 1") : wholeNumber(depth);
}

QString readoutText(double value) {
    return wholeNumber(value);
}

// The divisor is the sum of the column units below: 1 + 3 + 4.25 + 4.75 + 2.75 + 5.25 = 21 for the
// reflection twin and 1 + 3 + 4 + 3 + 5 = 16 otherwise, so the designed widths together fill the
// grid.
int32_t columnUnit(DepthTwin twin, double gridWidth) {
    return Vb::clng(gridWidth / (twin == DepthTwin::Plov ? 21.0 : 16.0));
}

// Each width is converted to a whole number again after the multiplication, so the widths can add
// up to a little more or less than the grid. For example, a 9195-twip grid in the single-recording
// twin gives u = 575 and widths 575, 1725, 2300, 1725 and 2875, which sum to 9200.
std::vector<int32_t> columnWidths(DepthTwin twin, double gridWidth) {
    const double u = columnUnit(twin, gridWidth);
    const std::vector<double> units = twin == DepthTwin::Plov
                                          ? std::vector<double>{1, 3, 4.25, 4.75, 2.75, 5.25}
                                          : std::vector<double>{1, 3, 4, 3, 5};
    std::vector<int32_t> out;
    for (double k : units)
        out.push_back(Vb::clng(k * u));
    return out;
}

// In the single-recording twin the one velocity column is the interval velocity when velocity type
// is 2, and the stacking velocity otherwise; the reflection twin always shows both.
QStringList columnHeaders(DepthTwin twin, int16_t velocityType, int16_t language) {
    const QString number = QStringLiteral("N.");
    const QString time = ModuleStrings::getString3("Time 0 (ms)", "Tempo 0 (ms)", language);
    const QString stacking =
        ModuleStrings::getString3("Stacking velocity (m/s)", "Velocità di Stack (m/s)", language);
    const QString interval =
        ModuleStrings::getString3("Interval velocity (m/s)", "Velocità intervallare (m/s)", language);
    const QString depth = ModuleStrings::getString3("Depth (m)", "Profondità (m)", language);
    const QString note = QStringLiteral("Note");
    if (twin == DepthTwin::Plov)
        return {number, time, stacking, interval, depth, note};
    return {number, time, velocityType == 2 ? interval : stacking, depth, note};
}

// Column indexes are zero-based and must match the header order built in columnHeaders.
int noteColumn(DepthTwin twin) {
    return twin == DepthTwin::Plov ? 5 : 4;
}

int depthColumn(DepthTwin twin) {
    return twin == DepthTwin::Plov ? 4 : 3;
}

// Only the single-recording twin with velocity type 2 gets a note; every other case returns an
// empty string.
QString formulaNote(DepthTwin twin, int16_t velocityType, int16_t language) {
    if (twin != DepthTwin::Zul || velocityType != 2)
        return {};
    return ModuleStrings::getString3("Applied formula: ", "Formula applicata: ", language) +
           QStringLiteral("y=ax+q");
}

// Row i, for i in 1..n, takes pick i's time0 and velocity. Row n + 1 takes the recording length as
// its time and repeats pick n's velocity. For example, picks at 0.1 s and 0.3 s give three rows
// with times "100", "300" and samplingTimeLen × 1000, and the last row carries the unreliable-data
// note. An empty list gives no rows at all, not even the extra one.
std::vector<QStringList> tableRows(DepthTwin twin, const Picks &nmos, double samplingTimeLen,
                                   int16_t velocityType, const std::vector<QString> &notes, int16_t language,
                                   const QLocale &locale) {
    std::vector<QStringList> rows;
    const int n = static_cast<int>(nmos.size());
    if (n == 0)
        return rows;
    double depth = 0;
    for (int i = 1; i <= n + 1; ++i) {
        const bool extra = i == n + 1;
        const double t = extra ? samplingTimeLen : nmos[static_cast<size_t>(i - 1)].time0();
        const double v = nmos[static_cast<size_t>(std::min(i, n) - 1)].velocity();
        // The depth is added before the row is built, so each row shows the running total down to
        // the bottom of its layer.
        depth += ModuleReflection::getLayerDepth(i, nmos, samplingTimeLen, usesIntervalVelocity(twin));
        QStringList row;
        row << QString::number(i) << localeNumber(t * 1000.0, locale);
        // The interval velocity is computed for every row but shown only in the reflection twin or
        // with velocity type 2.
        const double interval = ModuleReflection::getIntervalVelocity(i, nmos);
        if (twin == DepthTwin::Plov)
            row << localeNumber(v, locale) << wholeNumber(interval);
        else
            row << (velocityType == 2 ? wholeNumber(interval) : localeNumber(v, locale));
        row << depthText(depth);
        // Notes are indexed by row number, so element 0 is never shown; an index past the list
        // leaves the cell empty.
        if (extra)
            row << ModuleStrings::getString3("Data not reliable.", "Dato non affidabile.", language);
        else
            row << (static_cast<size_t>(i) < notes.size() ? notes[static_cast<size_t>(i)] : QString());
        rows.push_back(row);
    }
    return rows;
}

// The header comes first, and no line ending follows the last row.
QString tableText(const QStringList &headers, const std::vector<QStringList> &rows) {
    QStringList lines{headers.join(QLatin1Char(';'))};
    for (const QStringList &row : rows)
        lines << row.join(QLatin1Char(';'));
    return lines.join(QStringLiteral("\r\n"));
}

// Each layer becomes a rectangle from the previous bottom time down to its own bottom time, at its
// velocity. FormDepth::draw fills the box between the first and third point of each group of four.
// For example, a first layer of 1500 m/s ending at 0.1 s gives (0,0), (1500,0), (1500,0.1),
// (0,0.1).
void fillLayerByTime(ClassGraphic &chart, DepthTwin twin, const Picks &nmos) {
    double previous = 0;
    for (int k = 1; k <= static_cast<int>(nmos.size()); ++k) {
        const double t = nmos[static_cast<size_t>(k - 1)].time0();
        const double v = layerVelocity(twin, k, nmos);
        chart.addPoint(0, previous);
        chart.addPoint(v, previous);
        chart.addPoint(v, t);
        chart.addPoint(0, t);
        previous = t;
    }
}

// The two points of each layer make a vertical step at the layer's velocity, from its top depth to
// its bottom depth. The first layer starts at 0, the same as the running total.
void initializeGraphicLayer(ClassGraphic &chart, DepthTwin twin, const Picks &nmos, double samplingTimeLen) {
    double depth = 0;
    for (int i = 1; i <= static_cast<int>(nmos.size()); ++i) {
        const double v = layerVelocity(twin, i, nmos);
        chart.addPoint(v, i == 1 ? 0.0 : depth);
        depth += ModuleReflection::getLayerDepth(i, nmos, samplingTimeLen, usesIntervalVelocity(twin));
        chart.addPoint(v, depth);
    }
}

// Index y of the trace is taken as the depth in metres and its value as the amplitude. If
// getPoints fails, the chart keeps the interpolated points without smoothing.
void fillDepthChart(ClassGraphic &chart, const std::vector<double> &graphicDepth) {
    for (size_t y = 0; y < graphicDepth.size(); ++y)
        chart.addPoint(graphicDepth[y], static_cast<double>(y));
    chart.interpol(10);
    std::vector<std::vector<double>> points;
    if (!chart.getPoints(points))
        return;
    // The first and the last value average only the neighbours that exist (two
    // values), so the ends of the trace are not pulled towards zero.
    Dsp::smoothAverage(points[0], 3);
    chart.setPoints(points);
}

} // namespace DepthLayers

using namespace DepthLayers;

namespace {
const QString kObject = QStringLiteral("DepthModel");
}

// Empty charts and copies are created at once, so every accessor returns a live object even before
// initialize.
DepthModel::DepthModel(DepthTwin twin) : m_twin(twin) {
    for (auto &g : m_graphicsDepth)
        g = std::make_shared<ClassGraphic>();
    m_graphicLayer = std::make_shared<ClassGraphic>();
    m_graphicLayerByTime = std::make_shared<ClassGraphic>();
    m_fileOrvano = std::make_shared<ClassFileOrvano>();
    m_graphicOrvano = std::make_shared<ClassOrvanoGraphic>();
}

DepthModel::~DepthModel() = default;

// Before initialize the model holds no pick list; a static empty one lets the table and chart
// builders run with zero layers.
const Picks &DepthModel::nmos() const {
    static const Picks none;
    return m_nmos ? *m_nmos : none;
}

bool DepthModel::initialize(const std::vector<double> &graphicDepth, std::shared_ptr<const Picks> nmos,
                            double samplingTimeLen, const ClassFileOrvano &fileOrvano,
                            const ClassOrvanoGraphic &graphicOrvano, const QString &workFolder,
                            int16_t language, int16_t velocityType) {
    ModuleError::Trace trace(kObject, QStringLiteral("initialize"));
    // The checks come before any member is touched, so a refusal leaves an earlier preparation in
    // place.
    if (graphicDepth.empty() || !nmos || nmos->empty())
        return false;
    // Each depth chart gets its own filled copy of the same trace, so each can later be given
    // different graphic ranges.
    for (auto &g : m_graphicsDepth) {
        g = std::make_shared<ClassGraphic>();
        fillDepthChart(*g, graphicDepth);
    }
    m_nmos = std::move(nmos);
    m_samplingTimeLen = samplingTimeLen;
    m_fileOrvano = std::make_shared<ClassFileOrvano>();
    m_fileOrvano->copy(fileOrvano);
    // copy() returns an owning pointer; release() hands that object to the shared_ptr that the
    // window and the report use.
    m_graphicOrvano = std::shared_ptr<ClassOrvanoGraphic>(graphicOrvano.copy().release());
    // Time must run downwards beside the layer panels, whatever the caller shows.
    if (!m_graphicOrvano->channelsOnXAxis())
        m_graphicOrvano->changeChannelsOnXAxis();
    // The view must have one array entry for each channel of the copied recording.
    if (m_graphicOrvano->getNumberOfChannels() != m_fileOrvano->numerocanali())
        m_graphicOrvano->initArrays(m_fileOrvano->numerocanali());
    m_fileOrvano->calcola_riferimenti();
    m_workFolder = workFolder;
    LayerNotes::Stored stored = LayerNotes::loadDepthsNote();
    m_layerNotes = std::move(stored.notes);
    for (QString &note : m_layerNotes)
        note = LayerNotes::cleanNote(note);
    // The notes are compared with the picks they were stored with, so m_nmos must already be set
    // at this point. Any difference drops every note and leaves only the empty element for the
    // header row.
    if (!LayerNotes::areEqualNmos(*m_nmos, m_samplingTimeLen, stored.nmos))
        m_layerNotes.assign(1, QString());
    m_language = language;
    m_velocityType = velocityType;
    return true;
}

// Both layer charts are rebuilt from scratch, so a second load does not pile up points.
void DepthModel::load() {
    ModuleError::Trace trace(kObject, QStringLiteral("load"));
    for (auto &g : m_graphicsDepth)
        g->setValueRangesToHighest2(true, false);
    m_graphicLayer = std::make_shared<ClassGraphic>();
    initializeGraphicLayer(*m_graphicLayer, m_twin, nmos(), m_samplingTimeLen);
    // The velocity-by-depth chart shares the depth axis with depth chart 0, so its Y range ends at
    // that chart's deepest value.
    m_graphicLayer->setValueRanges(0, velocityAxisEnd(m_graphicLayer->getHighestValueX(false)), 0,
                                   m_graphicsDepth[0]->getHighestValueY());
    m_graphicLayerByTime = std::make_shared<ClassGraphic>();
    // The layer-by-time chart gets its value ranges only at each redraw, through
    // setLayerByTimeRanges.
    fillLayerByTime(*m_graphicLayerByTime, m_twin, nmos());
}

std::vector<QStringList> DepthModel::tableRows(const QLocale &locale) const {
    return DepthLayers::tableRows(m_twin, nmos(), m_samplingTimeLen, m_velocityType, m_layerNotes, m_language,
                                  locale);
}

QStringList DepthModel::columnHeaders() const {
    return DepthLayers::columnHeaders(m_twin, m_velocityType, m_language);
}

// Element 0 belongs to the header row and is cleared whatever the table holds; an empty list is
// padded to that one element. Nothing is written when no picks are held, or when the cleaned notes
// equal the ones read in initialize.
bool DepthModel::closeWithNotes(const std::vector<QString> &tableNotes) const {
    if (!m_nmos)
        return false;
    std::vector<QString> notes = tableNotes;
    if (notes.empty())
        notes.emplace_back();
    notes[0].clear();
    for (QString &note : notes)
        note = LayerNotes::cleanNote(note);
    if (!LayerNotes::areNotesChanged(m_layerNotes, notes))
        return false;
    return LayerNotes::saveNmos(nmos(), m_samplingTimeLen, notes, m_language);
}

DepthMenuFlags DepthModel::menuFlags() const {
    DepthMenuFlags f;
    const ClassOrvanoGraphic &view = *m_graphicOrvano;
    f.waveformsCutModeChecked = view.cutMode();
    f.positiveWiggleChecked = view.blackArea() == 1;
    f.negativeWiggleChecked = view.blackArea() == -1;
    // The two maximum marks can be checked only when no channel has a cut zoom of its own;
    // rangeByChannel then decides which of the two is checked.
    bool allLevelsZero = true;
    for (int c = 1; c <= m_fileOrvano->numerocanali(); ++c)
        if (view.getCutZoomOfChannel(c) != 0)
            allLevelsZero = false;
    f.zoomOnTraceChecked = allLevelsZero && view.rangeByChannel();
    f.zoomOnGlobalChecked = allLevelsZero && !view.rangeByChannel();
    // The stacked "from start" command is offered only while the view shows all samples and has no
    // first zoom point (-1).
    f.stackedZoomFromStartEnabled = view.allSamples2() && view.pointZoom1() == -1;
    f.zoomFromStartLayerByTimeEnabled = f.stackedZoomFromStartEnabled;
    f.depthZoomFromStartEnabled = isDepthUnzoomed();
    f.velocityZoomFromStartEnabled = f.depthZoomFromStartEnabled;
    const ClassGraphic &d = *m_graphicsDepth[0];
    // Global is checked only when the X range equals the chart's full X extent.
    f.depthZoomOnGlobalChecked =
        d.getValueRangeX1() == d.getLowestValueX(true) && d.getValueRangeX2() == d.getHighestValueX(true);
    f.depthCutModeChecked = d.isCutMode();
    return f;
}

double DepthModel::firstShownTime() const {
    return m_fileOrvano->getSampleTime(m_graphicOrvano->getFirstSample());
}

double DepthModel::lastShownTime() const {
    return m_fileOrvano->getSampleTime(m_graphicOrvano->getLastSample(m_fileOrvano->NumeroCampioni()));
}

void DepthModel::setLayerByTimeRanges() const {
    m_graphicLayerByTime->setValueRanges(0, velocityAxisEnd(m_graphicLayerByTime->getHighestValueX(false)),
                                         firstShownTime(), lastShownTime());
}

// Vb::clng turns the fractional sample position into a whole sample number.
int32_t DepthModel::sampleOfTime(double time) const {
    return Vb::clng(m_fileOrvano->getSample(time));
}

// After the view's zoom step, its two zoom points show what happened. With no first point (-1), or
// with both points set, the mark is cleared. With a first point alone, the mark is set at that
// sample's time, for the layer-by-time chart.
void DepthModel::stackedClick(int32_t sample) {
    m_graphicOrvano->setZoom(sample);
    if (m_graphicOrvano->pointZoom1() == -1)
        m_timeZoomStart.reset();
    else if (m_graphicOrvano->pointZoom2() == -1)
        m_timeZoomStart = ClassPoint(0, m_fileOrvano->getSampleTime(sample));
    else
        m_timeZoomStart.reset();
}

// The mark is set only while the whole trace is shown and no mark is pending; a second click
// clears it. The view then gets the same sample, so its zoom steps stay matched with the mark.
void DepthModel::layerByTimeClick(double time) {
    if (!m_timeZoomStart && m_graphicOrvano->allSamples2())
        m_timeZoomStart = ClassPoint(0, time);
    else
        m_timeZoomStart.reset();
    m_graphicOrvano->setZoom(sampleOfTime(time));
}

// Setting the zoom to sample 0 and then to the pressed sample gives the view a two-point zoom from
// the start of the trace. The layer-by-time Y range becomes 0..timeOfRow at once, but the next
// draw sets it again from the view's shown times.
void DepthModel::stackedZoomFromStart(int32_t sample, double timeOfRow) {
    ClassGraphic &chart = *m_graphicLayerByTime;
    chart.setValueRanges(chart.getValueRangeX1(), chart.getValueRangeX2(), 0, timeOfRow);
    m_graphicOrvano->setZoom(0);
    m_graphicOrvano->setZoom(sample);
    m_timeZoomStart.reset();
}

// Does the same as stackedZoomFromStart, except that the mark is cleared before the view's two
// zoom steps.
void DepthModel::layerByTimeZoomFromStart(double timeOfRow, int32_t sample) {
    ClassGraphic &chart = *m_graphicLayerByTime;
    chart.setValueRanges(chart.getValueRangeX1(), chart.getValueRangeX2(), 0, timeOfRow);
    m_timeZoomStart.reset();
    m_graphicOrvano->setZoom(0);
    m_graphicOrvano->setZoom(sample);
}

// Judged on depth chart 0 alone, since setZoomOfLayers keeps all the depth charts on one Y range.
bool DepthModel::isDepthUnzoomed() const {
    const ClassGraphic &d = *m_graphicsDepth[0];
    return d.getValueRangeY1() == d.getLowestValueY() && d.getValueRangeY2() == d.getHighestValueY();
}

// Only the Y ranges change; each chart keeps its X range, so amplitude and velocity zooms survive
// a depth zoom.
void DepthModel::setZoomOfLayers(double top, double bottom) {
    ClassGraphic &layer = *m_graphicLayer;
    layer.setValueRanges(layer.getValueRangeX1(), layer.getValueRangeX2(), top, bottom);
    for (auto &g : m_graphicsDepth)
        g->setValueRanges(g->getValueRangeX1(), g->getValueRangeX2(), top, bottom);
}

// Depth zoom with two clicks. For example, clicks at 5 m and then 20 m zoom to 5..20. Clicks at 20
// m and then 5 m change nothing and only clear the mark. A click while zoomed, with no mark
// pending, returns to the full depth range.
void DepthModel::depthClick(double depth) {
    if (!m_depthZoomStart) {
        if (isDepthUnzoomed())
            m_depthZoomStart = ClassPoint(0, depth);
        else
            setZoomOfLayers(m_graphicsDepth[0]->getLowestValueY(), m_graphicsDepth[0]->getHighestValueY());
        return;
    }
    if (depth > m_depthZoomStart->yValue())
        setZoomOfLayers(m_depthZoomStart->yValue(), depth);
    m_depthZoomStart.reset();
}

bool DepthModel::depthZoomFromStart(const ClassGraphic &pressedChart, double depthOfRow) {
    const double top = pressedChart.getLowestValueY();
    // The negated comparison also refuses a NaN depth; a depth equal to the top gives a range of
    // no height and is refused.
    if (!(depthOfRow > top))
        return false;
    setZoomOfLayers(top, depthOfRow);
    return true;
}

// Halving the X range doubles the amplitudes shown: -2..2 becomes -1..1. The minus command doubles
// the range, which halves them.
void DepthModel::depthAmplitudeZoomPlus() {
    for (auto &g : m_graphicsDepth)
        g->setValueRanges(g->getValueRangeX1() / 2, g->getValueRangeX2() / 2, g->getValueRangeY1(),
                          g->getValueRangeY2());
}

void DepthModel::depthAmplitudeZoomMinus() {
    for (auto &g : m_graphicsDepth)
        g->setValueRanges(g->getValueRangeX1() * 2, g->getValueRangeX2() * 2, g->getValueRangeY1(),
                          g->getValueRangeY2());
}

// Restores the full X extent and keeps the depth zoom.
void DepthModel::depthAmplitudeGlobal() {
    for (auto &g : m_graphicsDepth)
        g->setValueRanges(g->getLowestValueX(true), g->getHighestValueX(true), g->getValueRangeY1(),
                          g->getValueRangeY2());
}

// Chart 0's state decides, and all four charts get the opposite, so they cannot disagree after a
// toggle.
void DepthModel::depthToggleCutMode() {
    const bool on = !m_graphicsDepth[0]->isCutMode();
    for (auto &g : m_graphicsDepth)
        g->setIsCutMode(on);
}
