// The velocity-depth windows opened offscreen from a test host, as the
// analyses will open them: a stacked recording with its getDepths trace for
// the reflection window, laws 1 and 2 for the single-recording one.

#include "FormDepth.h"

#include "../reports/ReportFixture.h"
#include "ClassGraphic.h"
#include "ClassReport.h"
#include "CurrentReport.h"
#include "DepthFixture.h"
#include "FlexGrid.h"
#include "FormReportHeader.h"
#include "LayerModel.h"
#include "ModuleClipboard.h"
#include "ModulePdf.h"
#include "OverlayLine.h"
#include "PdfWriter.h"
#include "PictureBox.h"
#include "RecordingSettings.h"
#include "ReportHeader.h"
#include "WhenShown.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace depthtest;

namespace {

// Compared only with pixels that at() has stripped of their alpha byte, so it holds just the RGB
// bits.
constexpr QRgb kRed = 0xFF0000;

// Reads one pixel of the picture's backing image and masks off the alpha byte, so comparisons with
// kRed or 0x808080 hold whatever opacity the drawing used.
QRgb at(const PictureBox *p, int x, int y) {
    return p->image().pixel(x, y) & 0xFFFFFF;
}

// The rows of a column that hold the colour.
std::vector<int> rowsWith(const PictureBox *p, int x, QRgb colour) {
    // Rows are collected top to bottom in increasing y. The list is empty when column x never
    // shows the colour.
    std::vector<int> rows;
    for (int y = 0; y < p->image().height(); ++y)
        if (at(p, x, y) == colour)
            rows.push_back(y);
    return rows;
}

// y is a double because expected rows come from chart scaling. For example, rows {40, 118} with y
// 119.4 and tolerance 2 match at 118, since 1.4 <= 2. An empty list always gives false.
bool hasRowNear(const std::vector<int> &rows, double y, double tolerance = 2.0) {
    for (int r : rows)
        if (std::abs(r - y) <= tolerance)
            return true;
    return false;
}

// getDepths yields integers, while FormDepth::initialize takes doubles. The range constructor
// converts them element by element.
std::vector<double> asDouble(const std::vector<int32_t> &v) {
    return {v.begin(), v.end()};
}

// Each window test builds a Host: a temporary program folder, passed to the window as its home
// path and later searched for LayerNote.ini; scripted dialogs that answer and record message and
// input boxes; a recording; and two picks at 0.2 s/1500 m/s and 0.5 s/2500 m/s.
struct Host {
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    Recording rec;
    // The same shared pointer goes to the window, so tests can still read pick times from it after
    // opening.
    std::shared_ptr<std::vector<ClassNormalMoveOut>> nmos = picks({{0.2, 1500}, {0.5, 2500}});

