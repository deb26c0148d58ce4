/*
 * Checks the SEG-2 import against files built by Seg2Builder and files written by the exporter.
 * Tests that go through files use convertToSeg2, importSeg2 or convertFromSeg2 and read the result
 * back with leggi. The others parse bytes with SEG2ToNode or write into a QBuffer with writeSeg2.
 * The cases cover date, time and location parsing, every sample format, the scaling of
 * floating-point traces, DELAY handling, and cutting or filling traces to one length. They also
 * cover the dialog shown when a file is refused and the replacement of an existing recording.
 */
#include "Seg2Reader.h"
#include "ModuleConversion.h"
#include "RecordingFixture.h"
#include "Seg2Builder.h"
#include "Seg2Writer.h"
#include "TestSupport.h"
#include "Vb.h"

#include "ExportRecording.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModuleConversion;
using namespace filestest;

namespace {

const QList<QByteArray> kFileStrings = {"ACQUISITION_DATE 05/NOV/2020", "ACQUISITION_TIME 10:22:33"};

// The defaults give a rate of 1000, a receiver of 1 2 3 and a source of 4 5 6. Each argument is
// the text after its keyword.
QList<QByteArray> traceStrings(const QByteArray &interval = "0.001", const QByteArray &receiver = "1 2 3",
                               const QByteArray &source = "4 5 6") {
    return {"CHANNEL_NUMBER 1", "SAMPLE_INTERVAL " + interval, "RECEIVER_LOCATION " + receiver,
            "SOURCE_LOCATION " + source};
}

// Uses EXPECT rather than ASSERT because the helper returns a value; callers ASSERT on the result.
std::unique_ptr<ClassFileOrvano> import(const QByteArray &file) {
    Seg2Problem why;
    auto r = SEG2ToNode(file, why);
    EXPECT_TRUE(r) << why.english.toStdString();
    return r;
}

// Copies channel c's samples so that whole traces compare with EXPECT_EQ. Channels count from 1.
std::vector<int32_t> samplesOf(ClassFileOrvano &r, int16_t c) {
    const auto s = r.channelSamples(c);
    return {s.begin(), s.end()};
}

} // namespace

// This is a full round trip. convertToSeg2 writes shot_SEG2.dat beside shot.orv, and importSeg2
// turns that file into back.orv.
TEST(Seg2Reader, ExportedRecordingComesBackWithItsSamplesAndPositions) {
    QTemporaryDir dir;
    auto r = makeRecording(3, 500, 1000, [](int c, int j) { return (j * 37 + c * 1001) % 2000 - 1000; });
    for (int16_t c = 1; c <= 3; ++c) {
        r->setOffset(c, QStringLiteral("0"));
        r->setCoordinataX(c, QString::number(c * 2.5));
        r->setCoordinataY(c, QStringLiteral("-1"));
        r->setCoordinataZ(c, QStringLiteral("0.25"));
    }
    r->setShotX(QStringLiteral("-5"));
    r->setShotY(QStringLiteral("7.5"));
    r->setShotZ(QStringLiteral("0"));
    const QString orv = dir.filePath(QStringLiteral("shot.orv"));
    ASSERT_TRUE(saveRecording(*r, orv));
    ASSERT_EQ(convertToSeg2(orv, QStringLiteral("dat"), false, 0), ConversionDone);

    const QString back = dir.filePath(QStringLiteral("back.orv"));
    Seg2Problem why;
    ASSERT_TRUE(importSeg2(dir.filePath(QStringLiteral("shot_SEG2.dat")), back, why))
        << why.english.toStdString();
    ClassFileOrvano in;
    in.setNome(back);
    ASSERT_TRUE(in.leggi());
    EXPECT_EQ(in.tipo(), QStringLiteral("Imported"));
    EXPECT_EQ(in.Data(), QStringLiteral("2020/11/05"));
    // The time keeps its leading blank and gains milliseconds.
    EXPECT_EQ(in.ora(), QStringLiteral(" 00:00:00.000"));
    EXPECT_EQ(in.sps(), 1000);
    EXPECT_EQ(in.numerocanali(), 3);
    EXPECT_EQ(in.NumeroCampioni(), 500);
    EXPECT_EQ(in.shotX(), QStringLiteral("-5"));
    EXPECT_EQ(in.shotY(), QStringLiteral("7.5"));
    EXPECT_EQ(in.shotZ(), QStringLiteral("0"));
    for (int16_t c = 1; c <= 3; ++c) {
        // X is compared with the original text, not a literal, because it was formatted by
        // QString::number.
        EXPECT_EQ(in.CoordinataX(c), r->CoordinataX(c));
        EXPECT_EQ(in.CoordinataY(c), QStringLiteral("-1"));
        EXPECT_EQ(in.CoordinataZ(c), QStringLiteral("0.25"));
        EXPECT_EQ(samplesOf(in, c), samplesOf(*r, c)) << c;
    }
}

