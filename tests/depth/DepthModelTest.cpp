/*
 * Checks the depth model and its free functions against the shared fixture: the layer table's
 * text, column layout and number formatting, the point lists of the layer and depth charts, then a
 * DepthModel built on a one-second recording. Two twins are compared throughout: Plov derives
 * depths from Dix interval velocities, while Zul derives them from the pick velocities directly.
 * Model tests call initialize before load, and each case builds a fresh model so zoom and menu
 * state never carry from one case to the next. Clicks drive two zoom state machines, one in depth
 * and one in time, whose start marks and ranges are checked after every step.
 */
#include "DepthModel.h"

#include "ClassGraphic.h"
#include "DepthFixture.h"
#include "LayerNotes.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace depthtest;
using namespace DepthLayers;

namespace {

// Builds the clipboard text the way a caller would: headers for the twin, law and language, then
// the rows. The default notes list holds one empty entry, which lands on no row, since row i takes
// entry i+1.
QString joined(DepthTwin twin, const Picks &nmos, double len, int16_t velocityType, int16_t language,
               const QLocale &locale, const std::vector<QString> &notes = {QString()}) {
    return tableText(columnHeaders(twin, velocityType, language),
                     tableRows(twin, nmos, len, velocityType, notes, language, locale));
}

} // namespace

// ---- The layer table ---------------------------------------------------------------

TEST(DepthTable, ClipboardExamplesOfBothTwins) {
    // With a recording length of 1.0 s the table ends in an extra row at 1000 ms that repeats the
    // last velocity and carries the fixed unreliable-data note. Plov trace: the row-2 interval
    // velocity is sqrt((2000²·0.25 − 1600²·0.125)/0.125) ≈ 2332.4. The depths are 0.125·1600/2 =
    // 100, then 100 + 0.125·2332.4/2 ≈ 245.8, then + 0.75·2332.4/2 ≈ 1120.4, each printed with the
    // fraction dropped.
    const auto nmos = picks({{0.125, 1600}, {0.25, 2000}});
    const QLocale c(QLocale::C);
    EXPECT_EQ(joined(DepthTwin::Plov, *nmos, 1.0, 1, 0, c),
              "N.;Time 0 (ms);Stacking velocity (m/s);Interval velocity (m/s);Depth (m);Note\r\n"
              "1;125;1600;1600;100;\r\n"
              "2;250;2000;2332;245;\r\n"
              "3;1000;2000;2332;1120;Data not reliable.");
    // Laws 1 and 3 give the same Zul table, whose depths use the pick velocities: 100, then 100 +
    // 0.125·2000/2 = 225, then 225 + 0.75·2000/2 = 975.
    for (int16_t law : {1, 3})
        EXPECT_EQ(joined(DepthTwin::Zul, *nmos, 1.0, law, 0, c),
                  "N.;Time 0 (ms);Stacking velocity (m/s);Depth (m);Note\r\n"
                  "1;125;1600;100;\r\n"
                  "2;250;2000;225;\r\n"
                  "3;1000;2000;975;Data not reliable.");
    // The linear law shows the interval velocity; the depths still use the picks' velocities.
    EXPECT_EQ(joined(DepthTwin::Zul, *nmos, 1.0, 2, 1, c),
              "N.;Tempo 0 (ms);Velocità intervallare (m/s);Profondità (m);Note\r\n"
              "1;125;1600;100;\r\n"
              "2;250;2332;225;\r\n"
              "3;1000;2332;975;Dato non affidabile.");
}

