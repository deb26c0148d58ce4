/*
 * Exercises InstrumentCore, which answers eight-byte command frames with byte-exact replies built
 * from parsed command-line options. handle() takes a frame and the current time in milliseconds,
 * so the tests move its clock by hand. phase() shows how arming with PT, the shot (SM, an SP poll
 * or --auto-shot) and the sampling window follow that time, and DL returns the recorded block in
 * each module's SampleCoding. Answers are decoded with the scalings the program uses, so
 * configured values must survive rounding.
 */
#include "InstrumentCore.h"
#include "SimTestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A parse failure is reported by the EXPECT, but the test still gets a core built from default
// options, so later checks run instead of dereferencing an empty optional.
InstrumentCore makeCore(const QStringList &args) {
    QString error;
    auto options = SimOptions::parse(args, error);
    EXPECT_TRUE(options.has_value()) << error.toStdString();
    return InstrumentCore(options ? *options : SimOptions{});
}

// Turns spaced hex text such as "30 32 2E" into raw bytes so whole answers can be compared.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// What the program makes of a health word: raw * 5 / 1024 * 4.3.
double batteryVolts(const QByteArray &a, int low) {
    // Reads the little-endian word at low and low + 1: 12.6 V is sent as 600 (58 02), which reads
    // back as 600 * 5 / 1024 * 4.3 = 12.598.
    return (uint8_t(a[low + 1]) * 256 + uint8_t(a[low])) * 5.0 / 1024.0 * 4.3;
}

// Head unit 02.20, boosters 1 and 3 with only 3 given a version, and modules 5, 7, 9 and 11 whose
// versions select different sample codings.
const QStringList standard = {"--head-version", "02.20",     "--boosters",
                              "1,3:01.20",      "--modules", "5:01.50,7:02.10,9:03.10,11:01.20"};

} // namespace

TEST(InstrumentCore, RecognitionAnswersByteForByte) {
    InstrumentCore core = makeCore(standard);
    struct Case {
        QByteArray frame;
        const char *answer; // hex; nullptr = no answer
    } cases[] = {
        {simFrame("MV", "----"), "30 32 2E 32 30 20 20 20"},       // "02.20   "
        {simFrame("BV", {1, 0, 0, 0}), "30 31 2E 30 30 20 20 20"}, // default booster version
        {simFrame("BV", {3, 0, 0, 0}), "30 31 2E 32 30 20 20 20"},
        {simFrame("BV", {2, 0, 0, 0}), nullptr}, // no booster 2
        {simFrame("ON", "----"), "06"},
        {simFrame("BI", {3, 0, 0, 0}), "06"},
        {simFrame("BI", {4, 0, 0, 0}), nullptr},
        {simFrame("VE", {5, 0, 0, 0}), "56 45 05 30 31 35 30 0D"}, // b4..b7 = "0150"
        {simFrame("VE", {7, 0, 0, 0}), "56 45 07 30 32 31 30 0D"},
        {simFrame("VE", {9, 0, 0, 0}), "56 45 09 30 33 31 30 0D"},
        {simFrame("VE", {6, 0, 0, 0}), nullptr},
        {simFrame("GA", {5, 3, 4, 0}), "06"},
        {simFrame("GA", {6, 3, 4, 0}), nullptr},
        {simFrame("BO", {0, 0, 0, 0}), "06"},
        {simFrame("OF", "----"), "06"},
        {simFrame("AO", {0, 0, 0, 0}), nullptr},
        {simFrame("RS", "----"), nullptr},
        {simFrame("DE", {0, 0xF4, 1, 0}), nullptr},
        {simFrame("XX", {0, 0, 0, 0}), nullptr},
    };
    // All cases run on one core at time 0, so state left by an earlier frame, such as the DE
    // delay, is still there afterwards.
    for (const auto &c : cases) {
        const Reply r = core.handle(c.frame, 0);
        EXPECT_EQ(r.answered, c.answer != nullptr) << c.frame.toHex(' ').toStdString();
        if (c.answer)
            EXPECT_EQ(r.bytes.toHex(' '), hex(c.answer).toHex(' ')) << c.frame.toHex(' ').toStdString();
        // No delay option is given, so every answer is due at once.
        EXPECT_EQ(r.delayMs, 0);
    }
    // Set by the DE case even though DE gets no answer: its second and third parameter bytes, F4
    // 01, are 500 low byte first.
    EXPECT_EQ(core.delaySamples(), 500);
}

