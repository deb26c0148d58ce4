// Automatic recording file names and the save dialog behind them, the channel
// of largest amplitude and the damaged-file message.

#include "ModuleFileOrvano.h"
#include "RecordingFixture.h"
#include "RecordingSettings.h"

class ModuleFileOrvanoTest : public RecordingFixture {
protected:
    // Puts the file-name-required setting back to 1, because DialogOnlyWhenAskedAndRequired
    // switches it to 0 and a failure midway would otherwise carry that value into later tests.
    void TearDown() override {
        RecordingSettings::setFileNameRequired(1);
        RecordingFixture::TearDown();
    }
    // A fixed moment passed to every call, so each automatic name starts with the same
    // 2014-03-05_14-07-09 prefix.
    const QDateTime when{QDate(2014, 3, 5), QTime(14, 7, 9)};
};

TEST_F(ModuleFileOrvanoTest, NameParts) {
    using ModuleFileOrvano::getFileNameToSave;
    // Each name is date_time, the rate in five digits, the length times a hundred, the channel
    // count in three digits and the tag, then .orv. For example, 0.256 s becomes 25.6, which gives
    // 00026, so the value is rounded. 1200 s gives 120000, which is wider than five digits and
    // kept whole. A trailing slash on the folder is not doubled, and a blank inside the tag stays.
    const struct {
        int16_t channels;
        const char *tag;
        int32_t sps;
        double length;
        const char *folder;
        const char *expected;
    } cases[] = {
        {24, "Acquis", 1000, 2, "/data", "/data/2014-03-05_14-07-09_01000_00200_024_Acquis.orv"},
        {24, "Acquis", 1000, 2, "/data/", "/data/2014-03-05_14-07-09_01000_00200_024_Acquis.orv"},
        {3, "Overl ", 50000, 0.256, "/d", "/d/2014-03-05_14-07-09_50000_00026_003_Overl .orv"},
        {255, "DT", 200, 1200, "/d", "/d/2014-03-05_14-07-09_00200_120000_255_DT.orv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getFileNameToSave(c.channels, QString::fromLatin1(c.tag), c.sps, c.length,
                                    QString::fromLatin1(c.folder), false, 0, when),
                  QString::fromLatin1(c.expected));
    // With the asking flag false, no dialog is shown, even though the setting in force requires a
    // name.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ModuleFileOrvanoTest, DialogOnlyWhenAskedAndRequired) {
    using ModuleFileOrvano::getFileNameToSave;
    const QString automatic = QStringLiteral("/d/2014-03-05_14-07-09_01000_00200_024_Acquis.orv");
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), false, 0, when),
              automatic);
    // With the setting at 0, asking still gives the automatic name and no dialog.
    RecordingSettings::setFileNameRequired(0);
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), true, 0, when),
              automatic);
    EXPECT_TRUE(dialogs.shown().empty());

    RecordingSettings::setFileNameRequired(1);
    // The scripted answer has no extension, and .orv is appended to it.
    dialogs.answerFile(QStringLiteral("/e/mine"));
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), true, 1, when),
              QStringLiteral("/e/mine.orv"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);

    // An empty answer comes back as an empty name, so a caller must treat an empty result as no
    // file chosen.
    dialogs.answerFile(QString());
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), true, 0, when),
              QString());
}

TEST_F(ModuleFileOrvanoTest, ChannelWithTheGreatestAmplitude) {
    // Each channel: its two samples and its zero line; its band is the larger
    // distance of a sample from the zero line.
    struct Channel {
        int32_t a, b;
        const char *zero;
    };
    struct Case {
        std::vector<Channel> channels;
        int best;
    };
    // Bands (twice the largest distance from the zero line) 2, 5.4, 5.6, 5.6:
    // channel 2 sets the bar at 5, channel 3 passes and raises it to 6,
    // channel 4 does not pass.
    const Case cases[] = {
        {{{0, 0, "0"}, {0, 3, ".3"}, {0, 3, ".2"}, {0, 3, ".2"}}, 3},
        {{{0, 900, "0"}, {0, 10, "0"}}, 2},             // channel 1 is never chosen
        {{{0, 9, "0"}}, 0},                             // one channel
        {{{0, 1, "0"}, {0, 30, "0"}, {0, 30, "0"}}, 2}, // ties keep the lower channel
        // Bands beyond the 32-bit range: 2^32 - 2, then 2^32.
        {{{0, 0, "0"}, {0, 5, "0"}, {0, 2147483647, "0"}}, 3},
        {{{0, 0, "0"}, {0, 2147483647, "0"}, {-2147483647 - 1, 0, "0"}}, 3},
        {{{0, 0, "0"}, {-2147483647 - 1, 0, "0"}, {0, 2147483647, "0"}}, 2},
    };
    // Each case builds a two-sample acquisition and gives each channel a textual zero line.
    // calcola_riferimenti then runs before the query, the order this test keeps.
    for (const Case &c : cases) {
        ClassFileOrvano r;
        r.setTypeAsAcquisition();
        r.setSps(1000);
        r.initialize(static_cast<int16_t>(c.channels.size()), 2);
        for (size_t k = 0; k < c.channels.size(); ++k) {
            const auto ch = static_cast<int16_t>(k + 1);
            r.setChannelSamples(ch, std::vector<int32_t>{c.channels[k].a, c.channels[k].b});
            r.setOffset(ch, QString::fromLatin1(c.channels[k].zero));
        }
        r.calcola_riferimenti();
        // The expected answers are 2 or higher, or 0 for a recording holding only channel 1.
        EXPECT_EQ(ModuleFileOrvano::getChannelWithGreaterAmplitude(r), c.best);
    }
}

TEST_F(ModuleFileOrvanoTest, TheDamagedFileMessage) {
    ModuleFileOrvano::messaggioFiledanneggiato(1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Errore nell'apertura del file"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Orvano"));
    // The buttons field is the OR of both flags, so the check compares the combined value and not
    // either flag alone.
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
}