    // Plov builds the reflection window from getDepths with its flag true. Any other twin builds
    // the single-recording window with the flag false and the given law. Both use a layer length
    // of 1.0. As the tests use it, language 0 gives English captions and 1 gives Italian.
    std::unique_ptr<FormDepth> open(DepthTwin twin, int16_t language = 0, int16_t law = 1) {
        std::unique_ptr<FormDepth> w;
        if (twin == DepthTwin::Plov) {
            auto f = std::make_unique<FormPLOVDepth>();
            // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
            // functions returning void.
            EXPECT_TRUE(f->initialize(asDouble(ModuleReflection::getDepths(rec.file, *nmos, true)), nmos, 1.0,
                                      rec.file, rec.view, home.path(), language));
            w = std::move(f);
        } else {
            auto f = std::make_unique<FormZULDepth>();
            EXPECT_TRUE(f->initialize(asDouble(ModuleReflection::getDepths(rec.file, *nmos, false)), nmos,
                                      1.0, rec.file, rec.view, home.path(), language, law));
            w = std::move(f);
        }
        w->show();
        // Waiting until the window is exposed means the pictures have been painted before any test
        // reads their pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
};

} // namespace

// For each twin and each pick, two rows are derived. The time row comes from the pick's time0 on
// the stacked waveform. The depth row comes from the cumulative depth on the first depth chart.
// The test then checks that the stacked waveform, the layer-by-time bar, both ends of the
// connection strip, the four depth columns and the layer bar all mark those rows.
TEST(FormDepth, FivePanelsAreAligned) {
    for (DepthTwin twin : {DepthTwin::Plov, DepthTwin::Zul}) {
        SCOPED_TRACE(twin == DepthTwin::Plov ? "PLOV" : "ZUL");
        Host host;
        auto w = host.open(twin);
        const DepthModel &m = w->model();
        const int n = host.rec.file.NumeroCampioni();
        // The depth of pick i is the sum of the layer depths 1..i, so after i = 2 it holds layer 1
        // plus layer 2.
        double depth = 0;
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE(i);
            const double t = (*host.nmos)[static_cast<size_t>(i - 1)].time0();
            depth += ModuleReflection::getLayerDepth(i, *host.nmos, 1.0, twin == DepthTwin::Plov);
            double x1, y1, x2, y2;
            // The pick time goes in multiplied by 1000 and rounded, so 0.2 s becomes 200 and 0.5 s
            // becomes 500. Only y1 of the returned line is used, as the row.
            ASSERT_TRUE(m.graphicOrvano()->sample2GraphicLine(static_cast<int32_t>(std::lround(t * 1000)), n,
                                                              w->Picture1->scaleWidth(),
                                                              w->Picture1->scaleHeight(), x1, y1, x2, y2));
            const double timeRow = y1;
            const double depthRow = m.graphicsDepth(0)->getGraphicY(depth);
            // Pick line on the stacked waveform and the bottom edge of the layer's bar by time.
            EXPECT_TRUE(hasRowNear(rowsWith(w->Picture1, w->Picture1->scaleWidth() / 2, kRed), timeRow));
            // The grey scan column lies two pixels right of the chart's x for the value 10.
            const double barX = m.graphicLayerByTime()->getGraphicX(10);
            const std::vector<int> grey = rowsWith(w->pctLayerByTime, static_cast<int>(barX) + 2, 0x808080);
            ASSERT_FALSE(grey.empty());
            // The bar's bottom edge is expected about two pixels above the pick row. With
            // tolerance 2.5, rows from timeRow-4.5 to timeRow+0.5 are accepted.
            EXPECT_TRUE(hasRowNear(grey, timeRow - 2, 2.5)) << timeRow;
            // The connection line runs from the time row (left) to the depth row (right).
            EXPECT_TRUE(hasRowNear(rowsWith(w->pctLines, 0, kRed), timeRow));
            // The rightmost pixel column is scaleWidth()-1, so the connection line is checked at
            // both of its ends.
            EXPECT_TRUE(hasRowNear(rowsWith(w->pctLines, w->pctLines->scaleWidth() - 1, kRed), depthRow));
            // A reflector in each of the four depth columns, and the layer bar ending there.
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(hasRowNear(
                    rowsWith(w->Picture2, static_cast<int>(w->Picture2->scaleWidth() / 8 * (2 * q + 1)) + 3,
                             kRed),
                    depthRow))
                    << q;
            const std::vector<int> bars = rowsWith(w->pctLayer, 2, 0x808080);
            // Either side of the depth row is accepted for the bar edge.
            EXPECT_TRUE(hasRowNear(bars, depthRow - 2, 2.5) || hasRowNear(bars, depthRow + 2, 2.5))
                << depthRow;
        }
    }
}

