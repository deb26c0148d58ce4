// The step lines and the filter check shared by the processing windows.

#include "FunctionSteps.h"

#include <QString>
#include <gtest/gtest.h>

TEST(FunctionStepsTest, StepLinesWriteBlankPrefixedNumbers) {
    EXPECT_EQ(FunctionSteps::filtersLine(true, false, true, 50, 4, 0, 0),
              QStringLiteral("Filters; 1; 0; 1; 50; 4; 0; 0"));
    EXPECT_EQ(FunctionSteps::filtersLine(false, true, false, -1.5, -2, 0.25, 21),
              QStringLiteral("Filters; 0; 1; 0;-1.5;-2; .25; 21"));
    EXPECT_EQ(FunctionSteps::iagcLine(2.5), QStringLiteral("IAGC; 2.5"));
    EXPECT_EQ(FunctionSteps::iagcLine(250), QStringLiteral("IAGC; 250"));
}

TEST(FunctionStepsTest, ReplayedSwitchesAreOnWhenTheirFloorIsNotZero) {
    const std::pair<double, bool> cases[] = {{1, true},    {0, false}, {0.5, false}, {0.99, false},
                                             {-0.5, true}, {2, true},  {-1, true}};
    for (const auto &[value, on] : cases)
        EXPECT_EQ(FunctionSteps::isSwitchOn(value), on) << value;
}

TEST(FunctionStepsTest, FilterValuesTheFilterCannotUseAreRefused) {
    const QString order = QStringLiteral("The filter order must be between 1 and 21.");
    const QString cutOff =
        QStringLiteral("The cut-off frequency must be greater than 0 and lower than 500 Hz.");
    const QString tooLow =
        QStringLiteral("The cut-off frequency is too low for a filter of this order to be computed.");
    struct Case {
        bool lp, hp;
        double lpf;
        int lpo;
        double hpf;
        int hpo;
        QString expected;
        bool zeroPhase = false;
    };
    const Case cases[] = {
        {true, false, 50, 4, 0, 0, {}},
        {true, true, 100, 21, 5, 1, {}},
        {true, false, 50, 0, 0, 0, order},
        {true, false, 50, 22, 0, 0, order},
        {false, true, 0, 0, 5, -1, order},
        {true, false, 0, 4, 0, 0, cutOff},
        {true, false, 500, 4, 0, 0, cutOff},
        {true, false, -3, 4, 0, 0, cutOff},
        {false, true, 0, 0, 499.9, 2, {}},
        // An unticked filter: its cut-off is never looked at, an order below 1
        // is raised by the filter, one above 21 cannot be designed.
        {false, false, -1, 0, 9999, -7, {}},
        {false, false, 0, 99, 0, 0, order},
        {true, false, 50, 4, 0, 30, order},
        // The filter's gain is a product of one tiny distance per order: at a
        // cut-off far enough below the rate it leaves the doubles, and the
        // filter gives zeros or values no sample holds. The high-pass never
        // runs below 0.05 Hz.
        {true, true, 1e-300, 1, 1e-300, 1, tooLow, true},
        {true, false, 1e-140, 1, 0, 0, tooLow},
        {true, false, 1e-130, 1, 0, 0, {}},
        {true, false, 1e-9, 21, 0, 0, tooLow},
        {true, false, 0.05, 21, 0, 0, {}},
        // Zero phase runs half the order each way.
        {true, false, 1e-9, 21, 0, 0, {}, true},
        {false, true, 0, 0, 1e-300, 21, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FunctionSteps::filtersRefusal(1000, c.lp, c.hp, c.zeroPhase, c.lpf, c.lpo, c.hpf, c.hpo, 0),
                  c.expected)
            << c.lp << c.hp << c.zeroPhase << " " << c.lpf << " " << c.lpo << " " << c.hpf << " " << c.hpo;
    EXPECT_EQ(FunctionSteps::filtersRefusal(1000, true, false, false, 50, 0, 0, 0, 1),
              QStringLiteral("L'ordine del filtro deve essere compreso tra 1 e 21."));
    EXPECT_EQ(
        FunctionSteps::filtersRefusal(1000, true, false, false, 1e-300, 1, 0, 0, 1),
        QStringLiteral("La frequenza di taglio è troppo bassa per calcolare un filtro di questo ordine."));
}