TEST(Seg2Reader, RatesComeBackAsTheInverseOfTheWrittenInterval) {
    const struct {
        int sps;
        int back;
    } cases[] = {{200, 200}, {1000, 1000}, {30000, 30303}, {50000, 50000}};
    for (const auto &c : cases) {
        auto r = makeRecording(1, 4, c.sps, [](int, int j) { return j; });
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const ExportView view(*r);
        ASSERT_TRUE(writeSeg2(buffer, view.recording()));
        auto in = import(buffer.data());
        ASSERT_TRUE(in);
        EXPECT_EQ(in->sps(), c.back) << c.sps;
    }
}

TEST(Seg2Reader, AcquisitionDateInEitherLanguage) {
    const struct {
        const char *value;
        const char *date;
    } cases[] = {{"05/DIC/2020", "2020/12/05"},
                 {"05/DEC/2020", "2020/12/05"},
                 {"17/FEB/2019", "2019/02/17"},
                 {"01/GIU/2018", "2018/06/01"},
                 {"01/JUN/2018", "2018/06/01"},
                 {"09/MAG/2021", "2021/05/09"},
                 {"09/may/2021", "2021/05/09"},
                 {"09/Ott/2021", "2021/10/09"},
                 {"03/XYZ/2020", "2020/00/03"},
                 {"05/11/2020", "2020/11/05"},
                 {"05-11/2020", ""},
                 {"05112020", ""}};
    for (const auto &c : cases) {
        const QByteArray file =
            buildSeg2({QByteArray("ACQUISITION_DATE ") + c.value}, {int32Trace({1, 2}, traceStrings())});
        auto r = import(file);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Data(), QString::fromLatin1(c.date)) << c.value;
    }
}