TEST(InstrumentCore, VersionTextsAcceptNumbers) {
    InstrumentCore core = makeCore({"--head-version", "205", "--modules", "3:1240"});
    EXPECT_EQ(core.handle(simFrame("MV", "----"), 0).bytes.left(5), QByteArray("02.05"));
    EXPECT_EQ(core.handle(simFrame("VE", {3, 0, 0, 0}), 0).bytes.mid(3, 4), QByteArray("1240"));
}

TEST(InstrumentCore, HeadUnitCommandsDependOnItsVersion) {
    struct Case {
        const char *version;
        bool answersOn, answersSp, answersBr;
    } cases[] = {{"01.90", false, false, false},
                 {"02.00", true, false, false},
                 {"02.10", true, true, false},
                 {"02.19", true, true, false},
                 {"02.20", true, true, true}};
    // Each version gets a fresh core, because an answered BR switches the baud rate from 115200 to
    // 230400. ON needs 02.00, SP 02.10 and BR 02.20.
    for (const auto &c : cases) {
        InstrumentCore core = makeCore({"--head-version", c.version});
        EXPECT_EQ(core.handle(simFrame("ON", "----"), 0).answered, c.answersOn) << c.version;
        EXPECT_EQ(core.handle(simFrame("SP", {0, 0, 0, 0}), 0).answered, c.answersSp) << c.version;
        const Reply br = core.handle(simFrame("BR", "----"), 0);
        EXPECT_EQ(br.answered, c.answersBr) << c.version;
        EXPECT_EQ(core.baudRate(), c.answersBr ? 230400 : 115200) << c.version;
    }
}

TEST(InstrumentCore, HeadUnitHealthReadsBackAsConfigured) {
    // Battery and temperature as the program computes them from the answer.
    struct Case {
        const char *version;
        double battery, temperature;
    } cases[] = {{"02.20", 12.6, 25.0},
                 {"02.20", 9.46, -0.0},
                 {"02.10", 13.8, 31.5},
                 {"02.09", 12.0, 25.0},
                 {"01.50", 11.2, 40.0}};
    for (const auto &c : cases) {
        InstrumentCore core = makeCore({"--head-version", c.version, "--battery", QString::number(c.battery),
                                        "--temperature", QString::number(c.temperature)});
        // The SH answer holds the temperature in bytes 0-1 and the battery in bytes 4-5, and all
        // other bytes are zero.
        const QByteArray a = core.handle(simFrame("SH", {255, '-', '-', '-'}), 0).bytes;
        ASSERT_EQ(a.size(), 8);
        // One raw step is 5 / 1024 * 4.3 ≈ 0.021 V, so rounding leaves at most about 0.0105 V,
        // hence the 0.011 tolerance.
        EXPECT_NEAR(batteryVolts(a, 4), c.battery, 0.011) << c.version;
        const int raw = uint8_t(a[1]) * 256 + uint8_t(a[0]);
        // Versions above 209 (02.10 on) send tenths of a degree. Older ones send a scaled reading
        // whose single step is 5 / 1024 / 0.00625 ≈ 0.78 degrees, which is why 0.4 is allowed.
        const double t =
            SimVersion::value(c.version) > 209 ? raw / 10.0 : ((raw * 5.0 / 1024.0) - 0.464) / 0.00625;
        EXPECT_NEAR(t, c.temperature, 0.4) << c.version;
        EXPECT_EQ(a[2], 0);
        EXPECT_EQ(a[3], 0);
        EXPECT_EQ(a[6], 0);
        EXPECT_EQ(a[7], 0);
    }
    // With the default head unit, FA is 250 tenths (25.0 degrees) and 58 02 is 600, which is 12.6
    // V.
    InstrumentCore core = makeCore({"--battery", "12.6"});
    EXPECT_EQ(core.handle(simFrame("SH", {0, '-', '-', '-'}), 0).bytes.toHex(' '),
              hex("FA 00 00 00 58 02 00 00").toHex(' '));
}

