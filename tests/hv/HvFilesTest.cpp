/*
 * Tests the HV file formats end to end. The first is the text average file, written by WriteHVFile
 * and read back by ReadHVFile as a reference curve. The second is the binary windows file, built
 * by encodeWindowsFile, checked by decodeWindowsFile and loaded through ReadHVWindowsFile. Each
 * test builds an HvAnalysis with opened(), fills it with synthetic windows from the hvtest
 * helpers, writes bytes to a temporary folder and reads them back. The damage tests patch the
 * binary at fixed byte offsets, so they depend on the record layout counted out in the
 * windows-file tests. Dialog and clock fakes from TestSupport script the user's answers and fix
 * the time used in file names.
 */
#include "HvFiles.h"

#include "HvPlotScale.h"
#include "HvTestSignals.h"
#include "ModuleHV.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using hvtest::computed;
using hvtest::noise;
using hvtest::window;

namespace {

// Used to assemble the expected dialog text, whose lines end in CR LF.
const QString kCrLf = QStringLiteral("\r\n");

// Default settings except Points, with the sampling rate set before InitializeSettings.
// EXPECT_TRUE stands in for ASSERT_TRUE because gtest's fatal assertions only compile in functions
// returning void.
HvAnalysis opened(int points = 100, int sps = 500) {
    HVSettings s = ModuleHV::defaultSettings();
    s.Points = points;
    HvAnalysis a;
    a.setSamplingRate(sps);
    EXPECT_TRUE(a.InitializeSettings(s));
    return a;
}

// True only when the file opened and every byte was written, so a short write fails the caller's
// ASSERT.
bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An unreadable file yields an empty array, so the caller's later checks fail instead of crashing.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The only file of a folder.
QString onlyFile(const QString &folder) {
    const QStringList names = QDir(folder).entryList(QDir::Files);
    // Empty path unless the folder holds exactly one file, so a writer that made none or two makes
    // the following read fail.
    return names.size() == 1 ? QDir(folder).filePath(names.front()) : QString();
}

// Writes v little-endian at byte offset at, the order the windows file uses; the damage tests
// patch single header and record fields with these.
void setInt32(QByteArray &b, qsizetype at, int32_t v) {
    qToLittleEndian(v, b.data() + at);
}
void setInt16(QByteArray &b, qsizetype at, int16_t v) {
    qToLittleEndian(v, b.data() + at);
}

// A small windows file: two selected windows of 16 samples on 10 points.
QByteArray smallWindowsFile() {
    // Its size is 34 + 2 × 895 = 1824 bytes, and the fixed offsets in the damage tests are counted
    // in this file.
    HvAnalysis a = opened(10);
    a.appendWindows({computed(10, 2, 10, 5, 16), computed(10, 3, 10, 5, 16)});
    return HvFiles::encodeWindowsFile(a);
}

} // namespace

TEST(HvFiles, AverageFileIsGeopsyTextWithOneLinePerPoint) {
    QTemporaryDir dir;
    // The fake clock fixes the time the writers stamp into file names, so the expected names below
    // are exact.
    testsupport::FakeClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 32, 10)));
    HvAnalysis a = opened(100);
    a.appendWindows({computed(100, 2, 10, 5), computed(100, 8, 10, 5)});
    a.RefreshHVAverages();
    ASSERT_TRUE(HvFiles::WriteHVFile(a, dir.path()));
    const QString path = onlyFile(dir.path());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("HV_20240315_143210.hv"));
    const QByteArray bytes = readFile(path);
    const QList<QByteArray> lines = bytes.split('\n');
    // A header line plus one line for each of the 100 points; splitting at '\n' leaves an empty
    // piece after the last CR LF, hence 102.
    ASSERT_EQ(lines.size(), 102); // 101 lines, each ended by CR LF
    EXPECT_EQ(lines.front(), QByteArray("# GEOPSY output version\r"));
    // Constant ratios 2 and 8 average to 4, their geometric mean rather than 5. The two further
    // columns lie the same factor, about 2.665, below and above it.
    EXPECT_EQ(lines[1], QByteArray("0.2\t4\t1.500857\t10.660577\r"));
    // The last point starts at 50, so the 100 frequencies run from 0.2 to 50.
    EXPECT_TRUE(lines[100].startsWith("50\t4\t"));
    EXPECT_EQ(bytes.count('\r'), 101);
    // windowsFileName only joins the folder and the time stamp; it writes nothing.
    EXPECT_EQ(HvFiles::windowsFileName(QStringLiteral("/w"), clock.now()),
              QStringLiteral("/w/HVWD_20240315_143210.hvw"));
}

