// The import reads files from outside: damaged ones must be refused with a
// reason, never crash, never read past the file, never hold more samples than the
// file could carry.

#include "ClassFileOrvano.h"
#include "Seg2Builder.h"
#include "Seg2Reader.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

using namespace ModuleConversion;
using namespace filestest;

namespace {

// Holds five traces of four samples each, one per format code from 1 to 5. The code-3 trace is one
// 16-bit word followed by four 16-bit values, and every trace carries the same four strings.
QByteArray validFile() {
    const QList<QByteArray> strings = {"CHANNEL_NUMBER 1", "SAMPLE_INTERVAL 0.0005",
                                       "RECEIVER_LOCATION 1 2 3", "SOURCE_LOCATION 0 0 0"};
    QByteArray packed = leValues<uint16_t>({0x1234}) + leValues<int16_t>({1, -2, 3, -4});
    return buildSeg2({"ACQUISITION_DATE 05/NOV/2020", "ACQUISITION_TIME 10:22:33"},
                     {int32Trace({1, 2, 3, 4}, strings),
                      {1, 4, leValues<int16_t>({5, 6, 7, 8}), strings},
                      {3, 4, packed, strings},
                      {4, 4, leValues<float>({1.5f, 2, 3, 4}), strings},
                      {5, 4, leValues<double>({1, 2, 3, 4}), strings}});
}

// Imports and checks what a result may hold; true when the file was taken.
bool tryImport(const QByteArray &file) {
    Seg2Problem why;
    std::unique_ptr<ClassFileOrvano> r = SEG2ToNode(file, why);
    // A refusal must give its reason in both languages.
    if (!r) {
        EXPECT_FALSE(why.english.isEmpty());
        EXPECT_FALSE(why.italian.isEmpty());
        return false;
    }
    EXPECT_GE(r->numerocanali(), 1);
    EXPECT_GE(r->NumeroCampioni(), 1);
    // The number of channels times samples may not exceed the file's byte count. This keeps a
    // small file from claiming a large recording.
    EXPECT_LE(qint64(r->numerocanali()) * r->NumeroCampioni(), file.size());
    EXPECT_GE(r->sps(), 0);
    return true;
}

// Overwrites a field in place at a byte offset. The caller must keep the field inside f.
void put32(QByteArray &f, qsizetype at, uint32_t v) {
    qToLittleEndian<uint32_t>(v, f.data() + at);
}
void put16(QByteArray &f, qsizetype at, uint16_t v) {
    qToLittleEndian<uint16_t>(v, f.data() + at);
}

} // namespace

TEST(Seg2ReaderFuzz, TheValidFileIsTaken) {
    EXPECT_TRUE(tryImport(validFile()));
}

TEST(Seg2ReaderFuzz, EveryTruncationIsRefusedOrSafe) {
    const QByteArray f = validFile();
    // Tries every prefix, from empty to one byte short. Here only the invariants in tryImport are
    // checked.
    for (qsizetype n = 0; n < f.size(); ++n) {
        SCOPED_TRACE(n);
        tryImport(f.left(n));
    }
    // The file's last byte ends the last trace's data, so the longest prefix must be refused.
    EXPECT_FALSE(tryImport(f.left(f.size() - 1)));
}

TEST(Seg2ReaderFuzz, DamagedFieldsAreRefused) {
    const QByteArray good = validFile();
    // Gives the offset of the first trace block, taken from the first pointer right after the
    // 32-byte descriptor. From this block, +2 is the block size, +8 the sample count and +12 the
    // format code. Format 5 on this int32 trace asks for 4 × 8 = 32 bytes, but the data block
    // holds 16.
    const uint32_t first = qFromLittleEndian<uint32_t>(good.constData() + 32);
    const struct {
        const char *what;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"file block id", [](QByteArray &f) { f[0] = 0x3A; }},
        {"no traces", [](QByteArray &f) { put16(f, 6, 0); }},
        {"more traces than pointers fit", [](QByteArray &f) { put16(f, 6, 65535); }},
        {"pointer past the end", [](QByteArray &f) { put32(f, 32, 0xFFFFFFFF); }},
        {"pointer into the pointer table", [](QByteArray &f) { put32(f, 32, 8); }},
        {"pointer to the file strings", [&](QByteArray &f) { put32(f, 32, first - 16); }},
        {"pointer to the same trace twice", [&](QByteArray &f) { put32(f, 36, first); }},
        {"trace block id", [&](QByteArray &f) { f[first] = 0; }},
        {"block size too small", [&](QByteArray &f) { put16(f, first + 2, 8); }},
        {"block size past the end", [&](QByteArray &f) { put16(f, first + 2, 0xFFFF); }},
        {"huge sample count", [&](QByteArray &f) { put32(f, first + 8, 0xFFFFFFFF); }},
        {"sample count past the end", [&](QByteArray &f) { put32(f, first + 8, 5000); }},
        {"no samples in the first trace", [&](QByteArray &f) { put32(f, first + 8, 0); }},
        {"unknown format code 0", [&](QByteArray &f) { f[first + 12] = 0; }},
        {"unknown format code 9", [&](QByteArray &f) { f[first + 12] = 9; }},
        {"format that needs more bytes", [&](QByteArray &f) { f[first + 12] = 5; }},
    };
    // Each case damages a fresh copy of the good file, so no damage hides another.
    for (const auto &c : cases) {
        QByteArray f = good;
        c.damage(f);
        EXPECT_FALSE(tryImport(f)) << c.what;
    }
}

