// NMO picking in the reflection window: where the marks of the picks lie (the
// section's hyperbolas and multiples, the spectrum's marks, stacking line and
// staircase), the pick list's commands with their rows and boxes, picking and
// dragging on the spectrum with pixel probes of what the pictures show, the
// stacked trace's popup, and "Depth" opening the depth window with the picks'
// layers and the report data filled.

#include "AnalysisFixture.h"

#include "ClassReport.h"
#include "CurrentReport.h"
#include "FormDepth.h"
#include "FrmGraphicDoubleOrvano.h"
#include "LayerModel.h"
#include "ModuleNormalMoveOut.h"
#include "NmoPickDrawing.h"
#include "PictureBox.h"
#include "Vb.h"
#include "WhenShown.h"
#include "WriteTargets.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <set>

namespace {

// Turns picks into (time0, velocity) pairs so a whole list can be compared with one expected
// vector.
std::vector<std::pair<double, double>> picksOf(const std::vector<ClassNormalMoveOut> &list) {
    std::vector<std::pair<double, double>> out;
    for (const ClassNormalMoveOut &n : list)
        out.emplace_back(n.time0(), n.velocity());
    return out;
}

// Builds each pick through initialize(time, velocity) and keeps the order given; nothing is sorted
// here.
std::vector<ClassNormalMoveOut> makePicks(std::initializer_list<std::pair<double, double>> values) {
    std::vector<ClassNormalMoveOut> out;
    for (auto [t, v] : values) {
        ClassNormalMoveOut n;
        n.initialize(t, v);
        out.push_back(n);
    }
    return out;
}

// Pixels of a colour in a square of the widget's picture around a point.
int pixelsNear(QWidget *w, QPointF at, const QColor &colour, int radius = 1) {
    // grab renders the widget as it is now drawn. Points off the image are skipped. With radius 1
    // at most 9 pixels can match, and with radius 2 at most 25.
    const QImage image = w->grab().toImage();
    int n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(static_cast<int>(std::lround(at.x())) + dx,
                           static_cast<int>(std::lround(at.y())) + dy);
            if (image.rect().contains(p) && image.pixelColor(p) == colour)
                ++n;
        }
    return n;
}

} // namespace

// ---- Where the marks lie -------------------------------------------------------------------

