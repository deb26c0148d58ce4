// The horizontal-channel selection: the depth list and its grid, the automatic
// choice (ties, a recording of one channel), channel 1 refused, Apply writing
// that depth's S records only, a depth without its S-right recording, and the
// window offscreen: both S traces drawn in one picture, the cursor on the
// chosen channel, the two-click zoom, the menu marks, the display set-up and
// the channel labels of a channel group.
#include "DownholeFixture.h"

#include "ClassConfiguration.h"
#include "ClassOrvanoGraphic.h"
#include "DownholeSelection.h"
#include "FlexGrid.h"
#include "ModuleDownhole.h"
#include "ModuleGrafica.h"
#include "OverlayShape.h"
#include "PictureBox.h"
#include "frmDownholeWizardSelection.h"

#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

using namespace ModuleDownhole;

// Each test starts from an empty survey with a fresh configuration, named survey.cdh, whose work
// folder is the fixture's survey() with a trailing slash; tests build shots with shot(), write
// them with save() and read the file back with reread().
class DownholeSelectionTest : public DownholeFixture {
protected:
    void SetUp() override {
        DownholeFixture::SetUp();
        s = DownholeSurvey();
        s.configuration = std::make_shared<ClassConfiguration>();
        s.workFolder = survey() + QLatin1Char('/');
        s.fileName = QStringLiteral("survey.cdh");
        // A maximum depth and a step of one metre give the survey's own depth sequence; the shots
        // the tests add at other depths stay in the list all the same.
        s.maximumDepth = 1;
        s.step = 1;
    }
    // A shot whose channel `loud` swings by `amplitude`, every other stays at 0.
    DownholeEntry shot(double depth, int16_t type, int16_t channel, int loud, int amplitude,
                       int channels = 4) {
        // The list size in the name keeps repeated shots at one depth and type apart: the third
        // shot added, at depth 1 as a right S, is written as "s1_2_2.orv".
        const QString name = QStringLiteral("s%1_%2_%3.orv").arg(depth).arg(type).arg(s.listFiles.size());
        // Forty samples per channel; the loud channel alternates -amplitude at even samples and
        // +amplitude at odd ones, so its peak-to-peak band is twice the amplitude, while every
        // other channel stays flat at 0.
        write(in(name), {.channels = channels, .samples = 40, .value = [=](int c, int k) {
                             const int a = c == loud ? amplitude : 0;
                             return (k % 2 ? a : -a);
                         }});
        auto e = std::make_shared<ClassFileDownhole>();
        e->depth = depth;
        e->shotType = type;
        e->fileName = name;
        // Passing -1 leaves the entry with no horizontal channel chosen, which is how the tests
        // mark a shot still to be selected.
        e->setHorizontalChannel(channel);
        s.listFiles.push_back(e);
        return e;
    }
    // ASSERT_TRUE inside a helper only leaves the helper, so a failed write does not stop the
    // calling test by itself.
    void save() { ASSERT_TRUE(saveDownholeList(s, surveyFile())); }
    DownholeSurvey reread() {
        DownholeSurvey back;
        // EXPECT rather than ASSERT, because an ASSERT cannot return from a function that gives
        // back a value.
        EXPECT_EQ(loadDownholeList(surveyFile(), back), SurveyLoad::Ok);
        return back;
    }

    DownholeSurvey s;
};