// The window grows by 28×20 pixels. Each control's geometry must then equal its design rectangle
// plus shares of the growth.
TEST(FormDepth, ResizeFactors) {
    Host host;
    auto w = host.open(DepthTwin::Zul, 0, 2);
    const QSize before = w->client->size();
    w->resize(w->width() + 28, w->height() + 20); // 420 and 300 twips
    // The client size is polled, because the new size reaches the layout through events after
    // resize() returns.
    QTRY_COMPARE_WITH_TIMEOUT(w->client->size(), before + QSize(28, 20), 10000);
    // design is the control's rectangle in twips. l and wd are the shares of the width growth
    // added to its left edge and width, and t and h the shares of the height growth added to its
    // top and height. For example, Picture2 (l 0.5, wd 0.25) moves right by half of dW and widens
    // by a quarter of it.
    struct Case {
        QWidget *control;
        QRect design; // twips
        double l, wd, t, h;
    };
    const std::vector<Case> cases = {
        {w->pctTimeLabel, {90, 450, 870, 3840}, 0, 0, 0, 1},
        {w->Label1, {945, 60, 1770, 390}, 0, 0.25, 0, 0},
        {w->Picture1, {1035, 450, 1590, 3840}, 0, 0.25, 0, 1},
        {w->sbrStacked, {1035, 4365, 1590, 285}, 0, 0.25, 1, 0},
        {w->pctLayerByTime, {2745, 450, 1590, 3840}, 0.25, 0.25, 0, 1},
        {w->pctLines, {4365, 450, 870, 3840}, 0.5, 0, 0, 1},
        {w->Picture2, {5265, 450, 1590, 3840}, 0.5, 0.25, 0, 1},
        {w->pctVelocityByDepthLabel, {6975, 90, 1590, 285}, 0.75, 0.25, 0, 0},
        {w->pctLayer, {6975, 450, 1590, 3840}, 0.75, 0.25, 0, 1},
        {w->pctDepthLabel, {8640, 450, 645, 3840}, 1, 0, 0, 1},
        {w->grdReport, {90, 4770, 9195, 1815}, 0, 1, 1, 0},
        {w->lblNote, {90, 6705, 9195, 195}, 0, 1, 1, 0},
    };
    // Growth is measured from the design size, not from the size before the resize, converting
    // pixels to twips at 15 per pixel. With dW = 420, Picture2's expected x is (5265 + 210) / 15 =
    // 365 pixels.
    const double dW = (w->client->width() * 15.0) - FormDepth::designWidth;
    const double dH = (w->client->height() * 15.0) - FormDepth::designHeight;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.control->objectName().toStdString());
        const QRect g = k.control->geometry();
        // A tolerance of 1.01 allows one pixel of rounding in each coordinate.
        EXPECT_NEAR(g.x(), (k.design.x() + dW * k.l) / 15, 1.01);
        EXPECT_NEAR(g.width(), (k.design.width() + dW * k.wd) / 15, 1.01);
        EXPECT_NEAR(g.y(), (k.design.y() + dH * k.t) / 15, 1.01);
        EXPECT_NEAR(g.height(), (k.design.height() + dH * k.h) / 15, 1.01);
    }
    // Law 2 is opened here, and its note shows the applied formula.
    EXPECT_EQ(w->lblNote->text(), QStringLiteral("Applied formula: y=ax+q"));
}

// The first left click on the layer-by-time chart starts a time zoom. Both zoom lines appear, and
// zoom-from-start on the stacked view turns off. A second click lower down on Picture1 completes
// the zoom: pointZoom1 is kept and pointZoom2 is set later. A third click, near the top, returns
// the stacked view to all samples.
TEST(FormDepth, TimeZoomBegunInOnePictureCompletedInTheOther) {
    Host host;
    auto w = host.open(DepthTwin::Plov);
    const DepthModel &m = w->model();
    // This height also serves for the clicks on Picture1. Both pictures share the design height
    // 3840 and the same height factor in ResizeFactors.
    const int h = static_cast<int>(w->pctLayerByTime->scaleHeight());
    QTest::mouseClick(w->pctLayerByTime, Qt::LeftButton, {}, QPoint(5, h / 5));
    EXPECT_TRUE(w->lneZoomLayerByTime->isVisible());
    EXPECT_TRUE(w->LineZoom->isVisible());
    EXPECT_FALSE(w->mnuStackedZoomFromStart->isEnabled());
    const int32_t first = m.graphicOrvano()->pointZoom1();
    QTest::mouseClick(w->Picture1, Qt::LeftButton, {}, QPoint(5, h / 2));
    EXPECT_EQ(m.graphicOrvano()->pointZoom1(), first);
    EXPECT_GT(m.graphicOrvano()->pointZoom2(), first);
    EXPECT_FALSE(w->lneZoomLayerByTime->isVisible());
    EXPECT_FALSE(w->LineZoom->isVisible());
    // The layer-by-time chart shows the same window as the stacked waveform.
    EXPECT_DOUBLE_EQ(m.graphicLayerByTime()->getValueRangeY1(), m.firstShownTime());
    EXPECT_DOUBLE_EQ(m.graphicLayerByTime()->getValueRangeY2(), m.lastShownTime());
    // Clicking at row 3, above the zoom start, leaves nothing to zoom between.
    QTest::mouseClick(w->Picture1, Qt::LeftButton, {}, QPoint(5, 3));
    EXPECT_TRUE(m.graphicOrvano()->allSamples2());
    EXPECT_TRUE(w->mnuStackedZoomFromStart->isEnabled());
}

