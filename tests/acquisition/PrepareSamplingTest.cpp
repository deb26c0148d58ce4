// The checks of an acquisition and the header of its new recording, without
// the instrument.
#include "AcquisitionCountdown.h"
#include "AcquisitionSettings.h"
#include "ClassFileOrvano.h"
#include "GainTable.h"
#include "ModuleAcquisition.h"
#include "ModuleError.h"
#include "NoiseScale.h"
#include "RecordingSettings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a channel whose X coordinate is the ID followed by ".5", whose description is "G" plus
// the ID, and whose gain row is 4, so each header field checked later traces back to its channel
// ID; the version stays empty unless one is given.
ChannelPtr channel(int id, bool enabled, const QString &version = QString()) {
    auto c = std::make_shared<classChannelOrvano>();
    c->init(static_cast<int16_t>(id), enabled, 4, QStringLiteral("%1.5").arg(id), QStringLiteral("1"),
            QStringLiteral("2"), QStringLiteral("G%1").arg(id), 0, QString());
    c->setChannelVersion(version);
    return c;
}

class PrepareSampling : public ::testing::Test {
protected:
    // Runs before each test and again inside ChecksInTheirOrder; it appends channels rather than
    // replacing them. Global error state and the file-name setting are reset first so one test
    // cannot leak them into the next.
    void SetUp() override {
        ModuleError::resetForTests();
        // Turned off here; CancelledSaveDialogGivesCode4 turns it on, together with ask, to reach
        // the save dialog it checks.
        RecordingSettings::setFileNameRequired(0);
        AcquisitionSettings::Bindings b;
        b.globalSystem = &system;
        // Binds this fixture's system as the global one; TearDown binds an empty set so no pointer
        // to it outlives the fixture.
        AcquisitionSettings::bind(b);
        system.setMasterVersion(QStringLiteral("02.20"));
        // Six modules with IDs 1 to 6, so every configured ID 1 to 4 has a module until a check
        // case removes some.
        for (int id : {1, 2, 3, 4, 5, 6})
            system.channels().push_back(channel(id, true, QStringLiteral("03.10")));
        // A first channel version of 03.10 gives the "Acq v2" tag and 24-bit text "1";
        // OldModulesGiveTheOldTagAndNoAdvancedMode sets 01.50 to get "_Acquis" and "0".
        system.setFirstChannelVersion(QStringLiteral("03.10"));
        // 1000 samples per second for 2 s: the header expects 1000 x 2 = 2000 samples.
        configuration.setSps(1000);
        configuration.setSamplingLen(2);
        for (int id : {1, 2, 3, 4})
            configuration.addChannel(channel(id, id != 3));
        configuration.setMemoLabel(QStringLiteral("Line"));
        // A CR LF inside the note checks that the header keeps it unchanged.
        configuration.setNote(QStringLiteral("a\r\nb"));
        configuration.setShotCoordinateX(QStringLiteral("-2"));
    }
    void TearDown() override {
        AcquisitionSettings::bind({});
        RecordingSettings::setFileNameRequired(1);
    }
    // Index and count of -1 give a single recording with no series suffix; name passes the
    // previous name of a series, and ask lets a save dialog appear.
    int32_t prepare(int16_t index = -1, int16_t count = -1, const QString &name = QString(),
                    bool ask = false) {
        return ModuleAcquisition::prepareSampling(system, configuration, home.path(), 0, recording, ask,
                                                  index, count, false, name);
    }
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    // A fixed clock makes the file name and the header's date and time known in advance.
    testsupport::FakeClock clock{QDateTime(QDate(2024, 5, 2), QTime(9, 8, 7))};
    ClassSystem system;
    ClassConfiguration configuration;
    ClassFileOrvano recording;
};