// A depth counts as chosen only when its left and right S shots name the same channel and that
// channel is above zero; 3/4 disagree, and 0/0 or -1/-1 are never an agreed choice.
TEST_F(DownholeSelectionTest, TheDepthListAgreesOnChannelsAboveZero) {
    const struct {
        int16_t left, right;
        int16_t agreed;
    } cases[] = {{3, 3, 3}, {3, 4, -1}, {0, 0, -1}, {-1, -1, -1}};
    for (const auto &c : cases) {
        s.listFiles.clear();
        shot(1, 1, c.left, 2, 100);
        shot(1, 2, c.right, 2, 100);
        // One row per depth that has a left S shot, carrying the channel both S shots agree on, or
        // -1.
        const DownholeList depths = DownholeSelection::getListOfHorizontalChannels(s.listFiles);
        ASSERT_EQ(depths.size(), 1u);
        EXPECT_EQ(depths[0]->horizontalChannel(), c.agreed) << c.left << "/" << c.right;
    }
    // Sorted by depth; a left S without a right one counts as not chosen; two left S give two rows.
    s.listFiles.clear();
    // Depth 2 has an agreeing left and right pair on channel 3; depth 1 has two left shots and no
    // right one, so it gives two unchosen rows ahead of depth 2 once sorted.
    shot(2, 1, 3, 2, 100);
    shot(2, 2, 3, 2, 100);
    shot(1, 1, 3, 2, 100);
    shot(1, 1, 3, 2, 100);
    const DownholeList depths = DownholeSelection::getListOfHorizontalChannels(s.listFiles);
    ASSERT_EQ(depths.size(), 3u);
    EXPECT_EQ(depths[0]->depth, 1);
    EXPECT_EQ(depths[0]->horizontalChannel(), -1);
    EXPECT_EQ(depths[2]->horizontalChannel(), 3);
    // The second constructor argument is the language: 0 is English and 1 Italian, as the texts
    // checked below show.
    DownholeSelection selection(s, 0);
    // Rows count from 1, like the grid's first data row, so 1 is the first depth still to be
    // chosen; the Apply test shows 0 once none is left.
    EXPECT_EQ(selection.getIndexSelectionToDo(), 1);
    // The depth without its right shot loads nothing and says which shot is missing.
    EXPECT_FALSE(selection.loadWaveforms(1));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("S-Right")))
        << dialogs.shown()[0].text.toStdString();
}

// The channel whose band is larger in either the left or the right recording wins; on equal
// amplitudes the left one is kept.
TEST_F(DownholeSelectionTest, TheAutomaticChoiceTakesTheLargerBand) {
    const struct {
        const char *name;
        int leftLoud, leftAmplitude, rightLoud, rightAmplitude, leftChannels;
        int16_t expected;
    } cases[] = {
        {"left larger", 3, 500, 2, 100, 4, 3},
        {"right larger", 3, 100, 4, 500, 4, 4},
        {"a tie goes left", 2, 300, 4, 300, 4, 2},
        {"channel 1 never", 1, 900, 3, 50, 4, 3},
        {"one channel on the left", 1, 900, 3, 50, 1, 3},
    };
    for (const auto &c : cases) {
        s.listFiles.clear();
        // Both shots are at depth 0 with no channel chosen (-1): type 1 is the left S and type 2
        // the right S. The right one always has four channels.
        shot(0, 1, -1, c.leftLoud, c.leftAmplitude, c.leftChannels);
        shot(0, 2, -1, c.rightLoud, c.rightAmplitude);
        DownholeSelection selection(s, 0);
        ASSERT_TRUE(selection.prepareSelection()) << c.name;
        EXPECT_EQ(selection.selectedChannel(), c.expected) << c.name;
    }
}

// Whichever S recording is spoilt, preparation fails with one box whose text is the language's
// error line, CR LF, then the spoilt file's native path, under the title "Orvano".
TEST_F(DownholeSelectionTest, AnUnreadableShearRecordingIsNamedInTheBox) {
    const struct {
        int language;
        const char *text;
        bool spoilLeft;
    } cases[] = {
        {0, "Error in Waveform Display", true},
        {1, "Errore nell'apertura del file", true},
        {0, "Error in Waveform Display", false},
        {1, "Errore nell'apertura del file", false},
    };
    for (const auto &c : cases) {
        s.listFiles.clear();
        const DownholeEntry left = shot(0, 1, -1, 2, 100);
        const DownholeEntry right = shot(0, 2, -1, 3, 100);
        const QString spoilt = in((c.spoilLeft ? left : right)->fileName);
        QFile f(spoilt);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Truncated to its first 100 bytes, so the recording written by shot() can no longer be
        // read whole.
        ASSERT_TRUE(f.resize(100));
        f.close();
        dialogs.clear();
        DownholeSelection selection(s, c.language);
        EXPECT_FALSE(selection.prepareSelection());
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QString::fromUtf8(c.text) + QStringLiteral("\r\n") + QDir::toNativeSeparators(spoilt));
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Orvano"));
    }
}