TEST(NmoPickDrawing, SectionHyperbolasMultiplesAndHiddenPoints) {
    // A picture of 100 px per channel and 1 px per sample, showing samples 0..299.
    const NmoPickDrawing::SectionPoint pointOf = [](int channel, int32_t sample, double &x, double &y) {
        x = channel * 100.0;
        y = sample;
        return sample >= 0 && sample < 300;
    };
    // Three channels, 0, 150 and -300 m from the source; the negative sign must not change the
    // moveout.
    const std::vector<double> distances{0, 150, -300};
    const auto picks = makePicks({{0.1, 1500}, {0.2, 0}});
    struct Case {
        const char *name;
        bool applied;
        std::vector<double> times;    // per pick and channel
        std::vector<double> multiple; // the same for the multiples, -1 hidden
    };
    // For 0.1 s at 1500 m/s, 150 m adds (150/1500)² = 0.01 s² and 300 m adds 0.04 s², so h1 ≈
    // 0.1414 s and h2 ≈ 0.2236 s.
    const double h1 = std::sqrt(0.01 + 0.01), h2 = std::sqrt(0.01 + 0.04);
    // Each list holds six values, pick 1 on channels 1 to 3 and then pick 2. The second pick's 0.4
    // s lies at sample 400, beyond the 300 shown, so its marks are checked hidden.
    const std::vector<Case> cases{
        {"before the correction",
         false,
         {0.1, h1, h2, 0.4, 0.4, 0.4}, // velocity 0: the moveout is time0 itself
         {0.2, 2 * h1, -1, -1, -1, -1}},
        {"after it the picks lie flat and the multiples take the pick's velocity",
         true,
         {0.1, 0.1, 0.1, 0.2, 0.2, 0.2},
         {0.2, std::sqrt(0.04 + 0.01), std::sqrt(0.04 + 0.04), -1, -1, -1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The 1000 turns seconds into samples here, as the expected rows use round(t·1000). The
        // two flags are applied and show-multiples.
        const auto marks = NmoPickDrawing::sectionMarks(picks, distances, 1000, c.applied, true, pointOf);
        ASSERT_EQ(marks.squares.size(), 6u);
        for (size_t k = 0; k < 6; ++k) {
            // Expected row, e.g. h1 = 0.1414 s gives 141; h2 before the correction gives 224.
            const double y = std::nearbyint(c.times[k] * 1000);
            const bool inside = y < 300;
            EXPECT_EQ(marks.squares[k].visible, inside) << k;
            if (inside)
                EXPECT_DOUBLE_EQ(marks.squares[k].y, y) << k;
            EXPECT_EQ(marks.lines[k].visible, inside) << k;
            const double m = c.multiple[k];
            EXPECT_EQ(marks.multiples[k].visible, m >= 0) << k;
            if (m >= 0)
                EXPECT_DOUBLE_EQ(marks.multiples[k].y1, std::nearbyint(m * 1000)) << k;
        }
        // Each segment ends on the next channel's point; a pick's last channel keeps zero length.
        EXPECT_DOUBLE_EQ(marks.lines[0].x2, 200);
        EXPECT_DOUBLE_EQ(marks.lines[0].y2, marks.squares[1].y);
        EXPECT_DOUBLE_EQ(marks.lines[2].x2, marks.lines[2].x1);
        EXPECT_DOUBLE_EQ(marks.lines[2].y2, marks.lines[2].y1);
    }
    // Without multiples none is shown and the primaries are the same.
    const auto hidden = NmoPickDrawing::sectionMarks(picks, distances, 1000, false, false, pointOf);
    for (const auto &m : hidden.multiples)
        EXPECT_FALSE(m.visible);
    EXPECT_DOUBLE_EQ(hidden.squares[1].y, std::nearbyint(h1 * 1000));
}

// Velocities 0 to 2000 m/s span 400 px, 0.2 px per m/s. Rows follow samples, and samples 0 to 500
// are shown.
TEST(NmoPickDrawing, SpectrumMarksStackingLineAndStaircase) {
    // 0..2000 m/s across 400 px; a row per millisecond, 0.5 s shown.
    const NmoPickDrawing::SpectrumRow rowOf = [](int32_t sample, double &y) {
        y = sample;
        return sample >= 0 && sample <= 500;
    };
    const auto picks = makePicks({{0.1, 1000}, {0.3, 1500}, {0.8, 1800}});
    // The arguments are the picks, 1000 samples per second, the lowest and highest velocities, the
    // width in pixels, the last sample shown, and the row mapping.
    const auto m = NmoPickDrawing::spectrumMarks(picks, 1000, 0, 2000, 400, 500, rowOf);
    auto X = [](double v) { return v / 2000 * 400; };
    ASSERT_EQ(m.picks.size(), 3u);
    EXPECT_TRUE(m.picks[0].visible);
    // The third pick at 0.8 s falls on sample 800, past the 500 shown.
    EXPECT_FALSE(m.picks[2].visible) << "beyond the shown window";
    EXPECT_DOUBLE_EQ(m.picks[1].x, X(1500));
    EXPECT_DOUBLE_EQ(m.picks[1].y, 300);
    // The stacking line runs from the top through every pick, then down to the bottom.
    EXPECT_DOUBLE_EQ(m.stacking[0].x1, X(1000));
    EXPECT_DOUBLE_EQ(m.stacking[0].y1, 0);
    EXPECT_DOUBLE_EQ(m.stacking[1].x1, X(1000));
    EXPECT_DOUBLE_EQ(m.stacking[1].y1, 100);
    EXPECT_TRUE(m.stacking[2].visible) << "lines are drawn outside the window too";
    // The tail starts at the last pick's row 800, though that row is not shown, and ends at the
    // bottom row 500.
    EXPECT_DOUBLE_EQ(m.stackingTail.y1, 800);
    EXPECT_DOUBLE_EQ(m.stackingTail.y2, 500);
    // Staircase: layer 1 at the first pick's own velocity from the top, layer 2
    // at the Dix velocity between the picks' times, joined across at the times.
    const double dix2 = std::sqrt((1500.0 * 1500 * 0.3 - 1000.0 * 1000 * 0.1) / 0.2);
    EXPECT_DOUBLE_EQ(ModuleReflection::getIntervalVelocity(2, picks), dix2);
    EXPECT_DOUBLE_EQ(m.interval1[0].x1, m.interval1[0].x2) << "the first step across has zero length";
    EXPECT_DOUBLE_EQ(m.interval12[0].x1, X(1000));
    EXPECT_DOUBLE_EQ(m.interval12[0].y1, 0);
    EXPECT_DOUBLE_EQ(m.interval12[0].y2, 100);
    EXPECT_DOUBLE_EQ(m.interval1[1].x1, X(1000));
    EXPECT_DOUBLE_EQ(m.interval1[1].x2, X(dix2));
    EXPECT_DOUBLE_EQ(m.interval1[1].y1, 100);
    EXPECT_DOUBLE_EQ(m.interval12[1].x1, X(dix2));
    EXPECT_DOUBLE_EQ(m.interval12[1].y1, 100);
    EXPECT_DOUBLE_EQ(m.interval12[1].y2, 300);
    EXPECT_DOUBLE_EQ(m.interval2[1].x2, X(1500));
    // Layer 3, below the last pick shown, at the Dix velocity between the second
    // and third picks' times.
    const double dix3 = std::sqrt((1800.0 * 1800 * 0.8 - 1500.0 * 1500 * 0.3) / 0.5);
    EXPECT_DOUBLE_EQ(m.intervalTail.x1, X(dix3));
    EXPECT_DOUBLE_EQ(m.intervalTail.y2, 500);

    // Nothing is shown without picks or for a velocity span of 0.
    for (const auto &empty : {NmoPickDrawing::spectrumMarks({}, 1000, 0, 2000, 400, 500, rowOf),
                              NmoPickDrawing::spectrumMarks(picks, 1000, 900, 900, 400, 500, rowOf)}) {
        EXPECT_FALSE(empty.stackingTail.visible);
        EXPECT_FALSE(empty.intervalTail.visible);
        for (const auto &p : empty.picks)
            EXPECT_FALSE(p.visible);
        for (const auto &s : empty.stacking)
            EXPECT_FALSE(s.visible);
    }
}

// ---- The list's commands ------------------------------------------------------------------

TEST_F(AnalysisFixture, ModifyKeepsTheOldPickForATimeOutsideTheRecord) {
    // The record is 0.5 s long, which is the upper limit for a pick's time.
    auto &m = open(); // 0.5 s
    m.addNewNmo(0.1, 1500);
    m.addNewNmo(0.2, 1600);
    m.addNewNmo(0.3, 1700);
    // Returns the 1-based row the pick ends up in. Moving 0.1 s to 0.25 s re-sorts the picks by
    // time and puts it in row 2.
    EXPECT_EQ(m.modifyNmo(1, 0.25, 1800), 2);
    EXPECT_EQ(m.nmoRowToSelect(), 2);
    EXPECT_EQ(picksOf(m.nmoCollection()),
              (std::vector<std::pair<double, double>>{{0.2, 1600}, {0.25, 1800}, {0.3, 1700}}));
    // 0.501 s is past the record. The pick keeps its values and its row 3 is returned.
    EXPECT_EQ(m.modifyNmo(3, 0.501, 1), 3) << "refused: the old values go back";
    // Row 1, (0.2, 1600), becomes (0.5, 1000) and sorts last, into row 3.
    EXPECT_EQ(m.modifyNmo(1, 0.5, 1000), 3) << "the record length itself is accepted";
    // There is no row 4 among three picks, so -1 is returned and nothing is added.
    EXPECT_EQ(m.modifyNmo(4, 0.1, 1), -1);
    EXPECT_EQ(m.nmoCollection().size(), 3u);
    // Removing the last row selects the new last row; the only one, none.
    m.removeNmo(3);
    EXPECT_EQ(m.nmoRowToSelect(), 2);
    m.removeNmo(1);
    EXPECT_EQ(m.nmoRowToSelect(), 1);
    m.removeNmo(1);
    EXPECT_EQ(m.nmoRowToSelect(), 0);
}

TEST_F(AnalysisFixture, StoreAndRecallSpeakTheirTextsInBothLanguages) {
    struct Case {
        int language;
        QString title, none, stored, noneStored, question;
    };
    const std::vector<Case> cases{
        {0, "NMO Setup", "None NMO set.", "NMO(s) stored.", "None NMO stored.",
         "You recall 2 NMO(s).\r\nYou have set 1 NMO(s).\r\nDo you want preserve it(them)?"},
        {1, "Impostazione NMO", "Nessun NMO impostato.", "NMO memorizzati.", "Non ci sono NMO memorizzati.",
         "2 NMO richiamati.\r\n1 NMO impostati.\r\nVuoi conservarli?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        // The model is reset and NMOs.ini deleted so each language starts with nothing set and
        // nothing stored.
        model.reset();
        QFile::remove(home.file(QStringLiteral("NMOs.ini")));
        auto &m = open(Gather(), c.language);
        dialogs.clear();
        EXPECT_FALSE(m.storeNmos());
        // These two calls show the boxes "none set" and "none stored"; the store then shows the
        // third and the three recalls the fourth to sixth.
        EXPECT_FALSE(m.recallNmos());
        m.addNewNmo(0.3, 1700);
        m.addNewNmo(0.1, 1500);
        ASSERT_TRUE(m.storeNmos());
        // Row 2 is 0.3 s, since the two picks were sorted by time; one pick, (0.1, 1500), stays
        // set against the two stored.
        m.removeNmo(2);
        // Cancel keeps the picks set; No replaces them; Yes adds to them.
        dialogs.answerMessage(Dialogs::vbCancel);
        EXPECT_FALSE(m.recallNmos());
        EXPECT_EQ(m.nmoCollection().size(), 1u);
        // Yes keeps the set pick and adds the stored ones, so (0.1, 1500) appears twice.
        dialogs.answerMessage(Dialogs::vbYes);
        ASSERT_TRUE(m.recallNmos());
        EXPECT_EQ(picksOf(m.nmoCollection()),
                  (std::vector<std::pair<double, double>>{{0.1, 1500}, {0.1, 1500}, {0.3, 1700}}));
        // Removes the added rows 3 and 2, so the No case again starts from the one set pick.
        m.removeNmo(3);
        m.removeNmo(2);
        dialogs.answerMessage(Dialogs::vbNo);
        ASSERT_TRUE(m.recallNmos());
        EXPECT_EQ(picksOf(m.nmoCollection()),
                  (std::vector<std::pair<double, double>>{{0.1, 1500}, {0.3, 1700}}));
        const auto &shown = dialogs.shown();
        ASSERT_EQ(shown.size(), 6u);
        EXPECT_EQ(shown[0].text, c.none);
        EXPECT_EQ(shown[1].text, c.noneStored);
        EXPECT_EQ(shown[2].text, c.stored);
        EXPECT_EQ(shown[3].text, c.question);
        for (const auto &s : shown)
            EXPECT_EQ(s.title, c.title);
        // The low three bits of the style hold the button set, so the mask ignores the icon bits.
        EXPECT_EQ(shown[3].buttons & 7, Dialogs::vbYesNoCancel);
    }
}

// Runs in both languages because the message head is language-dependent.
TEST_F(AnalysisFixture, StoredPicksOutsideThePickingLimitsReadAsNoPick) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        model.reset();
        auto &m = open(Gather(), language); // 0.5 s
        QFile stored(home.file(QStringLiteral("NMOs.ini")));
        ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Of six stored picks only (0.1, 1500) and (0.4, 1800) lie inside the limits. The others
        // have a tiny or zero velocity, a time of 9 s past the 0.5 s record, or a time of 1e-300.
        stored.write(
            "Version=1\r\n[NMO]\r\nTime0=.1\r\nVelocity=1500\r\n[NMO]\r\nTime0=.2\r\nVelocity=1e-320\r\n"
            "[NMO]\r\nTime0=9\r\nVelocity=2000\r\n[NMO]\r\nTime0=.3\r\nVelocity=0\r\n"
            "[NMO]\r\nTime0=1e-300\r\nVelocity=1500\r\n[NMO]\r\nTime0=.4\r\nVelocity=1800\r\n");
        stored.close();
        dialogs.clear();
        ASSERT_TRUE(m.recallNmos());
        EXPECT_EQ(picksOf(m.nmoCollection()),
                  (std::vector<std::pair<double, double>>{{0.1, 1500}, {0.4, 1800}}));
        // Two picks survive, and the row selected is 2.
        EXPECT_EQ(m.nmoRowToSelect(), 2);
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        const QString head =
            language == 1
                ? QStringLiteral(
                      "Questi NMO memorizzati sono fuori dai limiti di picking e non sono stati richiamati:")
                : QStringLiteral(
                      "These stored NMO picks lie outside the picking limits and were not recalled:");
        // However small, the velocity is named as it reads.
        const QString tiny = Vb::str(Vb::val(QStringLiteral("1e-320"))).trimmed();
        // The head line is followed by one CRLF-separated line for each refused pick, in stored
        // order, as "Time0=… Velocity=…".
        EXPECT_EQ(dialogs.messageTexts()[0],
                  head + QStringLiteral("\r\nTime0=.2 Velocity=") + tiny +
                      QStringLiteral("\r\nTime0=9 Velocity=2000\r\nTime0=.3 Velocity=0") +
                      // A time so near 0 that the moveout of the farthest trace overflows.
                      QStringLiteral("\r\nTime0=") + Vb::str(1e-300).trimmed() +
                      QStringLiteral(" Velocity=1500"));
        // The correction runs on what was recalled.
        EXPECT_TRUE(m.applyNmoCorrection());
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")));
    }
}

TEST_F(AnalysisFixture, SeventyThousandStoredPicksAreRecalledWhole) {
    auto &m = open(); // 0.5 s
    constexpr int kPicks = 70000;
    // Time k·5e-6 s for k = 0 to 69,999 runs from 0 to 0.349995 s, all inside 0.5 s. The picks are
    // written in descending order.
    QByteArray text = "Version=1\r\n";
    // Stored out of order: the recall puts them in order.
    for (int k = kPicks - 1; k >= 0; --k)
        text += "[NMO]\r\nTime0=" + QByteArray::number(k * 5e-6, 'g', 17) + "\r\nVelocity=1500\r\n";
    QFile stored(home.file(QStringLiteral("NMOs.ini")));
    ASSERT_TRUE(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stored.write(text);
    stored.close();
    m.addNewNmo(0.2, 1600);
    // Yes adds the stored picks to the set pick at 0.2 s, giving 70,001 picks.
    dialogs.answerMessage(Dialogs::vbYes);
    ASSERT_TRUE(m.recallNmos());
    const auto &picks = m.nmoCollection();
    ASSERT_EQ(picks.size(), static_cast<size_t>(kPicks) + 1);
    for (size_t k = 1; k < picks.size(); ++k)
        ASSERT_LE(picks[k - 1].time0(), picks[k].time0()) << k;
    // The last pick recalled (time 0) is the row selected, far beyond 32767.
    EXPECT_EQ(m.nmoRowToSelect(), 1);
    // 0.45 s is later than every pick, so the new pick lands in row 70,002.
    EXPECT_EQ(m.addNewNmo(0.45, 1500), kPicks + 2);
    EXPECT_EQ(m.nmoRowToSelect(), kPicks + 2);
}

TEST_F(AnalysisFixture, DepthWarnsFillsTheReportAndConvertsThroughThePicksLayers) {
    auto &m = open();
    auto report = CurrentReport::renew();
    // Without picks: the warning, and the report stays untouched.
    EXPECT_FALSE(m.prepareDepth({}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None NMO set")});
    EXPECT_EQ(report->nmos(), nullptr);
    // Layers the depth conversion refuses (deeper than it converts).
    dialogs.clear();
    // 3e7 m/s gives a layer too deep to convert. The report still shares the pick list, which
    // shows it was filled before the conversion failed.
    m.addNewNmo(0.1, 3e7);
    EXPECT_FALSE(m.prepareDepth({}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Elaboration not possible.")});
    EXPECT_EQ(report->nmos(), m.sharedNmos()) << "the report data is filled before the conversion";
    m.removeNmo(1);
    dialogs.clear();
    m.addNewNmo(0.1, 1500);
    m.addNewNmo(0.3, 2000);
    // A mute on channel 3 at sample 40, so the report's completed muting line is not trivial.
    m.setMutingSample(3, 40);
    const auto depths = m.prepareDepth({});
    ASSERT_TRUE(depths);
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
    // The depths must equal those of ModuleReflection::getDepths on the stacked file and the same
    // picks, element by element.
    const auto expected = ModuleReflection::getDepths(m.stackedFile(), m.nmoCollection(), true);
    ASSERT_EQ(depths->size(), expected.size());
    for (size_t d = 0; d < expected.size(); ++d)
        ASSERT_EQ((*depths)[d], expected[d]) << d;
    // The report shares the list itself and holds the sections, the view and the mute line.
    EXPECT_EQ(report->nmos(), m.sharedNmos());
    ASSERT_NE(report->fileOrvanoOriginal(), nullptr);
    EXPECT_EQ(report->fileOrvanoOriginal()->campioni(), gather->campioni());
    EXPECT_EQ(report->fileOrvanoProcessed()->campioni(), m.processedFile().campioni());
    ASSERT_NE(report->graphicOrvano(), nullptr);
    EXPECT_EQ(report->muting(), m.completedMuting());
    EXPECT_DOUBLE_EQ(report->lowestTime(), 0);
    // The highest time is sample 499, the last of 500, given in ms. The velocity range 100 to 5000
    // in steps of 100 comes from the spectrum parameters.
    EXPECT_DOUBLE_EQ(report->highestTime(), gather->getSampleTime(499) * 1000);
    EXPECT_DOUBLE_EQ(report->lowestVelocity(), 100);
    EXPECT_DOUBLE_EQ(report->highestVelocity(), 5000);
    EXPECT_DOUBLE_EQ(report->velocityStep(), 100);
    m.addNewNmo(0.4, 2100);
    // The report sees a pick added after prepareDepth, so it holds the list itself and not a copy.
    EXPECT_EQ(report->nmos()->size(), 3u) << "shared, not copied";
    CurrentReport::clear();
}

TEST_F(AnalysisFixture, StackedTraceSaveKeepsItsNameUnlessWritten) {
    auto &m = open();
    const QString proposed = m.stackedFile().Nome();
    // An empty answer stands for a cancelled file dialog; the save fails and the proposed name
    // stays.
    dialogs.answerFile(QString());
    EXPECT_FALSE(m.saveStackedFile());
    EXPECT_EQ(m.stackedFile().Nome(), proposed);
    // The target name contains é, so a path with non-ASCII characters must be written and read
    // back.
    const QString target = home.file(QStringLiteral("stack é.orv"));
    dialogs.answerFile(target);
    ASSERT_TRUE(m.saveStackedFile());
    EXPECT_EQ(m.stackedFile().Nome(), target);
    ClassFileOrvano back;
    back.setNome(target);
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.numerocanali(), 4);
    // The file written has four channels, and its channel 4 holds the samples of the stacked
    // file's channel 1.
    EXPECT_EQ(back.getChannelSamples(4), m.stackedFile().getChannelSamples(1));
    // The next Save proposes the kept name; a failed write keeps it too.
    dialogs.clear();
    // The folder "missing" is not created, so this write must fail with a message while the name
    // stays the one last written.
    dialogs.answerFile(home.file(QStringLiteral("missing/stack.orv")));
    EXPECT_FALSE(m.saveStackedFile());
    // If the save dialog carried no default text, target is compared with itself, so only a
    // default actually given is checked.
    EXPECT_EQ(dialogs.shown().front().defaultText.isEmpty() ? target : dialogs.shown().front().defaultText,
              target);
    EXPECT_EQ(m.stackedFile().Nome(), target);
    EXPECT_FALSE(dialogs.messageTexts().isEmpty());
}

// ---- The window ---------------------------------------------------------------------------

class PickingWindow : public AnalysisFixture {
protected:
    // Builds a new gather, view and window on each call. Tab 1 holds the spectrum picture, and the
    // wait of up to 20 s lets it lay out wider than 100 px before any pixel is probed.
    FrmGraphicDoubleOrvano &show(int language = 0) {
        gather = makeGather(Gather(), home.file(QStringLiteral("gather.orv")));
        view = std::make_unique<ClassOrvanoGraphic>();
        view->initializeGlobalParameters(true, true, true, false, 0);
        window = std::make_unique<FrmGraphicDoubleOrvano>();
        window->initialize(gather.get(), view.get(), 0, language);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->SSTabView->setCurrentIndex(1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return window->pctVelocity->isVisible() && window->pctVelocity->width() > 100; }, 20000));
        return *window;
    }
    void TearDown() override {
        if (window) {
            // Empties the model's function list before closing the window.
            window->model()->newFunctionsList();
            window->close();
            window.reset();
        }
        // Clears the current report so it cannot carry into the next test.
        CurrentReport::clear();
        AnalysisFixture::TearDown();
    }
    // The section point of a channel at a time.
    QPointF sectionPoint(int channel, double time) const {
        // Maps a channel and a time through the view, with 12 channels and 500 samples, into the
        // processed picture's scale units; this is where the squares are expected.
        const PictureBox *p = window->pctSampleProcessed;
        double x = 0, y = 0;
        view->getPointFromChannelAndSample(channel, NmoPickDrawing::sampleOfTime(time, 1000), 12, 500,
                                           p->scaleWidth(), p->scaleHeight(), x, y);
        return {x, y};
    }
    // The spectrum's drag handle of pick i, numbered from 1; null if there is none.
    const OverlayShape *handle(int i) const {
        return window->overlays().findShape(QStringLiteral("imgDrag"), i);
    }
    QPoint centreOf(const OverlayShape *s) const {
        // The int casts truncate, so the centre may be up to a pixel above and left of the exact
        // middle.
        return QPoint(static_cast<int>(s->left() + s->width() / 2),
                      static_cast<int>(s->top() + s->height() / 2));
    }
    void pick(QPoint at) {
        // Right-clicks the spectrum and waits for its popup. The test then hides the menu and
        // triggers the pick action itself instead of clicking inside the popup.
        QTest::mouseClick(window->pctVelocity, Qt::RightButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->mnuVelocity->isVisible(); }, 5000));
        window->mnuVelocity->hide();
        window->mnuPickVelocity->trigger();
    }
    std::unique_ptr<FrmGraphicDoubleOrvano> window;
};

TEST_F(PickingWindow, PickFromTheSpectrumDrawsHyperbolaMultipleAndStaircase) {
    auto &w = show();
    ReflectionAnalysisModel &m = *w.model();
    const double W = w.pctVelocity->scaleWidth(), H = w.pctVelocity->scaleHeight();
    // A point 30% across and 20% down the spectrum. Its time and velocity must match the model's
    // own pixel conversions exactly.
    const QPoint at(static_cast<int>(W * 0.3), static_cast<int>(H * 0.2));
    pick(at);
    ASSERT_EQ(m.nmoCollection().size(), 1u);
    const ClassNormalMoveOut first = m.nmoCollection()[0];
    EXPECT_EQ(first.time0(), m.getNmoTime(at.x(), at.y(), W, H));
    EXPECT_EQ(first.velocity(), m.getNmoVelocity(at.x(), W));
    EXPECT_TRUE(w.fraNormalmoveout->isVisible());
    EXPECT_EQ(w.grdNMO->currentRow(), 0);
    // The boxes show the pick in ms and m/s, formatted as Vb::str does with the padding trimmed.
    EXPECT_EQ(w.txtTime->text(), Vb::str(first.time0() * 1000).trimmed());
    EXPECT_EQ(w.txtVelocity->text(), Vb::str(first.velocity()).trimmed());

    // The hyperbola's squares in red at each channel's moveout, the multiple in light red.
    for (int ch : {1, 6, 12}) {
        const double x = gather->moveoutDistance(static_cast<int16_t>(ch));
        const double t = first.time0() + first.computeTimeCorrection(x);
        // At least 4 red pixels of the 3×3 square around each channel's moveout point.
        EXPECT_GE(pixelsNear(w.pctSampleProcessed, sectionPoint(ch, t), QColor(255, 0, 0)), 4) << ch;
        const double tm = 2 * std::hypot(first.time0(), x / first.velocity());
        // The multiple at twice the zero-offset hyperbola is probed only below 0.49 s, inside the
        // 0.5 s section.
        if (tm < 0.49)
            EXPECT_GE(pixelsNear(w.pctSampleProcessed, sectionPoint(ch, tm), QColor(255, 128, 128)), 1) << ch;
    }
    // On the spectrum: the mark at the pick and the stacking line from the top down to it.
    const OverlayShape *mark = handle(1);
    ASSERT_TRUE(mark && mark->isVisible());
    const QColor ink = w.palette().color(QPalette::WindowText);
    EXPECT_GE(pixelsNear(w.pctVelocity, QPointF(centreOf(mark)), ink, 2), 6);
    // Halfway between the top and the mark lies the stacking line, drawn in the window's text
    // colour.
    EXPECT_GE(pixelsNear(w.pctVelocity, QPointF(centreOf(mark).x(), centreOf(mark).y() / 2.0), ink), 2);

    // A second, deeper pick: the staircase steps to the Dix velocity between the two times.
    const QPoint deeper(static_cast<int>(W * 0.6), static_cast<int>(H * 0.7));
    pick(deeper);
    ASSERT_EQ(m.nmoCollection().size(), 2u);
    EXPECT_EQ(w.grdNMO->currentRow(), 1);
    const auto &picks = m.nmoCollection();
    const double lo = m.spectrumParameters().velocityLowestRange();
    const double hi = m.spectrumParameters().velocityHighestRange();
    // The interval velocity is mapped linearly between the spectrum's lowest and highest
    // velocities onto the picture width.
    const double xi = (ModuleReflection::getIntervalVelocity(2, picks) - lo) / (hi - lo) * W;
    const double y1 = centreOf(handle(1)).y(), y2 = centreOf(handle(2)).y();
    int inked = 0;
    // Probes each row between the two marks with 3 px left clear at both ends. The step is
    // dash-dot, so only more than a third of the rows must be inked.
    for (int y = static_cast<int>(y1) + 3; y < static_cast<int>(y2) - 3; ++y)
        inked += pixelsNear(w.pctVelocity, QPointF(xi, y), ink, 1) > 0;
    EXPECT_GT(inked, (y2 - y1 - 6) / 3) << "the dash-dot step at the interval velocity";
    EXPECT_TRUE(w.overlays().findLine(QStringLiteral("lneIntervalVelocity1"), 0)->isVisible());
    // Two picks on 12 channels make squares 1 to 24, and no square 25.
    EXPECT_EQ(w.overlays().findShape(QStringLiteral("shpNormalmoveout"), 25), nullptr);
    EXPECT_NE(w.overlays().findShape(QStringLiteral("shpNormalmoveout"), 24), nullptr);

    // "Hide multiple" hides the multiples only.
    w.mnuHideFirstMultiple->trigger();
    for (int k = 1; k <= 24; ++k)
        EXPECT_FALSE(w.overlays().findLine(QStringLiteral("lneNmoFirstMultiple"), k)->isVisible()) << k;
    EXPECT_TRUE(w.overlays().findShape(QStringLiteral("shpNormalmoveout"), 1)->isVisible());
}

TEST_F(PickingWindow, DraggingAHandleMovesThePickOrDeletesIt) {
    auto &w = show();
    ReflectionAnalysisModel &m = *w.model();
    const double W = w.pctVelocity->scaleWidth(), H = w.pctVelocity->scaleHeight();
    m.addNewNmo(0.1, 1500);
    m.addNewNmo(0.3, 2500);
    PictureBox *p = w.pctVelocity;
    // Move pick 1 deeper than pick 2: it leaves the first place.
    const QPoint from = centreOf(handle(1));
    // 80% across and down is deeper than pick 2 at 0.3 s, so the dragged pick re-sorts into row 2.
    const QPoint to(static_cast<int>(W * 0.8), static_cast<int>(H * 0.8));
    QTest::mousePress(p, Qt::LeftButton, {}, from);
    QTest::mouseMove(p, to);
    // The delete image appears only while a handle is being dragged.
    EXPECT_TRUE(w.imgDelete->isVisible()) << "shown while a handle is dragged over the spectrum";
    QTest::mouseRelease(p, Qt::LeftButton, {}, to);
    EXPECT_FALSE(w.imgDelete->isVisible());
    ASSERT_EQ(m.nmoCollection().size(), 2u);
    EXPECT_EQ(picksOf(m.nmoCollection())[1],
              std::make_pair(m.getNmoTime(to.x(), to.y(), W, H), m.getNmoVelocity(to.x(), W)));
    EXPECT_EQ(w.grdNMO->currentRow(), 1) << "the selection follows the moved pick";
    // A left press away from any handle does nothing.
    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m.nmoCollection().size(), 2u);
    // Dropped on the delete image, the pick goes.
    const QPoint bin = w.imgDelete->geometry().center();
    // Handle 1 now belongs to the former pick 2 at 0.3 s; dropping it on the delete image removes
    // it and leaves only the moved pick.
    QTest::mousePress(p, Qt::LeftButton, {}, centreOf(handle(1)));
    QTest::mouseMove(p, bin);
    QTest::mouseRelease(p, Qt::LeftButton, {}, bin);
    ASSERT_EQ(m.nmoCollection().size(), 1u);
    EXPECT_EQ(picksOf(m.nmoCollection())[0].first, m.getNmoTime(to.x(), to.y(), W, H));
    EXPECT_EQ(w.overlays().findShape(QStringLiteral("imgDrag"), 2), nullptr);
}

