/*
 * Tests ModuleStacking: whether a recording's settings match the first file of a list, and how
 * Stacking sums or averages each channel over the listed files. Each test writes small recordings
 * through the fixture, queues them with add, and reads back the samples, the header and the
 * captured dialogs. Files left out are unreadable ones, ones whose shape differs from the first
 * recording, and channels marked unused. The last argument of Stacking and
 * showMessageNoCompatibility picks the language: 0 gives English text and 1 gives Italian.
 */
#include "ModuleStacking.h"

#include "StackingFixture.h"

#include <QFile>
#include <limits>

namespace {

// Keeps one stacking list per test, filled by add and cleared again by tests that rebuild it for
// each case.
class ModuleStackingTest : public StackingFixture {
protected:
    // Channels in unused are numbered from 1, as in getChannelSamples.
    void add(const QString &file, std::vector<int16_t> unused = {}) {
        auto e = std::make_unique<classFileToStacking>();
        e->name = file;
        ClassFileOrvano r;
        r.setNome(file);
        // The channel mask is sized from the file's header as it is when add runs, so a missing
        // file gets zero channels instead of failing here.
        e->initUsedChannel(r.LeggiHeader() ? r.numerocanali() : 0);
        for (int16_t c : unused)
            e->doNotUseChannel(c);
        list.push_back(std::move(e));
    }
    // Entries are owned through unique_ptr, so erasing or clearing the list deletes them.
    StackingFilesList list;
};

// With no entries there is nothing to compare or stack: no dialog, and a null result rather than
// an empty recording.
TEST_F(ModuleStackingTest, EmptyListIsCompatibleWithAnything) {
    EXPECT_TRUE(ModuleStacking::areCompatibleToStackSettings(0, -5, 300, list));
    EXPECT_EQ(ModuleStacking::Stacking(list, true, 0), nullptr);
    EXPECT_TRUE(dialogs.shown().empty());
}

// a.orv has the default 1000 sps, 2 channels and 3 samples, so only the first case matches; each
// other case changes exactly one of the three values.
TEST_F(ModuleStackingTest, CompatibilityComparesTheFirstRecordingOnly) {
    add(write(QStringLiteral("a.orv"), {{1, 2, 3}, {4, 5, 6}}));
    add(path(QStringLiteral("missing.orv"))); // later entries are not read
    struct Case {
        int32_t sps, samples;
        int16_t channels;
        bool compatible;
    } cases[] = {{1000, 3, 2, true},  {500, 3, 2, false},  {1000, 4, 2, false},
                 {1000, 2, 2, false}, {1000, 3, 1, false}, {1000, 3, 3, false}};
    // The streamed values name the failing case, since a plain loop has no SCOPED_TRACE.
    for (const Case &k : cases)
        EXPECT_EQ(ModuleStacking::areCompatibleToStackSettings(k.sps, k.samples, k.channels, list),
                  k.compatible)
            << k.sps << " " << k.samples << " " << k.channels;
    // A first recording that can no longer be read fits nothing.
    QFile::remove(path(QStringLiteral("a.orv")));
    // Once a.orv is deleted the first entry cannot be read, so the settings that matched just
    // before are now refused.
    EXPECT_FALSE(ModuleStacking::areCompatibleToStackSettings(1000, 3, 2, list));
}

struct StackCase {
    const char *what;
    bool average;
    // Channel numbers to mark unused, one inner list for each of a, b and c in that order.
    std::vector<std::vector<int16_t>> unused; // per recording
    std::vector<int32_t> channel1, channel2;
};

TEST_F(ModuleStackingTest, SumAndFloorAverageOverTheUsedChannels) {
    // Three recordings of two channels of three samples.
    const QString a = write(QStringLiteral("a.orv"), {{-2, 3, 7}, {10, 0, -1}});
    const QString b = write(QStringLiteral("b.orv"), {{-3, 4, 8}, {20, 0, -1}});
    const QString c = write(QStringLiteral("c.orv"), {{-4, 7, 9}, {30, 1, -1}});
    // Worked numbers: channel 1 sums to -2-3-4=-9, 3+4+7=14 and 7+8+9=24, and its averages are -3,
    // 14/3 giving 4, and 8. With channel 1 of b left out, a and c average (3+7)/2=5 in the middle.
    // A channel that no recording uses gives zeros in both modes, with no division by a count of
    // zero.
    const StackCase cases[] = {
        {"sum", false, {{}, {}, {}}, {-9, 14, 24}, {60, 1, -3}},
        {"average", true, {{}, {}, {}}, {-3, 4, 8}, {20, 0, -1}},
        {"average without channel 2 of b", true, {{}, {2}, {}}, {-3, 4, 8}, {20, 0, -1}},
        {"average without channel 1 of b", true, {{}, {1}, {}}, {-3, 5, 8}, {20, 0, -1}},
        {"sum without recording b", false, {{}, {1, 2}, {}}, {-6, 10, 16}, {40, 1, -2}},
        {"channel used by none", true, {{1}, {1}, {1}}, {0, 0, 0}, {20, 0, -1}},
        {"sum of a channel used by none", false, {{2}, {2}, {2}}, {-9, 14, 24}, {0, 0, 0}},
    };
    for (const StackCase &k : cases) {
        SCOPED_TRACE(k.what);
        // The list is rebuilt for each case because add fixes each entry's unused channels.
        list.clear();
        add(a, k.unused[0]);
        add(b, k.unused[1]);
        add(c, k.unused[2]);
        const auto result = ModuleStacking::Stacking(list, k.average, 0);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getChannelSamples(1), k.channel1);
        EXPECT_EQ(result->getChannelSamples(2), k.channel2);
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// Dividing by a count of one and adding nothing to the value keep even the 32-bit minimum
// unchanged.
TEST_F(ModuleStackingTest, OneRecordingGivesItsOwnSamples) {
    add(write(QStringLiteral("a.orv"), {{5, -7, std::numeric_limits<int32_t>::min()}}));
    for (bool average : {false, true})
        EXPECT_EQ(ModuleStacking::Stacking(list, average, 0)->getChannelSamples(1),
                  (std::vector<int32_t>{5, -7, std::numeric_limits<int32_t>::min()}));
}

// Both recordings carry offset 3.5 and X coordinate c on each channel c (see the fixture's write),
// so the result keeps the coordinates but drops the offsets.
TEST_F(ModuleStackingTest, HeaderIsTheFirstRecordingsWithoutOffsets) {
    Shape first;
    first.label = QStringLiteral("First");
    first.date = QStringLiteral("01/02/2024");
    Shape later;
    later.label = QStringLiteral("Later");
    later.date = QStringLiteral("05/02/2024");
    later.time = QStringLiteral("12:00:00");
    add(write(QStringLiteral("a.orv"), {{1}, {2}}, first));
    add(write(QStringLiteral("b.orv"), {{1}, {2}}, later));
    const auto result = ModuleStacking::Stacking(list, false, 0);
    ASSERT_NE(result, nullptr);
    ClassFileOrvano acquisition;
    acquisition.setTypeAsAcquisition();
    EXPECT_EQ(result->tipo(), acquisition.tipo());
    EXPECT_EQ(result->Label(), QStringLiteral("First"));
    EXPECT_EQ(result->Data(), QStringLiteral("01/02/2024"));
    // Shape's default time, taken from the first recording even though the later one says
    // 12:00:00.
    EXPECT_EQ(result->ora(), QStringLiteral("10:00:00"));
    EXPECT_EQ(result->CoordinataX(2), QStringLiteral("2"));
    EXPECT_EQ(result->offset(1), QString());
    EXPECT_FALSE(result->header().contains(QStringLiteral("offset x")));
}

// Each case writes one single-sample recording per pretrigger text and stacks them by average.
TEST_F(ModuleStackingTest, PretriggerKeptOnlyWhenEveryValueIsTheSame) {
    struct Case {
        std::vector<QString> pretriggers;
        QString expected;
    } cases[] = {
        {{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("100")}, QStringLiteral("100")},
        {{QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("100")}, QString()},
        {{QStringLiteral("100"), QStringLiteral("100"), QStringLiteral("50")}, QString()},
        {{QStringLiteral("100"), QStringLiteral("100.0"), QStringLiteral("100")}, QStringLiteral("100")},
        {{QString(), QStringLiteral("0"), QString()}, QString()},
    };
    for (const Case &k : cases) {
        list.clear();
        for (size_t i = 0; i < k.pretriggers.size(); ++i) {
            Shape s;
            s.pretrigger = k.pretriggers[i];
            add(write(QStringLiteral("p%1.orv").arg(i), {{1}}, s));
        }
        // The second text is streamed because it is where most cases differ.
        EXPECT_EQ(ModuleStacking::Stacking(list, true, 0)->pretrigger(), k.expected)
            << k.pretriggers[1].toStdString();
    }
}

// a, b and c hold 2 samples; d holds 3, so it does not match the first recording's shape.
TEST_F(ModuleStackingTest, UnreadableFilesAreNamedAndLeftOut) {
    const QString a = write(QStringLiteral("a.orv"), {{10, 20}});
    const QString b = write(QStringLiteral("b.orv"), {{1, 2}});
    const QString c = write(QStringLiteral("c.orv"), {{30, 41}});
    const QString d = write(QStringLiteral("d.orv"), {{1, 2, 3}});
    add(a);
    add(b);
    add(c);
    add(d); // joined before it was replaced by a longer recording: another shape
    // b loses its last sample: the missing value must not be stacked as a zero.
    QFile f(b);
    // Cutting 4 bytes removes one 32-bit sample, leaving b shorter than its header states.
    ASSERT_TRUE(f.resize(f.size() - 4));
    const auto result = ModuleStacking::Stacking(list, true, 0);
    ASSERT_NE(result, nullptr);
    // Only a and c are stacked: (10+30)/2=20 and (20+41)/2=30.5, which comes out as 30.
    EXPECT_EQ(result->getChannelSamples(1), (std::vector<int32_t>{20, 30}));
    // One dialog for each file left out, in list order: b, then d.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Stacking"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The file %1 cannot be read or does not match the first recording.\r\n"
                             "It is left out of the stacking.")
                  .arg(b));
    EXPECT_TRUE(dialogs.shown()[1].text.contains(d));