// Depth 0 holds P, left S and two right S shots, all loud on channel 2; depth 1 holds P with left
// on 3 and right on 4, which disagree. Saving first gives apply() a survey file to write.
TEST_F(DownholeSelectionTest, ApplyWritesThatDepthsShearRecordsOnly) {
    const DownholeEntry p0 = shot(0, 0, -1, 1, 100);
    shot(0, 1, -1, 2, 100);
    shot(0, 2, -1, 2, 100);
    shot(0, 2, -1, 2, 100); // a second right shot at that depth
    shot(1, 0, -1, 1, 100);
    shot(1, 1, 3, 2, 100);
    shot(1, 2, 4, 2, 100);
    save();
    DownholeSelection selection(s, 1);
    ASSERT_TRUE(selection.prepareSelection());
    // The first depth to do is row 1, depth 0, where the automatic choice is channel 2.
    EXPECT_EQ(selection.indexSelectionToDo(), 1);
    dialogs.clear();
    // Channel 1 is refused with an Italian box titled "Selezione errata", and the automatic choice
    // stays in place.
    EXPECT_FALSE(selection.chooseChannel(1));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Selezione errata"));
    EXPECT_EQ(selection.selectedChannel(), 2);
    EXPECT_TRUE(selection.chooseChannel(4));
    // Apply stores 4 on every S record of depth 0, the duplicated right shot included; P shots
    // keep -1 and depth 1 keeps its 3 and 4.
    EXPECT_TRUE(selection.apply());
    const DownholeSurvey back = reread();
    QStringList channels;
    for (const DownholeEntry &e : back.listFiles)
        channels << QStringLiteral("%1/%2:%3").arg(e->depth).arg(e->shotType).arg(e->horizontalChannel());
    EXPECT_EQ(channels, (QStringList{"0/0:-1", "0/1:4", "0/2:4", "0/2:4", "1/0:-1", "1/1:3", "1/2:4"}));
    // The next depth (3 and 4 disagree) is loaded with the automatic choice.
    EXPECT_EQ(selection.indexSelectionToDo(), 2);
    // Every shot in this test is loud on channel 2, so the automatic choice for depth 1 is 2 as
    // well.
    EXPECT_EQ(selection.selectedChannel(), 2);
    EXPECT_TRUE(selection.apply());
    // Once the last depth is applied, the index drops to 0 and nothing stays loaded.
    EXPECT_EQ(selection.indexSelectionToDo(), 0);
    EXPECT_FALSE(selection.isLoaded());
    // A survey file that went away: nothing is written.
    QFile::remove(surveyFile());
    DownholeSelection again(s, 0);
    // The depth-0 left S is reset before prepareSelection, so that call finds a depth to load;
    // apply() then has no file to write into and says so in one box.
    s.listFiles[1]->setHorizontalChannel(-1);
    ASSERT_TRUE(again.prepareSelection());
    dialogs.clear();
    EXPECT_FALSE(again.apply());
    EXPECT_FALSE(QFile::exists(surveyFile()));
    EXPECT_EQ(dialogs.shown().size(), 1u);
    (void)p0;
}

// QRect's bottom() and right() are inclusive, so the loops use <= and count every pixel of the
// area that is not pure white.
int inkedPixelsIn(const QImage &image, const QRect &area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ++n;
    return n;
}

