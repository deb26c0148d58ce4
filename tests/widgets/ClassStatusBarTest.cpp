#include "ClassStatusBar.h"
#include "StatusBarChecks.h"

#include <QLabel>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>

namespace {
class ClassStatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar = new StatusBarControl(&form);
        sb.initialize(bar, &form);
    }
    // Sizes the bar so that its panels share `twips`, no more: a lone panel
    // that wide fills it.
    void barForPanels(double twips) {
        const int overhead = bar->width() - static_cast<int>(bar->panelsWidthTwips() / 15);
        bar->resize(static_cast<int>(std::ceil(twips / 15)) + overhead, 20);
    }
    QWidget form;
    StatusBarControl *bar = nullptr;
    ClassStatusBar sb;
};
} // namespace

TEST_F(ClassStatusBarTest, NewPanelsShowTheirLabelsAndToolTips) {
    sb.initializePanel(QStringLiteral("Frequency: "));
    sb.initializePanel(QStringLiteral("Module: "));
    ASSERT_EQ(bar->panelCount(), 2);
    bar->setPanelWidth(1, 3000);
    bar->setPanelWidth(2, 3000);
    sb.setValue(1, QString());
    sb.setValue(2, QString());
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Frequency: "));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("Module: "));
    EXPECT_EQ(bar->panelToolTip(2), QStringLiteral("Module: "));
}

TEST_F(ClassStatusBarTest, AllPanelsDropTheirLabelsWhenOneDoesNotFit) {
    sb.initializePanel(QStringLiteral("Frequency: "));
    sb.initializePanel(QStringLiteral("Module: "));
    bar->setPanelWidth(1, 10);
    bar->setPanelWidth(2, 5000);
    sb.initializePanel(QStringLiteral("Third: ")); // rebuilds and redraws every panel
    bar->setPanelWidth(1, 10);
    sb.resizePanelsOfStatusBar(nullptr);
    sb.setValue(3, QStringLiteral("x"));
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Frequency: "));
}

TEST_F(ClassStatusBarTest, FitRuleLeaves250Twips) {
    sb.initializePanel(QStringLiteral("Frequency: "));
    const QString v = QStringLiteral("12.5 Hz");
    const double need = bar->textWidthTwips(QStringLiteral("Frequency: ") + v);
    bar->setPanelWidth(1, need + 250);
    sb.setValue(1, v);
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Frequency: 12.5 Hz"));
    bar->setPanelWidth(1, need + 249);
    sb.setValue(1, v);
    EXPECT_EQ(bar->panelText(1), v);
}

TEST_F(ClassStatusBarTest, ReadoutsKeepTheirLabelWholeAndShortenTheValueToThePanel) {
    sb.initializePanel(QStringLiteral("Range: "));
    const QString v = QStringLiteral("1234567.5");
    const double withLabel = bar->textWidthTwips(QStringLiteral("Range: ") + v);
    struct Case {
        const char *name;
        double width;
        bool labelled, whole;
    };
    for (const Case &c :
         {Case{"room for both", withLabel + 250, true, true},
          Case{"room for the value", bar->textWidthTwips(v) + 250, false, true},
          Case{"too narrow even for the value", bar->textWidthTwips(v) / 2 + 250, false, false}}) {
        SCOPED_TRACE(c.name);
        // The bar no wider than the panel: there is no room to take from a neighbour.
        barForPanels(c.width);
        bar->setPanelWidth(1, c.width);
        sb.showReadouts(); // nothing yet: no value to fit
        sb.setReadout(1, v);
        const QString text = bar->panelText(1);
        EXPECT_EQ(text.startsWith(QStringLiteral("Range")), c.labelled) << text.toStdString();
        EXPECT_EQ(text.endsWith(v), c.whole) << text.toStdString();
        EXPECT_LE(bar->textWidthTwips(text), bar->panelWidth(1) - bar->panelChromeTwips(1) + 1e-9)
            << text.toStdString();
    }
    // A wider panel shows the kept value whole again, with its label.
    barForPanels(withLabel + 250);
    bar->setPanelWidth(1, withLabel + 250);
    sb.showReadouts();
    EXPECT_EQ(bar->panelText(1), QStringLiteral("Range: ") + v);
}

