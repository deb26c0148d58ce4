/*
 * Keeps the view state of a seismogram panel (channel group, time window, per-channel amplitude
 * ranges and zoom levels, axis orientation, cut and fill modes) and converts channel and sample
 * numbers to picture coordinates and back. Every geometry method reads the same four helpers
 * (lGetFirstChannel, lGetLastChannel, lGetFirstSample, lGetLastSample), so a group or zoom change
 * moves traces, grid, labels, arrows and hit tests together. Most mode, group and amplitude
 * setters emit propertyChanged, and group changes also emit channelsShownChanged; setSampleOfZoom
 * and setSamplesRange emit nothing. The class never draws: it fills point lists for the host.
 * Per-channel tables are indexed from 1, entry 0 belonging to no channel, and traces are mapped
 * only after setRanges.
 */
#include "ClassOrvanoGraphic.h"

#include "ModuleError.h"
#include "SampleTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Object name that every ModuleError::Trace in this file reports.
const QString kObject = QStringLiteral("Class - ClassOrvanoGraphic");

// Raised for a negative channel index and for a range table too short for its channel count.
[[noreturn]] void subscriptError() {
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// Largest integer not above v, kept inside the 32-bit range (a point far off the
// picture gives the extreme sample, never undefined behaviour).
int32_t floorToInt32(double v) {
    // Only NaN compares unequal to itself, so a NaN position maps to 0.
    if (!(v == v))
        return 0;
    // Clamping before the cast keeps the conversion defined: floor(3e10) gives INT32_MAX rather
    // than an out-of-range cast.
    const double f = std::floor(v);
    if (f <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (f >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(f);
}

// Nearest integer, halves to even.
int64_t nearestEven(double v) {
    // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int64_t>(std::nearbyint(v));
}

} // namespace

ClassOrvanoGraphic::ClassOrvanoGraphic(QObject *parent) : QObject(parent) {}

ClassOrvanoGraphic::~ClassOrvanoGraphic() = default;

// ---------------------------------------------------------------------------
// Windows

int ClassOrvanoGraphic::lGetFirstChannel() const {
    // In group mode the first channel is never below 1, even if the group start was set lower.
    return m_allChannels ? 1 : std::max(m_groupFirstChannel, 1);
}

// The group end is cut to the channel count: group 5..12 of a 10-channel recording shows 5..10.
int ClassOrvanoGraphic::lGetLastChannel(int numberOfChannels) const {
    return m_allChannels ? numberOfChannels : std::min(m_groupLastChannel, numberOfChannels);
}

int32_t ClassOrvanoGraphic::lGetFirstSample() const {
    // Unlike pointZoom2, which the window helpers treat as inclusive, the start is clamped at 0.
    return m_allSamples2 ? 0 : std::max(m_pointZoom1, 0);
}

int32_t ClassOrvanoGraphic::lGetLastSample(int32_t numberOfSamples) const {
    // Inclusive last sample: with 1000 samples and zoom 200..1500 the window is 200..999.
    return m_allSamples2 ? numberOfSamples - 1 : std::min(m_pointZoom2, numberOfSamples - 1);
}

// ---------------------------------------------------------------------------
// Display set-up

double ClassOrvanoGraphic::range(int channel) const {
    // Channels past the range table read as 0 rather than raising an error.
    if (channel < 0)
        subscriptError();
    return channel < static_cast<int>(m_ranges.size()) ? m_ranges[static_cast<size_t>(channel)] : 0.0;
}

// Goes through setChannelsRangeMode, so initialising also resets every channel's zoom level and
// emits propertyChanged before blackArea, axis and cut mode are stored; a handler called directly
// by that signal still sees the old values of those three.
void ClassOrvanoGraphic::initializeGlobalParameters(bool showGrid, bool channelsOnXAxis, bool rangeByChannel,
                                                    bool cutMode, int16_t blackArea) {
    ModuleError::Trace t(kObject, QStringLiteral("initializeGlobalParameters"));
    m_gridShown = showGrid;
    m_rangeByChannel = rangeByChannel;
    setChannelsRangeMode(rangeByChannel);
    m_blackArea = blackArea;
    m_channelsOnXAxis = channelsOnXAxis;
    m_cutMode = cutMode;
}

void ClassOrvanoGraphic::setChannelsRangeMode(bool byChannel) {
    // Entry 0 is left alone; levels 1..n go back to 0 only when the channel count is known.
    // Otherwise the host is asked to size the levels, and the mode changes anyway.
    const int upper = getNumberOfChannels();
    if (upper > 0)
        std::fill(m_cutZooms.begin() + 1, m_cutZooms.end(), int16_t(0));
    else
        emit numberOfArrayItemsMissing();
    m_rangeByChannel = byChannel;
    emit propertyChanged(false, true);
}

void ClassOrvanoGraphic::setRangesByChannel() {
    ModuleError::Trace t(kObject, QStringLiteral("setRangesByChannel"));
    setChannelsRangeMode(true);
}

void ClassOrvanoGraphic::setRangesByGlobal() {
    ModuleError::Trace t(kObject, QStringLiteral("setRangesByGlobal"));
    setChannelsRangeMode(false);
}

void ClassOrvanoGraphic::changeChannelsOnXAxis() {
    // The toggle emits propertyChanged(true, false), unlike the other switches, which emit (false,
    // true).
    m_channelsOnXAxis = !m_channelsOnXAxis;
    emit propertyChanged(true, false);
}

void ClassOrvanoGraphic::changeCutMode() {
    m_cutMode = !m_cutMode;
    emit propertyChanged(false, true);
}

void ClassOrvanoGraphic::changeBlackArea(int16_t newBlackArea) {
    // Choosing the current fill again turns the fill off: 1 then 1 gives 0, while 1 then -1 gives
    // -1.
    m_blackArea = newBlackArea == m_blackArea ? int16_t(0) : newBlackArea;
    emit propertyChanged(false, true);
}

// ---------------------------------------------------------------------------
// Time window

void ClassOrvanoGraphic::setZoom(int32_t sampleZoom) {
    ModuleError::Trace t(kObject, QStringLiteral("setZoom"));
    // A click while a full window is set clears it and returns to the whole recording.
    if (m_pointZoom2 != -1) {
        m_pointZoom1 = -1;
        m_pointZoom2 = -1;
        m_allSamples2 = true;
        emit propertyChanged(false, true);
    } else if (m_pointZoom1 == -1) {
        m_pointZoom1 = sampleZoom;
        emit LineZoom();
    } else if (sampleZoom > m_pointZoom1) {
        m_pointZoom2 = sampleZoom;
        m_allSamples2 = false;
        emit zoom(m_pointZoom1, m_pointZoom2);
    } else {
        // A second click at or before the start cancels the pending start.
        m_pointZoom1 = -1;
        emit LineZoom();
    }
}

void ClassOrvanoGraphic::setSampleOfZoom(int32_t sampleOfZoom) {
    // -1 clears the whole window; any other value sets only the start and leaves pointZoom2 and
    // the all-samples flag as they are.
    if (sampleOfZoom == -1) {
        m_pointZoom1 = -1;
        m_pointZoom2 = -1;
        m_allSamples2 = true;
    } else {
        m_pointZoom1 = sampleOfZoom;
    }
}

void ClassOrvanoGraphic::setSamplesRange(int32_t firstSample, int32_t lastSample) {
    // Both -1 selects the whole recording but keeps the stored bounds. When exactly one bound is
    // -1 the call changes nothing.
    if (firstSample == -1 && lastSample == -1) {
        m_allSamples2 = true;
    } else if (firstSample != -1 && lastSample != -1) {
        m_pointZoom1 = firstSample;
        m_pointZoom2 = lastSample;
        m_allSamples2 = false;
    }
}

// ---------------------------------------------------------------------------
// Channel window

void ClassOrvanoGraphic::setGroup(int channelGroup) {
    ModuleError::Trace t(kObject, QStringLiteral("setGroup"));
    // The group always starts at channel 1; a size above the channel count is cut when the window
    // helpers read it.
    m_groupFirstChannel = 1;
    m_groupLastChannel = channelGroup;
    m_allChannels = false;
    emit propertyChanged(false, true);
    emit channelsShownChanged(false, 1, static_cast<qint16>(channelGroup));
}

void ClassOrvanoGraphic::resetGroup() {
    ModuleError::Trace t(kObject, QStringLiteral("resetGroup"));
    m_allChannels = true;
    emit propertyChanged(false, true);
    // Group bounds are kept, so a later scroll starts from the old group.
    emit channelsShownChanged(true, 0, 0);
}

void ClassOrvanoGraphic::scrollLeftGroup() {
    ModuleError::Trace t(kObject, QStringLiteral("scrollLeftGroup"));
    // Both ends move together, so the group keeps its width.
    if (m_groupFirstChannel <= 1)
        return; // already at the first channel
    --m_groupFirstChannel;
    --m_groupLastChannel;
    emit propertyChanged(false, true);
    emit channelsShownChanged(m_allChannels, static_cast<qint16>(m_groupFirstChannel),
                              static_cast<qint16>(m_groupLastChannel));
}

void ClassOrvanoGraphic::scrollRightGroup() {
    ModuleError::Trace t(kObject, QStringLiteral("scrollRightGroup"));
    const int known = getNumberOfChannels();
    // The stop applies only while the channel count is known; with a count of 0 the group scrolls
    // without limit.
    if (known > 0 && m_groupLastChannel >= known)
        return; // already at the last channel
    ++m_groupFirstChannel;
    ++m_groupLastChannel;
    emit propertyChanged(false, true);
    emit channelsShownChanged(m_allChannels, static_cast<qint16>(m_groupFirstChannel),
                              static_cast<qint16>(m_groupLastChannel));
}

// ---------------------------------------------------------------------------
// Amplitude

void ClassOrvanoGraphic::initArrays(int numberOfChannels) {
    ModuleError::Trace t(kObject, QStringLiteral("initArrays"));
    // Holds n + 1 levels, all 0, because channels are numbered from 1.
    if (numberOfChannels < 0)
        subscriptError();
    m_cutZooms.assign(static_cast<size_t>(numberOfChannels) + 1, int16_t(0));
}

int16_t ClassOrvanoGraphic::getCutZoom(int channel) const {
    if (channel < 0)
        subscriptError();
    // A channel above the count reads level 0.
    return channel <= getNumberOfChannels() ? m_cutZooms[static_cast<size_t>(channel)] : int16_t(0);
}

int16_t ClassOrvanoGraphic::getCutZoomOfChannel(int index) const {
    return getCutZoom(index);
}

void ClassOrvanoGraphic::changeCutZoom(int change, int channel) {
    // Emitted so the host can size the levels in its handler; the count is then read again.
    if (getNumberOfChannels() == 0)
        emit numberOfArrayItemsMissing(); // the host sizes the levels here
    const int upper = getNumberOfChannels();
    if (upper < 1)
        return;
    if (channel < 0)
        subscriptError();
    auto checked = [&](int16_t level) {
        // The sum is taken in int so that overflow can be detected: a level of 32767 plus 1 raises
        // run-time error 6 instead of wrapping.
        const int v = level + change;
        if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        return static_cast<int16_t>(v);
    };
    // Channel 0 means every channel.
    if (channel == 0) {
        // The levels are changed in a copy and swapped in at the end, so an overflow on any
        // channel leaves all levels unchanged.
        std::vector<int16_t> next(m_cutZooms);
        for (size_t i = 1; i < next.size(); ++i)
            next[i] = checked(next[i]);
        m_cutZooms.swap(next);
    } else if (channel <= upper) {
        m_cutZooms[static_cast<size_t>(channel)] = checked(m_cutZooms[static_cast<size_t>(channel)]);
    }
    emit propertyChanged(false, true);
}

void ClassOrvanoGraphic::increaseCutZooms() {
    ModuleError::Trace t(kObject, QStringLiteral("increaseCutZooms"));
    changeCutZoom(1, 0);
}

void ClassOrvanoGraphic::decreaseCutZooms() {
    ModuleError::Trace t(kObject, QStringLiteral("decreaseCutZooms"));
    changeCutZoom(-1, 0);
}

void ClassOrvanoGraphic::increaseCutZoom(int channel) {
    ModuleError::Trace t(kObject, QStringLiteral("increaseCutZoom"));
    changeCutZoom(1, channel);
}

void ClassOrvanoGraphic::decreaseCutZoom(int channel) {
    ModuleError::Trace t(kObject, QStringLiteral("decreaseCutZoom"));
    changeCutZoom(-1, channel);
}

void ClassOrvanoGraphic::setCutZoom(int channel, int value) {
    ModuleError::Trace t(kObject, QStringLiteral("setCutZoom"));
    // Expressed as a change from the current level: level 2 set to -1 is a change of -3.
    changeCutZoom(value - getCutZoom(channel), channel);
}

void ClassOrvanoGraphic::setRanges(int numberOfChannels, std::span<const double> ranges) {
    ModuleError::Trace t(kObject, QStringLiteral("setRanges"));
    // The caller's table is indexed 1..n like the stored one, so it needs n + 1 entries; for 3
    // channels that is 4, and its entry 0 is not read.
    if (numberOfChannels < 0 || ranges.size() < static_cast<size_t>(numberOfChannels) + 1)
        subscriptError();
    m_ranges.assign(static_cast<size_t>(numberOfChannels) + 1, 0.0);
    std::copy(ranges.begin() + 1, ranges.begin() + numberOfChannels + 1, m_ranges.begin() + 1);
}

// ---------------------------------------------------------------------------
// Copies

std::unique_ptr<ClassOrvanoGraphic> ClassOrvanoGraphic::copy() const {
    ModuleError::Trace t(kObject, QStringLiteral("copy"));
    // The copy is rebuilt through public setters; it has no connections yet, so the signals they
    // emit reach nobody.
    auto c = std::make_unique<ClassOrvanoGraphic>();
    c->initializeGlobalParameters(m_gridShown, m_channelsOnXAxis, m_rangeByChannel, m_cutMode, m_blackArea);
    if (m_pointZoom1 != -1)
        c->setZoom(m_pointZoom1);
    // Replays the two zoom clicks in order; the second becomes the end only if it lies after the
    // start, as in setZoom.
    if (m_pointZoom2 != -1)
        c->setZoom(m_pointZoom2);
    // A source whose ranges were never set has an empty table, which gives -1 here and raises
    // run-time error 9.
    c->setRanges(static_cast<int>(m_ranges.size()) - 1, m_ranges);
    const int levels = getNumberOfChannels();
    c->initArrays(levels);
    // Each level goes through setCutZoom, so it lands only on channels within the copy's own
    // getNumberOfChannels.
    for (int i = 1; i <= levels; ++i)
        c->setCutZoom(i, m_cutZooms[static_cast<size_t>(i)]);
    return c;
}

ClassOrvanoGraphic::DrawingState ClassOrvanoGraphic::drawingState() const {
    // Brace-initialised by position, so this order must follow DrawingState's member order.
    return {m_gridShown,    m_ranges,      m_cutZooms,    m_blackArea,          m_channelsOnXAxis,
            m_rangeByChannel, m_pointZoom1, m_pointZoom2, m_allSamples2,        m_cutMode,
            m_allChannels,  m_groupFirstChannel, m_groupLastChannel};
}

void ClassOrvanoGraphic::copy2(const ClassOrvanoGraphic &source) {
    ModuleError::Trace t(kObject, QStringLiteral("copy2"));
    initializeGlobalParameters(source.gridShown(), source.channelsOnXAxis(), source.rangeByChannel(),
                               source.cutMode(), source.blackArea());
    // Only a full pair of bounds or a pair of -1 is applied, as setSamplesRange ignores mixed
    // pairs.
    setSamplesRange(source.pointZoom1(), source.pointZoom2());
    const int n = getNumberOfChannels();
    // With different channel counts the modes and time window are already applied, but ranges,
    // levels and group are left as they were.
    if (source.getNumberOfChannels() != n)
        return;
    std::vector<double> ranges(static_cast<size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        // Levels are set one channel at a time, so an overflow error stops partway, with the
        // ranges not yet stored.
        ranges[static_cast<size_t>(i)] = source.range(i);
        setCutZoom(i, source.getCutZoomOfChannel(i));
    }
    setRanges(n, ranges);
    // The group is rebuilt as a size from channel 1 and then shifted. Source group 4..7 gives
    // setGroup(4), that is 1..4, and three right scrolls make it 4..7; each step emits its
    // signals.
    const int groupSize = source.getLastChannel(n) - source.getFirstChannel() + 1;
    resetGroup();
    if (source.doesDrawAllChannels())
        return;
    setGroup(groupSize);
    for (int k = 1; k < source.getFirstChannel(); ++k)
        scrollRightGroup();
}

// ---------------------------------------------------------------------------
// Geometry

double ClassOrvanoGraphic::sample2graphic(int32_t indexOfSample, int32_t numberOfSamples, double pictureWidth,
                                          double pictureHeight, bool &isInWindow) const {
    // Each sample of the window owns a slot extent / timeSlots long, and its coordinate is the
    // start of that slot.
    const int64_t s0 = lGetFirstSample(), s1 = lGetLastSample(numberOfSamples);
    const int64_t timeSlots = s1 - s0 + 1;
    if (timeSlots <= 0) {
        isInWindow = false;
        return 0;
    }
    const double extent = m_channelsOnXAxis ? pictureHeight : pictureWidth;
    isInWindow = s0 <= indexOfSample && indexOfSample <= s1;
    // Window 0..999 on a height of 500 puts sample 200 at 100. Samples outside the window still
    // get a coordinate, beyond 0..extent, with isInWindow false.
    return extent * static_cast<double>(indexOfSample - s0) / static_cast<double>(timeSlots);
}

bool ClassOrvanoGraphic::channel2Graphic(double channel, int numberOfChannels, double pictureWidth,
                                         double pictureHeight, double &x1, double &y1, double &x2,
                                         double &y2) const {
    // Returns the band rectangle of a channel and reports whether its whole part lies in the
    // window. A fractional channel shifts the band by that fraction.
    const int first = lGetFirstChannel(), last = lGetLastChannel(numberOfChannels);
    const int count = last - first + 1;
    if (count <= 0) {
        x1 = y1 = x2 = y2 = 0;
        return false;
    }
    if (m_channelsOnXAxis) {
        // Channels 3..6 across a width of 400 give bands 100 wide, so channel 5 spans x 200..300.
        const double band = pictureWidth / count;
        x1 = (channel - first) * band;
        y1 = 0;
        x2 = x1 + band;
        y2 = pictureHeight;
    } else {
        const double band = pictureHeight / count;
        x1 = 0;
        // With channels along Y the first channel is at the bottom: with height 400 and 4
        // channels, the first channel spans y 300..400.
        y1 = pictureHeight - (channel - first + 1) * band;
        x2 = pictureWidth;
        y2 = y1 + band;
    }
    const double whole = std::floor(channel);
    // The test uses the floor, so 5.7 counts as shown when channel 5 is shown.
    return first <= whole && whole <= last;
}

bool ClassOrvanoGraphic::sample2GraphicLine(int32_t indexOfSample, int32_t numberOfSamples,
                                            double pictureWidth, double pictureHeight,
                                            double &returnGraphicX1, double &returnGraphicY1,
                                            double &returnGraphicX2, double &returnGraphicY2) const {
    bool shown = false;
    // A line across the whole picture at the sample's time, whether or not a channel is shown
    // there.
    const double g = sample2graphic(indexOfSample, numberOfSamples, pictureWidth, pictureHeight, shown);
    if (m_channelsOnXAxis) {
        returnGraphicX1 = 0;
        returnGraphicY1 = g;
        returnGraphicX2 = pictureWidth;
        returnGraphicY2 = g;
    } else {
        returnGraphicX1 = g;
        returnGraphicY1 = 0;
        returnGraphicX2 = g;
        returnGraphicY2 = pictureHeight;
    }
    return shown;
}

bool ClassOrvanoGraphic::channel2GraphicRectangle(int indexOfChannel, int numberOfChannels,
                                                  double pictureWidth, double pictureHeight,
                                                  double &returnGraphicX1, double &returnGraphicY1,
                                                  double &returnGraphicX2, double &returnGraphicY2) const {
    return channel2Graphic(indexOfChannel, numberOfChannels, pictureWidth, pictureHeight, returnGraphicX1,
                           returnGraphicY1, returnGraphicX2, returnGraphicY2);
}

ClassOrvanoGraphic::Placement ClassOrvanoGraphic::place(double channel, int32_t indexOfSample,
                                                        int numberOfChannels, int32_t numberOfSamples,
                                                        double pictureWidth, double pictureHeight) const {
    // Band and time of one channel and sample; it counts as shown only if both are inside their
    // windows.
    Placement p;
    const bool channelShown =
        channel2Graphic(channel, numberOfChannels, pictureWidth, pictureHeight, p.x1, p.y1, p.x2, p.y2);
    bool sampleShown = false;
    p.time = sample2graphic(indexOfSample, numberOfSamples, pictureWidth, pictureHeight, sampleShown);
    p.shown = channelShown && sampleShown;
    return p;
}

bool ClassOrvanoGraphic::getPointFromChannelAndSample(double indexOfChannel, int32_t indexOfSample,
                                                      int numberOfChannels, int32_t numberOfSamples,
                                                      double pictureWidth, double pictureHeight,
                                                      double &returnGraphicX, double &returnGraphicY) const {
    // With no channels the outputs are left untouched.
    if (numberOfChannels == 0)
        return false;
    const Placement p =
        place(indexOfChannel, indexOfSample, numberOfChannels, numberOfSamples, pictureWidth, pictureHeight);
    if (m_channelsOnXAxis) {
        // The point is the middle of the band at the sample's time.
        returnGraphicX = p.x1 + (p.x2 - p.x1) / 2;
        returnGraphicY = p.time;
    } else {
        returnGraphicX = p.time;
        returnGraphicY = p.y1 + (p.y2 - p.y1) / 2;
    }
    return p.shown;
}

bool ClassOrvanoGraphic::getLineFromChannelAndSample(int indexOfChannel, int32_t indexOfSample,
                                                     int numberOfChannels, int32_t numberOfSamples,
                                                     double pictureWidth, double pictureHeight,
                                                     double &returnGraphicX1, double &returnGraphicY1,
                                                     double &returnGraphicX2, double &returnGraphicY2) const {
    const Placement p =
        place(indexOfChannel, indexOfSample, numberOfChannels, numberOfSamples, pictureWidth, pictureHeight);
    // Crosses its channel's band at the sample's time, perpendicular to the time axis.
    returnGraphicX1 = m_channelsOnXAxis ? p.x1 : p.time;
    returnGraphicY1 = m_channelsOnXAxis ? p.time : p.y1;
    returnGraphicX2 = m_channelsOnXAxis ? p.x2 : p.time;
    returnGraphicY2 = m_channelsOnXAxis ? p.time : p.y2;
    return p.shown;
}

int32_t ClassOrvanoGraphic::getSample(int32_t numberOfSamples, float graphicX, float graphicY,
                                      double pictureWidth, double pictureHeight) const {
    // The inverse of sample2graphic. Window 0..999 on a height of 500 maps y 100.4 to floor(200.8)
    // = 200, so sample 200 survives the round trip.
    const int64_t s0 = lGetFirstSample(), s1 = lGetLastSample(numberOfSamples);
    const int64_t timeSlots = s1 - s0 + 1;
    const double extent = m_channelsOnXAxis ? pictureHeight : pictureWidth;
    const double position = m_channelsOnXAxis ? graphicY : graphicX;
    // An empty window or a picture without size gives the window's first sample.
    if (timeSlots <= 0 || !(extent > 0))
        return static_cast<int32_t>(s0);
    const double sample =
        static_cast<double>(s0) + std::floor(position * static_cast<double>(timeSlots) / extent);
    return floorToInt32(sample);
}

int ClassOrvanoGraphic::graphic2Channel(int numberOfChannels, float graphicX, float graphicY,
                                        double pictureWidth, double pictureHeight) const {
    // 0 means no channel; otherwise the result can fall outside first..last for points off the
    // picture.
    if (numberOfChannels == 0)
        return 0;
    const int first = lGetFirstChannel(), last = lGetLastChannel(numberOfChannels);
    const int count = last - first + 1;
    const double extent = m_channelsOnXAxis ? pictureWidth : pictureHeight;
    if (count <= 0 || !(extent > 0))
        return first;
    // On the Y axis the offset is measured from the bottom: height 400 with channels 1..4 maps y
    // 50 to offset 350, that is 1 + floor(3.5) = 4.
    const double offset = m_channelsOnXAxis ? graphicX : pictureHeight - graphicY;
    return floorToInt32(first + std::floor(offset * count / extent));
}

int ClassOrvanoGraphic::getChannel(int numberOfChannels, float graphicX, float graphicY, double pictureWidth,
                                   double pictureHeight) const {
    return graphic2Channel(numberOfChannels, graphicX, graphicY, pictureWidth, pictureHeight);
}

// Writes only the coordinate along the channel axis; the other output keeps the caller's value.
bool ClassOrvanoGraphic::getPositionOfChannelLabel(double graphicX1, double graphicX2, double graphicY1,
                                                   double graphicY2, int numberOfChannels, int indexChannel,
                                                   double labelWidth, double labelHeight,
                                                   double &returnPositionX, double &returnPositionY) const {
    const int first = lGetFirstChannel(), last = lGetLastChannel(numberOfChannels);
    if (indexChannel < first || indexChannel > last)
        return false;
    const int count = last - first + 1;
    if (m_channelsOnXAxis) {
        const double band = (graphicX2 - graphicX1) / count;
        // The label is centred on its band and then pushed inside the edges. Width 0..400, 4
        // channels and a label 60 wide give 20 for the first channel and 320 for the fourth.
        double x = graphicX1 + (indexChannel - first) * band + band / 2 - labelWidth / 2;
        if (x + labelWidth > graphicX2)
            x = graphicX2 - labelWidth;
        if (x < graphicX1)
            x = graphicX1;
        returnPositionX = x;
    } else {
        const double band = (graphicY2 - graphicY1) / count;
        double y = graphicY2 - ((indexChannel - first) * band + band / 2) - labelHeight / 2;
        if (y + labelHeight > graphicY2)
            y = graphicY2 - labelHeight;
        if (y < graphicY1)
            y = graphicY1;
        returnPositionY = y;
    }
    return true;
}

bool ClassOrvanoGraphic::getPositionOfTimeLabel(double graphicX1, double graphicX2, double graphicY1,
                                                double graphicY2, int32_t numberOfSamples, int indexLabel,
                                                double labelWidth, double labelHeight,
                                                double &returnPositionX, double &returnPositionY) const {
    const int64_t s0 = lGetFirstSample(), s1 = lGetLastSample(numberOfSamples);
    const int64_t timeSlots = s1 - s0 + 1;
    // Label k marks the k-th tenth of the whole recording: 1000 samples and label 3 give sample
    // 300, which lies at 30 % of a 0..999 window.
    const int64_t t = nearestEven(numberOfSamples / 10.0 * indexLabel);
    const bool shown = s0 <= t && t <= s1;
    const double lo = m_channelsOnXAxis ? graphicY1 : graphicX1;
    const double hi = m_channelsOnXAxis ? graphicY2 : graphicX2;
    const double size = m_channelsOnXAxis ? labelHeight : labelWidth;
    double p =
        shown ? lo + (hi - lo) * static_cast<double>(t - s0) / static_cast<double>(timeSlots) - size / 2 : 0;
    if (p + size > hi)
        p = hi - size;
    if (p < lo)
        p = lo;
    (m_channelsOnXAxis ? returnPositionY : returnPositionX) = p;
    return shown;
}

namespace {
// The arrow follows the mouse along its edge, inside the picture.
double limitArrow(double position, double arrowSize, double extent) {
    // The far edge is tested first, so an arrow larger than the extent ends up at 0.
    if (position + arrowSize > extent)
        position = extent - arrowSize;
    if (position < 0)
        position = 0;
    return position;
}
} // namespace

double ClassOrvanoGraphic::getPositionOfLeftArrow(double coordinateX, double coordinateY, double arrowHeight,
                                                  double graphicHeight) const {
    // -1 means hide. The left arrow is offered only in group mode with channels along X, with the
    // mouse within 20 units of the left edge and earlier channels to reach; it is centred on the
    // mouse's y.
    if (m_allChannels || !m_channelsOnXAxis || !(coordinateX < 20) || m_groupFirstChannel <= 1)
        return -1;
    return limitArrow(coordinateY - arrowHeight / 2, arrowHeight, graphicHeight);
}

double ClassOrvanoGraphic::getPositionOfRightArrow(double coordinateX, double coordinateY, double arrowHeight,
                                                   double graphicWidth, double graphicHeight,
                                                   int numberOfChannels) const {
    // Hidden once the group's last channel reaches the channel count.
    if (m_allChannels || !m_channelsOnXAxis || !(coordinateX > graphicWidth - 20) ||
        m_groupLastChannel >= numberOfChannels)
        return -1;
    return limitArrow(coordinateY - arrowHeight / 2, arrowHeight, graphicHeight);
}

double ClassOrvanoGraphic::getPositionOfUpArrow(double coordinateX, double coordinateY, double arrowWidth,
                                                double graphicWidth, int numberOfChannels) const {
    // With channels along Y, later channels lie towards the top, so the up arrow is offered while
    // the group ends below the count.
    if (m_allChannels || m_channelsOnXAxis || !(coordinateY < 20) || m_groupLastChannel >= numberOfChannels)
        return -1;
    return limitArrow(coordinateX - arrowWidth / 2, arrowWidth, graphicWidth);
}

double ClassOrvanoGraphic::getPositionOfDownArrow(double coordinateX, double coordinateY, double arrowWidth,
                                                  double graphicWidth, double graphicHeight) const {
    // The bottom edge leads to earlier channels, so this arrow needs a group starting above
    // channel 1.
    if (m_allChannels || m_channelsOnXAxis || !(coordinateY > graphicHeight - 20) || m_groupFirstChannel <= 1)
        return -1;
    return limitArrow(coordinateX - arrowWidth / 2, arrowWidth, graphicWidth);
}

// ---------------------------------------------------------------------------
// Trace polyline and grid

bool ClassOrvanoGraphic::drawChannel3(int channelIndex, int numberOfChannels, int32_t numberOfSamples,
                                      const SampleTable &samples, double average, double graphicWidth,
                                      double graphicHeight, std::vector<double> &returnGraphicPointsX,
                                      std::vector<double> &returnGraphicPointsY,
                                      int32_t &returnNumberOfPoints) const {
    // A channel that the table does not hold returns false with the outputs untouched.
    if (channelIndex < 1 || channelIndex > samples.channelCount())
        return false;
    return drawChannel3(channelIndex, numberOfChannels, numberOfSamples, samples.channel(channelIndex),
                        average, graphicWidth, graphicHeight, returnGraphicPointsX, returnGraphicPointsY,
                        returnNumberOfPoints);
}

bool ClassOrvanoGraphic::traceMapping(int channelIndex, int numberOfChannels, int32_t numberOfSamples,
                                      size_t samplesHeld, double average, double graphicWidth,
                                      double graphicHeight, TraceMapping &mapping) const {
    const int first = lGetFirstChannel(), last = lGetLastChannel(numberOfChannels);
    const int32_t s0 = lGetFirstSample(), s1 = lGetLastSample(numberOfSamples);
    // Every channel must have a range entry, or nothing is mapped.
    if (static_cast<int>(m_ranges.size()) - 1 < numberOfChannels)
        return false; // ranges not set for every channel
    if (channelIndex < first || channelIndex > last)
        return false;
    // An empty window, or a window past the samples actually held, draws nothing.
    if (s1 < s0 || s0 < 0 || static_cast<size_t>(s1) >= samplesHeld)
        return false;
    const int count = last - first + 1;
    const double band = (m_channelsOnXAxis ? graphicWidth : graphicHeight) / count;
    double r = m_ranges[static_cast<size_t>(channelIndex)];
    // A zero range is treated as 1, so the scale stays finite.
    if (r == 0)
        r = 1;
    const int32_t span = s1 - s0;
    mapping.firstSample = s0;
    mapping.count = static_cast<size_t>(span) + 1;
    mapping.channelsOnXAxis = m_channelsOnXAxis;
    mapping.extent = m_channelsOnXAxis ? graphicHeight : graphicWidth;
    // A one-sample window puts its point at the near edge.
    mapping.divisor = span > 0 ? static_cast<double>(span) : 1.0;
    mapping.average = average;
    mapping.half = r / 2;
    // One range fills one band. Width 800 with 4 shown channels gives a band of 200; a range of
    // 1000 gives a scale of 0.2, and the third shown channel starts at 400 with clip limits 20 and
    // 180.
    mapping.scale = band / r;
    mapping.offset = (channelIndex - first) * band;
    mapping.lo = 0.1 * band;
    mapping.hi = 0.9 * band;
    mapping.height = graphicHeight;
    // Clipping needs both cut mode and a non-zero zoom level; the level itself does not enter the
    // scale here.
    mapping.clip = getCutZoom(channelIndex) != 0 && m_cutMode;
    return true;
}

bool ClassOrvanoGraphic::drawChannel3(int channelIndex, int numberOfChannels, int32_t numberOfSamples,
                                      std::span<const int32_t> samples, double average, double graphicWidth,
                                      double graphicHeight, std::vector<double> &returnGraphicPointsX,
                                      std::vector<double> &returnGraphicPointsY,
                                      int32_t &returnNumberOfPoints) const {
    TraceMapping m;
    if (!traceMapping(channelIndex, numberOfChannels, numberOfSamples, samples.size(), average, graphicWidth,
                      graphicHeight, m))
        return false;
    // One point per window sample: window 200..450 gives 251 points.
    const size_t n = m.count;
    returnGraphicPointsX.resize(n);
    returnGraphicPointsY.resize(n);
    // The pointer starts at the window's first sample, and traceMapping has already checked that
    // the last one is held.
    const int32_t *in = samples.data() + m.firstSample;
    // Time and amplitude in separate passes, each simple enough to vectorise.
    double *times = m_channelsOnXAxis ? returnGraphicPointsY.data() : returnGraphicPointsX.data();
    // With channels along X time runs down the Y axis, so amplitudes fill the X coordinates.
    double *values = m_channelsOnXAxis ? returnGraphicPointsX.data() : returnGraphicPointsY.data();
    for (size_t k = 0; k < n; ++k)
        times[k] = m.time(k);
    for (size_t k = 0; k < n; ++k)
        values[k] = m.value(in[k]);
    returnNumberOfPoints = static_cast<int32_t>(n);
    return true;
}

int ClassOrvanoGraphic::drawGrid(int numberOfChannels, int32_t numberOfSamples, double graphicWidth,
                                 double graphicHeight, std::vector<double> &returnGraphicPointX1,
                                 std::vector<double> &returnGraphicPointY1,
                                 std::vector<double> &returnGraphicPointX2,
                                 std::vector<double> &returnGraphicPointY2, bool doGetOnlyX) const {
    // The outputs are cleared first, so the returned count covers only this call's lines.
    returnGraphicPointX1.clear();
    returnGraphicPointY1.clear();
    returnGraphicPointX2.clear();
    returnGraphicPointY2.clear();
    auto add = [&](double x1, double y1, double x2, double y2) {
        returnGraphicPointX1.push_back(x1);
        returnGraphicPointY1.push_back(y1);
        returnGraphicPointX2.push_back(x2);
        returnGraphicPointY2.push_back(y2);
    };
    const int first = lGetFirstChannel(), last = lGetLastChannel(numberOfChannels);
    const int count = last - first + 1;
    if (count > 0) {
        const double band = (m_channelsOnXAxis ? graphicWidth : graphicHeight) / count;
        // Walks every channel and skips those outside the group, so only the shown channels get a
        // line.
        for (int h = 1; h <= numberOfChannels; ++h) {
            if (h < first || h > last)
                continue;
            // Zero line at the middle of each band: width 400 with 4 channels gives 50, 150, 250
            // and 350.
            const double p = (h - first) * band + band / 2;
            if (m_channelsOnXAxis)
                add(p, 0, p, graphicHeight);
            else
                add(0, p, graphicWidth, p);
        }
    }
    // When doGetOnlyX is true only the channel lines are produced, whichever axis they lie on.
    if (!doGetOnlyX) {
        const int64_t s0 = lGetFirstSample(), s1 = lGetLastSample(numberOfSamples);
        const int64_t timeSlots = s1 - s0 + 1;
        // Time lines fall every tenth of the whole recording, not of the window. 1000 samples give
        // 9 lines, from 100 to 900; a window of 250..749 keeps 300..700, so 5 lines.
        const int64_t step = nearestEven(numberOfSamples / 10.0);
        // Fewer than 6 samples have no tenths to mark.
        if (step > 0 && timeSlots > 0) {
            const double extent = m_channelsOnXAxis ? graphicHeight : graphicWidth;
            // The loop starts at one step, so no line is drawn at sample 0.
            for (int64_t d = step; d <= static_cast<int64_t>(numberOfSamples) - 1; d += step) {
                if (d < s0 || d > s1)
                    continue;
                const double q = extent * static_cast<double>(d - s0) / static_cast<double>(timeSlots);
                if (m_channelsOnXAxis)
                    add(0, q, graphicWidth, q);
                else
                    add(q, 0, q, graphicHeight);
            }
        }
    }
    return static_cast<int>(returnGraphicPointX1.size());
}
