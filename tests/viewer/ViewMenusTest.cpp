// The view menus, each checked on what the picture shows.
//
// The recording makes every trace a straight line between its samples: channel
// c (of three) holds -A for sample 0, +A up to sample 499 and -A/2 from sample
// 500 on, with A = 100, 200, 400 and its zero line at 0. Its band is 2A (twice
// its largest distance from the zero line), and a sample of value v stands
// (v + range / 2) x width / range from the band's start, range being the band
// at the channel's amplitude level. With its own band (trace maximum) channel c
// draws a vertical line at the end of its band in the first half of the time
// axis and a quarter into it in the second half.

#include "ViewerTestSupport.h"

#include "ClassLabels.h"
#include "OverlayLine.h"
#include "ViewerWorkspace.h"

#include <QLabel>
#include <QTest>

using namespace viewertest;

namespace {

int32_t stepValue(int c, int i) {
    const int32_t a = 100 << (c - 1);
    if (i == 0)
        return -a;
    return i < 500 ? a : -a / 2;
}

class ViewMenusTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        defaults.blackArea = 0;
        RecordingSpec spec;
        spec.channels = 3;
        spec.value = stepValue;
        const QString file = write(QStringLiteral("steps.orv"), spec);
        {
            auto r = readBack(file);
            for (int16_t c = 1; c <= 3; ++c)
                r->setOffset(c, QStringLiteral("0"));
            ASSERT_TRUE(r->ScriviHeader());
        }
        w = openChild(file);
        ASSERT_NE(w, nullptr);
    }

    double width() const { return w->graSample->scaleWidth(); }
    double height() const { return w->graSample->scaleHeight(); }
    double band() const { return width() / w->renderer()->canaliVisualizzati(); }

    // A trace pixel (black) within one pixel of x on row y.
    bool blackNear(double x, double y) const {
        const QImage image = w->graSample->image();
        const int row = static_cast<int>(y);
        for (int dx = -1; dx <= 1; ++dx) {
            const int col = PictureBox::nearestPixel(x) + dx;
            if (col >= 0 && col < image.width() && (image.pixel(col, row) & 0xFFFFFF) == 0)
                return true;
        }
        return false;
    }

    // Whether channel c's line stands at a fraction of its band (from the
    // band's start), in the first or the second half of the time axis.
    bool lineAt(int c, double fraction, int half) const {
        return blackNear(((c - 1) + fraction) * band(), height() * (half == 1 ? 0.25 : 0.75));
    }

    int blackCount() const {
        const QImage image = w->graSample->image();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == 0;
        return n;
    }

    FormGraphic *w = nullptr;
};

// A workspace that records what the windows ask of it.
class FakeWorkspace : public ViewerWorkspace {
public:
    void showChildForm(FormGraphic *child) override { child->show(); }
    void activateChildForm(FormGraphic *child) override { activated.push_back(child); }
    void arrangeChildForms(int mode, bool withLast) override { arranged.push_back({mode, withLast}); }
    void checkForAutomaticFileOpening() override { ++checks; }
    bool modale() const override { return m_modale; }
    void setModale(bool on) override {
        m_modale = on;
        modaleChanges.push_back(on);
    }
    std::vector<std::pair<int, bool>> arranged;
    std::vector<FormGraphic *> activated;
    std::vector<bool> modaleChanges;
    int checks = 0;
    bool m_modale = true;
};

} // namespace

TEST_F(ViewMenusTest, TraceAndGlobalMaximum) {
    for (int c = 1; c <= 3; ++c)
        EXPECT_TRUE(lineAt(c, 0.25, 2)) << c;
    EXPECT_TRUE(lineAt(1, 1.0, 1));
    QTest::keyClick(w->graSample, Qt::Key_D, Qt::ControlModifier); // Global maximum
    EXPECT_TRUE(w->renderer()->BandaGlobale());
    EXPECT_TRUE(w->mnuDrawNormal->isChecked());
    EXPECT_FALSE(w->mnuDrawZoom->isChecked());
    // Every channel against the largest band, 800.
    EXPECT_TRUE(lineAt(1, 500.0 / 800, 1));
    EXPECT_TRUE(lineAt(2, 600.0 / 800, 1));
    EXPECT_TRUE(lineAt(1, 350.0 / 800, 2));
    EXPECT_TRUE(lineAt(2, 300.0 / 800, 2));
    EXPECT_TRUE(lineAt(3, 0.25, 2));
    EXPECT_FALSE(lineAt(1, 0.25, 2));
    QTest::keyClick(w->graSample, Qt::Key_E, Qt::ControlModifier); // Trace maximum
    EXPECT_FALSE(w->renderer()->BandaGlobale());
    EXPECT_TRUE(w->mnuDrawZoom->isChecked());
    EXPECT_TRUE(lineAt(1, 0.25, 2));
}