TEST_F(ClassStatusBarTest, SingleRedrawDecidesOnItsOwnPanel) {
    sb.initializePanel(QStringLiteral("A: "));
    sb.initializePanel(QStringLiteral("B: "));
    bar->setPanelWidth(1, 5000);
    bar->setPanelWidth(2, 5000);
    sb.setValue(1, QStringLiteral("1"));
    bar->setPanelWidth(2, 1);
    sb.setValue(2, QStringLiteral("2"));
    EXPECT_EQ(bar->panelText(1), QStringLiteral("A: 1"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("2"));
}

TEST_F(ClassStatusBarTest, IndexOutsideThePanelsChangesNothing) {
    sb.initializePanel(QStringLiteral("A: "));
    sb.initializePanel(QStringLiteral("B: "));
    bar->setPanelWidth(1, 5000);
    bar->setPanelWidth(2, 5000);
    sb.setValue(1, QStringLiteral("1"));
    sb.setValue(0, QStringLiteral("x"));
    sb.setValue(3, QStringLiteral("x"));
    EXPECT_EQ(bar->panelText(1), QStringLiteral("A: 1"));
    EXPECT_EQ(bar->panelText(2), QStringLiteral("B: "));
}

TEST_F(ClassStatusBarTest, AddingAPanelEmptiesTheValues) {
    sb.initializePanel(QStringLiteral("A: "));
    sb.initializePanel(QStringLiteral("B: "));
    bar->setPanelWidth(1, 5000);
    sb.setValue(1, QStringLiteral("1"));
    sb.initializePanel(QStringLiteral("C: "));
    for (int i = 1; i <= 3; ++i)
        bar->setPanelWidth(i, 5000);
    sb.setValue(3, QString());
    sb.setValue(1, QString());
    EXPECT_EQ(bar->panelText(1), QStringLiteral("A: "));
}

TEST_F(ClassStatusBarTest, EqualWidthsOverVisiblePanels) {
    sb.initializePanel(QStringLiteral("A: "));
    sb.initializePanel(QStringLiteral("B: "));
    sb.initializePanel(QStringLiteral("C: "));
    sb.initializePanel(QStringLiteral("D: "));
    bar->setPanelVisible(4, false);
    bar->resize(600, 20); // 9000 twips
    ClassStatusBar fresh;
    fresh.resizePanelsOfStatusBar(bar);
    // The bar's layout keeps its margins and the spacing between the panels.
    EXPECT_LT(bar->panelsWidthTwips(), 9000);
    for (int i = 1; i <= 4; ++i)
        EXPECT_DOUBLE_EQ(bar->panelWidth(i), bar->panelsWidthTwips() / 3) << i;
}

// The channel bar under a seismogram view as the ZUL window's Positive view
// fills it: eight-digit ranges and peaks. At every width the window gives the
// bar, and at every width the bar takes later without the window's help, each
// panel lies inside the bar and each value shows whole; a caption goes first,
// a smaller font comes before a shortened value.
TEST_F(ClassStatusBarTest, ReadoutsShowTheirValuesWholeInsideTheBarAtEveryWidth) {
    const QStringList captions = {"Canale:", "Pick: ", "Offset:", "Range:", "Picco:"};
    const QStringList values = {"2", "0ms", "- 560.1", " 7846006", " 3923003"};
    for (const QString &caption : captions)
        sb.initializePanel(caption);
    form.resize(1200, 60);
    form.show();
    const auto expectWhole = [&](const QString &when) {
        testsupport::expectPanelsWholeInside(bar, {1, 2, 3, 4, 5}, when);
        for (int i = 1; i <= 5; ++i) {
            const QString text = bar->panelText(i);
            EXPECT_TRUE(text == values[i - 1] || text == captions[i - 1] + values[i - 1])
                << when.toStdString() << ": \"" << text.toStdString() << "\" in panel " << i;
        }
    };
    // The view's bar at the window's opening size (199 pixels), maximised on
    // both screens (382, 670), and widths between whose equal shares fall
    // between whole pixels.
    for (int width : {199, 203, 226, 263, 301, 382, 449, 670, 1001}) {
        bar->resize(width, 19);
        sb.resizePanelsOfStatusBar(bar);
        for (int i = 1; i <= 5; ++i)
            sb.setReadout(static_cast<int16_t>(i), values[i - 1]);
        expectWhole(QStringLiteral("shared at %1").arg(width));
    }
    // The bar resized by itself after its readouts were written.
    for (int width : {670, 199, 382, 203}) {
        bar->resize(width, 19);
        expectWhole(QStringLiteral("resized to %1").arg(width));
    }
    // With room, the values show in the bar's own font again, captions back.
    bar->resize(1001, 19);
    for (const QLabel *panel : bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        EXPECT_EQ(panel->font().pointSizeF(), bar->font().pointSizeF()) << panel->text().toStdString();
    EXPECT_EQ(bar->panelText(5), captions[4] + values[4]);
}
