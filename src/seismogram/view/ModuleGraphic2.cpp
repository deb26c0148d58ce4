#include "ModuleGraphic2.h"

#include "ClassFileOrvano.h"
#include "ClassGraficaOrvano.h"
#include "ClassLabels.h"
#include "ClassOrvanoGraphic.h"
#include "ClassStatusBar.h"
#include "ImageControl.h"
#include "ModuleError.h"
#include "ModuleStrings.h"
#include "OverlayLine.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "Vb.h"
#include "VbColor.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ModuleGraphic2 {

namespace {

const QString kObject = QStringLiteral("Module - ModuleGraphic2");

ModuleError::Trace trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

int16_t channel16(int channel) {
    return static_cast<int16_t>(std::clamp(channel, -32768, 32767));
}

// One pass of a trace: a zero-length line puts the pen of the colour on point 0,
// and the polyline runs from there through every point.
void tracePass(PictureBox *picture, const std::vector<QPoint> &points, const QColor &color) {
    const QColor saved = picture->foreColor();
    picture->setForeColor(color);
    picture->line(points[0].x(), points[0].y(), points[0].x(), points[0].y());
    picture->polylineTo(points);
    picture->setForeColor(saved);
}

// The same pass of a trace given by its runs of points on the lines of pixels
// of its time axis (the first point lies on its run's span: it needs no dot),
// from the spans they come to when there are (`spanned`).
struct RunTrace {
    std::vector<PictureBox::PixelRun> runs;
    std::vector<PictureBox::PixelSpan> spans;
    bool spanned = false;
};

void tracePass(PictureBox *picture, const RunTrace &trace, bool alongX, const QColor &color) {
    const QColor saved = picture->foreColor();
    picture->setForeColor(color);
    if (trace.spanned) {
        const PictureBox::PixelRun &end = trace.runs.back();
        picture->fillSpans(trace.spans, alongX,
                           alongX ? QPoint(end.last, end.line) : QPoint(end.line, end.last));
    } else {
        picture->polylineRuns(trace.runs, alongX);
    }
    picture->setForeColor(saved);
}

// A trace with many more samples than the pixels its time axis spans is drawn
// from what the full polyline and its fill come to on the pixel grid. All the
// points that fall on one time pixel lie on one line of pixels, so the segments
// between them cover exactly the span from the lowest to the highest: the first
// point, the lowest, the highest and the last draw that span and the same joins
// to the neighbouring pixels. A border fill depends only on the pixel of its
// seed, so each distinct seed pixel of the full trace that can fill anything is
// kept once.
struct TimeRun {
    int pixel = 0;
    size_t end = 0; // one past the run's last point
};

// The points of a mapping grouped by the pixel their time falls on. Times grow
// (or, on a picture of negative extent, shrink) with the point, so equal pixels
// are neighbours.
void timeRuns(const ClassOrvanoGraphic::TraceMapping &m, std::vector<TimeRun> &runs) {
    runs.clear();
    for (size_t k = 0; k < m.count; ++k) {
        const int p = PictureBox::nearestPixel(m.time(k));
        if (runs.empty() || runs.back().pixel != p)
            runs.push_back({p, k + 1});
        else
            runs.back().end = k + 1;
    }
}

bool sameRuns(const ClassOrvanoGraphic::TraceMapping &a, const ClassOrvanoGraphic::TraceMapping &b) {
    return a.count == b.count && a.extent == b.extent && a.divisor == b.divisor;
}

// The pixels of four samples: PictureBox::nearestPixel of TraceMapping::value,
// two at a time where the processor works on pairs, with the same operations
// in the same order.
struct PixelMapping {
    explicit PixelMapping(const ClassOrvanoGraphic::TraceMapping &mapping) : m(mapping) {
#if defined(__SSE2__)
        average = _mm_set1_pd(m.average);
        half = _mm_set1_pd(m.half);
        scale = _mm_set1_pd(m.scale);
        offset = _mm_set1_pd(m.offset);
        lo = _mm_set1_pd(m.lo);
        hi = _mm_set1_pd(m.hi);
        height = _mm_set1_pd(m.height);
#endif
    }
    const ClassOrvanoGraphic::TraceMapping &m;
#if defined(__SSE2__)
    __m128d average, half, scale, offset, lo, hi, height;
    // TraceMapping::value of two samples.
    __m128d valuesOf(__m128d x) const {
        __m128d v = _mm_mul_pd(_mm_add_pd(_mm_sub_pd(x, average), half), scale);
        if (m.clip) {
            // v > hi ? hi : v, then v < lo ? lo : v.
            v = _mm_min_pd(hi, v);
            v = _mm_max_pd(lo, v);
        }
        v = _mm_add_pd(offset, v);
        if (!m.channelsOnXAxis)
            v = _mm_sub_pd(height, v);
        return v;
    }
    __m128i pairOf(__m128d x) const {
        const __m128d v = valuesOf(x);
        // nearestPixel: not a number to 0, the limits, then the rounding of the
        // mode in force (to nearest, halves to even), as the scalar conversion.
        const __m128d limited =
            _mm_and_pd(_mm_max_pd(_mm_min_pd(v, _mm_set1_pd(16777216.0)), _mm_set1_pd(-16777216.0)),
                       _mm_cmpord_pd(v, v));
        return _mm_cvtpd_epi32(limited);
    }
#endif
    void four(int32_t a, int32_t b, int32_t c, int32_t d, int out[4]) const {
#if defined(__SSE2__)
        const __m128i first = pairOf(_mm_cvtepi32_pd(_mm_setr_epi32(a, b, 0, 0)));
        const __m128i second = pairOf(_mm_cvtepi32_pd(_mm_setr_epi32(c, d, 0, 0)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi64(first, second));
#else
        int i = 0;
        for (const int32_t v : {a, b, c, d})
            out[i++] = PictureBox::nearestPixel(m.value(v));
#endif
    }
};

// Marks a point whose seed is not on the filled side.
constexpr uint32_t kNoSeed = 0xFFFFFFFFu;

// How far the seed pixel of every point lies from the zero line's pixel towards
// the filled side (kNoSeed for a point on the other side). The coordinates are
// those of TraceMapping::value, PictureBox::nearestPixel and wiggle, computed
// two at a time where the processor works on pairs, with the same operations
// in the same order.
void seedDistances(const ClassOrvanoGraphic::TraceMapping &m, const int32_t *in, size_t n, bool greater,
                   double zero, int zeroPixel, uint32_t *distances) {
    size_t k = 0;
#if defined(__SSE2__)
    const PixelMapping mapping(m);
    const __m128d zeros = _mm_set1_pd(zero), halving = _mm_set1_pd(0.5);
    const __m128d limitHigh = _mm_set1_pd(16777216.0), limitLow = _mm_set1_pd(-16777216.0);
    const __m128i zeroPixels = _mm_set1_epi32(zeroPixel), none = _mm_set1_epi32(-1);
    for (; k + 2 <= n; k += 2) {
        const __m128d x = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + k)));
        const __m128d v = mapping.valuesOf(x);
        const __m128d filled = greater ? _mm_cmpgt_pd(v, zeros) : _mm_cmplt_pd(v, zeros);
        // nearestPixel: not a number to 0, the limits, then the rounding of the
        // mode in force (to nearest, halves to even), as the scalar conversion.
        const __m128d middle = _mm_add_pd(zeros, _mm_mul_pd(_mm_sub_pd(v, zeros), halving));
        const __m128d limited =
            _mm_and_pd(_mm_max_pd(_mm_min_pd(middle, limitHigh), limitLow), _mm_cmpord_pd(middle, middle));
        const __m128i seed = _mm_cvtpd_epi32(limited);
        const __m128i distance = greater ? _mm_sub_epi32(seed, zeroPixels) : _mm_sub_epi32(zeroPixels, seed);
        const __m128i mask = _mm_shuffle_epi32(_mm_castpd_si128(filled), _MM_SHUFFLE(0, 0, 2, 0));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(distances + k),
                         _mm_or_si128(_mm_and_si128(mask, distance), _mm_andnot_si128(mask, none)));
    }
