/*
 * Drives the real-time H/V window end to end. The Opened fixture opens it through ModuleHV as a
 * measurement would, feeds it synthetic three-component windows whose horizontals resonate near
 * 2.5 Hz, and reads back the grid, the status bar, the SESAME marks and the plot pixels. Clicks,
 * keys and menu actions go through QTest or trigger, so each test checks what the window redraws
 * and recomputes in response. Plot pixels are located with the window's own plot state, which maps
 * log frequency to columns and values to rows. File commands run against a temporary folder, with
 * scripted dialogs that record messages and answer file prompts.
 */
#include "FrmHV.h"

#include "ClassStatusBar.h"
#include "FlexGrid.h"
#include "HvTestSignals.h"
#include "ModDialogs.h"
#include "ModuleHV.h"
#include "ModuleHVWindows.h"
#include "PictureBox.h"
#include "ShapeControl.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

using hvtest::noise;
using hvtest::window;

namespace {

// The Use column of the windows grid shows kTicked for a selected window and kEmpty for one left
// out, as the tests below read it.
const QString kTicked = QStringLiteral("\u00FE");
const QString kEmpty = QStringLiteral("q");

// Three-component windows with a resonance of the horizontals near 2.5 Hz.
SignalWindow resonantWindow(unsigned seed, int seconds = 30) {
    // The signals use 100 samples a second. Each component gets its own seed offset so the three
    // are independent, and a different seed gives a different window.
    const int n = seconds * 100;
    return window(noise(n, seed), hvtest::resonate(noise(n, seed + 100), 2.5, 100, 0.99),
                  hvtest::resonate(noise(n, seed + 200), 2.5, 100, 0.99), 100);
}

// An opened, shown H/V window as the measurement opens it.
struct Opened {
    explicit Opened(const QString &folder = QString()) {
        // Dialog state is reset first so no test starts with state left by an earlier one. The
        // window is then shown and its events processed before any test reads it.
        ModDialogs::resetForTests();
        window = ModuleHV::initializeFormHv(folder, 100, false);
        window->show();
        QApplication::processEvents();
    }
    // window is a QPointer, so it is null when the form has already deleted itself, as after
    // Escape. Delivering DeferredDelete makes a closed form go away before the next test opens
    // one.
    ~Opened() {
        if (window)
            window->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void collect(int count) {
        // ASSERT_TRUE here returns only from collect, not from the calling test. Seeds start at 1,
        // so window k is the same signal in every test.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(window->AddSignalWindow(resonantWindow(static_cast<unsigned>(i + 1))));
    }
    QRgb pixel(int x, int y) const { return window->PicHV->image().pixel(x, y); }
    // The pixel of a value of a curve on the H/V axis at output frequency i.
    QPoint hvPoint(size_t i, double value) const {
        // Uses the same linear mapping as the drawing: across is log frequency · XScale - XOffset,
        // and down is value · HVYScale - HVYOffset.
        const HvPlotState &p = window->plotState();
        return {
            static_cast<int>(std::lround(window->analysis().HVLogFrequencies()[i] * p.XScale - p.XOffset)),
            static_cast<int>(std::lround(value * p.HVYScale - p.HVYOffset))};
    }
    // Log frequency is placed linearly between the plot's ends. With 0.2 to 50 Hz, 2.5 Hz lies at
    // (0.398 + 0.699) / 2.398 ≈ 0.457 of the width.
    int columnOf(double frequency) const {
        const HvPlotState &p = window->plotState();
        return static_cast<int>(
            std::lround((std::log10(frequency) - p.PlotLogFreqMin) / (p.PlotLogFreqMax - p.PlotLogFreqMin) *
                        window->PicHV->pixelWidth()));
    }
    bool columnHas(int x, QRgb color) const {
        for (int y = 0; y < window->PicHV->pixelHeight(); ++y)
            if (pixel(x, y) == color)
                return true;
        return false;
    }
    int countOf(QRgb color) const {
        int count = 0;
        const QImage &image = window->PicHV->image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == color;
        return count;
    }
    QPoint useCell(int row) const {
        // Grid row r is model row r - 1 because textMatrix row 0 is the header. Model column 1 is
        // the cell whose clicks toggle the Use column, textMatrix column 2.
        return window->GrdWindows->visualRect(window->GrdWindows->model()->index(row - 1, 1)).center();
    }
    QPointer<FrmHV> window;
};

const QRgb kYellow = qRgb(255, 255, 0), kGreen = qRgb(0, 255, 0), kRed = qRgb(255, 0, 0),
           kMagenta = qRgb(255, 0, 255), kGrey = qRgb(204, 204, 204), kCyan = qRgb(0, 255, 255);

} // namespace

TEST(FrmHV, OpensWithTheDefaultsAndHidesWhatHasNoUse) {
    Opened o;
    FrmHV *w = o.window;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Real time HVSR"));
    EXPECT_EQ(w->TxtFreqMin->text(), QStringLiteral("0.2"));
    EXPECT_EQ(w->TxtFreqMax->text(), QStringLiteral("50"));
    EXPECT_EQ(w->TxtPoints->text(), QStringLiteral("100"));
    EXPECT_EQ(w->TxtWindowingWidth->text(), QStringLiteral("5"));
    EXPECT_EQ(w->TxtSmoothingBandwidth->text(), QStringLiteral("40"));
    EXPECT_EQ(w->TxtFreqCorr->text(), QStringLiteral("0.01"));
    EXPECT_TRUE(w->ChkWindow->isChecked());
    for (QCheckBox *on : {w->ChkShowHV, w->ChkShowDevs, w->ChkShowH, w->ChkShowV, w->ChkSplit})
        EXPECT_TRUE(on->isChecked());
    for (QCheckBox *off : {w->ChkFreqMan, w->ChkHVMan, w->ChkAvgMan, w->ChkShowRef, w->ChkSingleSel})
        EXPECT_FALSE(off->isChecked());
    for (QWidget *hidden : std::initializer_list<QWidget *>{w->ChkCorrect, w->TxtFreqCorr, w->CmdLoad,
                                                            w->CmdSave, w->CmdReport})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(w->Frame3->height(), 1470 / 15);
    EXPECT_EQ(w->LblWindows->text(), QStringLiteral("0000"));
    EXPECT_EQ(w->GrdWindows->rows(), 1);
    EXPECT_EQ(w->GrdWindows->textMatrix(0, 2), QStringLiteral("Use"));
    EXPECT_EQ(w->analysis().HVFrequencies().size(), 100u);
    // The legend: green horizontal, green split line until the box is clicked, red vertical.
    EXPECT_EQ(w->LineSplitH->fillColor(), QColor(0, 255, 0));
    EXPECT_EQ(w->LineV->fillColor(), QColor(255, 0, 0));
    // Nothing collected: a black plot and ten empty marks.
    EXPECT_EQ(o.countOf(qRgb(0, 0, 0)), w->PicHV->pixelWidth() * w->PicHV->pixelHeight());
    for (ShapeControl *mark : w->ShpSESAME)
        EXPECT_FALSE(mark->filled());
}

TEST(FrmHV, CollectedWindowsAreListedAveragedAndDrawn) {
    Opened o;
    o.collect(3);
    FrmHV *w = o.window;
    EXPECT_EQ(w->LblWindows->text(), QStringLiteral("0003"));
    // The grid has one header row plus one row per window, and column 1 holds each window's length
    // in seconds, 30 here.
    ASSERT_EQ(w->GrdWindows->rows(), 4);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(w->GrdWindows->textMatrix(r, 0), QString::number(r));
        EXPECT_EQ(w->GrdWindows->textMatrix(r, 1), QStringLiteral("30"));
        EXPECT_EQ(w->GrdWindows->textMatrix(r, 2), kTicked);
    }
    // The curves in their colours, the H/V average where the mapping puts it.
    const auto &average = w->analysis().HVAverage();
    // Each probed point of the average must be exactly yellow at the pixel computed from the plot
    // state, which ties the drawing to hvPoint's mapping.
    for (size_t i : {10u, 50u, 80u}) {
        const QPoint p = o.hvPoint(i, average[i]);
        EXPECT_EQ(o.pixel(p.x(), p.y()), kYellow) << i;
    }
    // Green, magenta and red are the two split horizontal curves and the vertical one, matching
    // the legend colours.
    EXPECT_GT(o.countOf(kGreen), 100);
    EXPECT_GT(o.countOf(kMagenta), 100);
    EXPECT_GT(o.countOf(kRed), 100);
    // Dotted grey grid lines at 1 and 10 Hz; no f0 marker yet.
    EXPECT_TRUE(o.columnHas(o.columnOf(1.0), kGrey));
    EXPECT_TRUE(o.columnHas(o.columnOf(10.0), kGrey));
    // The automatic H/V range starts a tenth below zero.
    EXPECT_DOUBLE_EQ(w->plotState().PlotHVMin, -0.1 * w->plotState().PlotHVMax);
    // Settings cannot change any more.
    EXPECT_FALSE(w->InitializeSettings(ModuleHV::defaultSettings()));
}

