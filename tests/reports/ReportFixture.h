/*
 * Builds, in memory, everything a report test hands to the report code. makeSection synthesizes a
 * recording by adding one wavelet per pick at its offset-corrected time; makeView ranges a view
 * over it. makeDepthCharts and makeSpectrum derive the depth charts, layer table and velocity
 * spectrum from the same picks, and makeReport feeds all of these into a renewed current report.
 * KeepingPdfWriter copies its placed pages and images out when destroyed, so a test can inspect
 * them after the report has ended. makeGif and writePhoto produce photo files, and ReportTest
 * resets the error trace and the current report around each test.
 */
#pragma once
// What the report tests share: small analyses made in memory (a CMP section of
// hyperbolic reflections with its picks, spectrum, stacked trace, depth charts
// and layer table; a ZUL set on one shot record), photos written in BMP, GIF
// and JPEG, a writer that keeps what was placed, and the procedure trace reset.

#include "ClassFileOrvano.h"
#include "ClassGraphic.h"
#include "ClassOrvanoGraphic.h"
#include "ClassReport.h"
#include "CurrentReport.h"
#include "LayerModel.h"
#include "ModuleError.h"
#include "ModuleGraphic2.h"
#include "ModulePdf.h"
#include "PdfWriter.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace reporttest {

// Built once on first call and returned by reference, so every default argument and fallback below
// shares the same three picks.
inline const NmoList &defaultPicks() {
    static const NmoList picks = [] {
        NmoList p(3);
        p[0].initialize(0.10, 1500);
        p[1].initialize(0.20, 2000);
        p[2].initialize(0.30, 2600);
        return p;
    }();
    return picks;
}

// A recording of hyperbolic reflections at the picks: channel c at offset
// x(c) from its own shot. A CMP gather has its midpoint at 27.5 and every
// trace its own shot; a shot record has one shot at 0.
inline std::shared_ptr<ClassFileOrvano> makeSection(int channels, int32_t samples, int32_t sps, bool cmp,
                                                    const NmoList &picks = defaultPicks()) {
    auto r = std::make_shared<ClassFileOrvano>();
    if (cmp)
        r->setTypeAsCmpStacking();
    else
        r->setTypeAsAcquisition();
    r->setSps(sps);
    r->initialize(static_cast<int16_t>(channels), samples);
    r->setShotX(QStringLiteral("0"));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    for (int c = 1; c <= channels; ++c) {
        const auto ch = static_cast<int16_t>(c);
        r->setAbilitato(ch, true);
        double offset = 0;
        if (cmp) {
            // In a CMP gather, channel 3 has offset 15, so its receiver sits at 27.5 + 7.5 = 35
            // and its shot at 20, keeping every midpoint at 27.5; in a shot record the receiver
            // simply sits at 15 from the shot at 0.
            offset = 5.0 * c;
            const double receiver = 27.5 + offset / 2, shot = 27.5 - offset / 2;
            r->setCoordinataX(ch, QString::number(receiver));
            r->setChannelShotX(ch, QString::number(shot));
            r->setChannelShotY(ch, QStringLiteral("0"));
            r->setChannelShotZ(ch, QStringLiteral("0"));
        } else {
            offset = 5.0 * c;
            r->setCoordinataX(ch, QString::number(offset));
        }
        r->setCoordinataY(ch, QStringLiteral("0"));
        r->setCoordinataZ(ch, QStringLiteral("0"));
        // The += below adds each pick's wavelet into the channel, so reflections that come close
        // overlap rather than replace one another.
        auto s = r->channelSamples(ch);
        for (const ClassNormalMoveOut &p : picks) {
            // Arrival time in seconds at this offset, turned into a sample index; for example, 0.2
            // s at 1000 sps is centred on sample 200.
            const double t = p.time0() + p.computeTimeCorrection(offset);
            const double centre = t * sps;
            for (int32_t j = 0; j < samples; ++j) {
                // Scaling by 0.004 s puts u = 1 four samples from the centre at 1000 sps; the
                // wavelet peaks at 100000 there and crosses zero where u is about 0.707.
                const double u = (j - centre) / (0.004 * sps);
                s[static_cast<size_t>(j)] +=
                    static_cast<int32_t>(100000 * (1 - 2 * u * u) * std::exp(-u * u));
            }
        }
    }
    r->calcola_riferimenti();
    return r;
}