TEST_F(PrepareSampling, HeaderAndChannelsOfTheNewRecording) {
    ASSERT_EQ(prepare(), 0);
    // The name joins the clock's date and time, the rate, the length, the count of 3 enabled
    // channels and the tag of 03.10 modules.
    EXPECT_EQ(recording.Nome(),
              home.path() + QStringLiteral("/2024-05-02_09-08-07_01000_00200_003_Acq v2.orv"));
    EXPECT_EQ(recording.sps(), 1000);
    EXPECT_EQ(recording.NumeroCampioni(), 2000);
    // Three, not four, because disabled channel 3 is left out.
    EXPECT_EQ(recording.numerocanali(), 3);
    EXPECT_EQ(recording.Data(), QStringLiteral("02/05/2024"));
    EXPECT_EQ(recording.ora(), QStringLiteral("09:08:07"));
    EXPECT_EQ(recording.Label(), QStringLiteral("Line"));
    EXPECT_EQ(recording.note(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(recording.shotX(), QStringLiteral("-2"));
    EXPECT_EQ(recording.mode24BitText(), QStringLiteral("1"));
    ClassFileOrvano acquisition;
    acquisition.setTypeAsAcquisition();
    // Compared against a recording marked as an acquisition instead of a literal type value.
    EXPECT_EQ(recording.tipo(), acquisition.tipo());
    GainTable gains;
    gains.setDefaults();
    const int ids[] = {1, 2, 4}; // the disabled channel 3 is left out
    // Header channels are numbered 1 to 3 in order, so k maps to ids[k - 1] and channel 4 appears
    // third.
    for (int16_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recording.Descrizione(k), QStringLiteral("G%1").arg(ids[k - 1]));
        EXPECT_EQ(recording.CoordinataX(k), QStringLiteral("%1.5").arg(ids[k - 1]));
        // Row 4 comes from channel(), formatted by a default gain table.
        EXPECT_EQ(recording.Guadagno(k), gains.stringa_guadagno(4, true));
        // Peak, delay, inversion and offset are not set by the fixture, and the same values are
        // expected on every channel.
        EXPECT_EQ(recording.peak(k), QStringLiteral("20"));
        EXPECT_EQ(recording.ritardo(k), QStringLiteral("0"));
        EXPECT_EQ(recording.invertito(k), QStringLiteral("No"));
        EXPECT_EQ(recording.offset(k), QString());
        EXPECT_TRUE(recording.abilitato(k));
    }
    EXPECT_EQ(recording.heldSampleCount(), 2000);
    // The modules' versions reach the configuration.
    EXPECT_EQ(configuration.getChannel(1)->channelVersion(), QStringLiteral("03.10"));
}

TEST_F(PrepareSampling, SeriesNames) {
    ASSERT_EQ(prepare(1, 3), 0);
    const QString first = recording.Nome();
    EXPECT_TRUE(first.endsWith(QStringLiteral("_003_Acq v2_0103.orv"))) << first.toStdString();
    ASSERT_EQ(prepare(2, 3, first), 0);
    // chopped(9) drops "_0103.orv", so the second recording keeps the first one's stem and only
    // the suffix becomes "_0203".
    EXPECT_EQ(recording.Nome(), first.chopped(9) + QStringLiteral("_0203.orv"));
    // A count of 1 gives the plain name of a single recording.
    ASSERT_EQ(prepare(1, 1), 0);
    EXPECT_TRUE(recording.Nome().endsWith(QStringLiteral("_003_Acq v2.orv")));
}

TEST_F(PrepareSampling, OldModulesGiveTheOldTagAndNoAdvancedMode) {
    system.setFirstChannelVersion(QStringLiteral("01.50"));
    ASSERT_EQ(prepare(), 0);
    EXPECT_TRUE(recording.Nome().endsWith(QStringLiteral("_Acquis.orv")));
    EXPECT_EQ(recording.mode24BitText(), QStringLiteral("0"));
}

// One check: a label for SCOPED_TRACE, a change applied to the fresh fixture, and the code
// prepareSampling must return.
struct CheckCase {
    const char *what;
    std::function<void(ClassSystem &, ClassConfiguration &)> change;
    int32_t code;
};

TEST_F(PrepareSampling, ChecksInTheirOrder) {
    const CheckCase cases[] = {
        {"not connected before anything",
         [](ClassSystem &s, ClassConfiguration &c) {
             s.disconnect();
             // A rate of 0 would also fail; expecting 3 shows the connection is checked before it.
             c.setSps(0);
         },
         3},
        {"all disabled",
         [](ClassSystem &, ClassConfiguration &c) {
             for (const ChannelPtr &ch : c.channels())
                 ch->setEnabling(false);
         },
         1},
        {"length 0", [](ClassSystem &, ClassConfiguration &c) { c.setSamplingLen(0); }, 2},
        {"3-byte modules: 20 s at 1000 fit",
         [](ClassSystem &, ClassConfiguration &c) { c.setSamplingLen(20); }, 0},
        {"3-byte modules: 20.1 s do not",
         [](ClassSystem &, ClassConfiguration &c) { c.setSamplingLen(20.1); }, 2},
        {"more enabled channels than modules",
         [](ClassSystem &s, ClassConfiguration &) { s.channels().resize(2); }, 7},
        {"an ID no module has", [](ClassSystem &, ClassConfiguration &c) { c.getChannel(2)->setId(9); }, 7},
        {"a disabled unknown ID does not count",
         [](ClassSystem &, ClassConfiguration &c) { c.getChannel(3)->setId(9); }, 0},
        {"20000 per second passes",
         [](ClassSystem &, ClassConfiguration &c) {
             // 20000 x 0.5 = 10000 samples stays within memory, so only the rate limit is tested.
             c.setSps(20000);
             c.setSamplingLen(0.5);
         },
         0},
        {"20001 needs modules that allow it",
         [](ClassSystem &, ClassConfiguration &c) {
             c.setSps(20001);
             c.setSamplingLen(0.5);
         },
         9},
        {"modules of version 150 allow it",
         [](ClassSystem &s, ClassConfiguration &c) {
             // Every module, not just the first channel version, is set to 01.50 for 20001 per
             // second to pass.
             for (const ChannelPtr &m : s.channels())
                 m->setChannelVersion(QStringLiteral("01.50"));
             c.setSps(20001);
             c.setSamplingLen(0.5);
         },
         0},
    };
    for (const CheckCase &k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        k.change(system, configuration);
        // A fresh recording per case, so a failed check can be seen leaving its name empty.
        ClassFileOrvano untouched;
        EXPECT_EQ(ModuleAcquisition::prepareSampling(system, configuration, home.path(), 0, untouched, false,
                                                     -1, -1, false, QString()),
                  k.code);
        if (k.code != 0)
            EXPECT_EQ(untouched.Nome(), QString());
        // SetUp appends rather than replaces, so both lists are emptied before the next case calls
        // it.
        system.channels().clear();
        configuration.clearChannels();
    }
}

TEST_F(PrepareSampling, CancelledSaveDialogGivesCode4) {
    RecordingSettings::setFileNameRequired(1);
    // The test expects the one save-file dialog shown to end preparation with code 4.
    EXPECT_EQ(prepare(-1, -1, QString(), true), 4);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);
}