#endif
    for (; k < n; ++k) {
        const double v = m.value(in[k]);
        const int seed = PictureBox::nearestPixel(zero + (v - zero) / 2);
        const bool filled = greater ? v > zero : v < zero;
        distances[k] =
            filled ? static_cast<uint32_t>(greater ? seed - zeroPixel : zeroPixel - seed) : kNoSeed;
    }
}

#if defined(__SSE2__)
// Lane by lane smallest and largest of 32-bit values, in the operations the
// processor has on pairs of doubles' worth of integers.
inline __m128i smallerOf(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}
inline __m128i largerOf(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}
#endif

// The smallest and the largest of in[0 .. count), count >= 1. Runs of the same
// length come with the same steps: no step depends on the values.
inline void extremes(const int32_t *in, size_t count, int32_t &smallest, int32_t &largest) {
#if defined(__SSE2__)
    if (count >= 2) {
        // Blocks of four (the last one reaching back over the one before), or
        // for two or three values two pairs, each pair twice: every value
        // counts once at least, and none from outside.
        __m128i low, high;
        if (count >= 4) {
            low = high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            size_t i = 4;
            for (; i + 4 <= count; i += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
                low = smallerOf(low, v);
                high = largerOf(high, v);
            }
            if (i < count) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + count - 4));
                low = smallerOf(low, v);
                high = largerOf(high, v);
            }
        } else {
            const __m128i a = _mm_shuffle_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(in)),
                                                _MM_SHUFFLE(1, 0, 1, 0));
            const __m128i b = _mm_shuffle_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + count - 2)), _MM_SHUFFLE(1, 0, 1, 0));
            low = smallerOf(a, b);
            high = largerOf(a, b);
        }
        low = smallerOf(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
        high = largerOf(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(1, 0, 3, 2)));
        low = smallerOf(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        high = largerOf(high, _mm_shuffle_epi32(high, _MM_SHUFFLE(2, 3, 0, 1)));
        smallest = _mm_cvtsi128_si32(low);
        largest = _mm_cvtsi128_si32(high);
        return;
    }
