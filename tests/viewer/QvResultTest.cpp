// The result of the channel check of a Quarvel recording: check boxes,
// deviations, differences and the median, the error strip and its texts, and
// the check run again when the user changes the channels or the zero lines.
//
// Channel c alternates +A and -A sample by sample, so its deviation about a
// zero line at 0 is exactly A: A = 1000, 1500, 1500, 1100, 2000, 900.

#include "ViewerTestSupport.h"

#include "ClassLabels.h"
#include "VbColor.h"

#include <QCheckBox>
#include <QLabel>

using namespace viewertest;

namespace {

const int32_t kAmplitude[] = {0, 1000, 1500, 1500, 1100, 2000, 900};

class QvResultTest : public ViewerFixture {
protected:
    FormGraphic *openQv(const char *offsetOfChannel1 = "") {
        RecordingSpec spec;
        spec.kind = Kind::Qv;
        spec.value = [](int c, int i) { return i % 2 ? -kAmplitude[c] : kAmplitude[c]; };
        const QString file = write(QStringLiteral("qv.orv"), spec);
        auto r = readBack(file);
        r->setDescrizione(1, QStringLiteral("Geo A"));
        r->setOffset(1, QString::fromLatin1(offsetOfChannel1));
        EXPECT_TRUE(r->ScriviHeader());
        return openChild(file);
    }

    static QStringList texts(const std::vector<QLabel *> &labels) {
        QStringList out;
        for (size_t i = 1; i < labels.size(); ++i)
            out << labels[i]->text();
        return out;
    }

    static std::vector<bool> ticks(FormGraphic *w) {
        std::vector<bool> out;
        for (size_t i = 1; i < w->chkChannel.size(); ++i)
            out.push_back(w->chkChannel[i]->isChecked());
        return out;
    }

    // The colour of channel c's box on the error strip.
    static QRgb stripColour(FormGraphic *w, int c) {
        const double band = w->graErrori->scaleWidth() / 6;
        return w->graErrori->image().pixel(static_cast<int>((c - 0.5) * band), 5) & 0xFFFFFF;
    }
};

} // namespace

TEST_F(QvResultTest, DefaultMaskDeviationsDifferencesAndMedian) {
    FormGraphic *w = openQv();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ticks(w), (std::vector<bool>{true, false, false, true, true, true}));
    // Median of 1000, 1100, 2000, 900: (1000 + 1100) / 2. Channel 6 is
    // -14.3 % off: shown floored, but inside the limit.
    EXPECT_EQ(w->lblMiddle->text(), QStringLiteral("1050"));
    EXPECT_EQ(texts(w->lblChannelDeviation), (QStringList{"1000", "0", "0", "1100", "2000", "900"}));
    EXPECT_EQ(texts(w->lblChannelDifference), (QStringList{"-5", "", "", "4", "90", "-15"}));
    ClassFileOrvano *rec = w->recording();
    EXPECT_TRUE(rec->hasQVErrorChannel(5));
    EXPECT_FALSE(rec->hasQVErrorChannel(6));
    // The boxes carry the description or the number; channel labels give way to them.
    EXPECT_EQ(w->chkChannel[1]->text(), QStringLiteral("Geo A"));
    EXPECT_EQ(w->chkChannel[2]->text(), QStringLiteral("2"));
    EXPECT_TRUE(w->LblCanale[2]->isHidden());
    for (size_t i = 1; i <= 6; ++i) {
        EXPECT_FALSE(w->chkChannel[i]->isHidden()) << i;
        EXPECT_EQ(w->lblChannelDeviation[i]->x() + w->lblChannelDeviation[i]->width() / 2,
                  w->chkChannel[i]->x() + w->chkChannel[i]->width() / 2);
    }
    EXPECT_LT(w->chkChannel[1]->x(), w->chkChannel[2]->x());
    EXPECT_FALSE(w->Label2->isHidden());
    EXPECT_FALSE(w->lblDeviation->isHidden());
    // The strip shows the QV error of channel 5.
    EXPECT_EQ(stripColour(w, 5), VbColor::qbColor(6).rgb() & 0xFFFFFF);
    EXPECT_EQ(stripColour(w, 1), VbColor::qbColor(10).rgb() & 0xFFFFFF);
}