TEST(InstrumentCore, BoosterAndModuleHealth) {
    InstrumentCore core = makeCore({"--boosters", "2", "--booster-battery", "11.9", "--temperature", "18.5",
                                    "--modules", "4:03.10", "--module-voltage", "13.6"});
    // Only booster 2 exists, so BS to 1 stays silent. Its temperature word, 185, is 18.5 degrees
    // in tenths.
    const QByteArray bs = core.handle(simFrame("BS", {2, 0, 0, 0}), 0).bytes;
    ASSERT_EQ(bs.size(), 8);
    EXPECT_EQ(uint8_t(bs[1]) * 256 + uint8_t(bs[0]), 185);
    EXPECT_NEAR(batteryVolts(bs, 4), 11.9, 0.011);
    EXPECT_FALSE(core.handle(simFrame("BS", {1, 0, 0, 0}), 0).answered);

    // 13.6 V is the byte 150 (150 * 5 / 256 * 4.4 + 0.7 = 13.59).
    EXPECT_EQ(core.handle(simFrame("CH", {4, 0, 0, 0}), 0).bytes.toHex(' '),
              hex("96 00 00 00 00 00 00 00").toHex(' '));
    EXPECT_FALSE(core.handle(simFrame("CH", {5, 0, 0, 0}), 0).answered);
}

TEST(InstrumentCore, NoiseAnswersHaveTheModulesLength) {
    // The versions straddle the limits: 01.20 gets no NM answer, 01.21 and 01.99 a four-byte one,
    // and 02.00 and 03.10 a five-byte one.
    InstrumentCore core = makeCore({"--modules", "1:01.20,2:01.21,3:01.99,4:02.00,5:03.10"});
    EXPECT_FALSE(core.handle(simFrame("NM", {1, 8, 0, 0}), 0).answered);
    const int lengths[] = {4, 4, 5, 5};
    for (int id = 2; id <= 5; ++id) {
        const Reply r = core.handle(simFrame("NM", {id, 8, 0, 0}), 0);
        ASSERT_TRUE(r.answered) << id;
        EXPECT_EQ(r.bytes.size(), lengths[id - 2]) << id;
        // Byte 0 is 130 (0x82), and the others stay below 128 because the top bit of each value
        // byte is moved into the last byte.
        EXPECT_EQ(uint8_t(r.bytes[0]), 130);
        for (char b : r.bytes.mid(1))
            EXPECT_LT(uint8_t(b), 128u);
    }
}

TEST(InstrumentCore, NoiseAnswerPacksTheTopBits) {
    // The program's reading: low = b2 + 128 * bit0(b4), high = b3 + 128 * bit1(b4).
    EXPECT_EQ(InstrumentCore::noiseAnswer(-1, 4).toHex(' '), hex("82 7F 7F 03").toHex(' '));
    EXPECT_EQ(InstrumentCore::noiseAnswer(-32768, 4).toHex(' '), hex("82 00 00 02").toHex(' '));
    EXPECT_EQ(InstrumentCore::noiseAnswer(300, 4).toHex(' '), hex("82 2C 01 00").toHex(' '));
    EXPECT_EQ(InstrumentCore::noiseAnswer(0x807F80, 5).toHex(' '), hex("82 00 7F 00 05").toHex(' '));
}