// A first left click on any depth column starts a depth zoom, shown on every depth zoom line and
// on the velocity chart's line. A second click on the velocity-by-depth chart completes it for the
// depth charts and the layer chart together. Repeating that click restores the whole extent.
TEST(FormDepth, SharedDepthZoomAndPopups) {
    Host host;
    auto w = host.open(DepthTwin::Zul);
    const DepthModel &m = w->model();
    const int h = static_cast<int>(w->Picture2->scaleHeight());
    QTest::mouseClick(w->Picture2, Qt::LeftButton, {}, QPoint(10, h / 5));
    for (OverlayLine *l : w->lneZoomDepth)
        EXPECT_TRUE(l->isVisible());
    EXPECT_TRUE(w->lneZoomVelocity->isVisible());
    const double top = m.depthZoomStart()->yValue();
    QTest::mouseClick(w->pctLayer, Qt::LeftButton, {}, QPoint(10, h / 2));
    // Exact equality holds because the same start value is handed to each chart.
    EXPECT_EQ(m.graphicsDepth(2)->getValueRangeY1(), top);
    EXPECT_EQ(m.graphicLayer()->getValueRangeY1(), top);
    EXPECT_FALSE(w->lneZoomVelocity->isVisible());
    EXPECT_FALSE(w->mnuDepthZoomFromStart->isEnabled());
    QTest::mouseClick(w->pctLayer, Qt::LeftButton, {}, QPoint(10, h / 2)); // back to the whole extent
    EXPECT_TRUE(m.isDepthUnzoomed());

    // Right press: the popup opens, its command acts at the pressed row.
    QTest::mousePress(w->Picture2, Qt::RightButton, {}, QPoint(10, h / 4));
    QTRY_VERIFY_WITH_TIMEOUT(w->mnuDepthZoom->isVisible(), 10000);
    // The pressed row is converted through the first depth chart with Picture2's height. The zoom
    // from start must end at that depth on the layer chart.
    const double pressed = m.graphicsDepth(0)->getYValue(h / 4);
    w->mnuDepthZoom->close();
    w->mnuDepthZoomFromStart->trigger();
    EXPECT_DOUBLE_EQ(m.graphicLayer()->getValueRangeY2(), pressed);
    EXPECT_FALSE(w->mnuVelocityZoomFromStart->isEnabled());
    // Cut zoom plus and zoom on global are exclusive here: choosing the first leaves the second
    // unchecked, and triggering the second checks it.
    w->mnuDepthCutZoomPlus->trigger();
    EXPECT_FALSE(w->mnuDepthZoomOnGlobal->isChecked());
    w->mnuDepthZoomOnGlobal->trigger();
    EXPECT_TRUE(w->mnuDepthZoomOnGlobal->isChecked());
    w->mnuDepthCutMode->trigger();
    EXPECT_TRUE(w->mnuDepthCutMode->isChecked());
    // The stacked popup's command zooms time from the start.
    QTest::mousePress(w->Picture1, Qt::RightButton, {}, QPoint(10, h / 3));
    QTRY_VERIFY_WITH_TIMEOUT(w->mnuStackedZoom->isVisible(), 10000);
    w->mnuStackedZoom->close();
    w->mnuStackedZoomFromStart->trigger();
    // Zoom from start always begins at sample 0 and ends below it at the pressed row.
    EXPECT_EQ(m.graphicOrvano()->pointZoom1(), 0);
    EXPECT_GT(m.graphicOrvano()->pointZoom2(), 0);
    EXPECT_FALSE(w->mnuZoomFromStartLayerByTime->isEnabled());
    // Main menu: fill and amplitude marks follow the view.
    w->mnuPositiveWiggle->trigger();
    EXPECT_TRUE(w->mnuPositiveWiggle->isChecked());
    // Cut zoom plus leaves neither the per-trace nor the global amplitude mode checked.
    w->mnuWaveformsCutZoomPlus->trigger();
    EXPECT_FALSE(w->mnuZoomOnTrace->isChecked());
    EXPECT_FALSE(w->mnuZoomOnGlobal->isChecked());
}

