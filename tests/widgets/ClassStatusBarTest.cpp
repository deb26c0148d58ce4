#include "ClassStatusBar.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
class ClassStatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        bar = new StatusBarControl(&form);
        sb.initialize(bar, &form);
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
        bar->resize(static_cast<int>(c.width / 15), 20);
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
