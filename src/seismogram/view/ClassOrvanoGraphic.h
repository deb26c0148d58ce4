#pragma once
// The view of a seismogram: what a picture shows of a recording, and nothing of
// the recording itself.
//
//  - the time window: the whole trace, or samples pointZoom1..pointZoom2 chosen
//    with two clicks;
//  - the channel window: all channels, or a group of consecutive channels that
//    scrolls one channel at a time;
//  - the amplitude scaling: one range per channel (filled in by the drawing
//    module), per-channel or global ranges, and a per-channel amplitude-zoom
//    level (each level halves the range);
//  - clip mode, variable-area fill (0 none, 1 positive, -1 negative half-waves),
//    channels along X or along Y, grid shown.
//
// The object holds no recording and touches no picture: operations take the
// channel and sample counts and the picture size (in the picture's own units)
// as arguments. It tells its host what to redraw through its signals, which are
// delivered synchronously; a host may call back into the object from them.
//
// Windows: channels F..L (C = L - F + 1) and samples s0..s1, both inclusive, so
// the picture holds C bands and S = s1 - s0 + 1 time slots; sample i sits at the
// start of its slot. A trace's own points divide the picture by s1 - s0 instead,
// so that the last shown sample lies on the far edge. Windows that reach outside
// the recording are cut to it, so nothing reads past the samples.

#include <QObject>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class SampleTable;

class ClassOrvanoGraphic : public QObject {
    Q_OBJECT
public:
    explicit ClassOrvanoGraphic(QObject *parent = nullptr);
    ~ClassOrvanoGraphic() override;

    // ---- State ----------------------------------------------------------------
    bool allSamples2() const { return m_allSamples2; }
    bool gridShown() const { return m_gridShown; }
    bool rangeByChannel() const { return m_rangeByChannel; }
    // The range of a channel; 0 above the ranges that were set.
    double range(int channel) const;
    bool channelsOnXAxis() const { return m_channelsOnXAxis; }
    bool cutMode() const { return m_cutMode; }
    int16_t blackArea() const { return m_blackArea; }
    int32_t pointZoom1() const { return m_pointZoom1; }
    int32_t pointZoom2() const { return m_pointZoom2; }
    bool doesDrawAllChannels() const { return m_allChannels; }
    // The channels whose levels are sized (initArrays); 0 for a new view.
    int getNumberOfChannels() const { return static_cast<int>(m_cutZooms.size()) - 1; }
    int16_t getCutZoomOfChannel(int index) const;

    // Display set-up: grid, layout, range mode, clip mode and fill. Returns every
    // level to 0; raises numberOfArrayItemsMissing while the levels are not sized,
    // then propertyChanged(false, true) before the fill, layout and clip mode
    // take effect.
    void initializeGlobalParameters(bool showGrid, bool channelsOnXAxis, bool rangeByChannel, bool cutMode,
                                    int16_t blackArea);
    void changeChannelsOnXAxis();
    void setRangesByChannel();
    void setRangesByGlobal();
    void changeCutMode();
    // Choosing the fill that is set turns the fill off.
    void changeBlackArea(int16_t newBlackArea);

    // ---- Time window ------------------------------------------------------------
    // One zoom click: the first places the first point (LineZoom), a later sample
    // completes the window (zoom), the same or an earlier one cancels the first
    // click (LineZoom), and any click on a zoomed view returns to the whole trace
    // (propertyChanged).
    void setZoom(int32_t sampleZoom);
    // Mirroring another view's window; no checks, no signals.
    void setSampleOfZoom(int32_t sampleOfZoom);
    void setSamplesRange(int32_t firstSample, int32_t lastSample);
    int32_t getFirstSample() const { return lGetFirstSample(); }
    int32_t getLastSample(int32_t numberOfSamples) const { return lGetLastSample(numberOfSamples); }

    // ---- Channel window ---------------------------------------------------------
    // Channels 1..channelGroup.
    void setGroup(int channelGroup);
    void resetGroup();
    // One channel towards channel 1 / towards the last channel. A group already
    // at the first channel, or at the last one the view knows, stays.
    void scrollLeftGroup();
    void scrollRightGroup();
    int getFirstChannel() const { return lGetFirstChannel(); }
    int getLastChannel(int numberOfChannels) const { return lGetLastChannel(numberOfChannels); }

    // ---- Amplitude --------------------------------------------------------------
    // Sizes the levels of channels 1..numberOfChannels, all 0. No signal.
    void initArrays(int numberOfChannels);
    void increaseCutZooms();
    void decreaseCutZooms();
    void increaseCutZoom(int channel);
    void decreaseCutZoom(int channel);
    void setCutZoom(int channel, int value);
    // ranges[1..numberOfChannels] become the channel ranges; entry 0 is unused.
    void setRanges(int numberOfChannels, std::span<const double> ranges);