#endif
    smallest = largest = in[0];
    for (size_t i = 1; i < count; ++i) {
        smallest = in[i] < smallest ? in[i] : smallest;
        largest = in[i] > largest ? in[i] : largest;
    }
}

// The reduced polyline (in pixels) of one trace and, for fill mode 1 or -1, the
// distinct seed pixels that wiggle or wiggleAlongY would take from its points
// with the zero line at `zero`, less those that cannot fill anything.
//
// A point's coordinate only grows (or, along Y, only shrinks) with its sample,
// and so does its pixel: the lowest and highest pixels of a time pixel are
// those of its lowest and highest samples, and only those two, the first and
// the last points go through the conversion.
//
// When the fill runs, the trace is on the picture in the border colour and so
// is the zero line. A seed lies between the zero line's pixel and its point's
// pixel, both included, so on a line of pixels whose trace reaches within one
// pixel of the zero line every seed falls on the border and fills nothing. Only
// the lines whose trace keeps clear of the zero line need their seeds; there
// every seed is worked out, as it may stand alone between borders drawn before.
void denseTrace(const ClassOrvanoGraphic::TraceMapping &m, std::span<const int32_t> samples,
                const std::vector<TimeRun> &runs, double zero, int16_t fillMode,
                std::vector<PictureBox::PixelRun> &points, std::vector<QPoint> &seeds) {
    points.resize(runs.size());
    seeds.clear();
    const bool filling = fillMode == 1 || fillMode == -1;
    const bool alongX = m.channelsOnXAxis;
    // Fill 1 takes the points right of the zero line along X, and above it (the
    // smaller coordinates) along Y.
    const bool greater = alongX == (fillMode == 1);
    // Rounding keeps order: a seed halfway from the zero line to a point on the
    // filled side is never on the other side of the zero line's pixel.
    const int zeroPixel = PictureBox::nearestPixel(zero);
    const int32_t *in = samples.data() + m.firstSample;
    const PixelMapping pixels(m);
    auto at = [alongX](int time, int amplitude) {
        return alongX ? QPoint(amplitude, time) : QPoint(time, amplitude);
    };
    auto seedAt = [&](int time, uint32_t distance) {
        const int d = static_cast<int>(distance);
        return at(time, greater ? zeroPixel + d : zeroPixel - d);
    };
    // A small block at a time: the work array stays in the nearest cache.
    constexpr size_t kBlock = 64;
    uint32_t distances[kBlock];
    size_t k = 0;
    PictureBox::PixelRun *out = points.data();
    for (const TimeRun &run : runs) {
        const int t = run.pixel;
        const size_t begin = k, end = run.end;
        k = end;
        int32_t smallest = 0, largest = 0;
        extremes(in + begin, end - begin, smallest, largest);
        int p[4];
        pixels.four(in[begin], smallest, largest, in[end - 1], p);
        const int low = std::min(p[1], p[2]), high = std::max(p[1], p[2]);
        *out++ = {t, p[0], low, high, p[3]};
        if (!filling || (greater ? low <= zeroPixel + 1 : high >= zeroPixel - 1))
            continue;
        // Seeds within 64 pixels of the zero line are marked in a mask, without
        // branches; the rare one farther out is kept as it comes.
        uint64_t seen = 0;
        for (size_t i = begin; i < end; i += kBlock) {
            const size_t count = std::min(end - i, kBlock);
            seedDistances(m, in + i, count, greater, zero, zeroPixel, distances);
            for (size_t j = 0; j < count; ++j) {
                const uint32_t d = distances[j];
                seen |= static_cast<uint64_t>(d < 64) << (d & 63);
                if (d + 1 > 64) [[unlikely]] // past the mask, and not kNoSeed (which wraps to 0)
                    seeds.push_back(seedAt(t, d));
            }
        }
        for (; seen != 0; seen &= seen - 1)
            seeds.push_back(seedAt(t, static_cast<uint32_t>(std::countr_zero(seen))));
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Ranges and seismogram

std::vector<double> calcChannelsRange(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic) {
    auto t = trace("calcChannelsRange");
    if (!fileOrvano || !graphic)
        return std::vector<double>(1, 0.0);
    const int n = fileOrvano->numerocanali();
    std::vector<double> ranges(static_cast<size_t>(std::max(n, 0)) + 1, 0.0);
    double highest = 0;
    for (int c = 1; c <= n; ++c) {
        const double r = fileOrvano->Banda(channel16(c)) / std::pow(2.0, graphic->getCutZoomOfChannel(c));
        if (r > highest)
            highest = r;
        ranges[static_cast<size_t>(c)] = r;
    }
    if (!graphic->rangeByChannel())
        std::fill(ranges.begin() + 1, ranges.end(), highest);
    return ranges;
}

void setRange(const ClassFileOrvano *fileOrvano, ClassOrvanoGraphic *graphic,
              const ClassFileOrvano *secondFileOrvano) {
    auto t = trace("setRange");
    if (!fileOrvano || !graphic)
        return;
    std::vector<double> ranges = calcChannelsRange(fileOrvano, graphic);
    if (secondFileOrvano) {
        const std::vector<double> second = calcChannelsRange(secondFileOrvano, graphic);
        for (size_t c = 1; c < ranges.size() && c < second.size(); ++c)
            ranges[c] = std::max(ranges[c], second[c]);
    }
    graphic->setRanges(static_cast<int>(ranges.size()) - 1, ranges);
}

void drawWaveform2(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic, PictureBox *picture,
                   const std::vector<QColor> &channelColors, bool clearFirst) {
    auto t = trace("drawWaveform2");
    if (!picture)
        return;
    if (clearFirst)
        picture->cls();
    if (fileOrvano && graphic) {
        const int n = fileOrvano->numerocanali();
        const int32_t samplesPerChannel = fileOrvano->NumeroCampioni();
        const double width = picture->scaleWidth(), height = picture->scaleHeight();
        const QColor border = VbColor::qbColor(1), fill = VbColor::qbColor(0);
        const bool alongX = graphic->channelsOnXAxis();
        // An overlapped recording holds two traces per channel, interleaved sample
        // by sample: both are drawn in the channel's band, as the renderer draws them.
        const int32_t held = fileOrvano->heldSampleCount();
        const int traces =
            samplesPerChannel > 0 && held >= 2 * samplesPerChannel && fileOrvano->isOverlappedType() ? 2 : 1;
        std::vector<std::vector<double>> xs(static_cast<size_t>(traces)), ys(static_cast<size_t>(traces));
        std::vector<std::vector<QPoint>> points(static_cast<size_t>(traces)),
            seeds(static_cast<size_t>(traces));
        std::vector<RunTrace> pixelRuns(static_cast<size_t>(traces));
        std::vector<int32_t> oneTrace;
        // Reduced drawing needs the polyline drawn as its segments, one pixel wide.
        const bool reducible = picture->scaleMode() == PictureBox::vbPixels && picture->drawWidth() == 1 &&
                               (picture->drawStyle() == PictureBox::vbSolid ||
                                picture->drawStyle() == PictureBox::vbInsideSolid);
        std::vector<TimeRun> runs;
        ClassOrvanoGraphic::TraceMapping runsMapping;
        bool haveRuns = false;
        for (int c = 1; c <= n && fileOrvano->samplesDimensioned(); ++c) {
            const int16_t channel = channel16(c);
            const std::span<const int32_t> all = fileOrvano->channelSamples(channel);
            double zeroX = 0, zeroY = 0;
            graphic->getPointFromChannelAndSample(c, 0, n, samplesPerChannel, width, height, zeroX, zeroY);
            bool drawn = true, dense = false;
            for (int k = 0; k < traces && drawn; ++k) {
                std::span<const int32_t> samples = all;
                if (traces > 1) {
                    oneTrace.resize(static_cast<size_t>(samplesPerChannel));
                    for (size_t i = 0; i < oneTrace.size(); ++i)
                        oneTrace[i] = all[2 * i + static_cast<size_t>(k)];
                    samples = oneTrace;
                }
                const auto tr = static_cast<size_t>(k);
                const double average = fileOrvano->ValoreMedio(channel);
                ClassOrvanoGraphic::TraceMapping mapping;
                drawn = graphic->traceMapping(c, n, samplesPerChannel, samples.size(), average, width, height,
                                              mapping);
                if (!drawn)
                    break;
                // Worth it when the points outnumber the time pixels: every line
                // of pixels then holds one run at least.
                dense = reducible && static_cast<double>(mapping.count) > std::abs(mapping.extent) + 1;
                if (dense) {
                    if (!haveRuns || !sameRuns(mapping, runsMapping)) {
                        timeRuns(mapping, runs);
                        runsMapping = mapping;
                        haveRuns = true;
                    }
                    denseTrace(mapping, samples, runs, alongX ? zeroX : zeroY, graphic->blackArea(),
                               pixelRuns[tr].runs, seeds[tr]);
                    // Both passes draw the same pixels: worked out once.
                    pixelRuns[tr].spanned =
                        !pixelRuns[tr].runs.empty() &&
                        picture->runSpans(pixelRuns[tr].runs, alongX, pixelRuns[tr].spans);
                    continue;
                }
                int32_t m = 0;
                drawn = graphic->drawChannel3(c, n, samplesPerChannel, samples, average, width, height,
                                              xs[tr], ys[tr], m);
                if (!drawn)
                    break;
                points[tr].resize(static_cast<size_t>(m));
                for (size_t i = 0; i < points[tr].size(); ++i)
                    points[tr][i] =
                        QPoint(PictureBox::nearestPixel(xs[tr][i]), PictureBox::nearestPixel(ys[tr][i]));
            }
            if (!drawn)
                continue;
            // First pass in the border colour, so that the trace and its zero line
            // close the lobes of the fill.
            for (size_t tr = 0; tr < points.size(); ++tr) {
                if (dense)
                    tracePass(picture, pixelRuns[tr], alongX, border);
                else
                    tracePass(picture, points[tr], border);
            }
            if (alongX)
                picture->line(zeroX, 0, zeroX, height, border);
            else
                picture->line(0, zeroY, width, zeroY, border);
            for (size_t tr = 0; tr < points.size(); ++tr) {
                if (dense) {
                    fillFromPixelSeeds(picture, seeds[tr], fill, border);
                    continue;
                }
                const auto m = static_cast<int32_t>(points[tr].size());
                if (alongX)
                    wiggle(picture, xs[tr], ys[tr], m, zeroX, fill, border, graphic->blackArea());
                else
                    wiggleAlongY(picture, xs[tr], ys[tr], m, zeroY, fill, border, graphic->blackArea());
            }
            if (alongX)
                picture->line(zeroX, 0, zeroX, height, picture->backColor());
            else
                picture->line(0, zeroY, width, zeroY, picture->backColor());
            const QColor color = static_cast<size_t>(c) <= channelColors.size()
                                     ? channelColors[static_cast<size_t>(c) - 1]
                                     : picture->foreColor();
            for (size_t tr = 0; tr < points.size(); ++tr) {
                if (dense)
                    tracePass(picture, pixelRuns[tr], alongX, color);
                else
                    tracePass(picture, points[tr], color);
            }
        }
        if (graphic->gridShown()) {
            std::vector<double> x1, y1, x2, y2;
            const int g = graphic->drawGrid(n, samplesPerChannel, width, height, x1, y1, x2, y2, false);
            picture->setDrawStyle(PictureBox::vbDot);
            for (size_t i = 0; i < static_cast<size_t>(g); ++i)
                picture->line(x1[i], y1[i], x2[i], y2[i], border);
            picture->setDrawStyle(PictureBox::vbSolid);
        }
    }
    picture->refresh();
}

void graphicLineWithWidth(PictureBox *picture, double x1, double y1, double x2, double y2,
                          int16_t lineWidth) {
    auto t = trace("graphicLineWithWidth");
    if (!picture)
        return;
    const int saved = picture->drawWidth();
    picture->setDrawWidth(lineWidth);
    picture->line(x1, y1, x2, y2);
    picture->setDrawWidth(saved);
}

// ---------------------------------------------------------------------------
// Labels

void drawLabelsOfTime(PictureBox *picture, double lengthOfRecording, double firstTime, double lastTime,
                      int16_t language, bool endLabelsInside) {
    auto t = trace("drawLabelsOfTime");
    if (!picture)
        return;
    ClassLabels labels;
    labels.initialize(picture, false);
    labels.setEndLabelsInside(endLabelsInside);
    for (int k = 1; k <= 10; ++k) {
        const double value = lengthOfRecording / 10 * k;
        labels.addOnPicturebox(value, ModuleStrings::getStringOfTime(language, false, value, 0), false, false,
                               true, true, false, false);
    }
    labels.setGraphicScale(0, picture->scaleHeight());
    labels.setValueScale(firstTime, lastTime);
    labels.drawOnPicturebox(false);
}

QString getCaptionOfCoordinateLabel(const ClassFileOrvano *fileOrvano, int channel, int16_t measureToShow) {
    auto t = trace("getCaptionOfCoordinateLabel");
    if (!fileOrvano)
        return QString();
    const int16_t c = channel16(channel);
    switch (measureToShow) {
    case 0:
        return ModuleStrings::getStringOfCoordinate2(Vb::val(fileOrvano->CoordinataX(c)), true);
    case 1:
        return ModuleStrings::getStringOfCoordinate2(Vb::val(fileOrvano->CoordinataY(c)), true);
    case 2:
        return ModuleStrings::getStringOfCoordinate2(Vb::val(fileOrvano->CoordinataZ(c)), true);
    case 3:
        return ModuleStrings::getStringOfCoordinate2(fileOrvano->distanza(c), true);
    default:
        return QString();
    }
}

// ---------------------------------------------------------------------------
// Placing controls

void placeLineZoom2(OverlayLine *line, const ClassOrvanoGraphic *graphic, int32_t numberOfSamples,
                    double pictureWidth, double pictureHeight) {
    auto t = trace("placeLineZoom2");
    if (!line)
        return;
    if (!graphic) {
        line->setVisible(false);
        return;
    }
    // The line stands one sample before the first zoom point. A first point on
    // sample 0 of the whole trace has no sample before it on the picture: its
    // line stands on the point itself, so that an armed zoom always shows.
    const int32_t first = graphic->pointZoom1();
    int32_t sample = static_cast<int32_t>(
        std::max<int64_t>(static_cast<int64_t>(first) - 1, std::numeric_limits<int32_t>::min()));
    if (first == 0 && graphic->allSamples2())
        sample = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const bool shown =
        graphic->sample2GraphicLine(sample, numberOfSamples, pictureWidth, pictureHeight, x1, y1, x2, y2);
    line->place(x1, y1, x2, y2, shown);
}

void placeLine(OverlayLine *line, bool visible, double x1, double y1, double x2, double y2) {
    if (!line)
        return;
    line->place(x1, y1, x2, y2, visible);
}

void placeShape(OverlayShape *shape, bool visible, double left, double top) {
    if (!shape)
        return;
    shape->moveTo(left, top, visible);
}

void placeImage(ImageControl *image, double position, double left, double top) {
    if (!image)
        return;
    if (position == -1) {
        image->setVisible(false);
        return;
    }
    image->setLeft(left);
    image->setTop(top);
    image->setVisible(true);
}

// ---------------------------------------------------------------------------
// Channel errors, readouts and status panels

QString getChannelErrorMessage2(const ClassFileOrvano *fileOrvano, int channel, int16_t language,
                                bool detailed) {
    auto t = trace("getChannelErrorMessage2");
    // A channel outside the recording reads as not enabled.
    if (!fileOrvano || channel < 1 || channel > fileOrvano->numerocanali() ||
        !fileOrvano->abilitato(channel16(channel)))
        return ModuleStrings::getString3("Disabled", "Disabilitato", language);
    const int16_t c = channel16(channel);
    QString result;
    if (fileOrvano->hasCriticalErrorChannel(c))
        result = ModuleStrings::getString3("Error", "Errore", language);
    else if (fileOrvano->hasWarningErrorChannel(c))
        result = ModuleStrings::getString3("Warning", "Avvertenza", language);
    else
        result = ModuleStrings::getString3("Ok", "Ok", language);
    if (!detailed)
        return result;
    const QString newLine = QStringLiteral("\r\n");
    if (fileOrvano->hasClipErrorChannel(c))
        result += newLine + ModuleStrings::getString3("Clipping", "Clipping", language);
    if (fileOrvano->hasOffsetErrorChannel(c))
        result += newLine + ModuleStrings::getString3("Offset too high", "Offset eccessivo", language);
    if (fileOrvano->hasZeroErrorChannel(c))
        result += newLine + ModuleStrings::getString3("Data missing", "Dati assenti", language);
    if (fileOrvano->hasBrokenErrorChannel(c))
        result += newLine +
                  ModuleStrings::getString3("Some data are missing", "Alcuni dati sono mancanti", language);
    if (fileOrvano->isQvAcquisitionType()) {
        double middle = 0, difference = 0, deviation = 0;
        fileOrvano->getQvResult(c, middle, difference, deviation);
        result +=
            newLine + (fileOrvano->hasQVErrorChannel(c)
                           ? ModuleStrings::getString3("QV test failed", "Test QV non passato", language)
                           : ModuleStrings::getString3("QV test ok", "Test QV passato", language));
        result += newLine + QStringLiteral("Middle value=") + Vb::cstr(middle);
        result += newLine + QStringLiteral("Deviation=") + Vb::cstr(deviation);
        result += newLine + QStringLiteral("Difference=") + Vb::cstr(difference);
    }
    return result;
}

QString getErrorToolTipText(int channel, int16_t language, const ClassFileOrvano *fileOrvano) {
    return ModuleStrings::getChannelString(channel, language, true, true) + QLatin1Char(' ') +
           getChannelErrorMessage2(fileOrvano, channel, language, false);
}

void drawChannelsError(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic,
                       PictureBox *errorPicture) {
    auto t = trace("drawChannelsError");
    if (!errorPicture)
        return;
    errorPicture->cls();
    if (fileOrvano && graphic) {
        const int n = fileOrvano->numerocanali();
        const double width = errorPicture->scaleWidth(), height = errorPicture->scaleHeight();
        for (int c = 1; c <= n; ++c) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!graphic->channel2GraphicRectangle(c, n, width, height, x1, y1, x2, y2))
                continue;
            const int16_t channel = channel16(c);
            int palette = 10;
            if (!fileOrvano->abilitato(channel))
                palette = 9;
            else if (fileOrvano->hasWarningErrorChannel(channel))
                palette = fileOrvano->hasQVErrorChannel(channel) ? 6 : 14;
            else if (fileOrvano->hasCriticalErrorChannel(channel))
                palette = 12;
            errorPicture->box(x1, y1, x2, y2, VbColor::qbColor(palette), true);
            errorPicture->setDrawStyle(PictureBox::vbDot);
            errorPicture->box(x1, y1, x2, y2, VbColor::qbColor(1), false);
            errorPicture->setDrawStyle(PictureBox::vbSolid);
        }
    }
    errorPicture->refresh();
}

