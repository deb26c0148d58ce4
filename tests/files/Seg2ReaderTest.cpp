#include "Seg2Reader.h"
#include "ModuleConversion.h"
#include "RecordingFixture.h"
#include "Seg2Builder.h"
#include "Seg2Writer.h"
#include "TestSupport.h"

#include "ExportRecording.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModuleConversion;
using namespace filestest;

namespace {

const QList<QByteArray> kFileStrings = {"ACQUISITION_DATE 05/NOV/2020", "ACQUISITION_TIME 10:22:33"};

QList<QByteArray> traceStrings(const QByteArray &interval = "0.001", const QByteArray &receiver = "1 2 3",
                               const QByteArray &source = "4 5 6") {
    return {"CHANNEL_NUMBER 1", "SAMPLE_INTERVAL " + interval, "RECEIVER_LOCATION " + receiver,
            "SOURCE_LOCATION " + source};
}

std::unique_ptr<ClassFileOrvano> import(const QByteArray &file) {
    Seg2Problem why;
    auto r = SEG2ToNode(file, why);
    EXPECT_TRUE(r) << why.english.toStdString();
    return r;
}

std::vector<int32_t> samplesOf(ClassFileOrvano &r, int16_t c) {
    const auto s = r.channelSamples(c);
    return {s.begin(), s.end()};
}

} // namespace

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
    EXPECT_EQ(in.ora(), QStringLiteral(" 00:00:00.000"));
    EXPECT_EQ(in.sps(), 1000);
    EXPECT_EQ(in.numerocanali(), 3);
    EXPECT_EQ(in.NumeroCampioni(), 500);
    EXPECT_EQ(in.shotX(), QStringLiteral("-5"));
    EXPECT_EQ(in.shotY(), QStringLiteral("7.5"));
    EXPECT_EQ(in.shotZ(), QStringLiteral("0"));
    for (int16_t c = 1; c <= 3; ++c) {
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
    EXPECT_EQ(samplesOf(*r, 1), (std::vector<int32_t>{5, -12, 28, 32768, 0}));
}

TEST(Seg2Reader, FloatingPointSamplesAreRoundedOrScaledDown) {
    auto small = import(
        buildSeg2(kFileStrings, {{4, 5, leValues<float>({0.4f, -0.6f, 1.5f, 2.5f, -1.0f}), traceStrings()}}));
    ASSERT_TRUE(small);
    EXPECT_EQ(samplesOf(*small, 1), (std::vector<int32_t>{0, -1, 2, 2, -1}));

    auto big = import(buildSeg2(kFileStrings, {{5, 3, leValues<double>({1e10, -5e9, 0}), traceStrings()}}));
    ASSERT_TRUE(big);
    EXPECT_EQ(samplesOf(*big, 1), (std::vector<int32_t>{2147483647, -1073741824, 0}));

    auto zero = import(buildSeg2(kFileStrings, {{5, 2, leValues<double>({0, 0}), traceStrings()}}));
    ASSERT_TRUE(zero);
    EXPECT_EQ(samplesOf(*zero, 1), (std::vector<int32_t>{0, 0}));
}

TEST(Seg2Reader, TracesAreCutOrFilledToTheFirstTracesCount) {
    auto r = import(buildSeg2(kFileStrings, {int32Trace({1, 2, 3}, traceStrings()),
                                             int32Trace({4, 5, 6, 7, 8}, traceStrings()),
                                             int32Trace({9}, traceStrings())}));
    ASSERT_TRUE(r);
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
    EXPECT_EQ(r2->sps(), 30303);
}

TEST(Seg2Reader, RefusedFileShowsWhyAndWritesNothing) {
    testsupport::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString seg2 = dir.filePath(QStringLiteral("bad.dat"));
    {
        QFile f(seg2);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(buildSeg2(kFileStrings, {int32Trace({1}, traceStrings("0"))}));
    }
    const QString orv = dir.filePath(QStringLiteral("bad.orv"));
    EXPECT_FALSE(convertFromSeg2(seg2, orv, 1));
    EXPECT_FALSE(QFile::exists(orv));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Importazione da SEG2"));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(
        QStringLiteral("l'intervallo di campionamento non è un numero positivo.")));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbCritical);

    dialogs.clear();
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
        f.write(QByteArray(200000, 'x'));
    }
    EXPECT_TRUE(convertFromSeg2(seg2, orv, 0));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(QFileInfo(orv).size(), 50000 + 2 * 2 * 4);
}