// A pending first time click disables the layer-by-time popup's zoom-from-start. A second click
// above it (h / 4 < h / 3) cancels instead of zooming.
TEST(FormDepth, LayerPopupsZoomFromTheStart) {
    Host host;
    auto w = host.open(DepthTwin::Plov);
    const DepthModel &m = w->model();
    const int h = static_cast<int>(w->pctLayerByTime->scaleHeight());
    // A first time click is pending: the time entries are off until it goes.
    QTest::mouseClick(w->pctLayerByTime, Qt::LeftButton, {}, QPoint(5, h / 3));
    EXPECT_FALSE(w->mnuZoomFromStartLayerByTime->isEnabled());
    QTest::mouseClick(w->pctLayerByTime, Qt::LeftButton, {}, QPoint(5, h / 4)); // earlier: cancels
    EXPECT_TRUE(w->mnuZoomFromStartLayerByTime->isEnabled());
    EXPECT_FALSE(w->lneZoomLayerByTime->isVisible());

    QTest::mousePress(w->pctLayerByTime, Qt::RightButton, {}, QPoint(5, h / 2));
    QTRY_VERIFY_WITH_TIMEOUT(w->mnuZoomLayerByTime->isVisible(), 10000);
    w->mnuZoomLayerByTime->close();
    // The expected end sample is computed before triggering, from the pressed point (5, h / 2) and
    // pctLayerByTime's size. This is the same conversion the popup command must make.
    const int32_t expected = m.graphicOrvano()->getSample(m.fileOrvano()->NumeroCampioni(), 5, h / 2,
                                                          w->pctLayerByTime->scaleWidth(), h);
    w->mnuZoomFromStartLayerByTime->trigger();
    EXPECT_EQ(m.graphicOrvano()->pointZoom1(), 0);
    EXPECT_EQ(m.graphicOrvano()->pointZoom2(), expected);
    EXPECT_FALSE(w->lneZoomLayerByTime->isVisible());
    // The pending time-zoom start is cleared once the popup zooms.
    EXPECT_FALSE(m.timeZoomStart());
    EXPECT_DOUBLE_EQ(m.graphicLayerByTime()->getValueRangeY2(), m.lastShownTime());

    // The velocity-by-depth popup zooms depth from the top of its own chart.
    QTest::mousePress(w->pctLayer, Qt::RightButton, {}, QPoint(5, h / 2));
    QTRY_VERIFY_WITH_TIMEOUT(w->mnuVelocityZoom->isVisible(), 10000);
    w->mnuVelocityZoom->close();
    // The bottom comes from the velocity-by-depth chart at the pressed row. All four depth charts
    // must end at that depth.
    const double bottom = m.graphicLayer()->getYValue(h / 2);
    w->mnuVelocityZoomFromStart->trigger();
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(m.graphicsDepth(i)->getValueRangeY2(), bottom);
    EXPECT_FALSE(w->mnuDepthZoomFromStart->isEnabled());
    // A right press changes no zoom state.
    QTest::mousePress(w->Picture2, Qt::RightButton, {}, QPoint(5, 5));
    QTRY_VERIFY_WITH_TIMEOUT(w->mnuDepthZoom->isVisible(), 10000);
    w->mnuDepthZoom->close();
    EXPECT_FALSE(m.depthZoomStart());
    EXPECT_DOUBLE_EQ(m.graphicLayer()->getValueRangeY2(), bottom);
}

// An empty recording with a layer length of 0.0 must still open, draw and fill its table. With one
// pick the table has three rows, just as two picks give four in NotesTypedAndWrittenOnEsc.
TEST(FormDepth, RecordingOfNoLengthDrawsWithoutTimeGrid) {
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ClassFileOrvano empty;
    empty.setSps(1000);
    empty.initialize(1, 0);
    ClassOrvanoGraphic view;
    view.initArrays(1);
    FormPLOVDepth w;
    ASSERT_TRUE(w.initialize(depthTrace(50), picks({{0.1, 1000}}), 0.0, empty, view, home.path(), 0));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.grdReport->rows(), 3);
}

// The readouts floor their values rather than rounding them: a velocity of 1523.8 shows as 1523.
// The layer-by-time readout shows time in milliseconds, floored after multiplying by 1000. QTRY
// waits for the move event to update the panels.
TEST(FormDepth, ReadoutsAreCutDownToWholeNumbers) {
    Host host;
    auto w = host.open(DepthTwin::Plov);
    const DepthModel &m = w->model();
    const QPoint p(7, 33);
    QTest::mouseMove(w->pctLayer, p);
    QTRY_VERIFY_WITH_TIMEOUT(!w->sbrLayer->panelText(2).isEmpty(), 10000);
    const double v = m.graphicLayer()->getXValue(p.x()), d = m.graphicLayer()->getYValue(p.y());
    EXPECT_TRUE(w->sbrLayer->panelText(1).endsWith(QString::number(static_cast<qlonglong>(std::floor(v)))));
    EXPECT_TRUE(w->sbrLayer->panelText(2).endsWith(QString::number(static_cast<qlonglong>(std::floor(d)))));
    QTest::mouseMove(w->pctLayerByTime, p);
    const double t = m.graphicLayerByTime()->getYValue(p.y());
    QTRY_VERIFY_WITH_TIMEOUT(w->sbrLayerByTime->panelText(2).endsWith(
                                 QString::number(static_cast<qlonglong>(std::floor(t * 1000)))),
                             10000);
}