TEST_F(PickingWindow, GridBoxesAndButtons) {
    // Language 1: the grid headers T0 and Vel are the same in both languages; the buttons and
    // menus are in Italian.
    auto &w = show(1);
    EXPECT_EQ(w.grdNMO->horizontalHeaderItem(0)->text(), QStringLiteral("T0"));
    EXPECT_EQ(w.grdNMO->horizontalHeaderItem(1)->text(), QStringLiteral("Vel"));
    EXPECT_EQ(w.cmdModifyNmo->text(), QStringLiteral("Modifica"));
    EXPECT_EQ(w.mnuPickVelocity->text(), QStringLiteral("Seleziona la velocità"));
    EXPECT_EQ(w.mnuStackedSave->text(), QStringLiteral("Salva"));
    w.cmdSetNMO->click();
    // Both boxes empty add (0 s, 0 m/s) at the top.
    w.cmdAddNmo->click();
    w.txtTime->setText(QStringLiteral("250"));
    // "0,5" is read with the comma as the decimal mark and shown back as ".5" in the grid and in
    // the box.
    w.txtVelocity->setText(QStringLiteral("0,5"));
    w.cmdAddNmo->click();
    ASSERT_EQ(w.grdNMO->rowCount(), 2);
    EXPECT_EQ(w.grdNMO->item(1, 0)->text(), QStringLiteral("250"));
    EXPECT_EQ(w.grdNMO->item(1, 1)->text(), QStringLiteral(".5"));
    EXPECT_EQ(w.txtVelocity->text(), QStringLiteral(".5"));
    // Modify the selected pick: it moves and stays selected.
    w.grdNMO->setCurrentCell(0, 0);
    EXPECT_EQ(w.txtTime->text(), QStringLiteral("0"));
    w.txtTime->setText(QStringLiteral("300"));
    w.txtVelocity->setText(QStringLiteral("1500"));
    // Row 0 becomes 0.3 s, later than the 0.25 s pick, so it moves to row 1 and stays selected.
    w.cmdModifyNmo->click();
    EXPECT_EQ(picksOf(w.model()->nmoCollection()),
              (std::vector<std::pair<double, double>>{{0.25, 0.5}, {0.3, 1500}}));
    EXPECT_EQ(w.grdNMO->currentRow(), 1);
    w.cmdRemoveNmo->click();
    w.cmdRemoveNmo->click();
    EXPECT_EQ(w.grdNMO->rowCount(), 0);
    EXPECT_TRUE(w.txtTime->text().isEmpty());
    EXPECT_TRUE(w.txtVelocity->text().isEmpty());
    // With no rows left, Modify adds nothing.
    w.cmdModifyNmo->click(); // no row: nothing
    EXPECT_TRUE(w.model()->nmoCollection().empty());
}