void showToolTipTextOnErrorPicture(PictureBox *errorPicture, double x, double y,
                                   const ClassOrvanoGraphic *graphic, const ClassFileOrvano *fileOrvano,
                                   int16_t language) {
    auto t = trace("showToolTipTextOnErrorPicture");
    if (!errorPicture || !graphic || !fileOrvano)
        return;
    const int channel =
        graphic->getChannel(fileOrvano->numerocanali(), static_cast<float>(x), static_cast<float>(y),
                            errorPicture->scaleWidth(), errorPicture->scaleHeight());
    errorPicture->setToolTip(getErrorToolTipText(channel, language, fileOrvano));
}

namespace {

// The range a channel has in the view (0 for a channel outside the recording).
double channelRange(const ClassFileOrvano *fileOrvano, const ClassOrvanoGraphic *graphic, int channel) {
    const std::vector<double> ranges = calcChannelsRange(fileOrvano, graphic);
    return channel >= 1 && static_cast<size_t>(channel) < ranges.size() ? ranges[static_cast<size_t>(channel)]
                                                                        : 0.0;
}

// The time of a channel's pick: its pick text read as a sample index, to the
// nearest sample (an empty text is sample 0).
double pickTime(const ClassFileOrvano *fileOrvano, int channel) {
    const double pick = std::nearbyint(Vb::val(fileOrvano->peak(channel16(channel))));
    return fileOrvano->getSampleTime(static_cast<int32_t>(std::clamp(pick, -2147483648.0, 2147483647.0)));
}

} // namespace