TEST(Seg2Reader, TimeIsTakenAfterTheKeyword) {
    auto r = import(buildSeg2(kFileStrings, {int32Trace({1}, traceStrings())}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ora(), QStringLiteral(" 10:22:33.000"));
    EXPECT_EQ(r->Data(), QStringLiteral("2020/11/05"));
}

TEST(Seg2Reader, MissingKeywordsGiveTheirDefaults) {
    // There is no date, time, rate or location here, only a channel number.
    auto r = import(buildSeg2({"TRACE_SORT AS_ACQUIRED"}, {int32Trace({1, 2, 3}, {"CHANNEL_NUMBER 1"})}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Data(), QStringLiteral("0000/00/00"));
    EXPECT_EQ(r->ora(), QStringLiteral(" 00:00:00.000"));
    EXPECT_EQ(r->sps(), 0);
    EXPECT_EQ(r->shotX(), QString());
    EXPECT_EQ(r->CoordinataX(1), QString());
    EXPECT_EQ(r->CoordinataZ(1), QString());
    EXPECT_EQ(samplesOf(*r, 1), (std::vector<int32_t>{1, 2, 3}));
}

TEST(Seg2Reader, LocationsSplitAtSingleBlanks) {
    auto r =
        import(buildSeg2(kFileStrings, {int32Trace({1}, traceStrings("0.001", "5", "1  3")),
                                        int32Trace({1}, traceStrings("0.002", "1  3 9 extra", "8 8 8"))}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CoordinataX(1), QStringLiteral("5"));
    EXPECT_EQ(r->CoordinataY(1), QString());
    EXPECT_EQ(r->CoordinataZ(1), QString());
    EXPECT_EQ(r->CoordinataX(2), QStringLiteral("1"));
    EXPECT_EQ(r->CoordinataY(2), QString());
    EXPECT_EQ(r->CoordinataZ(2), QStringLiteral("3"));
    // The source and the rate come from the first trace only.
    EXPECT_EQ(r->shotX(), QStringLiteral("1"));
    EXPECT_EQ(r->shotY(), QString());
    EXPECT_EQ(r->shotZ(), QStringLiteral("3"));
    // The first trace's interval is 0.001, so the rate is 1000 even though the second trace says
    // 0.002.
    EXPECT_EQ(r->sps(), 1000);
}

TEST(Seg2Reader, SixteenBitIntegersAreRead) {
    auto r =
        import(buildSeg2(kFileStrings, {{1, 4, leValues<int16_t>({-3, 0, 32767, -32768}), traceStrings()}}));
    ASSERT_TRUE(r);
    EXPECT_EQ(samplesOf(*r, 1), (std::vector<int32_t>{-3, 0, 32767, -32768}));
}

TEST(Seg2Reader, ThirtyTwoBitIntegersAreReadUnscaled) {
    auto r = import(buildSeg2(kFileStrings, {int32Trace({2147483647, -2147483647, 5, -6}, traceStrings())}));
    ASSERT_TRUE(r);
    EXPECT_EQ(samplesOf(*r, 1), (std::vector<int32_t>{2147483647, -2147483647, 5, -6}));
}

TEST(Seg2Reader, TwentyBitPackedSamplesAreExpanded) {
    // One group: exponents 0, 1, 2, 15 (first sample in the lowest bits), then the
    // mantissas; negative mantissas are one's complement.
    QByteArray group =
        leValues<uint16_t>({static_cast<uint16_t>(0x0 | (0x1 << 4) | (0x2 << 8) | (0xF << 12))});
    group += leValues<int16_t>({5, -7, 7, 1});
    // A second group of which only the first sample belongs to the trace.
    group += leValues<uint16_t>({0x0003}) + leValues<int16_t>({-1, 0, 0, 0});
    auto r = import(buildSeg2(kFileStrings, {{3, 5, group, traceStrings()}}));
    ASSERT_TRUE(r);
    // Each sample is its mantissa shifted left by its exponent. -7 is stored as 0xFFF9, which
    // reads as -6 in one's complement, and -6 × 2 = -12. 1 << 15 gives 32768. In the second group,
    // 0xFFFF is negative zero, so 0 × 2^3 = 0. The sample count of 5 takes only that one sample
    // from the group.
    EXPECT_EQ(samplesOf(*r, 1), (std::vector<int32_t>{5, -12, 28, 32768, 0}));
}

TEST(Seg2Reader, FloatingPointTracesShareOnePowerOfTenWhenRoundingWouldLoseThem) {
    // A float trace peaking at 0.06 and a double trace peaking at 1e-4: rounding
    // would make both zero. 0.06 x 1e8 = 6e6 is the largest that stays within 24
    // bits, and both traces take that factor.
    auto r = import(buildSeg2(kFileStrings, {{4, 3, leValues<float>({0.06f, -0.03f, 0.0f}), traceStrings()},
                                             {5, 3, leValues<double>({1e-4, -2.5e-5, 1e-9}), traceStrings()},
                                             int32Trace({7, -8, 9}, traceStrings())}));
    ASSERT_TRUE(r);
    // note records the power chosen, so the scaling is shown in the recording.
    EXPECT_EQ(r->note(), QStringLiteral("Samples x 1e8 on import"));
    EXPECT_EQ(samplesOf(*r, 1), (std::vector<int32_t>{6000000, -3000000, 0}));
    // 1e-9 × 1e8 = 0.1 rounds to 0.
    EXPECT_EQ(samplesOf(*r, 2), (std::vector<int32_t>{10000, -2500, 0}));
    EXPECT_EQ(samplesOf(*r, 3), (std::vector<int32_t>{7, -8, 9})) << "integer traces are taken as they are";

    const struct {
        std::vector<double> values;
        int power; // 0: no factor
        std::vector<int32_t> samples;
    } cases[] = {
        // Whole numbers lose nothing when rounded.
        {{1.0, -2.0, 300.0}, 0, {1, -2, 300}},
        // 0.3 lost of a largest magnitude of 100.3: more than a thousandth.
        {{100.3, -1.0, 0.0}, 4, {1003000, -10000, 0}},
        // 0.4 of 400.4 is a thousandth exactly: rounded, no factor.
        {{400.4, 2.0, 0.0}, 0, {400, 2, 0}},
        // Beyond 32 bits: the trace is brought down to its own peak, as before.
        {{1e10, -5e9, 0.0}, 0, {2147483647, -1073741824, 0}},
        {{0.0, 0.0, 0.0}, 0, {0, 0, 0}},
        // Magnitudes below the normal doubles: a power past 308 still brings them up.
        {{1e-310, -2.5e-311, 0.0}, 316, {1000000, -250000, 0}},
        {{4.9406564584124654e-324, 0.0, 0.0}, 330, {4940656, 0, 0}},
    };
    for (const auto &c : cases) {
        auto one = import(buildSeg2(kFileStrings, {{5, 3, leValues<double>(c.values), traceStrings()}}));
        // Each case is one double trace on its own, so its power does not depend on other traces.
        ASSERT_TRUE(one);
        EXPECT_EQ(samplesOf(*one, 1), c.samples) << c.values[0];
        EXPECT_EQ(one->note(), c.power ? QStringLiteral("Samples x 1e%1 on import").arg(c.power) : QString())
            << c.values[0];
    }
}

TEST(Seg2Reader, DelayKeepsTheTimeOrigin) {
    const auto withDelay = [](const QByteArray &delay) {
        QList<QByteArray> strings = traceStrings();
        if (!delay.isEmpty())
            strings.append(delay);
        return strings;
    };
    const struct {
        const char *first, *second; // the two traces' DELAY entries ("" for none)
        const char *pretrigger, *delay1, *delay2;
    } cases[] = {
        {"", "", "", "", ""},
        {"DELAY 0.0", "DELAY 0", "", "", ""},
        // Before the shot: the pretrigger.
        {"DELAY -0.010", "DELAY -0.01", "0.01", "", ""},
        {"DELAY   -0.5", "DELAY -0.3", "0.5", "", "0.2"},
        // After the shot: the channels' delay.
        {"DELAY 0.2", "DELAY 0.2", "", "0.2", "0.2"},
        // A trace without DELAY among others starts at the shot.
        {"DELAY -0.25", "", "0.25", "", "0.25"},
        // Another keyword that ends in DELAY is not it.
        {"SKEW_DELAY 5", "", "", "", ""},
    };
    for (const auto &c : cases) {
        auto r = import(buildSeg2(
            kFileStrings, {int32Trace({1, 2}, withDelay(c.first)), int32Trace({3, 4}, withDelay(c.second))}));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->pretrigger(), QString::fromLatin1(c.pretrigger)) << c.first << " " << c.second;
        EXPECT_EQ(r->ritardo(1), QString::fromLatin1(c.delay1)) << c.first << " " << c.second;
        EXPECT_EQ(r->ritardo(2), QString::fromLatin1(c.delay2)) << c.first << " " << c.second;
    }
}

TEST(Seg2Reader, DelayComesBackFromTheExport) {
    // The export writes each channel's delay less the pretrigger; importing that
    // gives the same time origin.
    const struct {
        const char *pretrigger, *delay1, *delay2;
        const char *written1, *written2;
    } cases[] = {
        {"", "0", "0", "DELAY 0.0", "DELAY 0.0"},
        {"0.01", "0", "0", "DELAY -0.01", "DELAY -0.01"},
        {"0.5", "0", "0.2", "DELAY -0.5", "DELAY -0.3"},
        {"", "0.2", "", "DELAY 0.2", "DELAY 0.0"},
    };
    for (const auto &c : cases) {
        auto r = makeRecording(2, 4, 1000, [](int ch, int j) { return ch * 10 + j; });
        r->setPretrigger(QString::fromLatin1(c.pretrigger));
        r->setRitardo(1, QString::fromLatin1(c.delay1));
        r->setRitardo(2, QString::fromLatin1(c.delay2));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const ExportView view(*r);
        ASSERT_TRUE(writeSeg2(buffer, view.recording()));
        const QByteArray file = buffer.data();
        // The NUL is appended so that a longer value such as "DELAY -0.010" cannot match "DELAY
        // -0.01".
        EXPECT_TRUE(file.contains(QByteArray(c.written1) + '\0')) << c.written1;
        EXPECT_TRUE(file.contains(QByteArray(c.written2) + '\0')) << c.written2;
        auto back = import(file);
        ASSERT_TRUE(back);
        for (int16_t ch = 1; ch <= 2; ++ch)
            EXPECT_DOUBLE_EQ(Vb::val(back->ritardo(ch)) - Vb::val(back->pretrigger()),
                             Vb::val(r->ritardo(ch)) - Vb::val(r->pretrigger()))
                << c.pretrigger << " " << ch;
    }
}

TEST(Seg2Reader, TracesAreCutOrFilledToTheFirstTracesCount) {
    auto r = import(buildSeg2(kFileStrings, {int32Trace({1, 2, 3}, traceStrings()),
                                             int32Trace({4, 5, 6, 7, 8}, traceStrings()),
                                             int32Trace({9}, traceStrings())}));
    ASSERT_TRUE(r);
    // The first trace has 3 samples, so the longer second trace is cut and the single-sample third
    // trace is filled with zeros.
    EXPECT_EQ(r->NumeroCampioni(), 3);
    EXPECT_EQ(samplesOf(*r, 2), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(samplesOf(*r, 3), (std::vector<int32_t>{9, 0, 0}));
}

TEST(Seg2Reader, FiftyThousandPerSecondHoldsInTheRate) {
    auto r = import(buildSeg2(kFileStrings, {int32Trace({1}, traceStrings("0.00002"))}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->sps(), 50000);
    auto r2 = import(buildSeg2(kFileStrings, {int32Trace({1}, traceStrings("0.000033"))}));
    ASSERT_TRUE(r2);
    // 1 / 0.000033 = 30303.03, taken as 30303.
    EXPECT_EQ(r2->sps(), 30303);
}

TEST(Seg2Reader, RefusedFileShowsWhyAndWritesNothing) {
    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString seg2 = dir.filePath(QStringLiteral("bad.dat"));
    {
        QFile f(seg2);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A sample interval of 0 makes the file unreadable for the import.
        f.write(buildSeg2(kFileStrings, {int32Trace({1}, traceStrings("0"))}));
    }
    const QString orv = dir.filePath(QStringLiteral("bad.orv"));
    // A last argument of 1 gives Italian texts here, while 0 below gives English texts.
    EXPECT_FALSE(convertFromSeg2(seg2, orv, 1));
    // The refusal happens before anything is written, so no partial recording is left.
    EXPECT_FALSE(QFile::exists(orv));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Importazione da SEG2"));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(
        QStringLiteral("l'intervallo di campionamento non è un numero positivo.")));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbCritical);

    dialogs.clear();
    // A missing input file is refused with its own reason.
    EXPECT_FALSE(convertFromSeg2(dir.filePath(QStringLiteral("missing.dat")), orv, 0));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Import from SEG2"));
    EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QStringLiteral("the file cannot be read.")));
}

TEST(Seg2Reader, ImportReplacesAnExistingRecording) {
    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString seg2 = dir.filePath(QStringLiteral("in.seg2"));
    {
        QFile f(seg2);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(buildSeg2(kFileStrings,
                          {int32Trace({1, 2}, traceStrings()), int32Trace({3, 4}, traceStrings())}));
    }
    const QString orv = dir.filePath(QStringLiteral("in.orv"));
    {
        QFile f(orv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The old file is 200000 bytes, far larger than the new recording, so a size check shows
        // whether its tail remains.
        f.write(QByteArray(200000, 'x'));
    }
    EXPECT_TRUE(convertFromSeg2(seg2, orv, 0));
    EXPECT_TRUE(dialogs.shown().empty());
    // The new recording has two channels of two 4-byte samples on top of 50000 bytes. The old file
    // is replaced, not overwritten in place.
    EXPECT_EQ(QFileInfo(orv).size(), 50000 + 2 * 2 * 4);
}