// The results fit rate x length x bytes / 2, with -1 beyond 30000: 1000 x 30 x 2 / 2 = 30000
// passes and 30.001 s does not; 1000 x 20 x 3 / 2 = 30000 too, which is why 20.1 s on 3-byte
// modules fails.
TEST(AcquisitionChecks, EnoughMemory) {
    ClassSystem none;
    EXPECT_EQ(ModuleAcquisition::getEnoughMemory(1000, 30, none, 2), 30000);
    EXPECT_EQ(ModuleAcquisition::getEnoughMemory(1000, 30.001, none, 2), -1);
    EXPECT_EQ(ModuleAcquisition::getEnoughMemory(1000, 20, none, 3), 30000);
    ClassSystem old;
    old.channels().push_back(channel(1, true, QStringLiteral("01.50")));
    EXPECT_EQ(ModuleAcquisition::getEnoughMemory(1000, 20, old, 3), 20000); // the module's 2 bytes win
}

TEST(AcquisitionCountdown, ShotWaitBar) {
    const struct {
        double length;
        int maximum, first;
    } cases[] = {{0.1, 1, 0}, {0.25, 1, 0}, {0.5, 1, 0}, {1, 2, 1},
                 {1.5, 2, 1}, {2, 2, 2},    {5, 6, 5},   {10, 10, 10}};
    for (const auto &k : cases) {
        EXPECT_EQ(AcquisitionCountdown::progressMaximum(k.length), k.maximum) << k.length;
        EXPECT_EQ(AcquisitionCountdown::wholeSeconds(k.length), k.first) << k.length;
    }
}