void samplePictureMousemove(PictureBox *picture, double x, double y, const ClassOrvanoGraphic *graphic,
                            const ClassFileOrvano *fileOrvano, int16_t language, StatusBarControl *statusBar,
                            ImageControl *leftArrow, ImageControl *rightArrow, ImageControl *upArrow,
                            ImageControl *downArrow) {
    auto t = trace("samplePictureMousemove");
    if (!picture || !graphic || !fileOrvano)
        return;
    const double width = picture->scaleWidth(), height = picture->scaleHeight();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (!(fx > 0 && fx < static_cast<float>(width) && fy > 0 && fy < static_cast<float>(height)))
        return;
    const int n = fileOrvano->numerocanali();
    const int32_t samplesPerChannel = fileOrvano->NumeroCampioni();
    const int32_t sample = graphic->getSample(samplesPerChannel, fx, fy, width, height);
    picture->setToolTip(ModuleStrings::getStringOfTime(language, true, fileOrvano->getSampleTime(sample), 0));
    arrows(leftArrow, upArrow, rightArrow, downArrow, x, y, width, height, n, graphic);
    const int channel = graphic->getChannel(n, fx, fy, width, height);
    if (!statusBar)
        return;
    const int16_t c = channel16(channel);
    updatePanels2(statusBar, language, channel, fileOrvano->picco(c), fileOrvano->ValoreMedio(c),
                  channelRange(fileOrvano, graphic, channel), pickTime(fileOrvano, channel));
}