TEST_F(ViewMenusTest, AmplitudeLevelsAndClipMode) {
    // Level +1 on every channel: the band shows half its range, clipped to
    // 10 % .. 90 % of the band.
    w->mnuCutZoomPlus->trigger();
    EXPECT_EQ(w->renderer()->cutZoom(2), 1);
    EXPECT_FALSE(w->mnuDrawZoom->isChecked());
    EXPECT_FALSE(w->mnuDrawNormal->isChecked());
    EXPECT_TRUE(lineAt(1, 0.9, 1));
    EXPECT_TRUE(lineAt(2, 0.9, 1));
    EXPECT_TRUE(lineAt(1, 0.1, 2));
    // Clip mode off: the line goes where its level puts it.
    w->mnuCutmode->trigger();
    EXPECT_FALSE(w->renderer()->cutMode());
    EXPECT_FALSE(w->mnuCutmode->isChecked());
    EXPECT_TRUE(lineAt(1, 1.5, 1));
    EXPECT_FALSE(lineAt(1, 0.9, 1));
    w->mnuCutmode->trigger();
    EXPECT_TRUE(w->mnuCutmode->isChecked());
    // Two steps down: level -1, twice the range.
    QTest::keyClick(w->graSample, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(w->graSample, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w->renderer()->cutZoom(3), -1);
    EXPECT_TRUE(lineAt(1, 0.75, 1));
    EXPECT_TRUE(lineAt(1, 0.375, 2));
    // "Trace maximum" puts every level back to 0.
    w->mnuDrawZoom->trigger();
    EXPECT_EQ(w->renderer()->cutZoom(1), 0);
    EXPECT_TRUE(lineAt(1, 0.25, 2));
    EXPECT_TRUE(w->mnuDrawZoom->isChecked());

    // The popup's levels act on one channel.
    choose(QStringLiteral("mnuCanaleIngrandisci"));
    rightClick(w, 1.5 * band(), 20);
    EXPECT_EQ(w->renderer()->cutZoom(2), 1);
    EXPECT_EQ(w->renderer()->cutZoom(1), 0);
    EXPECT_TRUE(lineAt(2, 0.9, 1));
    EXPECT_TRUE(lineAt(1, 0.25, 2));
    choose(QStringLiteral("mnuCanaleRiduci"));
    rightClick(w, 1.5 * band(), 20);
    EXPECT_EQ(w->renderer()->cutZoom(2), 0);
}

TEST_F(ViewMenusTest, AnAmplitudeLevelBeyondSixteenBitsIsAnOverflow) {
    w->renderer()->setCutZoom(1, 32767);
    dialogs.answerMessage(Dialogs::vbIgnore);
    w->mnuCutZoomPlus->trigger();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Overflow")));
    EXPECT_EQ(w->renderer()->cutZoom(1), 32767);
}

TEST_F(ViewMenusTest, FillsAreTogglesAndFillTheHalfWaves) {
    const int plain = blackCount();
    EXPECT_FALSE(lineAt(1, 0.75, 1));
    w->mnuBlackPositivo->trigger();
    EXPECT_EQ(w->renderer()->blackArea(), 1);
    EXPECT_TRUE(w->mnuBlackPositivo->isChecked());
    // The positive half (first half of the axis) is filled from the centre line.
    EXPECT_TRUE(lineAt(1, 0.75, 1));
    EXPECT_FALSE(lineAt(1, 0.375, 2));
    const int positive = blackCount();
    EXPECT_GT(positive, plain * 2);
    // Negative fill in one click from the positive one.
    w->mnuBlackNegativo->trigger();
    EXPECT_EQ(w->renderer()->blackArea(), -1);
    EXPECT_FALSE(w->mnuBlackPositivo->isChecked());
    EXPECT_TRUE(w->mnuBlackNegativo->isChecked());
    EXPECT_FALSE(lineAt(1, 0.75, 1));
    EXPECT_TRUE(lineAt(1, 0.375, 2));
    w->mnuBlackNegativo->trigger();
    EXPECT_EQ(w->renderer()->blackArea(), 0);
    EXPECT_FALSE(w->mnuBlackNegativo->isChecked());
    EXPECT_EQ(blackCount(), plain);
}

TEST_F(ViewMenusTest, ChannelGroupsAndAllChannels) {
    w->renderer()->setSelectedPoint(3);
    choose(QStringLiteral("mnuRaggruppa"));
    rightClick(w, 1.5 * band(), 20); // Group on channel 2: two channels shown
    EXPECT_EQ(w->renderer()->canaliVisualizzati(), 2);
    EXPECT_EQ(w->renderer()->SelectedPoint(), 1);
    EXPECT_FALSE(w->mnuAll->isChecked());
    EXPECT_DOUBLE_EQ(w->channelXLabels()->scaleX2(), 2.5);
    EXPECT_TRUE(lineAt(2, 0.25, 2)); // bands are now half the picture wide
    EXPECT_TRUE(w->LblCanale[3]->isHidden());
    // "Group" while a group is shown returns to every channel.
    choose(QStringLiteral("mnuRaggruppa"));
    rightClick(w, 0.5 * band(), 20);
    EXPECT_TRUE(popup.checked[QStringLiteral("mnuRaggruppa")]);
    EXPECT_EQ(w->renderer()->canaliVisualizzati(), 3);
    EXPECT_TRUE(w->mnuAll->isChecked());
    EXPECT_DOUBLE_EQ(w->channelXLabels()->scaleX2(), 3.5);
    EXPECT_TRUE(lineAt(3, 0.25, 2));

    // Group on channel 1 leaves one channel; "All channels" starts at channel 1
    // and leaves the selection.
    choose(QStringLiteral("mnuRaggruppa"));
    rightClick(w, 0.5 * band(), 20);
    EXPECT_EQ(w->renderer()->canaliVisualizzati(), 1);
    w->renderer()->setPrimoCanale(2);
    w->renderer()->setSelectedPoint(2);
    QTest::keyClick(w->graSample, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w->renderer()->primoCanale(), 1);
    EXPECT_EQ(w->renderer()->SelectedPoint(), 2);
    EXPECT_EQ(w->renderer()->canaliVisualizzati(), 3);
}

TEST_F(ViewMenusTest, TimeZoomFromStartToHere) {
    EXPECT_TRUE(lineAt(1, 0.25, 2));
    EXPECT_FALSE(lineAt(1, 1.0, 2));
    choose(QStringLiteral("mnuZoomfromstart"));
    rightClick(w, 0.5 * band(), height() / 4);
    EXPECT_EQ(w->renderer()->pointZoom1(), 0);
    EXPECT_NEAR(w->renderer()->pointZoom2(), 250, 2);
    EXPECT_NEAR(w->timeYLabels()->scaleX2(), 125.0, 1.0); // milliseconds at 2000 sps
    // Only the first quarter is shown: the line keeps its first-half place.
    EXPECT_TRUE(lineAt(1, 1.0, 2));
    EXPECT_FALSE(lineAt(1, 0.25, 2));
    // Offered only while no time window is on view.
    rightClick(w, 0.5 * band(), 10);
    EXPECT_FALSE(popup.enabled[QStringLiteral("mnuZoomfromstart")]);
}

TEST_F(ViewMenusTest, LabelsPicksAndAxisToggles) {
    const int traceTop = w->graSample->y();
    EXPECT_FALSE(w->LblCanale[1]->isHidden());
    w->mnuVistaMostraEtichette->trigger();
    EXPECT_EQ(w->renderer()->visualizzaEtichette(), 0);
    EXPECT_FALSE(w->mnuVistaMostraEtichette->isChecked());
    EXPECT_TRUE(w->LblCanale[1]->isHidden());
    EXPECT_TRUE(w->lblCoordinate[1]->isHidden());
    EXPECT_TRUE(w->LblTempo[1]->isHidden());
    EXPECT_LT(w->graSample->y(), traceTop); // the traces take the labels' room
    EXPECT_TRUE(lineAt(1, 0.25, 2));
    w->mnuVistaMostraEtichette->trigger();
    EXPECT_EQ(w->renderer()->visualizzaEtichette(), 1);
    EXPECT_EQ(w->graSample->y(), traceTop);
    EXPECT_FALSE(w->LblCanale[1]->isHidden());

    // Picks: shown, then hidden without a full redraw.
    w->recording()->setPeak(2, QStringLiteral(" 100"));
    EXPECT_TRUE(w->LinePrimoArrivo[2]->isVisible());
    w->mnuImpostazioniMostrapuntodinizio->trigger();
    EXPECT_EQ(w->renderer()->visualizzaPrimoArrivo(), 0);
    EXPECT_FALSE(w->LinePrimoArrivo[2]->isVisible());
    EXPECT_FALSE(w->mnuImpostazioniMostrapuntodinizio->isChecked());
    w->mnuImpostazioniMostrapuntodinizio->trigger();
    EXPECT_TRUE(w->LinePrimoArrivo[2]->isVisible());

    // Channels down the vertical axis: channel 1 at the bottom, time to the
    // right; in the second half its line is a quarter of a band above the bottom.
    w->mnuCanaliSuAsseX->trigger();
    EXPECT_FALSE(w->renderer()->canaliSuAsseX());
    EXPECT_FALSE(w->mnuCanaliSuAsseX->isChecked());
    const QImage image = w->graSample->image();
    const double h = height(), bh = h / 3;
    const int y = PictureBox::nearestPixel(h - 0.25 * bh);
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || (image.pixel(static_cast<int>(width() * 0.75), y + dy) & 0xFFFFFF) == 0;
    EXPECT_TRUE(found);
    w->mnuCanaliSuAsseX->trigger();
    EXPECT_TRUE(lineAt(1, 0.25, 2));
}

TEST_F(ViewMenusTest, WindowArrangementGoesToTheWorkspace) {
    FakeWorkspace workspace;
    ModuleGrafica::environment().workspace = [&workspace](bool) { return &workspace; };
    FormGraphic *other = openChild(write(QStringLiteral("b.orv")));
    ASSERT_NE(other, nullptr);
    w->mnuArrangeCascade->trigger();
    w->mnuArrangeHorizontal->trigger();
    w->mnuArrangeVertical->trigger();
    w->mnuArrangeIcon->trigger();
    EXPECT_EQ(workspace.arranged,
              (std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {2, false}, {3, false}}));
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(other->isMinimized());

    // "Graphic" switches the keep-in-front off around the dialog.
    int shownWith = -1;
    ModuleGrafica::environment().showGraphicSetup = [&](QWidget *, int language) {
        shownWith = language;
        EXPECT_FALSE(workspace.modale());
    };
    w->mnuSetup->trigger();
    EXPECT_EQ(shownWith, 0);
    EXPECT_EQ(workspace.modaleChanges, (std::vector<bool>{false, true}));
    ModuleGrafica::environment().workspace = nullptr;
}