TEST(InstrumentCore, IdProgrammingNeedsItsMarkers) {
    InstrumentCore core = makeCore({"--modules", "1:03.10", "--boosters", "1"});
    // With a zero fourth parameter, ID is ignored. With 33 it is acknowledged and module 1 becomes
    // 7, so VE now answers for 7 and not for 1.
    EXPECT_FALSE(core.handle(simFrame("ID", {7, 11, 22, 0}), 0).answered);
    EXPECT_EQ(core.handle(simFrame("ID", {7, 11, 22, 33}), 0).bytes, QByteArray(1, 6));
    EXPECT_TRUE(core.handle(simFrame("VE", {7, 0, 0, 0}), 0).answered);
    EXPECT_FALSE(core.handle(simFrame("VE", {1, 0, 0, 0}), 0).answered);

    // MD must name the current id (7, not 8) and carry a non-zero fourth byte. It then renames
    // module 7 to 12.
    EXPECT_FALSE(core.handle(simFrame("MD", {7, 12, 44, 0}), 0).answered);
    EXPECT_FALSE(core.handle(simFrame("MD", {8, 12, 44, 55}), 0).answered);
    EXPECT_EQ(core.handle(simFrame("MD", {7, 12, 44, 55}), 0).bytes, QByteArray(1, 6));
    EXPECT_EQ(core.modules()[0].id, 12);

    // BD gives the only booster, 1, the id in its second parameter byte, 4.
    EXPECT_EQ(core.handle(simFrame("BD", {0, 4, 0, 0}), 0).bytes, QByteArray(1, 6));
    EXPECT_TRUE(core.handle(simFrame("BV", {4, 0, 0, 0}), 0).answered);
    EXPECT_FALSE(core.handle(simFrame("BV", {1, 0, 0, 0}), 0).answered);
}

TEST(InstrumentCore, ModulesAreSilentFromArmingToTheEndOfSampling) {
    InstrumentCore core = makeCore({"--modules", "1:03.10", "--sample-time", "500"});
    const QByteArray ve = simFrame("VE", {1, 0, 0, 0});
    EXPECT_TRUE(core.handle(ve, 0).answered);
    // PT's parameters E8 03 and 00 08 are the rate 1000 and 2048 samples, each low byte first. PT
    // arms without answering.
    EXPECT_FALSE(core.handle(simFrame("PT", {0xE8, 0x03, 0x00, 0x08}), 100).answered);
    EXPECT_EQ(core.samplingRate(), 1000);
    EXPECT_EQ(core.numberOfSamples(), 2048);
    EXPECT_EQ(core.phase(150), InstrumentCore::Phase::Armed);
    EXPECT_FALSE(core.handle(ve, 150).answered);
    EXPECT_FALSE(core.handle(simFrame("DL", {1, 0, 0, 0}), 150).answered);
    // The SM at 200 fires the shot. With --sample-time 500, modules stay silent until 700, the
    // first millisecond at which VE is answered again.
    EXPECT_FALSE(core.handle(simFrame("SM", "----"), 200).answered);
    EXPECT_EQ(core.phase(300), InstrumentCore::Phase::Sampling);
    EXPECT_FALSE(core.handle(ve, 699).answered);
    EXPECT_TRUE(core.handle(ve, 700).answered);
    EXPECT_EQ(core.phase(700), InstrumentCore::Phase::Ready);
    // Closing commands after the download leave the samples alone.
    core.handle(simFrame("SM", "----"), 800);
    core.handle(simFrame("RS", "----"), 800);
    EXPECT_EQ(core.phase(900), InstrumentCore::Phase::Ready);
}

