/*
 * Tests the writing of a processed recording from a view window and of a reflected copy of a
 * recording. A ProcessedView gives the sample range first to last, the first shown channel, the
 * number of shown channels, and per-channel band and amplitude-zoom values.
 * buildProcessedRecording copies that window into a new recording, scaling each sample by the band
 * over the width per channel. saveProcessedFile and saveReflectedWaveform name and write files
 * beside the source and report failures through the dialogs fixture. Time stamps use the fixed
 * kNow, so the names can be compared.
 */
#include "ProcessedRecording.h"

#include "ClassFileOrvano.h"
#include "ViewerToolsFixture.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <limits>

namespace {

using ModuleGrafica::ProcessedView;

const QDateTime kNow(QDate(2024, 2, 29), QTime(8, 9, 10));

// band and cutZoom get numerocanali() + 1 entries because they are indexed by channel number from
// 1, which leaves entry 0 unused.
ProcessedView viewOf(const ClassFileOrvano &r, int32_t first, int32_t last, int primo, int shown,
                     double band) {
    ProcessedView v;
    v.first = first;
    v.last = last;
    v.primoCanale = primo;
    v.canaliVisualizzati = shown;
    v.band.assign(static_cast<size_t>(r.numerocanali()) + 1, band);
    v.cutZoom.assign(static_cast<size_t>(r.numerocanali()) + 1, 0);
    return v;
}

class ProcessedRecordingTest : public ViewerToolsFixture {};

TEST_F(ProcessedRecordingTest, WindowStartIsWrittenInTheLargestUnitThatFits) {
    struct Case {
        int32_t first, sps;
        const char *fraction;
    } cases[] = {{500, 1000, "500000"},      {3000, 1000, "3000"},    {0, 1000, "0"},
                 {1, 3, "333333"},           {2147, 1000, "2147000"}, {2148, 1000, "2148"},
                 {2147483, 1000, "2147483"}, {2147484, 1000, "2147"}};
    for (const Case &c : cases)
        EXPECT_EQ(ModuleGrafica::windowStartFraction(c.first, c.sps), QString::fromLatin1(c.fraction))
            << c.first << " at " << c.sps;
}

TEST_F(ProcessedRecordingTest, WindowOfTheExampleGivesItsSamplesNameAndTime) {
    ClassFileOrvano source;
    makeRecording(source, 4, 2000);
    source.setNome(path(QStringLiteral("source.orv")));
    ASSERT_TRUE(source.crea() && source.Scrivi());
    const QString name =
        ModuleGrafica::saveProcessedFile(source, viewOf(source, 500, 1500, 2, 2, 10000.0), 400, 0, kNow);
    EXPECT_EQ(QFileInfo(name).fileName(), QStringLiteral("2024-02-29_08-09-10_01000_00100_002_Proces.orv"));
    EXPECT_EQ(QFileInfo(name).absolutePath(), QDir(home.path()).absolutePath());

    ClassFileOrvano back;
    back.setNome(name);
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.NumeroCampioni(), 1000);
    EXPECT_EQ(back.numerocanali(), 2);
    EXPECT_EQ(back.tipo(), QStringLiteral("Processed       "));
    // The source clock moves by the 500-sample start, shown as the six-digit fraction 500000.
    EXPECT_EQ(back.ora(), QStringLiteral("14:07:09.500000"));
    EXPECT_EQ(back.Data(), QStringLiteral("05/03/2014"));
    EXPECT_EQ(back.Label(), QStringLiteral("Proces_2024-02-29_08-09-10"));
    EXPECT_EQ(back.note(), source.note());
    // Channel 1 of the new file is channel 2 of the source, with its own values.
    EXPECT_EQ(back.Guadagno(1), source.Guadagno(2));
    EXPECT_EQ(back.CoordinataX(2), source.CoordinataX(3));
    EXPECT_EQ(back.ritardo(1), source.ritardo(2));
    // w = 200 per channel, band 10000: a sample is scaled by 1/50, half to even.
    for (int32_t s : {0, 1, 499, 999}) {
        const double v = source.campione(2, s + 500) / 50.0;
        EXPECT_EQ(back.campione(1, s), static_cast<int32_t>(std::nearbyint(v))) << s;
    }
}