    // ---- Copies -----------------------------------------------------------------
    // A new view with this one's display, time window, ranges and levels; it
    // shows all channels.
    std::unique_ptr<ClassOrvanoGraphic> copy() const;
    // This view takes the source's display, time window and, when both know the
    // same number of channels, its ranges, levels and channel group. Each step
    // raises its own signals.
    void copy2(const ClassOrvanoGraphic &sourceOrvanoGraphic);

    // Every setting a drawing of the view reads. A picture drawn with equal
    // states at the same size and of the same samples comes out the same.
    struct DrawingState {
        bool gridShown = true;
        std::vector<double> ranges;
        std::vector<int16_t> cutZooms;
        int16_t blackArea = 0;
        bool channelsOnXAxis = true, rangeByChannel = true;
        int32_t pointZoom1 = -1, pointZoom2 = -1;
        bool allSamples2 = true, cutMode = true, allChannels = true;
        int groupFirstChannel = 0, groupLastChannel = 0;
        bool operator==(const DrawingState &) const = default;
    };
    DrawingState drawingState() const;

    // ---- Geometry (picture units) -------------------------------------------------
    // The sample / channel under a point; not limited to the window.
    int32_t getSample(int32_t numberOfSamples, float graphicX, float graphicY, double pictureWidth,
                      double pictureHeight) const;
    int getChannel(int numberOfChannels, float graphicX, float graphicY, double pictureWidth,
                   double pictureHeight) const;
    // The line across the picture at a sample; true when the sample is shown.
    bool sample2GraphicLine(int32_t indexOfSample, int32_t numberOfSamples, double pictureWidth,
                            double pictureHeight, double &returnGraphicX1, double &returnGraphicY1,
                            double &returnGraphicX2, double &returnGraphicY2) const;
    // The band of a channel; true when the channel is shown.
    bool channel2GraphicRectangle(int indexOfChannel, int numberOfChannels, double pictureWidth,
                                  double pictureHeight, double &returnGraphicX1, double &returnGraphicY1,
                                  double &returnGraphicX2, double &returnGraphicY2) const;
    // The point of a channel position (between bands when fractional) at a sample,
    // on the band's centre line; true when both are shown. Nothing is written for
    // a recording without channels.
    bool getPointFromChannelAndSample(double indexOfChannel, int32_t indexOfSample, int numberOfChannels,
                                      int32_t numberOfSamples, double pictureWidth, double pictureHeight,
                                      double &returnGraphicX, double &returnGraphicY) const;
    // The segment across a channel's band at a sample.
    bool getLineFromChannelAndSample(int indexOfChannel, int32_t indexOfSample, int numberOfChannels,
                                     int32_t numberOfSamples, double pictureWidth, double pictureHeight,
                                     double &returnGraphicX1, double &returnGraphicY1,
                                     double &returnGraphicX2, double &returnGraphicY2) const;
    bool getPositionOfChannelLabel(double graphicX1, double graphicX2, double graphicY1, double graphicY2,
                                   int numberOfChannels, int indexChannel, double labelWidth,
                                   double labelHeight, double &returnPositionX,
                                   double &returnPositionY) const;
    bool getPositionOfTimeLabel(double graphicX1, double graphicX2, double graphicY1, double graphicY2,
                                int32_t numberOfSamples, int indexLabel, double labelWidth,
                                double labelHeight, double &returnPositionX, double &returnPositionY) const;
    // Where to show a group-scroll arrow for the mouse at (coordinateX,
    // coordinateY), or -1 when the arrow is not offered there.
    double getPositionOfLeftArrow(double coordinateX, double coordinateY, double arrowHeight,
                                  double graphicHeight) const;
    double getPositionOfRightArrow(double coordinateX, double coordinateY, double arrowHeight,
                                   double graphicWidth, double graphicHeight, int numberOfChannels) const;
    double getPositionOfUpArrow(double coordinateX, double coordinateY, double arrowWidth,
                                double graphicWidth, int numberOfChannels) const;
    double getPositionOfDownArrow(double coordinateX, double coordinateY, double arrowWidth,
                                  double graphicWidth, double graphicHeight) const;