TEST(FrmHV, PeakFrequencyByClickAndArrowKeysDrivesTheSesameMarks) {
    Opened o;
    o.collect(3);
    FrmHV *w = o.window;
    const int x = o.columnOf(2.5);
    // The click picks an output frequency: f0 lands within 0.2 Hz of 2.5 and equals the
    // HVFrequencies entry at PeakIndex.
    QTest::mouseClick(w->PicHV, Qt::LeftButton, {}, QPoint(x, 40));
    const double f0 = w->analysis().PeakFrequency();
    EXPECT_NEAR(f0, 2.5, 0.2);
    EXPECT_EQ(f0, w->analysis().HVFrequencies()[static_cast<size_t>(w->analysis().PeakIndex())]);
    EXPECT_TRUE(o.columnHas(o.columnOf(f0), kGreen)); // the marker
    EXPECT_EQ(o.pixel(o.columnOf(f0), 2), kGreen);
    // Every mark is filled once f0 exists, green or red exactly as the analysis' SESAME panel
    // says.
    for (size_t i = 0; i < w->ShpSESAME.size(); ++i) {
        EXPECT_TRUE(w->ShpSESAME[i]->filled()) << i;
        const QColor expected = w->analysis().sesamePanel().green[i] ? QColor(0, 255, 0) : QColor(255, 0, 0);
        EXPECT_EQ(w->ShpSESAME[i]->fillColor(), expected) << i;
    }
    // 30 s windows: long enough from 0.33 Hz on.
    EXPECT_EQ(w->LblSESAME[0]->toolTip(), QStringLiteral("3 valid windows out of 3"));
    EXPECT_EQ(w->ShpSESAME[0]->fillColor(), QColor(0, 255, 0));
    EXPECT_TRUE(w->LblSESAME[5]->toolTip().endsWith(QStringLiteral(" > 2")));

    const int32_t index = w->analysis().PeakIndex();
    w->PicHV->setFocus();
    // Arrow keys step the peak one output frequency at a time, so right then left twice ends one
    // below the start, and the marker follows.
    QTest::keyClick(w->PicHV, Qt::Key_Right);
    EXPECT_EQ(w->analysis().PeakIndex(), index + 1);
    QTest::keyClick(w->PicHV, Qt::Key_Left);
    QTest::keyClick(w->PicHV, Qt::Key_Left);
    EXPECT_EQ(w->analysis().PeakIndex(), index - 1);
    EXPECT_TRUE(o.columnHas(o.columnOf(w->analysis().PeakFrequency()), kGreen));

    // A frequency at the very bottom of the axis fails the long-window criterion: red.
    QTest::mouseClick(w->PicHV, Qt::LeftButton, {}, QPoint(0, 40));
    // Column 0 is the bottom of the axis, 0.2 Hz, where none of the three 30 s windows counts as
    // valid for the first criterion.
    EXPECT_EQ(w->analysis().PeakFrequency(), 0.2);
    EXPECT_EQ(w->LblSESAME[0]->toolTip(), QStringLiteral("0 valid windows out of 3"));
    EXPECT_EQ(w->ShpSESAME[0]->fillColor(), QColor(255, 0, 0));
    EXPECT_EQ(w->ShpSESAME[9]->fillColor(), QColor(255, 0, 0));
    // A right click leaves f0 where it is.
    QTest::mouseClick(w->PicHV, Qt::RightButton, {}, QPoint(x, 40));
    // The right click opened the context menu; it is closed at once so the test can go on.
    w->MnuContext->close();
    EXPECT_EQ(w->analysis().PeakFrequency(), 0.2);
}