TEST(InstrumentCore, SamplingLastsTheRecordingLengthByDefault) {
    InstrumentCore core = makeCore({"--modules", "1:03.10"});
    // Without --sample-time, the window is the recording length: 1000 samples at 500 per second is
    // 2000 ms, so sampling from 10 ends at 2010.
    core.handle(simFrame("PT", {0xF4, 0x01, 0xE8, 0x03}), 0); // 500 per second, 1000 samples: 2 s
    core.handle(simFrame("SM", "----"), 10);
    EXPECT_EQ(core.phase(2009), InstrumentCore::Phase::Sampling);
    EXPECT_EQ(core.phase(2010), InstrumentCore::Phase::Ready);
}

TEST(InstrumentCore, ShotPollAnswersWaitingThenDone) {
    // Before PT, SP answers 06. After arming, the polls at 1 and 2 still answer 06, and from 3 on
    // they answer 0.
    InstrumentCore core = makeCore({"--shot-after", "2", "--sample-time", "0"});
    const QByteArray sp = simFrame("SP", {0, 0, 0, 0});
    EXPECT_EQ(core.handle(sp, 0).bytes, QByteArray(1, 6)); // not armed yet
    core.handle(simFrame("PT", {0xE8, 0x03, 0x64, 0x00}), 0);
    EXPECT_EQ(core.handle(sp, 1).bytes, QByteArray(1, 6));
    EXPECT_EQ(core.handle(sp, 2).bytes, QByteArray(1, 6));
    EXPECT_EQ(core.handle(sp, 3).bytes, QByteArray(1, '\0'));
    EXPECT_EQ(core.handle(sp, 4).bytes, QByteArray(1, '\0'));
}

TEST(InstrumentCore, AutomaticShotComesAfterArming) {
    InstrumentCore core = makeCore({"--auto-shot", "300", "--sample-time", "100"});
    // The automatic shot comes 300 ms after arming at 1000, and --sample-time 100 ends sampling at
    // 1400.
    core.handle(simFrame("PT", {0xE8, 0x03, 0x64, 0x00}), 1000);
    EXPECT_EQ(core.phase(1299), InstrumentCore::Phase::Armed);
    EXPECT_EQ(core.phase(1300), InstrumentCore::Phase::Sampling);
    EXPECT_EQ(core.phase(1400), InstrumentCore::Phase::Ready);
}

TEST(InstrumentCore, ModulesAreSilentWhileTheyCalibrateTheirOffsets) {
    InstrumentCore core = makeCore({"--modules", "1:03.10", "--calibration-time", "3000"});
    const QByteArray ve = simFrame("VE", {1, 0, 0, 0});
    EXPECT_TRUE(core.handle(ve, 0).answered);
    // AO at 1000 starts a 3000 ms calibration, which silences VE and NM as well until 4000.
    EXPECT_FALSE(core.handle(simFrame("AO", {0, 0, 0, 0}), 1000).answered);
    EXPECT_FALSE(core.handle(ve, 2000).answered);
    EXPECT_FALSE(core.handle(simFrame("NM", {1, 8, 0, 0}), 3999).answered);
    EXPECT_TRUE(core.handle(ve, 4000).answered);
}