// The arrays are sized to the channel count both before and after the global parameters are set,
// then ranged over this one recording only.
inline std::shared_ptr<ClassOrvanoGraphic> makeView(const ClassFileOrvano &recording, int16_t fill = 1) {
    auto v = std::make_shared<ClassOrvanoGraphic>();
    v->initArrays(recording.numerocanali());
    v->initializeGlobalParameters(true, true, false, false, fill);
    v->initArrays(recording.numerocanali());
    ModuleGraphic2::setRange(&recording, v.get());
    return v;
}

struct DepthCharts {
    std::shared_ptr<ClassGraphic> layerByTime = std::make_shared<ClassGraphic>();
    std::shared_ptr<ClassGraphic> depth = std::make_shared<ClassGraphic>();
    std::shared_ptr<ClassGraphic> layer = std::make_shared<ClassGraphic>();
    TextTable table;
};

// The charts and table a velocity-depth window would hand over for the picks.
inline DepthCharts makeDepthCharts(const NmoList &picks, double length, bool useIntervalVelocity) {
    DepthCharts d;
    // The header row comes first, so table row i describes layer i.
    d.table = {{QStringLiteral("Layer"), QStringLiteral("Time (ms)"), QStringLiteral("Velocity (m/s)"),
                QStringLiteral("Thickness (m)"), QStringLiteral("Depth (m)")}};
    double top = 0, topTime = 0, highestVelocity = 0;
    const int layers = static_cast<int>(picks.size());
    for (int i = 1; i <= layers; ++i) {
        // Interval velocity is derived from the whole pick list; otherwise the pick's own velocity
        // is used directly.
        const double v = useIntervalVelocity ? ModuleReflection::getIntervalVelocity(i, picks)
                                             : picks[static_cast<size_t>(i - 1)].velocity();
        const double thickness = ModuleReflection::getLayerDepth(i, picks, length, useIntervalVelocity);
        const double bottomTime = picks[static_cast<size_t>(i - 1)].time0();
        // Each layer adds a closed step from topTime to its pick's time0 at its velocity, so
        // layerByTime is a staircase of velocity against time.
        d.layerByTime->addPoint(0, topTime);
        d.layerByTime->addPoint(v, topTime);
        d.layerByTime->addPoint(v, bottomTime);
        d.layerByTime->addPoint(0, bottomTime);
        d.layer->addPoint(v, top);
        d.layer->addPoint(v, top + thickness);
        d.table.push_back({QString::number(i), QString::number(bottomTime * 1000),
                           QString::number(std::lround(v)), QString::number(thickness, 'f', 1),
                           QString::number(top + thickness, 'f', 1)});
        top += thickness;
        topTime = bottomTime;
        highestVelocity = std::max(highestVelocity, v);
    }
    // The depth axis extends 20% past the deepest reflector but never less than 10; a total
    // thickness of 8 gives max(9.6, 10) = 10.
    const double deepest = std::max(top * 1.2, 10.0);
    std::vector<double> reflectors;
    double z = 0;
    // Reflector depths are running sums of the layer thicknesses, the same values the table
    // accumulates in top.
    for (int i = 1; i <= layers; ++i)
        reflectors.push_back(z += ModuleReflection::getLayerDepth(i, picks, length, useIntervalVelocity));
    // 201 depth samples from 0 to deepest, each summing a Gaussian bump of width 3 around every
    // reflector.
    for (int k = 0; k <= 200; ++k) {
        const double depth = deepest * k / 200;
        double a = 0;
        for (double r : reflectors)
            a += std::exp(-std::pow((depth - r) / 3, 2));
        d.depth->addPoint(a, depth);
    }
    // Each velocity axis is given a 500 m/s margin above the highest layer velocity.
    d.layerByTime->setValueRanges(0, highestVelocity + 500, 0, length);
    d.layer->setValueRanges(0, highestVelocity + 500, 0, deepest);
    d.depth->setValueRanges(-1.2, 1.2, 0, deepest);
    return d;
}