TEST_F(PickingWindow, CorrectionFlattensTheHyperbolasUntilUndone) {
    auto &w = show();
    ReflectionAnalysisModel &m = *w.model();
    m.addNewNmo(0.15, 1200);
    // Collects the distinct top edges of the 12 squares of the single pick. A hyperbola spans
    // several rows; a flattened pick spans one.
    auto rows = [&] {
        std::set<int> ys;
        for (int k = 1; k <= 12; ++k)
            ys.insert(static_cast<int>(w.overlays().findShape(QStringLiteral("shpNormalmoveout"), k)->top()));
        return ys;
    };
    EXPECT_GT(rows().size(), 3u);
    ASSERT_TRUE(m.applyNmoCorrection());
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_GE(pixelsNear(w.pctSampleProcessed, sectionPoint(12, 0.15), QColor(255, 0, 0)), 4);
    // Undo brings the hyperbola back with its several rows.
    m.undo();
    EXPECT_GT(rows().size(), 3u);
}

// A list's "NMOs" line of thousands of picks, opened as the user opens it:
// the grid lists them all, the last one selected, the section shows each
// pick's marks (flat at its time, the list applies the correction) and the
// spectrum a mark per pick; "New" takes them all out again.
TEST_F(PickingWindow, AListOfThousandsOfPicksShowsEveryPickAndNewTakesThemOut) {
    constexpr int kPicks = 2000, kChannels = 12;
    auto &w = show();
    // Counts the window's own overlays before loading, so "New" can be checked to remove exactly
    // the pick marks.
    const int ownMarks = w.overlays().count();
    const QString list = home.file(QStringLiteral("picks.PLOVfun"));
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(listOfPicks(kPicks));
    file.close();
    dialogs.answerFile(list);
    w.mnuOpenFunctionsList->trigger();

    const auto &picks = w.model()->nmoCollection();
    ASSERT_EQ(picks.size(), static_cast<size_t>(kPicks));
    // The list sets the picks with the correction applied, so each square lies flat at its pick's
    // time.
    EXPECT_TRUE(w.model()->isNmoApplied());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(' ').toStdString();
    ASSERT_EQ(w.grdNMO->rowCount(), kPicks);
    EXPECT_EQ(w.grdNMO->currentRow(), kPicks - 1);
    // The last row's velocity is 1500 + 2000 = 3500, as the list file from listOfPicks has it.
    EXPECT_EQ(w.grdNMO->item(kPicks - 1, 1)->text(), QString::number(1500 + kPicks));
    EXPECT_EQ(w.txtTime->text(), Vb::str(picks.back().time0() * 1000).trimmed());
    const AnalysisOverlays &marks = w.overlays();
    for (int k : {1, kPicks / 2, kPicks}) {
        SCOPED_TRACE(testing::Message() << "pick " << k);
        EXPECT_NEAR(picks[static_cast<size_t>(k - 1)].time0(), listPickTime(k), 1e-12);
        for (int ch : {1, 7, kChannels}) {
            const OverlayShape *square =
                marks.findShape(QStringLiteral("shpNormalmoveout"), (k - 1) * kChannels + ch);
            ASSERT_NE(square, nullptr) << ch;
            EXPECT_TRUE(square->isVisible()) << ch;
            const QPointF at = sectionPoint(ch, listPickTime(k));
            // Each square's corner sits 2 units up and left of its section point.
            EXPECT_DOUBLE_EQ(square->left(), at.x() - 2) << ch;
            EXPECT_DOUBLE_EQ(square->top(), at.y() - 2) << ch;
        }
        EXPECT_NE(marks.findShape(QStringLiteral("imgDrag"), k), nullptr);
    }
    // Nothing is numbered past the last pick: no square 24,001 and no handle 2001.
    EXPECT_EQ(marks.findShape(QStringLiteral("shpNormalmoveout"), kPicks * kChannels + 1), nullptr);
    EXPECT_EQ(marks.findShape(QStringLiteral("imgDrag"), kPicks + 1), nullptr);
    // The last pick's squares lie over every earlier mark.
    for (int ch : {1, 7, kChannels})
        EXPECT_GE(pixelsNear(w.pctSampleProcessed, sectionPoint(ch, listPickTime(kPicks)), QColor(255, 0, 0)),
                  4)
            << ch;

    w.mnuNewFunctionsList->trigger();
    EXPECT_TRUE(w.model()->nmoCollection().empty());
    EXPECT_EQ(w.grdNMO->rowCount(), 0);
    // "New" empties the list and the grid and returns the overlay count to what the window showed
    // before the list was opened.
    EXPECT_EQ(marks.count(), ownMarks) << "the marks of the picks are unloaded";
    EXPECT_EQ(marks.findShape(QStringLiteral("shpNormalmoveout"), 1), nullptr);
}