// In the note column (5), Return opens the "Note" input box and puts the answer in the cell.
// Elsewhere it asks nothing, and an empty answer keeps the old note. Esc closes the window and
// writes LayerNote.ini with CRLF line ends.
TEST(FormDepth, NotesTypedAndWrittenOnEsc) {
    Host host;
    const QString file = host.home.file(QStringLiteral("LayerNote.ini"));
    {
        auto w = host.open(DepthTwin::Plov);
        // Two picks give four rows.
        ASSERT_EQ(w->grdReport->rows(), 4);
        host.dialogs.answerInput(QStringLiteral("clay"));
        w->grdReport->setRow(1);
        w->grdReport->setCol(5);
        w->grdReport->setFocus();
        QTest::keyClick(w->grdReport, Qt::Key_Return);
        EXPECT_EQ(w->grdReport->textMatrix(1, 5), QStringLiteral("clay"));
        ASSERT_FALSE(host.dialogs.shown().empty());
        EXPECT_EQ(host.dialogs.shown().back().title, QStringLiteral("Note"));
        // Outside the note column nothing is asked; an empty answer keeps the note.
        host.dialogs.clear();
        w->grdReport->setCol(2);
        QTest::keyClick(w->grdReport, Qt::Key_Return);
        EXPECT_TRUE(host.dialogs.shown().empty());
        host.dialogs.answerInput(QString());
        w->grdReport->setCol(5);
        QTest::keyClick(w->grdReport, Qt::Key_Return);
        EXPECT_EQ(w->grdReport->textMatrix(1, 5), QStringLiteral("clay"));
        QTest::keyClick(w.get(), Qt::Key_Escape);
        // The window lives only inside this block, so it is destroyed before the file is read.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Note=clay\r\n")) << text.toStdString();
    f.close();
    // Reopened on the same picks: the note is back, and closing unchanged writes nothing.
    QFile::remove(file + QStringLiteral(".mark"));
    // Reopening on the same picks and closing with the notes unchanged must not attempt a write.
    // No box shown proves it.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner)); // any write would fail and show a box
    {
        auto w = host.open(DepthTwin::Plov);
        EXPECT_EQ(w->grdReport->textMatrix(1, 5), QStringLiteral("clay"));
        host.dialogs.clear();
        // close() is used here instead of Esc.
        w->close();
        EXPECT_TRUE(host.dialogs.shown().empty());
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Language 1 gives Italian captions for the window, menus, table titles and the last row's note.
TEST(FormDepth, ItalianCaptions) {
    Host host;
    auto w = host.open(DepthTwin::Plov, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Profondità"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Stack delle forme d'onda"));
    EXPECT_EQ(w->mnuWaveformsZoom->title(), QStringLiteral("Vista"));
    EXPECT_EQ(w->mnuUtility->title(), QStringLiteral("Strumenti"));
    EXPECT_EQ(w->mnuExportToPdf->text(), QStringLiteral("Report"));
    EXPECT_EQ(w->mnuDepthZoomFromStart->text(), QStringLiteral("Zoom da <t0> a qui"));
    EXPECT_EQ(w->grdReport->textMatrix(0, 2), QStringLiteral("Velocità di Stack (m/s)"));
    EXPECT_EQ(w->grdReport->textMatrix(3, 5), QStringLiteral("Dato non affidabile."));
    // The layer chart's readouts, in Italian, once the mouse is over it: in a
    // window wide enough for each to show after its label.
    const int narrowBar = w->sbrLayer->width();
    // The window is made three times as wide so each status panel has room for its full "label:
    // value" text before the exact comparison.
    w->resize(w->width() * 3, w->height());
    QTRY_VERIFY_WITH_TIMEOUT(w->sbrLayer->width() >= 2 * narrowBar, 10000);
    const QPoint p(7, 33);
    QTest::mouseMove(w->pctLayer, p);
    QTRY_VERIFY_WITH_TIMEOUT(!w->sbrLayer->panelText(2).isEmpty(), 10000);
    const DepthModel &m = w->model();
    const auto whole = [](double v) { return QString::number(static_cast<qlonglong>(std::floor(v))); };
    EXPECT_EQ(w->sbrLayer->panelText(1),
              QStringLiteral("Velocità (m/s): ") + whole(m.graphicLayer()->getXValue(p.x())));
    EXPECT_EQ(w->sbrLayer->panelText(2),
              QStringLiteral("Profondità (m): ") + whole(m.graphicLayer()->getYValue(p.y())));
    // Without report data "Report to PDF" is disabled.
    EXPECT_FALSE(w->mnuExportToPdf->isEnabled());
    // With law 3 the note label stays empty, while law 2 shows the applied formula.
    auto en = host.open(DepthTwin::Zul, 0, 3);
    EXPECT_EQ(en->windowTitle(), QStringLiteral("Depth"));
    EXPECT_EQ(en->grdReport->textMatrix(0, 2), QStringLiteral("Stacking velocity (m/s)"));
    EXPECT_EQ(en->lblNote->text(), QString());
}

// One Host serves all six windows. Each window is destroyed at the end of its loop pass.
TEST(FormDepth, TableTitlesFitTheirColumns) {
    // Each column title whole in its section, in both languages and with the
    // longer interval-velocity title of the second law.
    const struct {
        DepthTwin twin;
        int16_t language, law;
    } cases[] = {{DepthTwin::Plov, 0, 1}, {DepthTwin::Plov, 1, 1}, {DepthTwin::Zul, 0, 1},
                 {DepthTwin::Zul, 1, 1},  {DepthTwin::Zul, 0, 2},  {DepthTwin::Zul, 1, 2}};
    Host host;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.twin) << " " << c.language << " " << c.law);
        auto w = host.open(c.twin, c.language, c.law);
        const FlexGrid *grid = w->grdReport;
        const QHeaderView *header = grid->horizontalHeader();
        ASSERT_TRUE(header->isVisible());
        const QFontMetrics fm(header->font());
        for (int col = 0; col < grid->cols(); ++col) {
            const QString title = grid->textMatrix(0, col);
            // The title's pixel advance plus the grid's title margin must fit the header section.
            EXPECT_LE(fm.horizontalAdvance(title) + grid->titleTextMargin(), header->sectionSize(col))
                << title.toStdString();
        }
    }
}