// A spectrum of 491 velocities (100..5000 m/s) x 500 ms peaking at the picks.
inline ModuleElaborazioniFormeDOnda::VelocitySpectrum
makeSpectrum(const NmoList &picks, int32_t lengthMs = 500, int32_t step = 10) {
    ModuleElaborazioniFormeDOnda::VelocitySpectrum s(5000, lengthMs, 100, step, 1);
    for (size_t vi = 0; vi < s.velocities().size(); ++vi)
        for (size_t ti = 0; ti < s.times().size(); ++ti) {
            double e = 0;
            for (const ClassNormalMoveOut &p : picks) {
                // Times in the spectrum are in ms, so time0 is scaled by 1000; energy falls off
                // over 300 m/s and 15 ms around each pick, giving one peak per pick.
                const double dv = (s.velocities()[vi] - p.velocity()) / 300.0;
                const double dt = (s.times()[ti] - p.time0() * 1000) / 15.0;
                e += std::exp(-dv * dv - dt * dt);
            }
            s.setCell(vi, ti, e);
        }
    return s;
}

struct Analysis {
    bool plov = true;
    bool spectrum = true;
    bool picks = true;
    int channels = 12;
    int32_t samples = 500;
    int32_t sps = 1000;
    // The sections as the analysis window hands them over: copies of its
    // recordings and a copy of its view, ranged over both sections by its
    // drawing but without amplitude-zoom levels (the survey's view).
    bool handedOver = false;
};

// The current report filled as the analysis and velocity-depth windows would.
inline std::shared_ptr<ClassReport> makeReport(const Analysis &a) {
    // renew replaces the current report, so each call starts from an empty one.
    auto report = CurrentReport::renew();
    // With picks off, the report gets an empty NMO list, while the depth charts below still fall
    // back to the default picks.
    const NmoList picks = a.picks ? defaultPicks() : NmoList{};
    auto nmos = std::make_shared<NmoList>(picks);
    auto original = makeSection(a.channels, a.samples, a.sps, a.plov);
    auto processed = makeSection(a.channels, a.samples, a.sps, a.plov);
    std::shared_ptr<ClassOrvanoGraphic> view;
    // In the handed-over case the view is ranged over both sections with amplitude zoom off and
    // then copied, and both recordings are swapped for copies, so the report receives copies
    // rather than the objects the ranging used.
    if (a.handedOver) {
        ClassOrvanoGraphic shown;
        shown.initializeGlobalParameters(true, true, true, false, 1);
        ModuleGraphic2::setRange(original.get(), &shown, processed.get());
        view = shown.copy();
        auto copyOf = [](const ClassFileOrvano &r) {
            auto c = std::make_shared<ClassFileOrvano>();
            c->copy(r);
            return c;
        };
        original = copyOf(*original);
        processed = copyOf(*processed);
    } else {
        view = makeView(*original);
        ModuleGraphic2::setRange(original.get(), view.get(), processed.get());
    }
    report->initialize(original, processed, view, {}, nmos);
    // A spectrum exists only for a CMP analysis; its length in ms is samples * 1000 / sps, so 500
    // samples at 1000 sps gives 500 ms.
    if (a.plov && a.spectrum)
        report->initializeVelocitySpectrum(makeSpectrum(defaultPicks(), a.samples * 1000 / a.sps), 0, 1.2, 0,
                                           a.samples * 1000.0 / a.sps, 100, 5000, 10);
    // A single trace built with no picks, so makeSection adds nothing; the loop below adds the
    // wavelets at zero offset, at each time0 only.
    auto stacked = makeSection(1, a.samples, a.sps, false, NmoList{});
    {
        auto s = stacked->channelSamples(1);
        for (const ClassNormalMoveOut &p : defaultPicks())
            for (int32_t j = 0; j < a.samples; ++j) {
                const double u = (j - p.time0() * a.sps) / (0.004 * a.sps);
                s[static_cast<size_t>(j)] +=
                    static_cast<int32_t>(100000 * (1 - 2 * u * u) * std::exp(-u * u));
            }
        stacked->calcola_riferimenti();
    }
    DepthCharts charts =
        makeDepthCharts(picks.empty() ? defaultPicks() : picks, stacked->getTimeLen(), a.plov);
    report->initializeDepth(stacked, makeView(*stacked), charts.layerByTime, charts.depth, charts.layer,
                            charts.table,
                            a.plov ? QString() : QStringLiteral("Vs = 1.1 * Vp (formula note)"));
    report->setEsecutore(QStringLiteral("Geo Survey Ltd"));
    report->setCustomer(QStringLiteral("Town council"));
    report->setLocality(QStringLiteral("North quarry"));
    report->setCity(QStringLiteral("Città Alta"));
    report->setSurveyDate(QStringLiteral("12/05/2026"));
    report->setSensor(QStringLiteral("4.5 Hz geophones"));
    report->setInitialNote(QStringLiteral("First line of the note.\r\n\r\nA longer line that will have to be "
                                          "wrapped because it does not fit in the column of the page."));
    report->setFinalNote(QStringLiteral("Final remarks."));
    return report;
}