TEST(FrmHV, CursorReadoutAndItsEnd) {
    Opened o;
    o.collect(1);
    FrmHV *w = o.window;
    // Moving over the plot fills panel 2 with frequency and ratio and starts TmrMouseOut.
    QTest::mouseMove(w->PicHV, QPoint(o.columnOf(2.5), 50));
    const QString text = w->CorBar->panelText(2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Frequency: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" Hz - HV ratio: ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" dB wrt 1 count")));
    // The whole readout shows in its panel, inside the window.
    QLabel *panel = nullptr;
    // The panel is found by its text among the status bar's labels. The text must fit the panel's
    // contents width, and the panel's right edge must lie inside the window.
    for (QLabel *l : w->CorBar->findChildren<QLabel *>())
        if (l->text() == text)
            panel = l;
    ASSERT_NE(panel, nullptr);
    EXPECT_LE(panel->fontMetrics().horizontalAdvance(text), panel->contentsRect().width())
        << "a panel " << panel->width() << " pixels wide";
    EXPECT_LE(panel->mapTo(w, QPoint(panel->width(), 0)).x(), w->width());
    EXPECT_TRUE(w->TmrMouseOut->isActive());
    // The cursor is placed near the window's corner and the timer slot is called directly instead
    // of waiting for it. The slot clears the readout and stops the timer.
    QCursor::setPos(w->mapToGlobal(QPoint(2, 2)));
    w->TmrMouseOut_Timer();
    EXPECT_EQ(w->CorBar->panelText(2), QString());
    EXPECT_FALSE(w->TmrMouseOut->isActive());
}

TEST(FrmHV, PlotOptionsAndManualScales) {
    Opened o;
    o.collect(2);
    FrmHV *w = o.window;
    // Split off: one green horizontal curve, no magenta.
    w->ChkSplit->click();
    // With split off only one green horizontal curve remains and the legend turns green; switched
    // on again, magenta returns.
    EXPECT_EQ(o.countOf(kMagenta), 0);
    EXPECT_EQ(w->LineSplitH->fillColor(), QColor(0, 255, 0));
    w->ChkSplit->click();
    EXPECT_EQ(w->LineSplitH->fillColor(), QColor(255, 0, 255));
    EXPECT_GT(o.countOf(kMagenta), 0);
    // Everything hidden: black, and clicks choose nothing.
    for (QCheckBox *b : {w->ChkShowHV, w->ChkShowH, w->ChkShowV})
        b->click();
    EXPECT_EQ(o.countOf(qRgb(0, 0, 0)), w->PicHV->pixelWidth() * w->PicHV->pixelHeight());
    // With every curve hidden a click sets no peak, so PeakFrequency stays 0.
    QTest::mouseClick(w->PicHV, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(w->analysis().PeakFrequency(), 0);
    for (QCheckBox *b : {w->ChkShowHV, w->ChkShowH, w->ChkShowV})
        b->click();

    // The frequency scale the first time takes the plot's ends.
    w->ChkFreqMan->click();
    // The first tick fills the manual fields with the plot's current ends. Return applies a typed
    // value, unticking goes back to the automatic 0.2 Hz, and ticking again keeps the typed 1.
    EXPECT_TRUE(w->TxtManFreqMin->isEnabled());
    EXPECT_EQ(w->TxtManFreqMin->text(), QStringLiteral("0.2"));
    EXPECT_EQ(w->TxtManFreqMax->text(), QStringLiteral("50"));
    w->TxtManFreqMin->setText(QStringLiteral("1"));
    QTest::keyClick(w->TxtManFreqMin, Qt::Key_Return);
    EXPECT_NEAR(std::pow(10, w->plotState().PlotLogFreqMin), 1, 1e-9);
    w->ChkFreqMan->click();
    EXPECT_FALSE(w->TxtManFreqMin->isEnabled());
    EXPECT_NEAR(std::pow(10, w->plotState().PlotLogFreqMin), 0.2, 1e-9);
    w->ChkFreqMan->click();
    EXPECT_EQ(w->TxtManFreqMin->text(), QStringLiteral("1")); // the typed value stays

    w->ChkHVMan->click();
    w->TxtManHVMax->setText(QStringLiteral("20"));
    QTest::keyClick(w->TxtManHVMax, Qt::Key_Return);
    // A minimum above the maximum swaps the pair: max 20 then min 30 leaves 20 and 30. A maximum
    // over 10000 is cut to 10000.
    w->TxtManHVMin->setText(QStringLiteral("30"));
    QTest::keyClick(w->TxtManHVMin, Qt::Key_Return);
    EXPECT_EQ(w->TxtManHVMin->text(), QStringLiteral("20"));
    EXPECT_EQ(w->TxtManHVMax->text(), QStringLiteral("30"));
    EXPECT_EQ(w->plotState().PlotHVMin, 20);
    w->TxtManHVMax->setText(QStringLiteral("20000"));
    QTest::keyClick(w->TxtManHVMax, Qt::Key_Return);
    EXPECT_EQ(w->TxtManHVMax->text(), QStringLiteral("10000"));
}

TEST(FrmHV, ParameterEditsRecomputeOnce) {
    Opened o;
    o.collect(2);
    FrmHV *w = o.window;
    // recomputations() counts full recomputations of the windows, and the test measures each edit
    // by how much it grows.
    const HvAnalysis &a = w->analysis();
    const std::vector<double> before = a.Windows()[0].SpectrumV;
    const int runs = a.recomputations();
    w->TxtWindowingWidth->setFocus();
    w->TxtWindowingWidth->setText(QStringLiteral("10"));
    QTest::keyClick(w->TxtWindowingWidth, Qt::Key_Return);
    EXPECT_EQ(a.recomputations(), runs + 1);
    w->TxtSmoothingBandwidth->setFocus(); // leaving the box validates it again: nothing changed
    EXPECT_EQ(a.recomputations(), runs + 1);
    EXPECT_NE(a.Windows()[0].SpectrumV, before);
    // 40.0 is the bandwidth in force: rewritten, not recomputed.
    w->TxtSmoothingBandwidth->setText(QStringLiteral("40.0"));
    QTest::keyClick(w->TxtSmoothingBandwidth, Qt::Key_Return);
    EXPECT_EQ(w->TxtSmoothingBandwidth->text(), QStringLiteral("40"));
    EXPECT_EQ(a.recomputations(), runs + 1);
    // Points: the axis is rebuilt and every window follows it.
    w->TxtPoints->setText(QStringLiteral("12.6"));
    // Points is rounded to an integer, 12.6 to 13, and every window's ratio is rebuilt on 13
    // frequencies.
    QTest::keyClick(w->TxtPoints, Qt::Key_Return);
    EXPECT_EQ(w->TxtPoints->text(), QStringLiteral("13"));
    EXPECT_EQ(a.recomputations(), runs + 2);
    EXPECT_EQ(a.Windows()[1].HVRatio.size(), 13u);
    // A reversed pair is swapped.
    w->TxtFreqMax->setText(QStringLiteral("0.1"));
    // A maximum of 0.1, below the minimum of 0.2, swaps the pair and counts as one recomputation.
    QTest::keyClick(w->TxtFreqMax, Qt::Key_Return);
    EXPECT_EQ(w->TxtFreqMin->text(), QStringLiteral("0.1"));
    EXPECT_EQ(w->TxtFreqMax->text(), QStringLiteral("0.2"));
    EXPECT_EQ(a.recomputations(), runs + 3);
    // Each click of Windowing recomputes.
    w->ChkWindow->click();
    w->ChkWindow->click();
    EXPECT_EQ(a.recomputations(), runs + 5);
}

TEST(FrmHV, WindowsListCommands) {
    Opened o;
    o.collect(4);
    FrmHV *w = o.window;
    FlexGrid *grid = w->GrdWindows;
    const std::vector<double> all = w->analysis().HVAverage();
    // Unticking window 2 averages the other three. Ticking it again restores the average exactly,
    // since the vectors compare equal.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(2));
    EXPECT_EQ(grid->textMatrix(2, 2), kEmpty);
    EXPECT_EQ(w->analysis().SelectedCount(), 3);
    EXPECT_NE(w->analysis().HVAverage(), all);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(2));
    EXPECT_EQ(grid->textMatrix(2, 2), kTicked);
    EXPECT_EQ(w->analysis().HVAverage(), all);
    // Elsewhere than "Use" or right clicks change nothing.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, o.useCell(3));
    // These clicks land one column width to the left, in column 0, and on the empty area at the
    // bottom of the viewport.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(3) - QPoint(grid->columnWidth(0), 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      QPoint(o.useCell(4).x(), grid->viewport()->height() - 2));
    EXPECT_EQ(w->analysis().SelectedCount(), 4);

    // Clearing empties the selection and the SESAME marks; inverting an empty selection selects
    // all four.
    w->CmdClearSel->click();
    EXPECT_EQ(w->analysis().SelectedCount(), 0);
    EXPECT_FALSE(w->ShpSESAME[0]->filled());
    w->CmdInvertSel->click();
    EXPECT_EQ(w->analysis().SelectedCount(), 4);
    // Windows 1 and 3 selected, then inverted: 2 and 4.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(4));
    w->CmdInvertSel->click();
    EXPECT_EQ(grid->textMatrix(2, 2), kTicked);
    EXPECT_EQ(grid->textMatrix(1, 2), kEmpty);

    // One window at a time keeps the first selected one alone.
    w->ChkSingleSel->click();
    // Single selection keeps the first selected row alone, 2 out of 2 and 4. From then on,
    // clicking or moving the current row selects that row alone.
    EXPECT_EQ(w->analysis().SelectedCount(), 1);
    EXPECT_EQ(grid->textMatrix(2, 2), kTicked);
    EXPECT_EQ(grid->textMatrix(4, 2), kEmpty);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(3)); // clicks do not toggle now
    EXPECT_EQ(w->analysis().SelectedCount(), 1);
    EXPECT_EQ(grid->textMatrix(3, 2), kTicked); // moving onto row 3 selected it alone
    EXPECT_EQ(grid->textMatrix(2, 2), kEmpty);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->textMatrix(4, 2), kTicked);
    EXPECT_EQ(w->analysis().SelectedCount(), 1);
    w->ChkSingleSel->click();

    // Deleting the selected windows 2 and 4 of four leaves the others renumbered.
    w->CmdClearSel->click();
    // With windows 2 and 4 deleted, windows 1 and 3 become rows 1 and 2 with their ratios
    // unchanged, compared exactly.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, o.useCell(4));
    const double first = w->analysis().Windows()[0].HVRatio[5], third = w->analysis().Windows()[2].HVRatio[5];
    w->CmdDelete->click();
    ASSERT_EQ(w->analysis().WindowsCount(), 2);
    EXPECT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(w->LblWindows->text(), QStringLiteral("0002"));
    EXPECT_EQ(w->analysis().Windows()[0].HVRatio[5], first);
    EXPECT_EQ(w->analysis().Windows()[1].HVRatio[5], third);
    // Deleting all windows leaves only the header row and an all-black plot.
    w->CmdSelectAll->click();
    w->CmdDelete->click();
    EXPECT_EQ(grid->rows(), 1);
    EXPECT_EQ(w->LblWindows->text(), QStringLiteral("0000"));
    EXPECT_EQ(o.countOf(qRgb(0, 0, 0)), w->PicHV->pixelWidth() * w->PicHV->pixelHeight());
}

