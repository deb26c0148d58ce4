// Every command frame byte for byte, with the length and time-out of its answer.
#include "CommandFrames.h"
#include "ModuleError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CommandFrames;

namespace {

// One table row holds a label for failure messages, a builder for the command, the expected frame
// as spaced hex, and the expected answer length and time-out.
struct FrameCase {
    const char *name;
    std::function<Command()> build;
    const char *hex;
    int32_t answerLength;
    float timeout;
};

// Strips the spaces from a spaced hex string, then decodes it to raw bytes.
QByteArray hex(const char *text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

class CommandTable : public ::testing::TestWithParam<FrameCase> {};

// Both sides are compared as spaced hex so a mismatch prints readably, and every frame must be
// exactly 8 bytes long.
TEST_P(CommandTable, FrameAnswerLengthAndTimeout) {
    const FrameCase &c = GetParam();
    const Command command = c.build();
    EXPECT_EQ(command.frame.toHex(' '), hex(c.hex).toHex(' ')) << c.name;
    EXPECT_EQ(command.frame.size(), 8) << c.name;
    EXPECT_EQ(command.answerLength, c.answerLength) << c.name;
    EXPECT_EQ(command.timeout, c.timeout) << c.name;
}

// Arguments land as raw bytes. 17, 5 and 200 become 11 05 C8, and multi-byte values go low byte
// first: 1000 × 0.5 = 500 is F4 01, and 50000 × 300 = 15000000 is C0 E1 E4. 5 × 0.5 = 2.5 rounds
// to 2, and pretrigger's 1000 and 2048 give E8 03 and 00 08. The last argument of download and
// noiseLevel sets only the answer length, so NM 5 and NM 4 share one frame. Rows expecting no
// answer carry a time-out of 0.
const FrameCase kCases[] = {
    {"MV", [] { return masterVersion(); }, "24 4D 56 2D 2D 2D 2D 0D", 8, 0.25f},
    {"BV booster 3", [] { return boosterVersion(3); }, "24 42 56 03 00 00 00 0D", 8, 0.25f},
    {"GA", [] { return channelGain(17, 5, 200); }, "24 47 41 11 05 C8 00 0D", 1, 0.25f},
    {"VE", [] { return channelVersion(255); }, "24 56 45 FF 00 00 00 0D", 8, 0.1f},
    {"ON", [] { return poweronMaster(); }, "24 4F 4E 2D 2D 2D 2D 0D", 1, 3.0f},
    {"BR", [] { return baudrate(); }, "24 42 52 2D 2D 2D 2D 0D", 1, 1.0f},
    {"BI", [] { return powerOnBooster(8); }, "24 42 49 08 00 00 00 0D", 1, 0.1f},
    {"SH buzzer", [] { return masterHealth(true); }, "24 53 48 FF 2D 2D 2D 0D", 8, 2.0f},
    {"SH quiet", [] { return masterHealth(false); }, "24 53 48 00 2D 2D 2D 0D", 8, 2.0f},
    {"BS", [] { return boosterHealth(2); }, "24 42 53 02 00 00 00 0D", 8, 0.1f},
    {"DL fast", [] { return download(12, 1, 20004); }, "24 44 4C 0C 01 00 00 0D", 20004, 3.0f},
    {"DL slow", [] { return download(12, 0, 2004); }, "24 44 4C 0C 00 00 00 0D", 2004, 3.0f},
    {"CH", [] { return channelHealth(9); }, "24 43 48 09 00 00 00 0D", 8, 0.5f},
    {"DE 0.5 s", [] { return recordingDelay(1000, QStringLiteral("0.5")); }, "24 44 45 00 F4 01 00 0D", 0,
     0.0f},
    {"DE three bytes", [] { return recordingDelay(50000, QStringLiteral("300")); }, "24 44 45 00 C0 E1 E4 0D",
     0, 0.0f},
    {"DE half to even", [] { return recordingDelay(5, QStringLiteral("0.5")); }, "24 44 45 00 02 00 00 0D", 0,
     0.0f},
    {"PT", [] { return pretrigger(1000, 2048); }, "24 50 54 E8 03 00 08 0D", 0, 0.0f},
    {"SM", [] { return shotFromPC(); }, "24 53 4D 2D 2D 2D 2D 0D", 0, 0.0f},
    {"SP", [] { return isWaitingShot(); }, "24 53 50 00 00 00 00 0D", 1, 0.25f},
    {"RS", [] { return reset(); }, "24 52 53 2D 2D 2D 2D 0D", 0, 0.0f},
    {"BO", [] { return poweroffBoosters(); }, "24 42 4F 00 00 00 00 0D", 1, 0.1f},
    {"OF", [] { return poweroffMaster(); }, "24 4F 46 2D 2D 2D 2D 0D", 1, 5.0f},
    {"AO", [] { return calibrateChannelsOffset(); }, "24 41 4F 00 00 00 00 0D", 0, 0.0f},
    {"NM 5", [] { return noiseLevel(4, 5); }, "24 4E 4D 04 08 00 00 0D", 5, 0.25f},
    {"NM 4", [] { return noiseLevel(4, 4); }, "24 4E 4D 04 08 00 00 0D", 4, 0.25f},
    {"BD", [] { return setBoosterId(6); }, "24 42 44 00 06 00 00 0D", 1, 0.5f},
    {"ID", [] { return setChannelId(7); }, "24 49 44 07 0B 16 21 0D", 1, 0.5f},
    {"MD", [] { return changeChannelId(3, 40); }, "24 4D 44 03 28 2C 37 0D", 1, 2.0f},
};

// Runs the parameterised test once per row of kCases, with each row's name prefixed by
// AllCommands.
INSTANTIATE_TEST_SUITE_P(AllCommands, CommandTable, ::testing::ValuesIn(kCases));

// The time-out is a float. 0.1f widened to double differs from the double literal 0.1, so
// comparisons must use the float literal.
TEST(CommandFrames, TheShortVersionTimeOutIsTheSinglePrecisionTenth) {
    EXPECT_EQ(channelVersion(1).timeout, 0.1f);
    EXPECT_NE(static_cast<double>(channelVersion(1).timeout), 0.1);
}

// Each value must fit its field. 256 and −1 fall outside one byte, and 65536 falls outside two.
// 50000 × 400 = 20000000 exceeds the three-byte maximum of 16777215. 65535, the largest two-byte
// value, is accepted in both pretrigger fields.
TEST(CommandFrames, ValuesThatDoNotFitTheirByteAreRefused) {
    EXPECT_THROW(channelVersion(256), ModuleError::RuntimeError);
    EXPECT_THROW(boosterVersion(-1), ModuleError::RuntimeError);
    EXPECT_THROW(pretrigger(65536, 10), ModuleError::RuntimeError);
    EXPECT_THROW(pretrigger(1000, 65536), ModuleError::RuntimeError);
    EXPECT_THROW(recordingDelay(50000, QStringLiteral("400")), ModuleError::RuntimeError);
    EXPECT_NO_THROW(pretrigger(65535, 65535));
}

// The 24 operation constants, in this listed order, must equal 1 through 24. Inserting or
// reordering one shifts every later code.
TEST(CommandFrames, OperationCodesRunFromOneToTwentyFour) {
    const int codes[] = {opPoweronBooster,
                         opPoweroffBoosters,
                         opGetBoosterHealth,
                         opGetBoosterVersion,
                         opGetChannelHealth,
                         opSetRecordingDelay,
                         opGetChannelSamples,
                         opSetChannelGain,
                         opGetMasterVersion,
                         opPoweroffMaster,
                         opPoweronMaster,
                         opPretrigger,
                         opReset,
                         opGetMasterHealth,
                         opShotFromPC,
                         opDoesShot,
                         opGetChannelVersion,
                         opIsEndedSampling,
                         opCalibrateChannelsOffset,
                         opGetNoiseLevel,
                         opSetBoosterId,
                         opSetChannelId,
                         opChangeChannelId,
                         opSetBaudrate};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(codes[i], i + 1);
}

} // namespace