TEST(HvFiles, AverageFileReadsBackAsReferenceCurve) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ref.hv"));
    // Geopsy's layout: comments, four columns; zero and negative rows are skipped.
    const QString text =
        QStringLiteral("# GEOPSY output version 2.10\r\n# Number of windows = 12\r\n"
                       "# Frequency\tAverage\tMin\tMax\r\n0.5\t1.5\t1.2\t1.8\r\n"
                       "1\t3.25\t2\t4\r\n0\t5\t5\t5\r\n2\t-1\t1\t1\r\nno tab here\r4\t2\t1\t3");
    // toLatin1 writes the text byte for byte, and the last row has no line ending.
    ASSERT_TRUE(writeFile(path, text.toLatin1()));
    HvAnalysis a = opened();
    ASSERT_TRUE(HvFiles::ReadHVFile(a, path));
    // Expected: rows with frequency 0 or a ratio below zero are dropped and the line without tabs
    // is passed over. The row after the bare CR still counts, so three points remain.
    EXPECT_EQ(a.ReferenceHV(), (std::vector<double>{1.5, 3.25, 2}));
    ASSERT_EQ(a.ReferenceLogFrequencies().size(), 3u);
    // Reference frequencies are kept as log10 of the file's first column.
    EXPECT_NEAR(a.ReferenceLogFrequencies()[0], std::log10(0.5), 1e-15);
    EXPECT_NEAR(a.ReferenceLogFrequencies()[2], std::log10(4.0), 1e-15);

    // Our own file reads back too.
    HvAnalysis b = opened(20);
    b.appendWindows({computed(20, 2.5, 10, 5)});
    b.RefreshHVAverages();
    QTemporaryDir own;
    ASSERT_TRUE(HvFiles::WriteHVFile(b, own.path()));
    // Reading again replaces the reference taken from the Geopsy-style file.
    ASSERT_TRUE(HvFiles::ReadHVFile(a, onlyFile(own.path())));
    // All 20 constant ratios of 2.5 come back, so the writer's decimal text keeps them exactly.
    EXPECT_EQ(a.ReferenceHV(), std::vector<double>(20, 2.5));
}

TEST(HvFiles, DamagedAverageFilesKeepThePreviousReference) {
    QTemporaryDir dir;
    HvAnalysis a = opened();
    const QString good = dir.filePath(QStringLiteral("good.hv"));
    // A one-row file sets the reference to {2}, which every refused read below must leave as it
    // is.
    ASSERT_TRUE(writeFile(good, "#\r\n1\t2\t1\t3\r\n"));
    ASSERT_TRUE(HvFiles::ReadHVFile(a, good));
    const struct {
        const char *name;
        QByteArray bytes;
    } bad[] = {{"comments only", "# GEOPSY output version\r\n# x\r\n"},
               {"no tabs", "1 2 3\r\n4 5 6\r\n"},
               {"line feeds only", "# GEOPSY output version\n1\t2\t1\t3\n2\t3\t2\t4\n"},
               {"a word", "1\t2\t1\t3\r\nfreq\t2\t1\t3\r\n"},
               {"empty field", "1\t\t1\t3\r\n"},
               {"empty file", ""},
               {"infinite ratio", "1\t2\t1\t3\r\n2\tinf\t1\t3\r\n"},
               {"huge ratio", "1\t2\t1\t3\r\n2\t1e308\t1\t3\r\n"},
               {"huge frequency", "1\t2\t1\t3\r\n1e308\t2\t1\t3\r\n"}};
    // Each file must be refused whole. A word or an empty field fails even beside good rows, a
    // file with no usable row fails (line feeds only included), and infinite or 1e308 values are
    // refused.
    for (const auto &c : bad) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".hv"));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_FALSE(HvFiles::ReadHVFile(a, path)) << c.name;
        EXPECT_EQ(a.ReferenceHV(), std::vector<double>{2}) << c.name;
    }
    // A missing file is refused the same way.
    EXPECT_FALSE(HvFiles::ReadHVFile(a, dir.filePath(QStringLiteral("missing.hv"))));
}