// The right shot's channel 4 swings wider (9000) than the left's channel 2 (5000), so the window
// loads channel 4 as the automatic choice.
TEST_F(DownholeSelectionTest, TheWindowDrawsBothShotsAndFramesTheChosenChannel) {
    // Left: only channel 2 moves; right: only channel 4. Both must show.
    shot(0, 1, -1, 2, 5000);
    shot(0, 2, -1, 4, 9000);
    save();
    for (int language : {0, 1}) {
        frmDownholeWizardSelection w;
        w.setSurvey(&s);
        w.setLanguage(language);
        w.setViewSettings({1, true, false, 0});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.windowTitle(), language ? QStringLiteral("Sismogrammi")
                                            : QStringLiteral("Downhole: Horizontal channel selection"));
        // Row 1, column 1 of the grid shows whether depth 0 has been applied; it reads "No" until
        // Apply.
        EXPECT_EQ(w.grdFiles->textMatrix(1, 1), QStringLiteral("No"));
        EXPECT_TRUE(w.cmdApply->isEnabled());
        EXPECT_FALSE(w.cmdForward->isEnabled());
        EXPECT_TRUE(w.shpApply->isShown());
        ASSERT_TRUE(w.selection()->isLoaded());
        EXPECT_EQ(w.selection()->selectedChannel(), 4);
        const QImage &image = w.graSample->image();
        const double width = w.graSample->scaleWidth(), height = w.graSample->scaleHeight();
        // A channel's band in pixels, shrunk inward by 2 pixels at the top left and 3 at the
        // bottom right so that the ink at the band's edges is not counted.
        auto band = [&](int channel) {
            double x1, y1, x2, y2;
            EXPECT_TRUE(w.graphic()->channel2GraphicRectangle(channel, 4, width, height, x1, y1, x2, y2));
            return QRect(QPoint(int(x1) + 2, int(y1) + 2), QPoint(int(x2) - 3, int(y2) - 3));
        };
        // The loud channel of each shot fills much more of its band than a quiet one.
        const int quiet = inkedPixelsIn(image, band(3));
        EXPECT_GT(inkedPixelsIn(image, band(2)), quiet * 2) << "the left shot is not drawn";
        EXPECT_GT(inkedPixelsIn(image, band(4)), quiet * 2) << "the right shot is not drawn";
        // The cursor frames channel 4.
        const QRect cursor(int(w.ShpCursore->left()), int(w.ShpCursore->top()), int(w.ShpCursore->width()),
                           int(w.ShpCursore->height()));
        EXPECT_TRUE(w.ShpCursore->isVisible());
        // The cursor's centre must fall inside channel 4's band, grown by 3 pixels on each side.
        EXPECT_TRUE(band(4).adjusted(-3, -3, 3, 3).contains(cursor.center()));
        // Two left clicks zoom in time, a third returns to the whole trace.
        // Channels lie along X, so time runs down the picture.
        emit w.graSample->mouseDown(1, 0, width / 2, height * 0.2);
        EXPECT_EQ(w.graphic()->pointZoom1() >= 0, true);
        EXPECT_FALSE(w.mnuZoomfromstart->isEnabled());
        emit w.graSample->mouseDown(1, 0, width / 2, height * 0.6);
        EXPECT_FALSE(w.graphic()->allSamples2());
        emit w.graSample->mouseDown(1, 0, width / 2, height * 0.5);
        EXPECT_TRUE(w.graphic()->allSamples2());
        EXPECT_TRUE(w.mnuZoomfromstart->isEnabled());
        // Menu marks: trace maximum while no channel is zoomed; none once one is.
        EXPECT_TRUE(w.mnuDrawZoom->isChecked());
        EXPECT_FALSE(w.mnuDrawNormal->isChecked());
        // Zooming channel 3 in cut mode clears both drawing marks. The positive-black item toggles
        // its own mark on each trigger.
        w.graphic()->increaseCutZoom(3);
        EXPECT_FALSE(w.mnuDrawZoom->isChecked());
        EXPECT_FALSE(w.mnuDrawNormal->isChecked());
        w.mnuPositiveBlack->trigger();
        EXPECT_TRUE(w.mnuPositiveBlack->isChecked());
        w.mnuPositiveBlack->trigger();
        EXPECT_FALSE(w.mnuPositiveBlack->isChecked());
        // Channel 1 picked by hand is refused; Apply then stores 4 and Next takes over.
        emit w.graSample->mouseDown(2, 0, band(1).center().x(), band(1).center().y());
        w.mnuGraphic->hide();
        dialogs.clear();
        w.mnuScegliCanale->trigger();
        EXPECT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(w.selection()->selectedChannel(), 4);
        // Apply marks the row as done ("Si" or "Yes"), enables Forward and hides the cursor;
        // Forward then leaves the window with escValue 1.
        w.cmdApply->click();
        EXPECT_EQ(w.grdFiles->textMatrix(1, 1), language ? QStringLiteral("Si") : QStringLiteral("Yes"));
        EXPECT_TRUE(w.cmdForward->isEnabled());
        EXPECT_FALSE(w.ShpCursore->isVisible());
        w.cmdForward->click();
        EXPECT_EQ(w.escValue(), 1);
        // Choices are cleared and saved again, so the next language starts from the same unchosen
        // survey.
        for (auto &e : s.listFiles)
            e->setHorizontalChannel(-1);
        save();
    }
}