void arrows(ImageControl *leftArrow, ImageControl *upArrow, ImageControl *rightArrow, ImageControl *downArrow,
            double x, double y, double graphicWidth, double graphicHeight, int numberOfChannels,
            const ClassOrvanoGraphic *graphic) {
    auto t = trace("arrows");
    if (!graphic)
        return;
    if (leftArrow) {
        const double p = graphic->getPositionOfLeftArrow(x, y, leftArrow->imageHeight(), graphicHeight);
        placeImage(leftArrow, p, 0, p);
    }
    if (upArrow) {
        const double p =
            graphic->getPositionOfUpArrow(x, y, upArrow->imageWidth(), graphicWidth, numberOfChannels);
        placeImage(upArrow, p, p, 0);
    }
    if (rightArrow) {
        const double p = graphic->getPositionOfRightArrow(x, y, rightArrow->imageHeight(), graphicWidth,
                                                          graphicHeight, numberOfChannels);
        placeImage(rightArrow, p, graphicWidth - rightArrow->imageWidth(), p);
    }
    if (downArrow) {
        const double p =
            graphic->getPositionOfDownArrow(x, y, downArrow->imageWidth(), graphicWidth, graphicHeight);
        placeImage(downArrow, p, p, graphicHeight - downArrow->imageHeight());
    }
}