TEST_F(ProcessedRecordingTest, StartTimeMovesByTheWindowAndCrossesMidnight) {
    ClassFileOrvano source;
    makeRecording(source, 1, 5000);
    source.setOra(QStringLiteral("23:59:58"));
    source.setNome(path(QStringLiteral("late.orv")));
    ClassFileOrvano out;
    // 3000 samples at 1000 per second add 3 s, which carries past midnight into the next day. The
    // fraction 3000 follows the seconds.
    ModuleGrafica::buildProcessedRecording(source, viewOf(source, 3000, 4000, 1, 1, 1000.0), 100, kNow, out);
    EXPECT_EQ(out.Data(), QStringLiteral("06/03/2014"));
    EXPECT_EQ(out.ora(), QStringLiteral("00:00:01.3000"));
}

TEST_F(ProcessedRecordingTest, PicksMoveWithTheWindowAndAnEmptyPickStaysEmpty) {
    ClassFileOrvano source;
    makeRecording(source, 3, 2000);
    source.setPeak(1, QStringLiteral(" 700"));
    source.setPeak(2, QStringLiteral(" 100"));
    source.setPeak(3, QString());
    ClassFileOrvano out;
    ModuleGrafica::buildProcessedRecording(source, viewOf(source, 500, 1500, 1, 3, 1000.0), 300, kNow, out);
    // A pick is moved back by the window start: 700 − 500 = 200 and 100 − 500 = −400. The number
    // is written with a sign place, a space for a positive value.
    EXPECT_EQ(out.peak(1), QStringLiteral(" 200"));
    EXPECT_EQ(out.peak(2), QStringLiteral("-400"));
    EXPECT_EQ(out.peak(3), QString());
}

TEST_F(ProcessedRecordingTest, OffsetIsScaledOnlyWhenSet) {
    ClassFileOrvano source;
    makeRecording(source, 2, 100);
    source.setOffset(1, QStringLiteral("250"));
    source.setOffset(2, QString());
    ClassFileOrvano out;
    ModuleGrafica::buildProcessedRecording(source, viewOf(source, 0, 100, 1, 2, 1000.0), 200, kNow, out);
    // 200 over 2 channels is 100 per channel against band 1000, so 250 scales to 25. An empty
    // offset stays empty.
    EXPECT_EQ(out.offset(1), QStringLiteral(" 25"));
    EXPECT_EQ(out.offset(2), QString());
}

TEST_F(ProcessedRecordingTest, OnlyAnAmplitudeZoomedChannelIsClippedInClipMode) {
    ClassFileOrvano source;
    makeRecording(source, 2, 4);
    for (int16_t c = 1; c <= 2; ++c) {
        source.setOffset(c, QStringLiteral("0.0001")); // zero line at (almost) 0
        const int32_t values[] = {100000, -100000, 10, 0};
        for (int32_t s = 0; s < 4; ++s)
            source.setCampione(c, s, values[s]);
    }
    ProcessedView v = viewOf(source, 0, 4, 1, 2, 1000.0);
    v.cutZoom[2] = 1;
    struct Case {
        bool cutMode;
        int32_t channel1[4], channel2[4];
    } cases[] = {{true, {10000, -10000, 1, 0}, {40, -40, 1, 0}},
                 {false, {10000, -10000, 1, 0}, {10000, -10000, 1, 0}}};
    for (const Case &c : cases) {
        v.cutMode = c.cutMode;
        ClassFileOrvano out;
        ModuleGrafica::buildProcessedRecording(source, v, 200, kNow, out);
        for (int32_t s = 0; s < 4; ++s) {
            EXPECT_EQ(out.campione(1, s), c.channel1[s]) << c.cutMode << " " << s;
            EXPECT_EQ(out.campione(2, s), c.channel2[s]) << c.cutMode << " " << s;
        }
    }
}