TEST(HvFiles, WindowsFileRoundTripKeepsTheSelectedWindowsExactly) {
    HvAnalysis a = opened(100, 100);
    for (unsigned k = 0; k < 3; ++k)
        ASSERT_TRUE(a.AddSignalWindow(window(noise(700, k), noise(700, k + 3), noise(700, k + 6), 100)));
    // Only selected windows are written, so the file holds two.
    a.setSelected(1, false);
    a.RefreshHVAverages();
    const QByteArray bytes = HvFiles::encodeWindowsFile(a);
    // 26 header bytes, one 4-byte sample count per window, then records of 111 fixed bytes plus 24
    // per sample and 40 per point: 111 + 16800 + 4000 = 20911 each, 41856 in all.
    EXPECT_EQ(bytes.size(), 26 + 2 * 4 + 2 * (111 + 24 * 700 + 40 * 100));
    // The window count is the int32 at offset 22.
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 22), 2);
    HvFiles::WindowsFile file;
    ASSERT_TRUE(HvFiles::decodeWindowsFile(bytes, file));
    EXPECT_EQ(file.samplingRate, 100);
    EXPECT_EQ(file.freqMin, 0.2);
    EXPECT_EQ(file.points, 100);
    ASSERT_EQ(file.windows.size(), 2u);
    // Read window 1 is original window 2 because the deselected one was skipped; every array must
    // match bit for bit.
    for (const auto &[read, original] : {std::pair{0, 0}, std::pair{1, 2}}) {
        const SignalWindow &r = file.windows[static_cast<size_t>(read)];
        const SignalWindow &o = a.Windows()[static_cast<size_t>(original)];
        EXPECT_EQ(r.SamplesCount, o.SamplesCount);
        EXPECT_EQ(r.Sps, o.Sps);
        EXPECT_EQ(r.StartTime, QStringLiteral("2024/03/15 14:32:10"));
        EXPECT_EQ(r.Signal, o.Signal);
        EXPECT_EQ(r.SpectrumH, o.SpectrumH);
        EXPECT_EQ(r.SpectrumH1, o.SpectrumH1);
        EXPECT_EQ(r.SpectrumH2, o.SpectrumH2);
        EXPECT_EQ(r.SpectrumV, o.SpectrumV);
        EXPECT_EQ(r.HVRatio, o.HVRatio);
        // Written windows come back selected.
        EXPECT_TRUE(r.Selected);
    }
}

TEST(HvFiles, WindowsFileSizeAndTheSixteenBitRate) {
    HvAnalysis a = opened(100, 500);
    // 10 windows of 15000 samples on 100 points: 26 + 40 + 10 × (111 + 360000 + 4000) = 3641176
    // bytes.
    std::vector<SignalWindow> ten(10, computed(100, 2, 10, 5, 15000));
    a.appendWindows(ten);
    EXPECT_EQ(HvFiles::encodeWindowsFile(a).size(), 3641176);

    const struct {
        int32_t rate;
        uint8_t low, high;
    } rates[] = {{500, 0xF4, 0x01}, {32767, 0xFF, 0x7F}, {50000, 0x50, 0xC3}};
    for (const auto &c : rates) {
        HvAnalysis r = opened(10, c.rate);
        r.appendWindows({computed(10, 2, 10, 5, 16)});
        const QByteArray bytes = HvFiles::encodeWindowsFile(r);
        EXPECT_EQ(static_cast<uint8_t>(bytes[0]), c.low) << c.rate;
        EXPECT_EQ(static_cast<uint8_t>(bytes[1]), c.high) << c.rate;
        HvFiles::WindowsFile file;
        ASSERT_TRUE(HvFiles::decodeWindowsFile(bytes, file));
        EXPECT_EQ(file.samplingRate, c.rate);
    }
}