TEST(FrmHV, SaveAndLoadCommands) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("survey"));
    // ScriptedDialogs records each message box and answers file prompts with queued names, so no
    // dialog waits for a user.
    testsupport::ScriptedDialogs dialogs;
    Opened o(folder);
    FrmHV *w = o.window;
    // Each save command checks first: having no windows collected and having none selected each
    // give one message.
    w->MnuSaveAll->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("There isn't any collected window.")});
    o.collect(2);
    w->CmdClearSel->click();
    dialogs.clear();
    w->MnuSaveHV->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Select at least one window.")});
    EXPECT_EQ(dialogs.shown()[0].buttons, 64);
    w->CmdSelectAll->click();
    dialogs.clear();
    // The missing work folder is made; both files land in it.
    EXPECT_TRUE(w->SaveAllActions());
    EXPECT_TRUE(dialogs.shown().empty());
    const QStringList hvw = QDir(folder).entryList({QStringLiteral("HVWD_*.hvw")});
    const QStringList hv = QDir(folder).entryList({QStringLiteral("HV_*.hv")});
    ASSERT_EQ(hvw.size(), 1);
    ASSERT_EQ(hv.size(), 1);

    // Loading the windows file doubles the collection without a question.
    dialogs.answerFile(QDir(folder).filePath(hvw.front()));
    // Loading the saved windows appends them to the two already present, and the folder of the
    // chosen file becomes the last dialog folder.
    w->MnuLoadWindows->trigger();
    EXPECT_EQ(w->analysis().WindowsCount(), 4);
    EXPECT_EQ(w->LblWindows->text(), QStringLiteral("0004"));
    EXPECT_EQ(w->GrdWindows->textMatrix(4, 1), QStringLiteral("30"));
    EXPECT_EQ(ModDialogs::lastDialogFolder(), folder);
    EXPECT_EQ(dialogs.messageTexts(), QStringList());

    // The average file as reference: the box is ticked and the cyan curve shown.
    ASSERT_FALSE(w->ChkShowRef->isChecked());
    dialogs.answerFile(QDir(folder).filePath(hv.front()));
    // Loading an average file sets it as reference, ticks Show reference and draws it in cyan.
    w->MnuLoadHV->trigger();
    EXPECT_TRUE(w->ChkShowRef->isChecked());
    EXPECT_TRUE(w->analysis().ReferenceLoaded());
    w->ChkShowHV->click(); // the average lies on the reference: hide it to see the reference
    EXPECT_GT(o.countOf(kCyan), 200);
    w->ChkShowRef->click();
    EXPECT_EQ(o.countOf(kCyan), 0);
    w->ChkShowHV->click();

    // A missing file and a damaged file.
    dialogs.answerFile(QDir(folder).filePath(QStringLiteral("none.hvw")));
    w->MnuLoadWindows->trigger();
    QFile damaged(QDir(folder).filePath(QStringLiteral("bad.hv")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("# only a comment\r\n");
    damaged.close();
    dialogs.answerFile(damaged.fileName());
    w->MnuLoadHV->trigger();
    // A missing name and a file holding only a comment each give their message, in that order, and
    // the failed load keeps the earlier reference.
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{QStringLiteral("The select file doesn't exists."),
                                                   QStringLiteral("Load failed.")}));
    EXPECT_TRUE(w->analysis().ReferenceLoaded());
    // A cancelled dialog does nothing at all.
    dialogs.clear();
    // No answer is queued now, so the file prompt ends as cancelled and shows no message.
    w->MnuLoadHV->trigger();
    EXPECT_TRUE(dialogs.messageTexts().isEmpty());
}