TEST_F(DownholeSelectionTest, TheGraphicEntryOpensTheDisplaySetupAndTheLabelsFollowAChannelGroup) {
    shot(0, 1, -1, 2, 5000);
    shot(0, 2, -1, 3, 9000);
    save();
    const auto saved = ModuleGrafica::environment().showGraphicSetup;
    std::vector<std::pair<QWidget *, int>> setups;
    // The set-up hook is replaced by one that records its parent and language, so the test can
    // check the call without opening a real dialog; the original is put back at the end.
    ModuleGrafica::environment().showGraphicSetup = [&](QWidget *parent, int language) {
        setups.emplace_back(parent, language);
    };
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        setups.clear();
        frmDownholeWizardSelection w;
        w.setSurvey(&s);
        w.setLanguage(language);
        w.setViewSettings({1, true, false, 0});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_TRUE(w.selection()->isLoaded());
        // "Graphic" closes the view menu, after a separator.
        const QList<QAction *> entries = w.mnuZoom->actions();
        ASSERT_GE(entries.size(), 2);
        EXPECT_EQ(entries.back(), w.mnuSetup);
        EXPECT_TRUE(entries[entries.size() - 2]->isSeparator());
        EXPECT_EQ(w.mnuSetup->text(), language ? QStringLiteral("Impostazioni") : QStringLiteral("Graphic"));
        // Opening the display set-up must leave the graphic's cut mode as it was.
        const bool cutMode = w.graphic()->cutMode();
        w.mnuSetup->trigger();
        ASSERT_EQ(setups.size(), 1u);
        EXPECT_EQ(setups[0].first, &w);
        EXPECT_EQ(setups[0].second, language);
        EXPECT_EQ(w.graphic()->cutMode(), cutMode);

        // Channel groups: only the channels shown keep their labels.
        auto labelled = [&w] {
            QStringList out;
            for (size_t i = 1; i < w.LblCanale.size(); ++i)
                if (w.LblCanale[i]->isVisible())
                    out << w.LblCanale[i]->text();
            return out;
        };
        EXPECT_EQ(labelled(), (QStringList{"1", "2", "3", "4"}));
        // A group of 2 shows channels 1 and 2; one scroll right moves the window by one channel,
        // to 2 and 3; resetting shows all four again.
        w.graphic()->setGroup(2);
        EXPECT_EQ(labelled(), (QStringList{"1", "2"}));
        w.graphic()->scrollRightGroup();
        EXPECT_EQ(labelled(), (QStringList{"2", "3"}));
        w.graphic()->resetGroup();
        EXPECT_EQ(labelled(), (QStringList{"1", "2", "3", "4"}));
        w.close();
    }
    ModuleGrafica::environment().showGraphicSetup = saved;
}

} // namespace