TEST(HvFiles, LoadingWindowsAsksBeforeReplacingTheParameters) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.hvw"));
    HvAnalysis source = opened(200, 500);
    source.appendWindows({computed(200, 2, 10, 5, 16), computed(200, 3, 10, 5, 16)});
    // The file's 200 points differ from the 100 of the analysis loading it.
    ASSERT_TRUE(writeFile(path, HvFiles::encodeWindowsFile(source)));

    // Into a window with 100 points and 5 windows: the question, then No.
    testsupport::ScriptedDialogs dialogs;
    HvAnalysis a = opened(100, 500);
    a.appendWindows(std::vector<SignalWindow>(5, computed(100, 4, 10, 5, 16)));
    // Answer 7 refuses: the analysis keeps its 5 windows and 100 points.
    dialogs.answerMessage(7);
    EXPECT_FALSE(HvFiles::ReadHVWindowsFile(a, path).ok);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(
        dialogs.shown()[0].text,
        QStringLiteral("The collection and calculation parameters of the loaded windows are different than "
                       "the current ones.") +
            kCrLf + kCrLf + QStringLiteral("The following parameters will be changed:") + kCrLf +
            QStringLiteral("- Number of points: from 100 to 200") + kCrLf + kCrLf +
            QStringLiteral("All the 5 previously collected windows will be discarded.") + kCrLf + kCrLf +
            QStringLiteral("Do you want to continue?"));
    EXPECT_EQ(dialogs.shown()[0].buttons, 4 | 32);
    EXPECT_EQ(a.WindowsCount(), 5);
    EXPECT_EQ(a.Settings().Points, 100);

    // Yes: exactly the file's windows.
    dialogs.answerMessage(6);
    const HvFiles::WindowsLoad load = HvFiles::ReadHVWindowsFile(a, path);
    EXPECT_TRUE(load.ok);
    EXPECT_TRUE(load.parametersChanged);
    EXPECT_EQ(a.WindowsCount(), 2);
    EXPECT_EQ(a.Settings().Points, 200);
    // The frequency axis is rebuilt for the new point count.
    EXPECT_EQ(a.HVFrequencies().size(), 200u);
    EXPECT_EQ(a.Windows()[1].HVRatio.front(), 3);

    // The same file again asks nothing and doubles the collection.
    dialogs.clear();
    // The settings now match, so no question is asked. The file's windows are appended, and
    // firstAdded is index 2, the first new one.
    const HvFiles::WindowsLoad again = HvFiles::ReadHVWindowsFile(a, path);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.parametersChanged);
    EXPECT_EQ(again.firstAdded, 2);
    EXPECT_EQ(a.WindowsCount(), 4);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(HvFiles, AnEmptyWindowTakesTheFileRateWithoutAsking) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.hvw"));
    HvAnalysis source = opened(100, 250);
    source.appendWindows({computed(100, 2, 10, 5, 16)});
    ASSERT_TRUE(writeFile(path, HvFiles::encodeWindowsFile(source)));
    testsupport::ScriptedDialogs dialogs;
    HvAnalysis a = opened(100, 500);
    // With no windows to lose, the file's rate 250 replaces 500 silently.
    EXPECT_TRUE(HvFiles::ReadHVWindowsFile(a, path).ok);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(a.SamplingRate(), 250);
    // A window that holds windows asks about the rate.
    dialogs.answerMessage(7);
    HvAnalysis b = opened(100, 500);
    b.appendWindows({computed(100, 2, 10, 5, 16)});
    EXPECT_FALSE(HvFiles::ReadHVWindowsFile(b, path).ok);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(
        QStringLiteral("The sps values is different.\r\n- SPS: from 500 to 250\r\n\r\n")));
    EXPECT_EQ(b.SamplingRate(), 500);
}