TEST_F(ProcessedRecordingTest, CancelledNameWritesNothing) {
    // With a name required and no file answered, the save returns empty and leaves the folder with
    // no files.
    RecordingSettings::setFileNameRequired(1);
    ClassFileOrvano source;
    makeRecording(source, 2, 100);
    source.setNome(path(QStringLiteral("source.orv")));
    EXPECT_TRUE(ModuleGrafica::saveProcessedFile(source, viewOf(source, 0, 100, 1, 2, 1000.0), 200, 0, kNow)
                    .isEmpty());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(ProcessedRecordingTest, ReflectedSaveWritesACopyAndLeavesTheShownSamples) {
    ClassFileOrvano shown;
    makeRecording(shown, 2, 6);
    shown.setNome(path(QStringLiteral("zul.orv.tmp")));
    const SampleTable before = shown.campioni();
    // Both extensions of "zul.orv.tmp" are replaced by "_Reflected.orv" in the same folder.
    EXPECT_EQ(ModuleGrafica::reflectedFileName(shown.Nome()), path(QStringLiteral("zul_Reflected.orv")));

    const QString first = ModuleGrafica::saveReflectedWaveform(shown, 0);
    ASSERT_EQ(first, path(QStringLiteral("zul_Reflected.orv")));
    EXPECT_EQ(shown.Nome(), path(QStringLiteral("zul.orv.tmp")));
    // The samples shown in the window are left untouched; only the written copy differs.
    EXPECT_TRUE(shown.campioni() == before);
    const QByteArray bytes = fileBytes(first);

    ClassFileOrvano back;
    back.setNome(first);
    ASSERT_TRUE(back.leggi());
    for (int16_t c = 1; c <= 2; ++c)
        for (int32_t n = 0; n < 6; ++n)
            EXPECT_EQ(back.campione(c, n), n % 2 == 0 ? -shown.campione(c, n) : shown.campione(c, n));

    // A second save in the same window gives the same file.
    ASSERT_EQ(ModuleGrafica::saveReflectedWaveform(shown, 0), first);
    // Saving again overwrites the same name with identical bytes.
    EXPECT_EQ(fileBytes(first), bytes);
}

TEST_F(ProcessedRecordingTest, ReflectedNameReplacesTheExtensions) {
    struct Case {
        const char *from, *to;
    } cases[] = {{"/f/zul.orv.tmp", "/f/zul_Reflected.orv"},
                 {"/f/a.orv", "/f/a_Reflected.orv"},
                 {"/f.d/a.orv", "/f.d/a_Reflected.orv"},
                 {"/f.d/a", "/f.d/a_Reflected.orv"}};
    for (const Case &c : cases)
        EXPECT_EQ(ModuleGrafica::reflectedFileName(QString::fromLatin1(c.from)), QString::fromLatin1(c.to));
}

TEST_F(ProcessedRecordingTest, ReflectedSaveAsksForTheNameWhenRequired) {
    RecordingSettings::setFileNameRequired(1);
    ClassFileOrvano shown;
    makeRecording(shown, 1, 4);
    shown.setNome(path(QStringLiteral("a.orv")));
    // When a name is required, the first call opens a save dialog that gets no answer, so no file
    // is written; the answered path is then used as given.
    EXPECT_TRUE(ModuleGrafica::saveReflectedWaveform(shown, 0).isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("a_Reflected.orv"))));

    dialogs.answerFile(path(QStringLiteral("chosen.orv")));
    EXPECT_EQ(ModuleGrafica::saveReflectedWaveform(shown, 0), path(QStringLiteral("chosen.orv")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("chosen.orv"))));
}

