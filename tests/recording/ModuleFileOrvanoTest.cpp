// Automatic recording file names and the save dialog behind them.

#include "ModuleFileOrvano.h"
#include "RecordingFixture.h"
#include "RecordingSettings.h"

class ModuleFileOrvanoTest : public RecordingFixture {
protected:
    void TearDown() override {
        RecordingSettings::setFileNameRequired(1);
        RecordingFixture::TearDown();
    }
    const QDateTime when{QDate(2014, 3, 5), QTime(14, 7, 9)};
};

TEST_F(ModuleFileOrvanoTest, NameParts) {
    using ModuleFileOrvano::getFileNameToSave;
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
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ModuleFileOrvanoTest, DialogOnlyWhenAskedAndRequired) {
    using ModuleFileOrvano::getFileNameToSave;
    const QString automatic = QStringLiteral("/d/2014-03-05_14-07-09_01000_00200_024_Acquis.orv");
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), false, 0, when),
              automatic);
    RecordingSettings::setFileNameRequired(0);
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), true, 0, when),
              automatic);
    EXPECT_TRUE(dialogs.shown().empty());

    RecordingSettings::setFileNameRequired(1);
    dialogs.answerFile(QStringLiteral("/e/mine"));
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), true, 1, when),
              QStringLiteral("/e/mine.orv"));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);

    dialogs.answerFile(QString());
    EXPECT_EQ(getFileNameToSave(24, QStringLiteral("Acquis"), 1000, 2, QStringLiteral("/d"), true, 0, when),
              QString());
}