void updatePanels2(StatusBarControl *statusBar, int16_t language, int channel, double peak, double offset,
                   double range, double pickTime) {
    auto t = trace("updatePanels2");
    if (!statusBar)
        return;
    struct Readout {
        int panel;
        QString caption, value;
    };
    const Readout panels[] = {
        {1, ModuleStrings::getChannelString(channel, language, true, false),
         ModuleStrings::getChannelString(channel, language, false, true)},
        {5, ModuleStrings::infoPicco(peak, language, true, false),
         ModuleStrings::infoPicco(peak, language, false, true)},
        {3, ModuleStrings::infoOffset(offset, language, true, false),
         ModuleStrings::infoOffset(offset, language, false, true)},
        {4, ModuleStrings::infoRange(range, language, true, false),
         ModuleStrings::infoRange(range, language, false, true)},
        {2, ModuleStrings::getStringOfPick(pickTime, language, true, false, false),
         ModuleStrings::getStringOfPick(pickTime, language, false, true, true)},
    };
    // Each value shows whole, after its caption where the panel has room for both.
    for (const Readout &r : panels)
        statusBar->setPanelReadout(r.panel, r.caption, r.value);
    // A caption that gave way still shows in the tooltip.
    for (const Readout &r : panels)
        statusBar->setPanelToolTip(r.panel, r.caption + r.value);
}

void initializeChannelReadouts(ClassStatusBar &bar, StatusBarControl *statusbarControl,
                               QWidget *formContainer, int16_t language) {
    auto t = trace("initializeChannelReadouts");
    bar.initialize(statusbarControl, formContainer);
    bar.initializePanel(ModuleStrings::getChannelString(1, language, true, false));
    bar.initializePanel(ModuleStrings::getStringOfPick(0, language, true, false, false));
    bar.initializePanel(ModuleStrings::infoOffset(0, language, true, false));
    bar.initializePanel(ModuleStrings::infoRange(0, language, true, false));
    bar.initializePanel(ModuleStrings::infoPicco(0, language, true, false));
}