TEST(FrmHV, SaveFailsWhereNoFolderCanBeMade) {
    testsupport::ScriptedDialogs dialogs;
    // The parent folder does not exist, so the survey folder cannot be made and saving the spectra
    // reports it.
    Opened o(QStringLiteral("/nonexistent-parent/survey"));
    o.collect(1);
    o.window->MnuSaveSpectrums->trigger();
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{QStringLiteral("Save folder creation failed. Please check the survey name field.")});
}

TEST(FrmHV, ResizeMovesThePlotOptionsAndTheSesameColumn) {
    Opened o;
    FrmHV *w = o.window;
    const QSize plot = w->PicHV->size();
    const QPoint options = w->FraVis->pos(), sesame = w->FraSESAME->pos(), grid = w->GrdWindows->pos();
    // The plot takes all of the growth. The options frame moves down by the height change, the
    // SESAME frame moves right by the width change, and the grid stays put.
    w->resize(w->width() + 40, w->height() + 20);
    QApplication::processEvents();
    EXPECT_EQ(w->PicHV->size(), plot + QSize(40, 20));
    EXPECT_EQ(w->FraVis->pos(), options + QPoint(0, 20));
    EXPECT_EQ(w->FraSESAME->pos(), sesame + QPoint(40, 0));
    EXPECT_EQ(w->GrdWindows->pos(), grid);
}