// A writer that hands what was placed to the test when the report ends.
struct PlacedPages {
    std::vector<std::vector<PdfWriter::Placement>> pages;
    std::vector<QImage> images; // by handle - 1
};

class KeepingPdfWriter : public PdfWriter {
public:
    explicit KeepingPdfWriter(PlacedPages *out) : m_out(out) {}
    // Image handles start at 1 and the copy stops at the first null image, so images[h - 1] is
    // handle h only while the handles are contiguous.
    ~KeepingPdfWriter() override {
        m_out->pages = pages();
        m_out->images.clear();
        for (int32_t h = 1; !image(h).isNull(); ++h)
            m_out->images.push_back(image(h));
    }

private:
    PlacedPages *m_out;
};

// A GIF of the image in 256 grey levels, written without compression: every
// code is 9 bits and a clear code comes before the table would grow.
inline QByteArray makeGif(int width, int height) {
    QByteArray out("GIF89a");
    // GIF stores 16-bit fields low byte first.
    auto u16 = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    u16(width);
    u16(height);
    out.append(char(0xF7)); // global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i)
        out.append(3, char(i));
    out.append(',');
    u16(0);
    u16(0);
    u16(width);
    u16(height);
    // Image descriptor flags: no local colour table and no interlace, so the global grey table
    // applies.
    out.append(char(0));
    out.append(char(8)); // minimum code size
    QByteArray data;
    uint32_t bits = 0;
    int count = 0;
    // Codes are packed least significant bit first into a bit buffer, and each full byte is
    // flushed; two 9-bit codes leave 2 bits pending.
    auto put = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        count += 9;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    int run = 0;
    put(256);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Restarting with a clear code every 254 pixels keeps every code at 9 bits.
            if (run == 254) {
                put(256);
                run = 0;
            }
            // Pixel values stay within 64..191, all of them literal codes below the clear code
            // 256.
            put(((x * 7 + y * 3) & 0x7f) + 64);
            ++run;
        }
    put(257);
    // The last partial byte carries the end code's remaining bits.
    if (count > 0)
        data.append(char(bits & 0xff));
    // Image data goes out in sub-blocks of at most 255 bytes, each prefixed by its length and
    // ended by a zero block.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));
    out.append(';');
    return out;
}

// A photo file of that pixel size in the format ("bmp", "gif", "jpg").
inline QString writePhoto(const QString &folder, const QString &name, const char *format, int width,
                          int height) {
    // An empty string is returned when the file cannot be written.
    const QString path = folder + QLatin1Char('/') + name;
    if (QByteArray(format) == "gif") {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeGif(width, height)) < 0)
            return QString();
        return path;
    }
    QImage image(width, height, QImage::Format_RGB32);
    // A gradient with red across x, green down y and blue fixed at 96; max(1, ...) avoids dividing
    // by zero for a one-pixel side.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1), 96));
    return image.save(path, format) ? path : QString();
}

// A fresh trace, no report, the program's writer and no Abort.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        CurrentReport::clear();
    }
    void TearDown() override {
        // Clearing the factory ensures a test's writer, such as a KeepingPdfWriter, never leaks
        // into the next test.
        ModulePdf::setPdfWriterFactory({});
        CurrentReport::clear();
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }
    testsupport::TempProgramFolder home;
};

} // namespace reporttest