TEST(InstrumentCore, DownloadUsesEachModulesCoding) {
    InstrumentCore core =
        makeCore({"--modules", "1:01.50,2:02.50,3:03.10", "--waveform", "ramp", "--sample-time", "0"});
    std::map<int, std::vector<int32_t>> served;
    // samplesServed receives the exact samples behind each DL, so each decoded block is compared
    // with what the core meant to send.
    core.samplesServed = [&](int id, const std::vector<int32_t> &v) { served[id] = v; };
    core.handle(simFrame("PT", {0xD0, 0x07, 0xE8, 0x03}), 0); // 2000 per second, 1000 samples
    core.handle(simFrame("SM", "----"), 0);
    const std::pair<int, SampleCoding::Kind> modules[] = {{1, SampleCoding::Kind::Bits16},
                                                          {2, SampleCoding::Kind::Advanced16},
                                                          {3, SampleCoding::Kind::Compressed24}};
    for (const auto &[id, kind] : modules) {
        const Reply r = core.handle(simFrame("DL", {id, 0, 0, 0}), 1);
        ASSERT_TRUE(r.answered);
        if (kind == SampleCoding::Kind::Bits16)
            EXPECT_EQ(r.bytes.size(), 4 + 2 * 1000);
        if (kind == SampleCoding::Kind::Advanced16)
            EXPECT_EQ(r.bytes.size(), 4 + 3 * 1000);
        int rate = 0;
        std::vector<int32_t> samples;
        ASSERT_TRUE(SampleCoding::decode(kind, r.bytes, rate, samples)) << id;
        EXPECT_EQ(rate, 2000);
        ASSERT_EQ(samples.size(), 1000u);
        EXPECT_EQ(samples, served[id]);
        // The ramp: (131 j + 7919 ID) mod 2(F+1) - (F+1).
        const int64_t top = SampleCoding::fullScale(kind);
        for (int j : {0, 1, 500, 999})
            EXPECT_EQ(samples[j], int32_t((int64_t(j) * 131 + id * 7919) % (2 * top + 2) - (top + 1)));
    }
    // The same block again, and the 230400 flag changes nothing in it.
    EXPECT_EQ(core.handle(simFrame("DL", {3, 1, 0, 0}), 2).bytes,
              core.handle(simFrame("DL", {3, 0, 0, 0}), 2).bytes);
}

TEST(InstrumentCore, DownloadBeforeAnyShotSendsZeros) {
    InstrumentCore core = makeCore({"--modules", "1:01.50"});
    // Before any PT, the block is only a header with rate 0 and count 0.
    EXPECT_EQ(core.handle(simFrame("DL", {1, 0, 0, 0}), 0).bytes, QByteArray(4, '\0'));
    core.handle(simFrame("PT", {0xE8, 0x03, 0x03, 0x00}), 0);
    core.handle(simFrame("RS", "----"), 0); // disarmed before any shot
    // Arming for 3 samples at 1000 and then disarming leaves that header followed by three zero
    // 16-bit samples for a 01.50 module.
    EXPECT_EQ(core.handle(simFrame("DL", {1, 0, 0, 0}), 0).bytes.toHex(' '),
              hex("E8 03 03 00 00 00 00 00 00 00").toHex(' '));
}

TEST(InstrumentCore, FirstArrivalsMoveOutWithDistance) {
    // Six modules 5 m apart with the shot 2.5 m before the first, so module id lies 2.5 + 5 (id -
    // 1) m away. With no noise, the first sample above 1000 marks the arrival.
    InstrumentCore core = makeCore({"--modules", "1-6:03.10", "--noise", "0", "--velocity", "500",
                                    "--spacing", "5", "--shot-position", "-2.5", "--sample-time", "0"});
    core.handle(simFrame("PT", {0xE8, 0x03, 0xF4, 0x01}), 0); // 1000 per second, 500 samples
    core.handle(simFrame("SM", "----"), 0);
    int previous = -1;
    for (int id = 1; id <= 6; ++id) {
        int rate = 0;
        std::vector<int32_t> s;
        ASSERT_TRUE(SampleCoding::decode(SampleCoding::Kind::Compressed24,
                                         core.handle(simFrame("DL", {id, 0, 0, 0}), 0).bytes, rate, s));
        const auto first = std::find_if(s.begin(), s.end(), [](int32_t v) { return std::abs(v) > 1000; });
        ASSERT_NE(first, s.end());
        const int index = int(first - s.begin());
        // Distance 2.5 + 5 (id - 1) metres at 500 m/s, 1 ms per sample.
        const double arrival = (2.5 + 5.0 * (id - 1)) / 500.0 * 1000.0;
        // For module 1, 2.5 m at 500 m/s is 5 ms, which is 5 samples at 1000 per second, so the
        // index must be 5 to 7, allowing two samples of rise.
        EXPECT_GE(index, int(std::floor(arrival)));
        EXPECT_LE(index, int(std::ceil(arrival)) + 2);
        EXPECT_GT(index, previous);
        previous = index;
    }
}