// Test hooks replace the clipboard writer and the PDF writer factory. The factory returns a null
// writer, so export shows "Function not available". The report is filled before that check: four
// table rows, the law-2 note, and the window's own first depth chart by pointer. The hooks and the
// report are reset at the end.
TEST(FormDepth, ClipboardAndReportHandOver) {
    Host host;
    auto report = CurrentReport::renew();
    QString copied;
    ModuleClipboard::setClipboardWriter([&](const QString &t) {
        copied = t;
        return true;
    });
    ModulePdf::setPdfWriterFactory([] { return std::unique_ptr<PdfWriter>(); });
    auto w = host.open(DepthTwin::Zul, 0, 2);
    w->mnuCopyOnClipboard->trigger();
    // The copy is ";"-separated with CRLF between rows. Its first line holds the law-2 titles.
    EXPECT_TRUE(
        copied.startsWith(QStringLiteral("N.;Time 0 (ms);Interval velocity (m/s);Depth (m);Note\r\n")));
    EXPECT_TRUE(copied.endsWith(QStringLiteral(";Data not reliable.")));
    ASSERT_TRUE(w->mnuExportToPdf->isEnabled());
    w->mnuExportToPdf->trigger();
    ASSERT_EQ(host.dialogs.shown().size(), 1u);
    EXPECT_EQ(host.dialogs.shown()[0].title, QStringLiteral("Export to pdf"));
    EXPECT_EQ(host.dialogs.shown()[0].text, QStringLiteral("Function not available"));
    // The report received the depth results before the check.
    EXPECT_EQ(report->layersTable().size(), 4u);
    EXPECT_EQ(report->note2(), QStringLiteral("Applied formula: y=ax+q"));
    EXPECT_EQ(report->graphicDepth(), w->model().graphicsDepth(0));
    ModulePdf::setPdfWriterFactory({});
    ModuleClipboard::setClipboardWriter(nullptr);
    CurrentReport::clear();
}