TEST(FrmHV, CopyImageGivesAnInvertedPicture) {
    Opened o;
    o.collect(1);
    const QImage before = o.window->PicHV->image().copy();
    o.window->MnuCopyImage->trigger();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    // The clipboard gets an inverted copy: a pixel at the left edge reads white once alpha is
    // masked off, while the plot's own image is unchanged.
    EXPECT_EQ(copied.pixel(0, copied.height() / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(o.window->PicHV->image(), before);
}

TEST(FrmHV, EscapeClosesAndTheNextOpeningStartsAfresh) {
    QPointer<FrmHV> first;
    {
        Opened o;
        o.collect(1);
        first = o.window;
        // Escape in the Points box closes the form, which is deleted once DeferredDelete is
        // delivered; the next opening starts with no windows.
        QTest::keyClick(o.window->TxtPoints, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(first.isNull());
    }
    Opened again;
    EXPECT_EQ(again.window->analysis().WindowsCount(), 0);
    EXPECT_EQ(again.window->LblWindows->text(), QStringLiteral("0000"));
}

TEST(FrmHV, ReopeningKeepsTheSettingsOnceAWindowIsCollected) {
    Opened o;
    o.collect(1);
    o.window->TxtPoints->setText(QStringLiteral("50"));
    QTest::keyClick(o.window->TxtPoints, Qt::Key_Return);
    // Opening again while the form exists returns the same form with its changed Points, since
    // collected windows fix the settings.
    FrmHV *same = ModuleHV::initializeFormHv(QString(), 100, false);
    EXPECT_EQ(same, o.window.data());
    EXPECT_EQ(same->analysis().Settings().Points, 50);
    EXPECT_EQ(same->TxtPoints->text(), QStringLiteral("50"));
}

TEST(FrmHV, GridBackgroundTest) {
    Opened o;
    o.collect(2);
    FlexGrid *grid = o.window->GrdWindows;
    const QPoint cell = o.useCell(2);
    // GridMouseOnBackground is false on a cell and true below the last row and just right of the
    // last column.
    EXPECT_FALSE(ModuleHV::GridMouseOnBackground(grid, cell.x(), cell.y()));
    EXPECT_TRUE(ModuleHV::GridMouseOnBackground(grid, cell.x(), grid->viewport()->height() - 1));
    const int right = grid->columnViewportPosition(1) + grid->columnWidth(1);
    EXPECT_TRUE(ModuleHV::GridMouseOnBackground(grid, right + 3, cell.y()));
}

TEST(FrmHV, AModalWindowDoesNotStayMinimised) {
    Opened o;
    // A modal form is minimised, and after events are processed it must be showing normally again.
    o.window->initialize(QString(), 100, true);
    o.window->showMinimized();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(o.window->isMinimized());
}