TEST(InstrumentCore, RecordingDelayShiftsTheWindow) {
    auto firstArrival = [](bool delayed) {
        InstrumentCore core = makeCore({"--modules", "1:01.50", "--noise", "0", "--velocity", "100",
                                        "--shot-position", "-10", "--sample-time", "0"});
        if (delayed)
            core.handle(simFrame("DE", {0, 50, 0, 0}), 0); // 50 samples
        core.handle(simFrame("PT", {0xE8, 0x03, 0xC8, 0x00}), 0);
        core.handle(simFrame("SM", "----"), 0);
        int rate = 0;
        std::vector<int32_t> s;
        SampleCoding::decode(SampleCoding::Kind::Bits16, core.handle(simFrame("DL", {1, 0, 0, 0}), 0).bytes,
                             rate, s);
        return int(std::find_if(s.begin(), s.end(), [](int32_t v) { return std::abs(v) > 50; }) - s.begin());
    };
    // Ten metres at 100 m/s is 100 ms, sample 100. A 50-sample delay makes the arrival show up 50
    // samples earlier in the block.
    EXPECT_EQ(firstArrival(false) - firstArrival(true), 50);
}

TEST(InstrumentCore, SameSeedSameNoise) {
    auto block = [](const char *seed) {
        InstrumentCore core = makeCore({"--modules", "1:03.10", "--seed", seed, "--sample-time", "0"});
        core.handle(simFrame("PT", {0xE8, 0x03, 0x64, 0x00}), 0);
        core.handle(simFrame("SM", "----"), 0);
        return core.handle(simFrame("DL", {1, 0, 0, 0}), 0).bytes;
    };
    // Cores with equal seeds must give identical blocks, and another seed must change at least one
    // byte.
    EXPECT_EQ(block("7"), block("7"));
    EXPECT_NE(block("7"), block("8"));
}

TEST(InstrumentCore, UnderstandsTheProgramsFramesAsSent) {
    // "--boosters 3" creates a single booster numbered 3, and module 12 runs 03.10.
    InstrumentCore core = makeCore({"--boosters", "3", "--modules", "12:03.10", "--sample-time", "0"});
    struct Case {
        const char *frame;
        const char *answer; // hex; nullptr = no answer
    } cases[] = {
        {"24 42 56 03 00 00 00 0D", "30 31 2E 30 30 20 20 20"}, // BV to booster 3
        {"24 53 48 FF 2D 2D 2D 0D", "FA 00 00 00 58 02 00 00"}, // SH with the buzzer
        {"24 53 48 00 2D 2D 2D 0D", "FA 00 00 00 58 02 00 00"}, // SH without it
        {"24 4D 56 2D 2D 2D 2D 0D", "30 32 2E 32 30 20 20 20"}, // MV
        {"24 44 45 00 F4 01 00 0D", nullptr},                   // DE 500 samples
        {"24 50 54 E8 03 00 08 0D", nullptr},                   // PT 1000 per second, 2048 samples
    };
    for (const auto &c : cases) {
        const Reply r = core.handle(hex(c.frame), 0);
        EXPECT_EQ(r.answered, c.answer != nullptr) << c.frame;
        if (c.answer)
            EXPECT_EQ(r.bytes.toHex(' '), hex(c.answer).toHex(' ')) << c.frame;
    }
    EXPECT_EQ(core.delaySamples(), 500);
    EXPECT_EQ(core.samplingRate(), 1000);
    EXPECT_EQ(core.numberOfSamples(), 2048);
    core.handle(simFrame("SM", "----"), 0);
    // The block starts with the same four-byte rate and count header as the other codings.
    const Reply block = core.handle(hex("24 44 4C 0C 01 00 00 0D"), 0); // DL module 12 at 230400
    ASSERT_TRUE(block.answered);
    EXPECT_EQ(block.bytes.left(4), SampleCoding::header(1000, 2048));
    // The module "ID 7" frame renames the only module.
    EXPECT_EQ(core.handle(hex("24 49 44 07 0B 16 21 0D"), 0).bytes, QByteArray(1, 6));
    EXPECT_EQ(core.modules()[0].id, 7);
}