TEST(Seg2ReaderFuzz, BadSampleIntervalsAreRefused) {
    // Zero, negative, unparsable, vanishingly small and 5 must each be refused.
    for (const char *interval : {"0", "-0.001", "abc", "1e-300", "0.000000000001", "5"}) {
        const QByteArray f = buildSeg2({}, {int32Trace({1, 2}, {QByteArray("SAMPLE_INTERVAL ") + interval})});
        EXPECT_FALSE(tryImport(f)) << interval;
    }
}

TEST(Seg2ReaderFuzz, StringsWithoutTheirEndStayInsideTheirArea) {
    // A trace string area whose last entry runs to the area's end without a NUL,
    // and a file string area that is all keyword.
    QByteArray f =
        buildSeg2({"ACQUISITION_DATE 05/NOV/2020"}, {int32Trace({7}, {"RECEIVER_LOCATION 1 2 3"})});
    const uint32_t first = qFromLittleEndian<uint32_t>(f.constData() + 32);
    const uint16_t block = qFromLittleEndian<uint16_t>(f.constData() + first + 2);
    // Every zero byte in the trace string area becomes 'X', including the padding and the high
    // bytes of the entry lengths. No entry ends, and the lengths grow past the area.
    for (uint32_t i = first + 32; i < first + block; ++i)
        if (f[i] == '\0')
            f[i] = 'X';
    // The file string area runs from 36, just after the single pointer, up to the first trace
    // block.
    for (qsizetype i = 36; i < first; ++i)
        if (f[i] == '\0')
            f[i] = '/';
    EXPECT_TRUE(tryImport(f));
}

TEST(Seg2ReaderFuzz, NonNumbersInFloatingPointTracesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Tries a NaN in a double trace and a negative infinity in a float trace.
    EXPECT_FALSE(tryImport(buildSeg2({}, {{5, 2, leValues<double>({1, nan}), {}}})));
    EXPECT_FALSE(tryImport(buildSeg2({}, {{4, 2, leValues<float>({-float(inf), 1}), {}}})));
}

TEST(Seg2ReaderFuzz, ShortTracesCannotInflateTheRecording) {
    // A first trace of many samples followed by many empty traces would make a
    // recording far larger than the file.
    std::vector<Seg2TraceSpec> traces = {int32Trace(std::vector<int32_t>(2000, 1), {})};
    // The reader fills each trace to the first trace's count. So 201 traces of 2000 samples would
    // give 402000 samples from a file of 16076 bytes.
    for (int i = 0; i < 200; ++i)
        traces.push_back(int32Trace({}, {}));
    EXPECT_FALSE(tryImport(buildSeg2({}, traces)));
}

TEST(Seg2ReaderFuzz, RandomByteDamage) {
    const QByteArray good = validFile();
    // A fixed seed makes every round repeatable, and SCOPED_TRACE names the round that fails.
    std::mt19937 random(12345);
    std::uniform_int_distribution<qsizetype> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> count(1, 8);
    for (int round = 0; round < 3000; ++round) {
        QByteArray f = good;
        for (int k = count(random); k > 0; --k)
            f[position(random)] = static_cast<char>(byte(random));
        SCOPED_TRACE(round);
        tryImport(f);
    }
}

TEST(Seg2ReaderFuzz, RandomFiles) {
    std::mt19937 random(777);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 400);
    for (int round = 0; round < 2000; ++round) {
        QByteArray f(length(random), '\0');
        for (char &c : f)
            c = static_cast<char>(byte(random));
        // Half of them look like SEG-2 at first sight.
        if (round % 2 == 0 && f.size() >= 8) {
            // Even rounds of at least 8 bytes get the file id bytes and a trace count of 0 to 3 at
            // offset 6, so the reader gets past its first checks.
            f[0] = 0x55;
            f[1] = 0x3A;
            f[6] = static_cast<char>(byte(random) % 4);
            f[7] = 0;
        }
        SCOPED_TRACE(round);
        tryImport(f);
    }
}