    // ---- What the drawing module draws --------------------------------------------
    // The polyline of one channel's trace: one point per shown sample, the value
    // `average` on the band's centre line, clipped to 10..90 % of the band when
    // the channel's level is not 0 and clip mode is on. False (nothing written)
    // when the ranges do not cover every channel, the channel is not shown or the
    // time window is empty. `samples` is the channel's samples from position 0.
    bool drawChannel3(int channelIndex, int numberOfChannels, int32_t numberOfSamples,
                      std::span<const int32_t> samples, double average, double graphicWidth,
                      double graphicHeight, std::vector<double> &returnGraphicPointsX,
                      std::vector<double> &returnGraphicPointsY, int32_t &returnNumberOfPoints) const;
    bool drawChannel3(int channelIndex, int numberOfChannels, int32_t numberOfSamples,
                      const SampleTable &samples, double average, double graphicWidth, double graphicHeight,
                      std::vector<double> &returnGraphicPointsX, std::vector<double> &returnGraphicPointsY,
                      int32_t &returnNumberOfPoints) const;
    // Where drawChannel3 puts a channel's points: point k (sample firstSample + k)
    // at time coordinate time(k) (y with channels along X, else x) and amplitude
    // coordinate value(sample). A drawing that walks the samples itself (a dense
    // trace reduced to the pixels it covers) gets the very same coordinates.
    struct TraceMapping {
        int32_t firstSample = 0;
        size_t count = 0;
        bool channelsOnXAxis = true;
        double extent = 0, divisor = 1;
        double average = 0, half = 0, scale = 1, offset = 0, lo = 0, hi = 0, height = 0;
        bool clip = false;

        double time(size_t k) const { return static_cast<double>(k) * extent / divisor; }
        double value(int32_t sample) const {
            double v = (sample - average + half) * scale;
            if (clip) {
                v = v > hi ? hi : v;
                v = v < lo ? lo : v;
            }
            v = offset + v;
            // Channel F is the bottom band: values grow upwards.
            return channelsOnXAxis ? v : height - v;
        }
    };
    // The mapping of drawChannel3 for a channel of samplesHeld samples; false
    // where drawChannel3 draws nothing.
    bool traceMapping(int channelIndex, int numberOfChannels, int32_t numberOfSamples, size_t samplesHeld,
                      double average, double graphicWidth, double graphicHeight, TraceMapping &mapping) const;
    // The grid: the centre line of every shown channel, then (unless doGetOnlyX)
    // a line at every tenth of the recording that falls in the time window.
    // Returns the number of segments.
    int drawGrid(int numberOfChannels, int32_t numberOfSamples, double graphicWidth, double graphicHeight,
                 std::vector<double> &returnGraphicPointX1, std::vector<double> &returnGraphicPointY1,
                 std::vector<double> &returnGraphicPointX2, std::vector<double> &returnGraphicPointY2,
                 bool doGetOnlyX) const;

signals:
    // The view changed: repositioning, labels and controls must be placed again;
    // redraw, the seismogram must be drawn again.
    void propertyChanged(bool repositioning, bool redraw);
    // A time window was completed.
    void zoom(qint32 zoomSample1, qint32 zoomSample2);
    // The first zoom point was placed or removed.
    void LineZoom();
    // The levels are not sized: answer with initArrays(number of channels).
    void numberOfArrayItemsMissing();
    void channelsShownChanged(bool doesShowAllChannels, qint16 firstChannel, qint16 lastChannel);

private:
    void setChannelsRangeMode(bool byChannel);
    int16_t getCutZoom(int channel) const;
    void changeCutZoom(int change, int channel);
    int graphic2Channel(int numberOfChannels, float graphicX, float graphicY, double pictureWidth,
                        double pictureHeight) const;
    double sample2graphic(int32_t indexOfSample, int32_t numberOfSamples, double pictureWidth,
                          double pictureHeight, bool &isInWindow) const;
    bool channel2Graphic(double channel, int numberOfChannels, double pictureWidth, double pictureHeight,
                         double &x1, double &y1, double &x2, double &y2) const;
    // A channel's band and a sample's time coordinate; shown when both are.
    struct Placement {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, time = 0;
        bool shown = false;
    };
    Placement place(double channel, int32_t indexOfSample, int numberOfChannels, int32_t numberOfSamples,
                    double pictureWidth, double pictureHeight) const;
    int lGetFirstChannel() const;
    int lGetLastChannel(int numberOfChannels) const;
    int32_t lGetFirstSample() const;
    int32_t lGetLastSample(int32_t numberOfSamples) const;

    bool m_gridShown = true;
    std::vector<double> m_ranges = std::vector<double>(1, 0.0);   // 0..n, entry 0 unused
    std::vector<int16_t> m_cutZooms = std::vector<int16_t>(1, 0); // 0..n, entry 0 unused
    int16_t m_blackArea = 0;
    bool m_channelsOnXAxis = true;
    bool m_rangeByChannel = true;
    int32_t m_pointZoom1 = -1;
    int32_t m_pointZoom2 = -1;
    bool m_allSamples2 = true;
    bool m_cutMode = true;
    bool m_allChannels = true;
    int m_groupFirstChannel = 0;
    int m_groupLastChannel = 0;
};