TEST(DepthTable, LocaleDecimalSeparatorAndNotes) {
    // The Italian locale prints decimals with a comma: 0.1255 s becomes 125,5 ms and 1600.5 keeps
    // its fraction. The interval velocity (1600) and the depth (0.1255·1600.5/2 ≈ 100.4, shown as
    // 100) stay whole. The note "a;b" reaches the first row unescaped, and a length of 0.5 s adds
    // a second, final row.
    const auto nmos = picks({{0.1255, 1600.5}});
    const auto rows = tableRows(DepthTwin::Plov, *nmos, 0.5, 1, {QString(), QStringLiteral("a;b")}, 1,
                                QLocale(QLocale::Italian, QLocale::Italy));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (QStringList{"1", "125,5", "1600,5", "1600", "100", "a;b"}));
    // The closing row gets the fixed note in the requested language, even though the notes list
    // has no entry for it.
    EXPECT_EQ(rows[1].at(5), QStringLiteral("Dato non affidabile."));
}

TEST(DepthTable, EdgePickLists) {
    struct Case {
        const char *name;
        std::shared_ptr<Picks> nmos;
        DepthTwin twin;
        std::vector<QStringList> rows; // columns 0, 3 (interval, PLOV) or 2, depth
    };
    const QLocale c(QLocale::C);
    // Worked depths: one pick gives 0.2·1500/2 = 150, then 150 + 0.8·1500/2 = 750. The inversion
    // quotient (1000²·0.3 − 3000²·0.2)/0.1 is negative, so it is shown as 0 and adds no depth.
    // Decreasing times in Zul give 400, then 400 + (0.2 − 0.4)·2000/2 = 200, then 200 + 0.8·2000/2
    // = 1000. The shallow pick gives 0.95 m, shown as "< 1".
    const std::vector<Case> cases = {
        {"one pick",
         picks({{0.2, 1500}}),
         DepthTwin::Plov,
         {{"1", "200", "1500", "1500", "150", ""},
          {"2", "1000", "1500", "1500", "750", "Data not reliable."}}},
        // Equal times: no interval velocity, no thickness, the depth stays.
        {"equal times",
         picks({{0.2, 1500}, {0.2, 1800}}),
         DepthTwin::Plov,
         {{"1", "200", "1500", "1500", "150", ""},
          {"2", "200", "1800", "0", "150", ""},
          {"3", "1000", "1800", "0", "150", "Data not reliable."}}},
        // A velocity inversion strong enough to make the Dix quotient negative.
        {"inversion",
         picks({{0.2, 3000}, {0.3, 1000}}),
         DepthTwin::Plov,
         {{"1", "200", "3000", "3000", "300", ""},
          {"2", "300", "1000", "0", "300", ""},
          {"3", "1000", "1000", "0", "300", "Data not reliable."}}},
        // Decreasing times: a negative thickness takes the depth back up.
        {"decreasing times",
         picks({{0.4, 2000}, {0.2, 2000}}),
         DepthTwin::Zul,
         {{"1", "400", "2000", "400", ""},
          {"2", "200", "2000", "200", ""},
          {"3", "1000", "2000", "1000", "Data not reliable."}}},
        {"shallow",
         picks({{0.001, 1900}}),
         DepthTwin::Zul,
         {{"1", "1", "1900", "< 1", ""}, {"2", "1000", "1900", "950", "Data not reliable."}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Every case uses law 1, language 0 and a one-entry notes list, so only the last row
        // carries a note.
        EXPECT_EQ(tableRows(k.twin, *k.nmos, 1.0, 1, {QString()}, 0, c), k.rows);
    }
}

TEST(DepthTable, DepthTextAndReadouts) {
    // Depths below 1, zero and negatives included, print as "< 1"; all others print with the
    // fraction dropped, so 1.99 gives 1.
    const std::vector<std::pair<double, QString>> depths = {{0.95, "< 1"}, {-3, "< 1"}, {0, "< 1"},
                                                            {1.99, "1"},   {1, "1"},    {1120.4, "1120"}};
    for (auto [d, text] : depths)
        EXPECT_EQ(depthText(d), text) << d;
    const std::vector<std::pair<double, QString>> readouts = {
        {12.9, "12"}, {0.0126 * 1000, "12"}, {-0.5, "-1"}, {-12.0, "-12"}, {1530.99, "1530"}, {0, "0"}};
    for (auto [v, text] : readouts)
        EXPECT_EQ(readoutText(v), text) << v;
}

TEST(DepthTable, VelocityAxisAndColumnWidths) {
    // Each pair equals the velocity rounded down to a hundred plus 200, so 1850 gives 2000 but
    // 1900 gives 2100; in these pairs the axis end always lies more than 100 above the velocity.
    const std::vector<std::pair<double, double>> axis = {{1850, 2000}, {1900, 2100}, {0, 200}, {1999, 2100}};
    for (auto [v, end] : axis)
        EXPECT_EQ(velocityAxisEnd(v), end) << v;
    // The widths add up to the given total of 8400, and the first column equals the unit: 8400/21
    // = 400 for Plov's six columns, 8400/16 = 525 for Zul's five.
    EXPECT_EQ(columnUnit(DepthTwin::Plov, 8400), 400);
    EXPECT_EQ(columnWidths(DepthTwin::Plov, 8400), (std::vector<int32_t>{400, 1200, 1700, 1900, 1100, 2100}));
    EXPECT_EQ(columnUnit(DepthTwin::Zul, 8400), 525);
    EXPECT_EQ(columnWidths(DepthTwin::Zul, 8400), (std::vector<int32_t>{525, 1575, 2100, 1575, 2625}));
    // Only the Zul twin with law 2 names a formula; the other pairings shown give an empty note.
    EXPECT_EQ(formulaNote(DepthTwin::Zul, 2, 0), QStringLiteral("Applied formula: y=ax+q"));
    EXPECT_EQ(formulaNote(DepthTwin::Zul, 2, 1), QStringLiteral("Formula applicata: y=ax+q"));
    EXPECT_EQ(formulaNote(DepthTwin::Zul, 1, 0), QString());
    EXPECT_EQ(formulaNote(DepthTwin::Plov, 2, 0), QString());
}

// ---- The layer charts ----------------------------------------------------------------

TEST(DepthCharts, PointListsOfBothLayerCharts) {
    // v2 and v3 are the Dix interval velocities that Plov plots; Zul plots the pick velocities as
    // they are.
    const auto nmos = picks({{0.1, 1000}, {0.3, 2000}, {0.5, 2500}});
    const double v2 = std::sqrt((2000.0 * 2000 * 0.3 - 1000.0 * 1000 * 0.1) / 0.2);
    const double v3 = std::sqrt((2500.0 * 2500 * 0.5 - 2000.0 * 2000 * 0.3) / 0.2);
    struct Case {
        DepthTwin twin;
        std::vector<double> v;
    };
    for (const Case &k : {Case{DepthTwin::Plov, {1000, v2, v3}}, Case{DepthTwin::Zul, {1000, 2000, 2500}}}) {
        ClassGraphic byTime, byDepth;
        fillLayerByTime(byTime, k.twin, *nmos);
        initializeGraphicLayer(byDepth, k.twin, *nmos, 1.0);
        // The by-time chart draws each layer as a four-point box: zero velocity at the layer top,
        // out to the layer velocity, down to the layer bottom and back to zero. Three picks
        // therefore give twelve points.
        const std::vector<ClassPoint> expectedTime = {{0, 0},   {k.v[0], 0},   {k.v[0], 0.1}, {0, 0.1},
                                                      {0, 0.1}, {k.v[1], 0.1}, {k.v[1], 0.3}, {0, 0.3},
                                                      {0, 0.3}, {k.v[2], 0.3}, {k.v[2], 0.5}, {0, 0.5}};
        EXPECT_EQ(byTime.points(), expectedTime);
        // The depth chart is a two-point step per layer, top and bottom at the same velocity, and
        // each bottom adds half the time thickness times the velocity. Unlike the table, it stops
        // at the last pick and not at the 1.0 s length.
        const double z1 = 0.1 * k.v[0] / 2, z2 = z1 + 0.2 * k.v[1] / 2, z3 = z2 + 0.2 * k.v[2] / 2;
        const std::vector<ClassPoint> expectedDepth = {{k.v[0], 0},  {k.v[0], z1}, {k.v[1], z1},
                                                       {k.v[1], z2}, {k.v[2], z2}, {k.v[2], z3}};
        ASSERT_EQ(byDepth.getNumberOfPoints(), 6);
        for (int i = 0; i < 6; ++i) {
            // Compared with a tolerance because the expected depths come from square roots and
            // running sums.
            EXPECT_DOUBLE_EQ(byDepth.points()[i].xValue(), expectedDepth[i].xValue()) << i;
            EXPECT_DOUBLE_EQ(byDepth.points()[i].yValue(), expectedDepth[i].yValue()) << i;
        }
    }
}

TEST(DepthCharts, DepthTraceIsDensifiedAndSmoothed) {
    ClassGraphic chart;
    // Depth bins 0, 10 and 40 are joined by segments of eleven points each. The x values run 0, 1,
    // …, 10 and then 10, 13, …, 40, and y reaches 1.0 where the two segments meet.
    fillDepthChart(chart, {0, 10, 40});
    // Two segments of eleven points each; the shared end point appears twice.
    ASSERT_EQ(chart.getNumberOfPoints(), 22);
    EXPECT_DOUBLE_EQ(chart.points()[10].yValue(), 1.0);
    EXPECT_DOUBLE_EQ(chart.points()[11].yValue(), 1.0);
    // Smoothing is a three-point mean inside a run and a two-point mean at each end: point 5
    // averages 4, 5 and 6, point 0 averages 0 and 1, and the last point averages 37 and 40.
    EXPECT_DOUBLE_EQ(chart.points()[5].xValue(), (4 + 5 + 6) / 3.0);
    EXPECT_DOUBLE_EQ(chart.points()[0].xValue(), (0 + 1) / 2.0);
    EXPECT_DOUBLE_EQ(chart.points()[21].xValue(), (37 + 40) / 2.0);
    // A single bin gives no curve: nothing to smooth.
    ClassGraphic single;
    fillDepthChart(single, {5});
    EXPECT_EQ(single.getNumberOfPoints(), 0);
}

// ---- Preparation --------------------------------------------------------------------------

struct DepthModelTest : ::testing::Test {
    // Each test gets its own temporary program folder, scripted dialog answers and a fresh
    // one-second recording, so nothing stored by one test is seen by another.
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    Recording rec;
};

TEST_F(DepthModelTest, RefusesEmptyInputAndKeepsTheCallersViewUntouched) {
    DepthModel model(DepthTwin::Plov);
    // An empty depth trace or an empty pick list makes initialize return false and leaves the
    // model uninitialized.
    EXPECT_FALSE(model.initialize({}, picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
    EXPECT_FALSE(model.initialize(depthTrace(10), picks({}), 1.0, rec.file, rec.view, home.path(), 0));
    EXPECT_FALSE(model.isInitialized());

    // After initialize the model works on its own view: it shows channels on the x axis, the
    // caller's zoom start of 100 carries over, and later clicks change only the model's view and
    // never the caller's.
    rec.view.changeChannelsOnXAxis(); // the caller shows time across
    rec.view.setZoom(100);
    ASSERT_TRUE(
        model.initialize(depthTrace(200), picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
    EXPECT_TRUE(model.graphicOrvano()->channelsOnXAxis());
    EXPECT_EQ(model.graphicOrvano()->pointZoom1(), 100);
    model.stackedClick(300);
    EXPECT_FALSE(rec.view.channelsOnXAxis());
    EXPECT_EQ(rec.view.pointZoom2(), -1);
    EXPECT_EQ(model.graphicOrvano()->pointZoom2(), 300);
}

TEST_F(DepthModelTest, LoadSetsTheValueRanges) {
    DepthModel model(DepthTwin::Plov);
    // The 301-bin trace spans 0 to 300 m. The depth chart's x range is symmetric about zero,
    // starting from its lowest value, and the layer chart takes the same 0–300 depth range even
    // though its picks end much shallower.
    ASSERT_TRUE(model.initialize(depthTrace(300), picks({{0.1, 1000}, {0.3, 1850}}), 1.0, rec.file, rec.view,
                                 home.path(), 0));
    model.load();
    const ClassGraphic &d = *model.graphicsDepth(0);
    EXPECT_EQ(d.getValueRangeX1(), d.getLowestValueX(true));
    EXPECT_EQ(d.getValueRangeX2(), -d.getValueRangeX1());
    EXPECT_EQ(d.getValueRangeY1(), 0);
    EXPECT_EQ(d.getValueRangeY2(), 300);
    const ClassGraphic &layer = *model.graphicLayer();
    EXPECT_EQ(layer.getValueRangeX1(), 0);
    EXPECT_EQ(layer.getValueRangeX2(), velocityAxisEnd(layer.getHighestValueX(false)));
    EXPECT_EQ(layer.getValueRangeY2(), 300);
    // Two picks give eight by-time points and three table rows, the last of them at the recording
    // end.
    EXPECT_EQ(model.graphicLayerByTime()->getNumberOfPoints(), 8);
    EXPECT_EQ(model.tableRows(QLocale::c()).size(), 3u);
}

// ---- Menu flags --------------------------------------------------------------------------------

TEST_F(DepthModelTest, MenuFlagRules) {
    struct Case {
        const char *name;
        std::function<void(DepthModel &)> act;
        std::function<void(DepthMenuFlags &)> expect; // changes from the opening state
    };
    const std::vector<Case> cases = {
        {"opening", [](DepthModel &) {}, [](DepthMenuFlags &) {}},
        {"1 clip mode", [](DepthModel &m) { m.graphicOrvano()->changeCutMode(); },
         [](DepthMenuFlags &f) { f.waveformsCutModeChecked = !f.waveformsCutModeChecked; }},
        {"2 positive fill", [](DepthModel &m) { m.graphicOrvano()->changeBlackArea(1); },
         [](DepthMenuFlags &f) { f.positiveWiggleChecked = true; }},
        {"2 positive fill twice",
         [](DepthModel &m) {
             // Choosing positive fill twice toggles it back off.
             m.graphicOrvano()->changeBlackArea(1);
             m.graphicOrvano()->changeBlackArea(1);
         },
         [](DepthMenuFlags &) {}},
        {"3 positive then negative",
         [](DepthModel &m) {
             // Negative fill replaces positive fill rather than adding to it.
             m.graphicOrvano()->changeBlackArea(1);
             m.graphicOrvano()->changeBlackArea(-1);
         },
         [](DepthMenuFlags &f) { f.negativeWiggleChecked = true; }},
        {"4/5 amplitude zoom +", [](DepthModel &m) { m.graphicOrvano()->increaseCutZooms(); },
         [](DepthMenuFlags &f) { f.zoomOnTraceChecked = f.zoomOnGlobalChecked = false; }},
        {"5 global maximum",
         [](DepthModel &m) {
             // Global ranges after a zoom check the global item again, while the trace zoom item
             // stays off.
             m.graphicOrvano()->increaseCutZooms();
             m.graphicOrvano()->setRangesByGlobal();
         },
         [](DepthMenuFlags &f) {
             f.zoomOnTraceChecked = false;
             f.zoomOnGlobalChecked = true;
         }},
        {"6/7 first time point", [](DepthModel &m) { m.stackedClick(200); },
         [](DepthMenuFlags &f) {
             f.stackedZoomFromStartEnabled = f.zoomFromStartLayerByTimeEnabled = false;
         }},
        {"6/7 zoomed",
         [](DepthModel &m) {
             // Completing the time zoom keeps both zoom-from-start items disabled.
             m.stackedClick(200);
             m.stackedClick(400);
         },
         [](DepthMenuFlags &f) {
             f.stackedZoomFromStartEnabled = f.zoomFromStartLayerByTimeEnabled = false;
         }},
        {"6/7 reset",
         [](DepthModel &m) {
             m.stackedClick(200);
             m.stackedClick(400);
             // A click on the zoomed range resets it and re-enables both items.
             m.stackedClick(10);
         },
         [](DepthMenuFlags &) {}},
        {"8/9 depth zoom", [](DepthModel &m) { m.setZoomOfLayers(10, 50); },
         [](DepthMenuFlags &f) { f.depthZoomFromStartEnabled = f.velocityZoomFromStartEnabled = false; }},
        {"8/9 layer chart alone does not decide",
         [](DepthModel &m) {
             // Only the depth graphics decide the depth zoom flags; moving the layer chart's range
             // alone changes nothing.
             auto l = m.graphicLayer();
             l->setValueRanges(l->getValueRangeX1(), l->getValueRangeX2(), 5, 6);
         },
         [](DepthMenuFlags &) {}},
        {"10 amplitude zoom +", [](DepthModel &m) { m.depthAmplitudeZoomPlus(); },
         [](DepthMenuFlags &f) { f.depthZoomOnGlobalChecked = false; }},
        {"10 + then -",
         [](DepthModel &m) {
             // One step down after one step up returns to the global state.
             m.depthAmplitudeZoomPlus();
             m.depthAmplitudeZoomMinus();
         },
         [](DepthMenuFlags &) {}},
        {"10 three - then global",
         [](DepthModel &m) {
             // Three steps down are undone by choosing global again.
             for (int i = 0; i < 3; ++i)
                 m.depthAmplitudeZoomMinus();
             m.depthAmplitudeGlobal();
         },
         [](DepthMenuFlags &) {}},
        {"11 depth clip", [](DepthModel &m) { m.depthToggleCutMode(); },
         [](DepthMenuFlags &f) { f.depthCutModeChecked = true; }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh model per case means each act is measured from the opening state only.
        DepthModel model(DepthTwin::Zul);
        ASSERT_TRUE(model.initialize(depthTrace(300), picks({{0.1, 1000}, {0.3, 1850}}), 1.0, rec.file,
                                     rec.view, home.path(), 0));
        model.load();
        // The opening flags are given in declaration order; the first mirrors the caller's clip
        // mode.
        DepthMenuFlags expected{
            rec.view.cutMode(), false, false, true, false, true, true, true, true, true, false};
        k.act(model);
        k.expect(expected);
        EXPECT_EQ(model.menuFlags(), expected);
        // Clip mode is applied to all four depth graphics at once, and a second toggle clears the
        // flag.
        if (k.name == std::string("11 depth clip")) {
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(model.graphicsDepth(i)->isCutMode());
            model.depthToggleCutMode();
            EXPECT_FALSE(model.menuFlags().depthCutModeChecked);
        }
    }
}

// ---- Zoom state machines -----------------------------------------------------------------------

TEST_F(DepthModelTest, DepthZoomTransitions) {
    // Clicks in depth (metres) and the state after each: range, start point.
    struct Step {
        double depth;
        double top, bottom;
        std::optional<double> start;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // A first click sets a start, and a deeper second click zooms every depth graphic and the
    // layer chart to [start, click]. A click at or above the start drops the start and leaves the
    // range unchanged. A click on a zoomed range restores 0–300 without setting a new start.
    const std::vector<Case> cases = {
        {"begin and complete", {{20, 0, 300, 20}, {35, 20, 35, {}}}},
        {"second click above cancels", {{20, 0, 300, 20}, {10, 0, 300, {}}, {30, 0, 300, 30}}},
        {"second click at the start cancels", {{20, 0, 300, 20}, {20, 0, 300, {}}}},
        {"click on a zoomed range restores",
         {{20, 0, 300, 20}, {35, 20, 35, {}}, {25, 0, 300, {}}, {40, 0, 300, 40}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        DepthModel model(DepthTwin::Plov);
        ASSERT_TRUE(
            model.initialize(depthTrace(300), picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
        model.load();
        for (const Step &s : k.steps) {
            model.depthClick(s.depth);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(model.graphicsDepth(i)->getValueRangeY1(), s.top);
                EXPECT_EQ(model.graphicsDepth(i)->getValueRangeY2(), s.bottom);
            }
            EXPECT_EQ(model.graphicLayer()->getValueRangeY1(), s.top);
            EXPECT_EQ(model.graphicLayer()->getValueRangeY2(), s.bottom);
            ASSERT_EQ(model.depthZoomStart().has_value(), s.start.has_value());
            if (s.start)
                EXPECT_EQ(model.depthZoomStart()->yValue(), *s.start);
        }
    }
}

TEST_F(DepthModelTest, DepthZoomFromStartCommands) {
    DepthModel model(DepthTwin::Plov);
    ASSERT_TRUE(
        model.initialize(depthTrace(300), picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
    model.load();
    model.depthClick(50); // a pending start survives the command
    EXPECT_FALSE(model.depthZoomFromStart(*model.graphicsDepth(0), 0)); // no height: nothing
    EXPECT_TRUE(model.isDepthUnzoomed());
    // Zoom from start runs from the layer chart's lowest depth down to the given height and
    // applies to every depth graphic, yet the pending start from the click at 50 stays in place.
    EXPECT_TRUE(model.depthZoomFromStart(*model.graphicLayer(), 120));
    EXPECT_EQ(model.graphicsDepth(3)->getValueRangeY1(), model.graphicLayer()->getLowestValueY());
    EXPECT_EQ(model.graphicsDepth(3)->getValueRangeY2(), 120);
    EXPECT_FALSE(model.menuFlags().depthZoomFromStartEnabled);
    ASSERT_TRUE(model.depthZoomStart());
    model.depthClick(80); // completes the begun zoom
    EXPECT_EQ(model.graphicsDepth(0)->getValueRangeY1(), 50);
    EXPECT_EQ(model.graphicsDepth(0)->getValueRangeY2(), 80);
}

TEST_F(DepthModelTest, TimeZoomTransitions) {
    // Each click: picture (S stacked at a sample, T layer-by-time at a time),
    // then pointZoom1, pointZoom2 and the start mark's time.
    struct Step {
        char picture;
        double at;
        int32_t p1, p2;
        std::optional<double> mark;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // At 1000 samples per second, a layer time maps to sample time·1000, so 0.2004 s lands on
    // sample 200 while the start mark keeps the exact 0.2004. Because 0.2002 s also maps to sample
    // 200, that click cancels. A zoom begun in either picture can be completed in the other, and a
    // click while zoomed resets both points to −1.
    const std::vector<Case> cases = {
        {"stacked twice", {{'S', 200, 200, -1, 0.2}, {'S', 400, 200, 400, {}}, {'S', 50, -1, -1, {}}}},
        {"begun in one picture, completed in the other",
         {{'T', 0.2004, 200, -1, 0.2004}, {'S', 450, 200, 450, {}}}},
        {"begun on the stacked trace, completed on the layers",
         {{'S', 100, 100, -1, 0.1}, {'T', 0.3, 100, 300, {}}}},
        {"same sample cancels", {{'S', 200, 200, -1, 0.2}, {'T', 0.2002, -1, -1, {}}}},
        {"earlier sample cancels", {{'T', 0.5, 500, -1, 0.5}, {'T', 0.4, -1, -1, {}}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        DepthModel model(DepthTwin::Zul);
        ASSERT_TRUE(
            model.initialize(depthTrace(300), picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
        model.load();
        for (const Step &s : k.steps) {
            if (s.picture == 'S')
                model.stackedClick(static_cast<int32_t>(s.at));
            else
                model.layerByTimeClick(s.at);
            EXPECT_EQ(model.graphicOrvano()->pointZoom1(), s.p1);
            EXPECT_EQ(model.graphicOrvano()->pointZoom2(), s.p2);
            ASSERT_EQ(model.timeZoomStart().has_value(), s.mark.has_value());
            if (s.mark)
                EXPECT_DOUBLE_EQ(model.timeZoomStart()->yValue(), *s.mark);
        }
    }
}

TEST_F(DepthModelTest, TimeZoomFromStartCommands) {
    DepthModel model(DepthTwin::Plov);
    ASSERT_TRUE(
        model.initialize(depthTrace(300), picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
    model.load();
    // When unzoomed, the by-time chart ends at the last sample's time, (1000 − 1)/1000 = 0.999 s.
    model.setLayerByTimeRanges();
    EXPECT_DOUBLE_EQ(model.graphicLayerByTime()->getValueRangeY2(), 0.999);
    // Zoom from start on the stacked trace selects samples 0 to 250 and clears any begun time
    // zoom; the by-time range read after setLayerByTimeRanges then ends at 0.25 s.
    model.stackedZoomFromStart(250, 0.25);
    EXPECT_EQ(model.graphicOrvano()->pointZoom1(), 0);
    EXPECT_EQ(model.graphicOrvano()->pointZoom2(), 250);
    EXPECT_FALSE(model.timeZoomStart());
    model.setLayerByTimeRanges();
    EXPECT_DOUBLE_EQ(model.graphicLayerByTime()->getValueRangeY2(), 0.25);
    EXPECT_FALSE(model.menuFlags().stackedZoomFromStartEnabled);

    DepthModel top(DepthTwin::Plov);
    ASSERT_TRUE(
        top.initialize(depthTrace(300), picks({{0.1, 1000}}), 1.0, rec.file, rec.view, home.path(), 0));
    top.load();
    top.layerByTimeZoomFromStart(0, 0); // the first pixel row: nothing zoomed
    // With nothing zoomed, all samples stay shown, pointZoom1 stays at −1 and the command stays
    // enabled.
    EXPECT_TRUE(top.graphicOrvano()->allSamples2());
    EXPECT_EQ(top.graphicOrvano()->pointZoom1(), -1);
    EXPECT_TRUE(top.menuFlags().zoomFromStartLayerByTimeEnabled);
}

// ---- Notes through the model ----------------------------------------------------------------------

TEST_F(DepthModelTest, NotesAreKeptForTheSamePicksOnly) {
    // Notes stored when a model closes are found again by a later model given the same folder,
    // picks and length, whichever twin that model is.
    const auto nmos = picks({{0.125, 1600}, {0.25, 2000}});
    {
        DepthModel first(DepthTwin::Plov);
        ASSERT_TRUE(first.initialize(depthTrace(100), nmos, 1.0, rec.file, rec.view, home.path(), 0));
        // With nothing stored, the model starts with a single empty entry, the one that no row
        // takes.
        EXPECT_EQ(first.layerNotes().size(), 1u);
        // Nothing stored: the first closing writes even without a note.
        EXPECT_TRUE(first.closeWithNotes({"", "", "", "Data not reliable."}));
    }
    struct Case {
        const char *name;
        std::shared_ptr<Picks> nmos;
        double length;
        size_t notes;
    };
    // Four stored entries come back for the same picks and length; a different pick list or a
    // different length (2.0 s) falls back to the single entry.
    for (const Case &k : {Case{"same", nmos, 1.0, 4}, Case{"other picks", picks({{0.125, 1600}}), 1.0, 1},
                          Case{"other length", nmos, 2.0, 1}}) {
        SCOPED_TRACE(k.name);
        DepthModel again(DepthTwin::Zul);
        ASSERT_TRUE(again.initialize(depthTrace(100), k.nmos, k.length, rec.file, rec.view, home.path(), 0));
        EXPECT_EQ(again.layerNotes().size(), k.notes);
    }
    DepthModel same(DepthTwin::Plov);
    ASSERT_TRUE(same.initialize(depthTrace(100), nmos, 1.0, rec.file, rec.view, home.path(), 0));
    // Closing with the same notes that were stored returns false, since nothing changed.
    EXPECT_FALSE(same.closeWithNotes({"", "", "", "Data not reliable."}));
    // Another language shows another fixed text on the last row: that is a change.
    EXPECT_TRUE(same.closeWithNotes({"", "", "", "Dato non affidabile."}));
}