TEST(HvFiles, DamagedWindowsFilesAreRefusedWhole) {
    const QByteArray good = smallWindowsFile();
    HvFiles::WindowsFile file;
    ASSERT_TRUE(HvFiles::decodeWindowsFile(good, file));
    // Every truncation fails.
    for (qsizetype n = 0; n < good.size(); ++n)
        ASSERT_FALSE(HvFiles::decodeWindowsFile(good.left(n), file)) << n;
    // Record layout: header 26, two counts, then record 0 at 34: S 34, Sps 38, L 42, text 44..63,
    // signal 0 at 63: dims 63, count 65, lower bound 69.
    const qsizetype record = 34, text = record + 10, signal = text + 19;
    // Each case changes one field of a good file. The header holds the rate (int16) at 0, two
    // 8-byte frequencies at 2 and 10, points at 18 and the window count at 22, and the per-window
    // sample counts start at 26.
    const struct {
        const char *what;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"no windows", [](QByteArray &b) { setInt32(b, 22, 0); }},
        {"huge window count", [](QByteArray &b) { setInt32(b, 22, 0x7FFFFFFF); }},
        {"negative count", [](QByteArray &b) { setInt32(b, 22, -3); }},
        {"rate 0", [](QByteArray &b) { setInt16(b, 0, 0); }},
        {"too few points", [](QByteArray &b) { setInt32(b, 18, 5); }},
        {"points not the arrays'", [](QByteArray &b) { setInt32(b, 18, 11); }},
        {"frequencies backwards",
         [](QByteArray &b) { std::swap_ranges(b.data() + 2, b.data() + 10, b.data() + 10); }},
        {"sample count list", [](QByteArray &b) { setInt32(b, 26, 17); }},
        {"huge sample count",
         [=](QByteArray &b) {
             // The record and the count list get the same huge value so they agree, and only the
             // size check against the bytes present can refuse the file.
             setInt32(b, record, 0x10000000);
             setInt32(b, 26, 0x10000000);
         }},
        {"negative text length", [=](QByteArray &b) { setInt16(b, record + 8, -1); }},
        {"huge text length", [=](QByteArray &b) { setInt16(b, record + 8, 32767); }},
        {"two dimensions", [=](QByteArray &b) { setInt16(b, signal, 2); }},
        {"array count", [=](QByteArray &b) { setInt32(b, signal + 2, 15); }},
        {"lower bound", [=](QByteArray &b) { setInt32(b, signal + 6, 1); }},
        {"rate of a record", [=](QByteArray &b) { setInt32(b, record + 4, 0); }},
        {"trailing byte", [](QByteArray &b) { b.append('\0'); }},
        {"infinite sample",
         [=](QByteArray &b) {
             // Elements of the signal array are doubles; an infinite or -1e300 sample is refused
             // even though the layout is intact.
             const double v = std::numeric_limits<double>::infinity();
             std::memcpy(b.data() + signal + 10, &v, 8);
         }},
        {"huge sample",
         [=](QByteArray &b) {
             const double v = -1e300;
             std::memcpy(b.data() + signal + 10, &v, 8);
         }},
    };
    for (const auto &c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        EXPECT_FALSE(HvFiles::decodeWindowsFile(bytes, file)) << c.what;
    }
    // Random damage never crashes, whatever the outcome.
    std::mt19937 generator(11);
    // The fixed seed keeps the 400 trials reproducible; each one overwrites three random bytes,
    // and the decoder's result is ignored.
    for (int i = 0; i < 400; ++i) {
        QByteArray bytes = good;
        for (int k = 0; k < 3; ++k)
            bytes[static_cast<qsizetype>(generator() % static_cast<unsigned>(bytes.size()))] =
                static_cast<char>(generator());
        HvFiles::decodeWindowsFile(bytes, file);
    }
}