TEST(InstrumentCore, FillOpenVariesOnlyTheBytesTheProtocolLeavesOpen) {
    InstrumentCore plain = makeCore(standard);
    InstrumentCore filled = makeCore(QStringList(standard) << "--fill-open");
    struct Case {
        QByteArray frame;
        std::vector<int> fixed; // positions that must keep their bytes
    } cases[] = {
        {simFrame("MV", "----"), {0, 1, 2, 3, 4}},
        {simFrame("BV", {3, 0, 0, 0}), {0, 1, 2, 3, 4}},
        {simFrame("VE", {9, 0, 0, 0}), {3, 4, 5, 6}},
        {simFrame("SH", {0, '-', '-', '-'}), {0, 1, 4, 5}},
        {simFrame("BS", {1, 0, 0, 0}), {0, 1, 4, 5}},
        {simFrame("CH", {9, 0, 0, 0}), {0}},
        {simFrame("ON", "----"), {0}},
        {simFrame("BO", {0, 0, 0, 0}), {}},
        {simFrame("OF", "----"), {}},
    };
    // Over 20 answers, the fixed positions must equal the plain answer and every other byte must
    // avoid ASCII digits. The answers must differ exactly when an open position exists, for
    // example bytes 0-2 and 7 of VE.
    for (const auto &c : cases) {
        std::set<QByteArray> answers;
        const QByteArray expected = plain.handle(c.frame, 0).bytes;
        for (int i = 0; i < 20; ++i) {
            const QByteArray got = filled.handle(c.frame, 0).bytes;
            ASSERT_EQ(got.size(), expected.size()) << c.frame.toStdString();
            for (int p : c.fixed)
                EXPECT_EQ(got[p], expected[p]) << c.frame.toStdString() << " byte " << p;
            for (int p = 0; p < got.size(); ++p)
                if (std::find(c.fixed.begin(), c.fixed.end(), p) == c.fixed.end())
                    EXPECT_FALSE(got[p] >= '0' && got[p] <= '9') << c.frame.toStdString() << " byte " << p;
            answers.insert(got);
        }
        // ON's one-byte answer has no open position, so all 20 must be equal, while BO's single
        // byte is open and must vary.
        EXPECT_EQ(answers.size() > 1, c.fixed.size() < size_t(expected.size())) << c.frame.toStdString();
    }
}

TEST(InstrumentCore, FillOpenKeepsTheNoiseLevel) {
    InstrumentCore plain = makeCore(standard);
    InstrumentCore filled = makeCore(QStringList(standard) << "--fill-open");
    for (int id : {5, 9}) { // a 4-byte and a 5-byte answer
        const QByteArray a = plain.handle(simFrame("NM", {id, 8, 0, 0}), 0).bytes;
        const QByteArray b = filled.handle(simFrame("NM", {id, 8, 0, 0}), 0).bytes;
        ASSERT_EQ(a.size(), b.size());
        // Only the low two bits (four-byte answer) or three bits (five-byte answer) of the last
        // byte carry top bits, so the filled core may change the rest.
        const int used = a.size() == 5 ? 0x07 : 0x03;
        EXPECT_EQ(a.left(a.size() - 1), b.left(b.size() - 1));
        EXPECT_EQ(uint8_t(a.back()) & used, uint8_t(b.back()) & used);
    }
}