// The analysis's part of the report is stored first, as its caller would. The header dialog is
// answered by clicking Continue and then rejected. The PDF opener hook records the path instead of
// opening it. The written file must exceed 1000 bytes and lie under the home folder.
TEST(FormDepth, ReportToPdfWritesTheReportFromFilledData) {
    Host host;
    reporttest::Analysis a;
    a.plov = false;
    a.channels = 4;
    a.samples = 200;
    reporttest::makeReport(a); // the analysis's own part, as the caller stores it
    QStringList opened;
    ReportHeader::setPdfOpener([&](const QString &path) {
        opened << path;
        return true;
    });
    // Set to 0 for this test and set back to 1 at its end.
    RecordingSettings::setFileNameRequired(0);
    auto w = host.open(DepthTwin::Zul, 0, 2);
    bool shown = false;
    testsupport::whenShown<FormZULHeader>(w.get(), [&](FormZULHeader *d) {
        shown = true;
        d->cmdContinue->click();
        d->reject();
    });
    w->mnuExportToPdf->trigger();
    EXPECT_TRUE(shown);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(QFileInfo(opened[0]).size() > 1000);
    EXPECT_TRUE(opened[0].startsWith(host.home.path()));
    EXPECT_EQ(CurrentReport::get()->note2(), QStringLiteral("Applied formula: y=ax+q"));
    ReportHeader::setPdfOpener({});
    RecordingSettings::setFileNameRequired(1);
    CurrentReport::clear();
}

TEST(FormDepth, BothEndLabelsOfTheTimeAndDepthScalesAreDrawn) {
    // The "0m" label at the top of the depth scale and the label of the whole
    // length at the bottom of the time scale stick out of their strips by half
    // their height when centred on their values: they are moved inside, drawn.
    for (DepthTwin twin : {DepthTwin::Plov, DepthTwin::Zul}) {
        SCOPED_TRACE(twin == DepthTwin::Plov ? "PLOV" : "ZUL");
        Host host;
        auto w = host.open(twin);
        // Pixels with a grey level below 128 count as ink.
        auto inkInRows = [](const PictureBox *p, int y1, int y2) {
            const QImage &image = p->image();
            for (int y = std::max(0, y1); y < std::min(image.height(), y2); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        const int depthRows = w->pctDepthLabel->image().height();
        const int lineHeight = static_cast<int>(w->pctDepthLabel->textHeight(QStringLiteral("0m")));
        EXPECT_TRUE(inkInRows(w->pctDepthLabel, 0, lineHeight)) << "no 0m label";
        // The top label is "0m", whole: not the next label ("50m") that a
        // missing "0m" leaves at the top.
        const QImage &depthImage = w->pctDepthLabel->image();
        int left = depthImage.width(), right = -1, inkRows = 0;
        // The scan measures the first inked label from the top: its height in rows and its
        // leftmost and rightmost inked columns. It stops at the first blank row after ink.
        for (int y = 0; y < depthImage.height(); ++y) {
            bool any = false;
            for (int x = 0; x < depthImage.width(); ++x)
                if (qGray(depthImage.pixel(x, y)) < 128) {
                    any = true;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            if (any)
                ++inkRows;
            else if (inkRows > 0)
                break;
        }
        // Converts a text width from scale units to pixels, as the difference from toPixelX(0).
        auto columns = [&](const QString &text) {
            const PictureBox *p = w->pctDepthLabel;
            return p->toPixelX(p->textWidth(text)) - p->toPixelX(0);
        };
        // The ink must be narrower than the average width of "0m" and "50m". If "0m" is 12 columns
        // and "50m" is 18, the ink must be under 15 columns, which a "50m" at the top would not
        // be.
        EXPECT_LT(2 * (right - left + 1), columns(QStringLiteral("0m")) + columns(QStringLiteral("50m")))
            << "the top depth label is wider than 0m";
        // At least half a line of inked rows shows the label was moved inside, not clipped.
        EXPECT_GE(2 * inkRows, lineHeight) << "the 0m label is cut";
        const int timeRows = w->pctTimeLabel->image().height();
        // The bottom time label is looked for in the last line-height of rows, using the depth
        // strip's line height.
        EXPECT_TRUE(inkInRows(w->pctTimeLabel, timeRows - lineHeight, timeRows)) << "no last time label";
        EXPECT_GT(depthRows, 0);
    }
}