    // Missing first file: the next readable one gives the header.
    dialogs.clear();
    QFile::remove(a);
    // With a gone, c gives the header, and the sum of c alone is its own samples; the 1 switches
    // the messages to Italian.
    const auto second = ModuleStacking::Stacking(list, false, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getChannelSamples(1), (std::vector<int32_t>{30, 41}));
    // Now three files are left out: a, b and d.
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("Il file %1 non può essere letto o non corrisponde alla prima registrazione.\r\n"
                             "Viene escluso dallo stacking.")
                  .arg(a));

    // Nothing readable: no result.
    list.erase(list.begin() + 2, list.end());
    dialogs.clear();
    // a and b remain and both are unreadable, so nothing is stacked and each is still reported.
    EXPECT_EQ(ModuleStacking::Stacking(list, true, 0), nullptr);
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(ModuleStackingTest, SumBeyond32BitsIsRefusedNotWrapped) {
    // Two of big exceed the 32-bit maximum, and two of low go below the 32-bit minimum.
    constexpr int32_t big = std::numeric_limits<int32_t>::max() - 10;
    constexpr int32_t low = std::numeric_limits<int32_t>::min();
    add(write(QStringLiteral("a.orv"), {{big, low}}));
    add(write(QStringLiteral("b.orv"), {{big, low}}));
    // A sum that does not fit in 32 bits gives no result and one dialog, instead of wrapping.
    EXPECT_EQ(ModuleStacking::Stacking(list, false, 0), nullptr);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The sum exceeds the range of the samples.\r\n"
                                                      "Choose the average, or stack fewer recordings."));
    // The average of the same recordings is exact.
    const auto average = ModuleStacking::Stacking(list, true, 0);
    ASSERT_NE(average, nullptr);
    // The sums are held in a wider type before dividing, so (big+big)/2 returns exactly big and
    // (low+low)/2 returns exactly low.
    EXPECT_EQ(average->getChannelSamples(1), (std::vector<int32_t>{big, low}));
}

TEST_F(ModuleStackingTest, IncompatibilityMessageInBothLanguages) {
    // Shown as critical boxes, first in English for 0, then in Italian for 1.
    ModuleStacking::showMessageNoCompatibility(0);
    ModuleStacking::showMessageNoCompatibility(1);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Stacking"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbCritical);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The settings are not compatible.\r\n"
                                                      "SPS, time or number of channels of are different."));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("Stacking"));
    EXPECT_EQ(dialogs.shown()[1].text,
              QStringLiteral("I parametri non sono compatibili.\r\n"
                             "Frequenza, durata o numero di canali sono differenti."));
}

} // namespace