TEST(AcquisitionCountdown, SecondsLeftAcrossMidnightAndNeverBelowZero) {
    // 10 s with 0.2 s gone leaves 9.8, given as 9.
    EXPECT_EQ(AcquisitionCountdown::calcSamplingTimeLeft(10, 100, 100.2), 9);
    // Time wraps at 86400: from 86399.5 to 1.0 is 1.5 s, leaving 8.5, given as 8.
    EXPECT_EQ(AcquisitionCountdown::calcSamplingTimeLeft(10, 86399.5, 1.0), 8);
    // 3 s gone of 2 gives 0, not -1.
    EXPECT_EQ(AcquisitionCountdown::calcSamplingTimeLeft(2, 100, 103), 0);
}

TEST(AcquisitionCountdown, SeriesTimes) {
    const std::vector<double> times{30, 60, 90};
    // Sums the list from a 1-based position: 30 + 60 + 90 = 180 from 1, 60 + 90 = 150 from 2; past
    // the end gives 0, a null list gives 1.
    EXPECT_EQ(AcquisitionCountdown::getRemainingTime(&times, 1), 180);
    EXPECT_EQ(AcquisitionCountdown::getRemainingTime(&times, 2), 150);
    EXPECT_EQ(AcquisitionCountdown::getRemainingTime(&times, 3), 90);
    EXPECT_EQ(AcquisitionCountdown::getRemainingTime(&times, 4), 0);
    EXPECT_EQ(AcquisitionCountdown::getRemainingTime(nullptr, 2), 1);
    EXPECT_EQ(AcquisitionCountdown::getIntOfTimeLeft(2.5), 3);
    EXPECT_EQ(AcquisitionCountdown::getIntOfTimeLeft(3), 3);
}

TEST(NoiseScale, TablesIndexesAndSlots) {
    // 200 and above gives 19 entries, 199 gives 12.
    EXPECT_EQ(NoiseScale::fullScaleTable(200).size(), 19u);
    EXPECT_EQ(NoiseScale::fullScaleTable(199).size(), 12u);
    EXPECT_EQ(NoiseScale::fullScaleTable(0).front(), 33000);
    const auto big = NoiseScale::fullScaleTable(310);
    EXPECT_EQ(big[5], 200000);
    EXPECT_EQ(big[6], 100000);
    // An index past the end, such as 15 in the 12-entry table, or -1 gives 5; 15 stays in the
    // 19-entry table.
    EXPECT_EQ(NoiseScale::validIndex(15, NoiseScale::fullScaleTable(150)), 5);
    EXPECT_EQ(NoiseScale::validIndex(15, big), 15);
    EXPECT_EQ(NoiseScale::validIndex(-1, big), 5);
    // Width 300 split into 3 slots: slot 1 spans 100 to 190. The tops fit height x (1 - |value| /
    // full scale): 100 x (1 - 3000 / 10000) = 70.
    const NoiseScale::Slot second = NoiseScale::slot(300, 100, 3, 1, -3000, 10000);
    EXPECT_DOUBLE_EQ(second.x1, 100);
    EXPECT_DOUBLE_EQ(second.x2, 190);
    EXPECT_DOUBLE_EQ(second.top, 70); // -3000 draws as 3000
    // A value above full scale stops at 0, and a value of 0 gives the full height of 100.
    EXPECT_DOUBLE_EQ(NoiseScale::slot(300, 100, 3, 0, 20000, 10000).top, 0);
    EXPECT_DOUBLE_EQ(NoiseScale::slot(300, 100, 3, 0, 0, 10000).top, 100);
}

TEST(AcquisitionMessages, BothLanguages) {
    // Code 6 gives English text for language 0 and Italian for language 1.
    EXPECT_EQ(ModuleAcquisition::resultMessage(6, 0), QStringLiteral("Acquisition broken by user"));
    EXPECT_EQ(ModuleAcquisition::resultMessage(6, 1),
              QStringLiteral("Acquisizione interrotta dall'operatore"));
    // Codes 0, 5 and 8 have no message.
    for (int code : {0, 5, 8})
        EXPECT_EQ(ModuleAcquisition::resultMessage(code, 0), QString());
}

} // namespace