TEST_F(ViewMenusTest, CloseAllClosesTheOthersThenThisOne) {
    FakeWorkspace workspace;
    ModuleGrafica::environment().workspace = [&workspace](bool) { return &workspace; };
    FormGraphic *b = openChild(write(QStringLiteral("b.orv")));
    FormGraphic *c = openChild(write(QStringLiteral("c.orv")));
    ASSERT_TRUE(b && c);
    ModuleGrafica::openWaveformInNormalForm(w->nomefile(), false, 0, false, false, false, true, false, false,
                                            false, false, home.path(), std::nullopt, 0, false);
    settle();
    ASSERT_EQ(FormGraphic::openWindows().size(), 4);
    // c asks to save: Cancel once keeps it for the next pass, then No.
    c->recording()->setPeak(1, QStringLiteral(" 3"));
    dialogs.answerMessage(Dialogs::vbCancel);
    dialogs.answerMessage(Dialogs::vbNo);
    w->mnuFileCloseall->trigger();
    settle();
    EXPECT_EQ(dialogs.shown().size(), 2u);
    const QList<FormGraphic *> left = FormGraphic::openWindows();
    ASSERT_EQ(left.size(), 1); // the stand-alone window is not a workspace child
    EXPECT_STREQ(left[0]->metaObject()->className(), "FormGraphic");
    EXPECT_EQ(workspace.checks, 3);
    ModuleGrafica::environment().workspace = nullptr;
}

TEST_F(ViewMenusTest, ClipboardCopyOfThePicture) {
    w->mnuClipboard->trigger();
    ASSERT_EQ(clipboard.size(), 1u);
    const QImage copy = clipboard[0];
    EXPECT_EQ(copy.width(), w->width());
    EXPECT_EQ(copy.height(), w->height() - w->centralWidget()->y());
    // The traces are in the copy where the picture is.
    const QPoint origin = w->graSample->mapTo(w, QPoint(0, 0)) - QPoint(0, w->centralWidget()->y());
    const QImage traces = w->graSample->composedImage(); // with the pick lines over it
    const QPoint margin = w->graSample->contentsRect().topLeft();
    int same = 0, black = 0;
    for (int y = 0; y < traces.height(); y += 3)
        for (int x = 0; x < traces.width(); x += 3)
            if ((traces.pixel(x, y) & 0xFFFFFF) == 0) {
                ++black;
                same += (copy.pixel(origin + margin + QPoint(x, y)) & 0xFFFFFF) == 0;
            }
    EXPECT_GT(black, 10);
    EXPECT_GT(same, black * 9 / 10);
}