TEST(HvFiles, AmplitudesAndRatiosNoMeasurementGivesAreRefused) {
    // Record 1 of the small file (record 0 at 34, 895 bytes each: 19 text bytes,
    // 16 samples, 10 points): its SpectrumV elements at 34 + 895 + 723, its
    // HVRatio elements at 34 + 895 + 813.
    const qsizetype spectrumV = 34 + 895 + 723, ratio = 34 + 895 + 813;
    const double denormal = 1.265e-321; // the bytes 00 01 00 00 00 00 00 00
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ratios below 1e-6 are refused unless exactly 0, and so are negative, NaN and denormal
    // values. 1e-21 is 20·log10 = -420 dB, and kLargestAmplitude is the highest amplitude
    // accepted.
    const struct {
        const char *what;
        qsizetype at;
        double value;
        bool usable;
    } cases[] = {
        {"ratio denormal", ratio + 8 * 3, denormal, false},
        {"ratio tiny", ratio, 1e-7, false},
        {"ratio negative", ratio + 8 * 9, -4.0, false},
        {"ratio NaN", ratio + 8 * 3, nan, false},
        {"ratio 0, no vertical amplitude", ratio + 8 * 3, 0.0, true},
        {"ratio at the smallest", ratio + 8 * 3, 1e-6, true},
        {"amplitude denormal", spectrumV + 8 * 5, denormal, false},
        {"amplitude below -400 dB", spectrumV, 1e-21, false},
        {"amplitude negative", spectrumV + 8 * 5, -4.0, false},
        {"amplitude NaN", spectrumV + 8 * 5, nan, false},
        {"amplitude 0", spectrumV + 8 * 5, 0.0, true},
        {"amplitude of a full-scale signal", spectrumV + 8 * 5, HvLimits::kLargestAmplitude, true},
        {"amplitude beyond any signal", spectrumV + 8 * 5, HvLimits::kLargestAmplitude * 1.000001, false},
    };
    const QByteArray good = smallWindowsFile();
    // 34 bytes before the records and 895 per record.
    ASSERT_EQ(good.size(), 34 + 2 * 895);
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = good;
        std::memcpy(bytes.data() + c.at, &c.value, 8);
        HvFiles::WindowsFile file;
        ASSERT_EQ(HvFiles::decodeWindowsFile(bytes, file), c.usable);
        // Through the load, the averages and the plot's scales: no run-time error
        // box, and a usable file gives a plot of finite scales.
        const QString path = dir.filePath(QStringLiteral("w.hvw"));
        ASSERT_TRUE(writeFile(path, bytes));
        testsupport::ScriptedDialogs dialogs;
        HvAnalysis a = opened(10);
        // Loading must agree with decoding: a refused file adds no window, a usable one adds both.
        EXPECT_EQ(HvFiles::ReadHVWindowsFile(a, path).ok, c.usable);
        EXPECT_EQ(a.WindowsCount(), c.usable ? 2 : 0);
        a.RefreshHVAverages();
        HvPlotState state;
        // Scales are computed even with no windows and must stay finite in every case.
        HvPlotScale::compute(state, a, false, 600, 400);
        EXPECT_TRUE(std::isfinite(state.HVYScale) && std::isfinite(state.AvgYScale));
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

TEST(HvFiles, WindowsLoadedAndRecomputedSaveAFileThatReadsBack) {
    // Windows the file holds rightly, whose samples (all a recording can hold)
    // give, once a parameter change recomputes them, spectra or ratios no
    // measurement gives: the averaged plot keeps finite scales and the windows
    // file saved then reads back. The inputs of fuzz/corpus/hv_windows_file/finding-*.
    const int n = 32;
    std::vector<double> fullScale = noise(n, 3);
    for (double &v : fullScale)
        v = v < 0 ? -2147483647.0 : 2147483647.0;
    std::vector<double> tiny(n, 0.0);
    // A single 1e-140 sample among zeros.
    tiny[5] = 1e-140;
    const struct {
        const char *what;
        std::array<std::vector<double>, 3> signal;
        int sps;
    } cases[] = {
        {"a dead vertical against full-scale horizontals",
         {std::vector<double>(n, 1.0), fullScale, fullScale},
         100},
        {"a full-scale vertical", {std::vector<double>(n, 2147483647.0), noise(n, 1), noise(n, 2)}, 100},
        {"a vertical of one tiny sample", {tiny, noise(n, 1), noise(n, 2)}, 100},
        {"horizontals of one tiny sample", {noise(n, 1), tiny, std::vector<double>(n, 0.0)}, 100},
        // Its bins end at 0.5 Hz: the axis up to 50 Hz lies past the last one.
        {"a record's own rate far below the axis", {noise(n, 1), noise(n, 2), noise(n, 3)}, 1},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HVSettings s = ModuleHV::defaultSettings();
        s.Points = 10;
        HvAnalysis source;
        source.setSamplingRate(100);
        ASSERT_TRUE(source.InitializeSettings(s));
        // The stored spectra and ratio stay as computed built them; only RefreshWindows after the
        // load recomputes them from the replaced samples and rate.
        SignalWindow w = computed(10, 1, 10, 10, n);
        w.Signal = c.signal;
        w.Sps = c.sps;
        source.appendWindows({w});
        const QString path = dir.filePath(QStringLiteral("w.hvw"));
        ASSERT_TRUE(writeFile(path, HvFiles::encodeWindowsFile(source)));

        testsupport::ScriptedDialogs dialogs;
        HvAnalysis a;
        a.setSamplingRate(100);
        // Same settings and rate as the source, so the load asks nothing.
        ASSERT_TRUE(a.InitializeSettings(s));
        ASSERT_TRUE(HvFiles::ReadHVWindowsFile(a, path).ok);
        a.RefreshWindows();
        a.RefreshHVAverages();
        HvPlotState state;
        // The plot must be Ready with finite scales despite the extreme recomputed values.
        ASSERT_EQ(HvPlotScale::compute(state, a, false, 600, 400), HvPlotScale::Outcome::Ready);
        EXPECT_TRUE(std::isfinite(state.HVYScale) && std::isfinite(state.AvgYScale));
        HvFiles::WindowsFile saved;
        // Re-encoding the recomputed windows must pass the decoder's own value checks and keep the
        // arrays bit for bit.
        ASSERT_TRUE(HvFiles::decodeWindowsFile(HvFiles::encodeWindowsFile(a), saved));
        ASSERT_EQ(saved.windows.size(), 1u);
        EXPECT_EQ(saved.windows[0].HVRatio, a.Windows()[0].HVRatio);
        EXPECT_EQ(saved.windows[0].SpectrumV, a.Windows()[0].SpectrumV);
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

TEST(HvFiles, AFailedWindowsLoadChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.hvw"));
    QByteArray bytes = smallWindowsFile();
    // Losing the final byte is enough for the file to be refused whole.
    bytes.chop(1);
    ASSERT_TRUE(writeFile(path, bytes));
    testsupport::ScriptedDialogs dialogs;
    HvAnalysis a = opened(100, 333);
    a.appendWindows({computed(100, 2, 10, 5)});
    EXPECT_FALSE(HvFiles::ReadHVWindowsFile(a, path).ok);
    EXPECT_FALSE(HvFiles::ReadHVWindowsFile(a, dir.filePath(QStringLiteral("missing.hvw"))).ok);
    // Neither failure touched the window or the rate 333.
    EXPECT_EQ(a.WindowsCount(), 1);
    EXPECT_EQ(a.SamplingRate(), 333);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST(HvFiles, WritersReportAFolderThatCannotBeWritten) {
    HvAnalysis a = opened(10);
    a.appendWindows({computed(10, 2, 10, 5, 16)});
    a.RefreshHVAverages();
    // The folder does not exist; both writers must report failure with false.
    EXPECT_FALSE(HvFiles::WriteHVFile(a, QStringLiteral("/nonexistent-folder/deeper")));
    EXPECT_FALSE(HvFiles::WriteHVWindowsFile(a, QStringLiteral("/nonexistent-folder/deeper")));
}