TEST_F(QvResultTest, ClickingABoxRunsTheCheckAgain) {
    FormGraphic *w = openQv();
    ASSERT_NE(w, nullptr);
    // Without channel 5: median of 1000, 1100, 900.
    w->chkChannel[5]->click();
    EXPECT_FALSE(w->qvCheckedChannels()[5]);
    EXPECT_EQ(w->lblMiddle->text(), QStringLiteral("1000"));
    EXPECT_EQ(texts(w->lblChannelDifference), (QStringList{"0", "", "", "10", "", "-10"}));
    EXPECT_FALSE(w->recording()->hasQVErrorChannel(5));
    EXPECT_EQ(stripColour(w, 5), VbColor::qbColor(10).rgb() & 0xFFFFFF);
    // With channel 2: median of 1000, 1500, 1100, 900, and channel 2 is off.
    w->chkChannel[2]->click();
    EXPECT_EQ(ticks(w), (std::vector<bool>{true, true, false, true, false, true}));
    EXPECT_EQ(w->lblMiddle->text(), QStringLiteral("1050"));
    EXPECT_EQ(w->lblChannelDifference[2]->text(), QStringLiteral("42"));
    EXPECT_EQ(w->lblChannelDeviation[2]->text(), QStringLiteral("1500"));
    EXPECT_TRUE(w->recording()->hasQVErrorChannel(2));
}

TEST_F(QvResultTest, OffsetCommandsRunTheCheckAgain) {
    // A zero line at 300 for channel 1: its deviation about it is 1044.
    FormGraphic *w = openQv("300");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblChannelDeviation[1]->text(), QStringLiteral("1044"));
    choose(QStringLiteral("mnuOffsetReset"));
    rightClick(w, w->graSample->scaleWidth() / 12, 20);
    EXPECT_EQ(w->recording()->offset(1), QString());
    EXPECT_EQ(w->lblChannelDeviation[1]->text(), QStringLiteral("1000"));
}

TEST_F(QvResultTest, ChannelErrorTextsOnTheStrip) {
    FormGraphic *w = openQv();
    ASSERT_NE(w, nullptr);
    const double band = w->graErrori->scaleWidth() / 6;
    emit w->graErrori->mouseMove(0, 0, 4.5 * band, 5);
    EXPECT_EQ(w->graErrori->toolTip(), QStringLiteral("Channel:5 Warning"));
    // Outside every channel the tooltip stays.
    emit w->graErrori->mouseMove(0, 0, 0, 0);
    EXPECT_EQ(w->graErrori->toolTip(), QStringLiteral("Channel:5 Warning"));
    // A right click on the strip does nothing; a left click shows the details.
    emit w->graErrori->mouseDown(2, 0, 4.5 * band, 5);
    EXPECT_TRUE(dialogs.shown().empty());
    emit w->graErrori->mouseDown(1, 0, 4.5 * band, 5);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Channel:5"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Warning\r\nQV test failed\r\nMiddle value=1050\r\n"
                                                      "Deviation=2000\r\nDifference=90"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
    emit w->graErrori->mouseDown(1, 0, 0.5 * band, 5);
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Ok\r\nQV test ok\r\nMiddle value=1050\r\n"
                                                      "Deviation=1000\r\nDifference=-5"));
    EXPECT_EQ(dialogs.shown()[1].buttons, Dialogs::vbOKOnly | Dialogs::vbInformation);
}

TEST_F(QvResultTest, AnOrdinaryRecordingKeepsEveryQvControlHidden) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    for (size_t i = 1; i < w->chkChannel.size(); ++i) {
        EXPECT_TRUE(w->chkChannel[i]->isHidden());
        EXPECT_TRUE(w->lblChannelDeviation[i]->isHidden());
        EXPECT_TRUE(w->lblChannelDifference[i]->isHidden());
    }
    for (QLabel *l : {w->Label2, w->lblMiddle, w->lblDeviation, w->lblDifference})
        EXPECT_TRUE(l->isHidden());
}

TEST_F(QvResultTest, ChannelsGivenByTheOpenerAreTheOnesChecked) {
    RecordingSpec spec;
    spec.kind = Kind::Qv;
    spec.value = [](int c, int i) { return i % 2 ? -kAmplitude[c] : kAmplitude[c]; };
    const QString file = write(QStringLiteral("qv.orv"), spec);
    ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, false, false, false, false, false, false,
                                            false, home.path(), std::vector<int>{2, 3, 0, 9}, 0, false);
    settle();
    FormGraphic *w = lastWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ticks(w), (std::vector<bool>{false, true, true, false, false, false}));
    EXPECT_EQ(w->lblMiddle->text(), QStringLiteral("1500"));
}