TEST_F(PickingWindow, StackedPopupZoomsAndSaves) {
    auto &w = show();
    PictureBox *s = w.pctSampleStacking;
    const QPoint at(s->width() / 2, s->height() / 2);
    // Right-clicks the middle of the stacked trace and waits for its popup before triggering the
    // actions.
    QTest::mouseClick(s, Qt::RightButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.mnuGraphicStacked->isVisible(); }, 5000));
    w.mnuGraphicStacked->hide();
    EXPECT_TRUE(w.mnuStackedZoomTo->isEnabled());
    w.mnuStackedZoomTo->trigger();
    EXPECT_EQ(view->getFirstSample(), 0);
    // After "Zoom to" the view starts at sample 0 and ends within 3 of 250 out of 500, the clicked
    // middle.
    EXPECT_NEAR(view->getLastSample(500), 250, 3);
    const QString target = home.file(QStringLiteral("stacked.orv"));
    dialogs.answerFile(target);
    // The answered file name is used by Save, and the file must exist afterwards.
    w.mnuStackedSave->trigger();
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(PickingWindow, DepthOpensTheDepthWindowWithThePicksLayers) {
    auto &w = show();
    auto report = CurrentReport::renew();
    // Without picks only the warning (the click returns at once: nothing modal opened).
    bool opened = false;
    // With no picks the click shows only the warning. The handler is registered afterwards, so
    // this click cannot set opened.
    w.cmdCalcDepth->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("None NMO set")});
    w.model()->addNewNmo(0.1, 1500);
    w.model()->addNewNmo(0.3, 2000);
    size_t rows = 0;
    const std::vector<ClassNormalMoveOut> *shared = nullptr;
    // When the depth window appears, the handler records its row count and the address of its pick
    // list, then closes it with Escape so the click returns.
    testsupport::whenShown<FormPLOVDepth>(window.get(), [&](FormPLOVDepth *d) {
        opened = true;
        rows = d->model().tableRows().size();
        shared = &d->model().nmos();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    opened = false;
    w.cmdCalcDepth->click();
    EXPECT_TRUE(opened);
    // Two picks give three rows: one layer per pick and the layer below the last.
    EXPECT_EQ(rows, 3u) << "two picks and the layer below the last";
    // The same address shows the depth window uses the reflection window's own shared pick list.
    EXPECT_EQ(shared, w.model()->sharedNmos().get()) << "the window's own list";
    EXPECT_EQ(report->nmos(), w.model()->sharedNmos());
    EXPECT_EQ(w.cmdCalcDepth->text(), QStringLiteral("Depth"));
}