void writeChannelReadouts(ClassStatusBar &bar, const ClassFileOrvano *fileOrvano,
                          const ClassOrvanoGraphic *graphic, int channel, int16_t language) {
    auto t = trace("writeChannelReadouts");
    if (!fileOrvano || !graphic)
        return;
    const int16_t c = channel16(channel);
    bar.setReadout(1, ModuleStrings::getChannelString(channel, language, false, true));
    bar.setReadout(2, ModuleStrings::getStringOfTime(language, false, pickTime(fileOrvano, channel), 0));
    bar.setReadout(3, ModuleStrings::infoOffset(fileOrvano->ValoreMedio(c), language, false, true));
    bar.setReadout(
        4, ModuleStrings::infoRange(channelRange(fileOrvano, graphic, channel), language, false, true));
    bar.setReadout(5, ModuleStrings::infoPicco(fileOrvano->picco(c), language, false, true));
}

// ---------------------------------------------------------------------------
// View menus, view copy and memory gauge

namespace {
void setChecked(QAction *entry, bool checked) {
    if (!entry)
        return;
    entry->setCheckable(true);
    entry->setChecked(checked);
}
} // namespace

void updateMenuFlags(const ClassOrvanoGraphic *graphic, int numberOfChannels, QAction *clipMode,
                     QAction *positiveFill, QAction *negativeFill, QAction *globalMaximum,
                     QAction *traceMaximum, QAction *allChannels, QAction *xCoordinate, QAction *yCoordinate,
                     QAction *zCoordinate, QAction *distance, int16_t measureToShow) {
    auto t = trace("updateMenuFlags");
    if (!graphic)
        return;
    setChecked(clipMode, graphic->cutMode());
    const int16_t fill = graphic->blackArea();
    if (fill == 1 || fill == 0 || fill == -1) {
        setChecked(positiveFill, fill == 1);
        setChecked(negativeFill, fill == -1);
    }
    bool allZero = true;
    for (int c = 1; c <= numberOfChannels && allZero; ++c)
        allZero = graphic->getCutZoomOfChannel(c) == 0;
    setChecked(globalMaximum, allZero && !graphic->rangeByChannel());
    setChecked(traceMaximum, allZero && graphic->rangeByChannel());
    setChecked(allChannels, graphic->doesDrawAllChannels());
    setChecked(xCoordinate, measureToShow == 0);
    setChecked(yCoordinate, measureToShow == 1);
    setChecked(zCoordinate, measureToShow == 2);
    setChecked(distance, measureToShow == 3);
}

void setPopupMenuFlags(const ClassOrvanoGraphic *graphic, QAction *zoomFromStart, QAction *group) {
    auto t = trace("setPopupMenuFlags");
    if (!graphic)
        return;
    if (zoomFromStart)
        zoomFromStart->setEnabled(graphic->allSamples2() && graphic->pointZoom1() == -1);
    setChecked(group, !graphic->doesDrawAllChannels());
}

void copyClassGraficaOrvano2ClassOrvanoGraphic(const GraficaOrvanoViewState &renderer,
                                               ClassOrvanoGraphic *graphic) {
    auto t = trace("copyClassGraficaOrvano2ClassOrvanoGraphic");
    if (!graphic)
        return;
    graphic->initializeGlobalParameters(renderer.visualizzazioneGriglia, renderer.canaliSuAsseX, false, false,
                                        renderer.blackArea);
    if (!renderer.fileOrvano)
        return;
    const int n = renderer.fileOrvano->numerocanali();
    graphic->initArrays(n);
    if (renderer.canaliVisualizzati != n) {
        graphic->setGroup(renderer.canaliVisualizzati);
        for (int k = 2; k <= renderer.primoCanale; ++k)
            graphic->scrollRightGroup();
    }
}

void copyClassGraficaOrvano2ClassOrvanoGraphic(const ClassGraficaOrvano &renderer,
                                               ClassOrvanoGraphic *graphic) {
    GraficaOrvanoViewState state;
    state.visualizzazioneGriglia = renderer.visualizzazioneGriglia();
    state.canaliSuAsseX = renderer.canaliSuAsseX();
    state.blackArea = static_cast<int16_t>(renderer.blackArea());
    state.canaliVisualizzati = static_cast<int16_t>(renderer.canaliVisualizzati());
    state.primoCanale = static_cast<int16_t>(renderer.primoCanale());
    state.fileOrvano = renderer.fileOrvano();
    copyClassGraficaOrvano2ClassOrvanoGraphic(state, graphic);
}

void drawGraMemory(PictureBox *picture, QLabel *caption, int32_t value, int16_t language) {
    auto t = trace("drawGraMemory");
    if (!picture || !caption)
        return;
    picture->scale(0, 0, 30000, 1);
    picture->cls();
    if (value == -1) {
        caption->setText(ModuleStrings::getString3(QStringLiteral("out of memory"),
                                                   QStringLiteral("fuori memoria"), language));
        picture->setBackColor(QColor(255, 0, 0));
        return;
    }
    caption->setText(
        ModuleStrings::getString3(QStringLiteral("used memory"), QStringLiteral("memoria usata"), language));
    picture->setBackColor(QColor(192, 255, 192));
    picture->box(0, 0, value, 1, QColor(128, 128, 255), true);
}

} // namespace ModuleGraphic2