TEST_F(ProcessedRecordingTest, FailedWriteIsReportedAndLeavesTheOldFileWhole) {
    if (!testsupport::FileSizeLimit::available())
        GTEST_SKIP() << "the system cannot limit file sizes";
    ClassFileOrvano shown;
    makeRecording(shown, 1, 4);
    shown.setNome(path(QStringLiteral("b.orv")));
    const QString target = path(QStringLiteral("b_Reflected.orv"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    // The queued Ignore answers the write-error message that the size limit causes.
    dialogs.answerMessage(Dialogs::vbIgnore);
    QString written;
    {
        const testsupport::FileSizeLimit full(20000); // less than a header
        written = ModuleGrafica::saveReflectedWaveform(shown, 0);
    }
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
    EXPECT_EQ(fileBytes(target), QByteArray("old content"));
    // The old file keeps its bytes, and the failed write leaves no other file in the folder.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("b_Reflected.orv")});
}

TEST_F(ProcessedRecordingTest, SavesGoBesideASourceOutsideAsciiOrNameTheFolderThatRefusesThem) {
    const testsupport::WriteTargets targets(home.path());
    ClassFileOrvano source;
    makeRecording(source, 2, 100);
    source.setNome(targets.nonAsciiFile());
    ASSERT_TRUE(source.crea() && source.Scrivi());
    const QString processed =
        ModuleGrafica::saveProcessedFile(source, viewOf(source, 0, 100, 1, 2, 1000.0), 200, 0, kNow);
    EXPECT_EQ(QFileInfo(processed).absolutePath(), targets.nonAsciiFolder());
    EXPECT_TRUE(QFileInfo::exists(processed));
    const QString reflected = ModuleGrafica::saveReflectedWaveform(source, 0);
    // The reflected name keeps the non-ASCII characters of the source name.
    EXPECT_EQ(reflected, targets.nonAsciiFolder() + QStringLiteral("/tiro ü 2 ñ_Reflected.orv"));
    EXPECT_TRUE(QFileInfo::exists(reflected));
    EXPECT_TRUE(dialogs.shown().empty());

    // The same recording seen as if its folder had become a file.
    source.setNome(targets.blockedFile());
    const QStringList before = targets.snapshot();
    const QString expected =
        QStringLiteral("Can not find the path\r\n") + QDir::toNativeSeparators(targets.blockedFolder());
    EXPECT_TRUE(ModuleGrafica::saveProcessedFile(source, viewOf(source, 0, 100, 1, 2, 1000.0), 200, 0, kNow)
                    .isEmpty());
    EXPECT_TRUE(ModuleGrafica::saveReflectedWaveform(source, 0).isEmpty());
    EXPECT_EQ(dialogs.messageTexts(), QStringList({expected, expected}));
    EXPECT_EQ(targets.snapshot(), before);
}

TEST_F(ProcessedRecordingTest, AReadOnlyReflectedFileIsNotReplaced) {
    ClassFileOrvano shown;
    makeRecording(shown, 1, 4);
    shown.setNome(path(QStringLiteral("b.orv")));
    const QString target = path(QStringLiteral("b_Reflected.orv"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(target));
    EXPECT_TRUE(ModuleGrafica::saveReflectedWaveform(shown, 1).isEmpty());
    // Language 1 gives the Italian access-error message, and the read-only file keeps its old
    // bytes.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Errore di accesso al file\r\n") +
                                                  QDir::toNativeSeparators(target)});
    EXPECT_EQ(fileBytes(target), QByteArray("old content"));
}

TEST_F(ProcessedRecordingTest, SamplesAtTheEndsOfTheRangeSaveWithoutOverflow) {
    // A flat channel at the top of the range has the narrowest band (2): scaled,
    // it is far beyond 32 bits and takes the end of the range. A one-sample
    // recording saves its one sample.
    ClassFileOrvano source;
    makeRecording(source, 2, 1);
    source.setChannelSamples(1, std::vector<int32_t>{std::numeric_limits<int32_t>::max()});
    source.setChannelSamples(2, std::vector<int32_t>{std::numeric_limits<int32_t>::min()});
    source.calcola_riferimenti();
    ProcessedView view = viewOf(source, 0, 1, 1, 2, 0.0);
    for (int16_t c = 1; c <= 2; ++c)
        view.band[static_cast<size_t>(c)] = source.Banda(c);
    ClassFileOrvano out;
    ModuleGrafica::buildProcessedRecording(source, view, 400, kNow, out);
    // Scaled by 400 / 2 / 2 = 100, the extremes go beyond 32 bits and are held at the ends of the
    // int32 range.
    EXPECT_EQ(out.getChannelSamples(1), std::vector<int32_t>{std::numeric_limits<int32_t>::max()});
    EXPECT_EQ(out.getChannelSamples(2), std::vector<int32_t>{std::numeric_limits<int32_t>::min()});
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
