// The depth controls: typed values taken or refused, the step buttons and the
// depth advance over direction, step and bounds, and remembered values.
#include "DownholeFixture.h"

#include "DepthControls.h"

namespace {

using V = DepthControls::Value;

// Adds nothing to the fixture; its scripted dialogs record each box the controls show, and the
// tests read them back.
class DepthControlsTest : public DownholeFixture {};

// One typed text, whether validate takes it, the value in tenths afterwards and the box text on
// refusal; refused rows expect 33, the value set before, so a refusal leaves the value as it was.
struct TypedCase {
    QString typed;
    bool taken;
    int tenths;
    QString message;
};

TEST_F(DepthControlsTest, TypedValuesAreTakenOrRefused) {
    // Read from the rows: a comma works as the point, text with no number gives 0, a number
    // followed by letters keeps the number (7m is 70), and tenths are rounded with halves to the
    // even tenth (0.05 to 0, 0.15 to 2, 99.95 to 1000, which is refused).
    const TypedCase cases[] = {
        {"12,5", true, 125, ""},
        {"12.34", true, 123, ""},
        {"", true, 0, ""},
        {"abc", true, 0, ""},
        {"99.94", true, 999, ""},
        {"0.05", true, 0, ""},
        {"0.15", true, 2, ""},
        {"7m", true, 70, ""},
        {"100", false, 33, "Max value is 99.9"},
        {"99.95", false, 33, "Max value is 99.9"},
        {"-0.5", false, 33, "Min value is 0"},
    };
    // Only the box title depends on which value is edited; the refusal texts are the same for all
    // three.
    const std::pair<V, QString> titles[] = {{V::maximum, "Change depth value"},
                                            {V::step, "Change step value"},
                                            {V::current, "Change current value"}};
    for (const auto &[value, title] : titles)
        for (const TypedCase &c : cases) {
            DepthControls d;
            d.setValue(value, 33);
            dialogs.clear();
            // The third argument picks the language: 0 here, and 1 below, which gives the Italian
            // text and title.
            EXPECT_EQ(d.validate(value, c.typed, 0), c.taken) << c.typed.toStdString();
            EXPECT_EQ(d.value(value), c.tenths) << c.typed.toStdString();
            if (c.taken) {
                EXPECT_TRUE(dialogs.shown().empty());
            } else {
                ASSERT_EQ(dialogs.shown().size(), 1u);
                EXPECT_EQ(dialogs.shown()[0].text, c.message);
                EXPECT_EQ(dialogs.shown()[0].title, title);
                EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);
            }
        }
    DepthControls d;
    d.validate(V::current, "100", 1);
    EXPECT_EQ(dialogs.messageTexts().back(), "Il valore massimo è 99.9");
    EXPECT_EQ(dialogs.shown().back().title, "Modifica del valore corrente");
}

TEST_F(DepthControlsTest, TextsFollowTheValues) {
    // Tenths shown as two digits of metres, a point and one digit, so 5 reads 00.5 and 125 reads
    // 12.5.
    EXPECT_EQ(DepthControls::textOf(0), "00.0");
    EXPECT_EQ(DepthControls::textOf(125), "12.5");
    EXPECT_EQ(DepthControls::textOf(999), "99.9");
    EXPECT_EQ(DepthControls::textOf(5), "00.5");
}

struct StepCase {
    bool downTop;
    int current, step, maximum;
    int after;
    bool ok;         // nextDepth's answer
    QString message; // nextDepth's message, if any
};

// With setDownTop(true) the depth falls by the step (50 − 15 = 35) and stops at 0; otherwise it
// rises. Reaching 0 answers false, reaching the maximum exactly still answers true (185 + 15 =
// 200), and passing it leaves the value moved (210) but answers false; at 999 the value is held
// there and the answer is false.
TEST_F(DepthControlsTest, NextDepthOverDirectionStepAndBounds) {
    const QString atMin = "The current depth has reached the minimum depth. You can stop the survey.";
    const QString atMax = "The current depth has reached the maximum depth. You can stop the survey.";
    const StepCase cases[] = {
        {true, 0, 10, 200, 0, false, atMin},  // at the top already: nothing moves
        {true, 10, 10, 200, 0, false, atMin}, // reaches the top: no shot there
        {true, 50, 15, 200, 35, true, ""},        {true, 10, 25, 200, 0, false, atMin},
        {false, 195, 15, 200, 210, false, atMax}, // beyond the maximum: stays there
        {false, 185, 15, 200, 200, true, ""},     // at the maximum: recorded there
        {false, 990, 20, 999, 999, false, atMax}, // held at 99.9, still the end
        {false, 999, 10, 999, 999, false, atMax}, // at 99.9 it ends, never the same depth again
        {false, 50, 0, 200, 50, true, ""},
    };
    for (const StepCase &c : cases) {
        DepthControls d;
        d.setDownTop(c.downTop);
        d.setValue(V::current, c.current);
        d.setValue(V::step, c.step);
        d.setValue(V::maximum, c.maximum);
        // Cleared after the setters, so only nextDepth's box is counted.
        dialogs.clear();
        EXPECT_EQ(d.nextDepth(0), c.ok) << c.current << " " << c.downTop;
        EXPECT_EQ(d.value(V::current), c.after) << c.current << " " << c.downTop;
        // A stop shows exactly one information box titled DownHole; a taken step shows none.
        EXPECT_EQ(dialogs.messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.shown()[0].title, "DownHole");
            EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbInformation);
        }
    }
}

// previousStep moves the other way from nextDepth, held within 0 to 999 and without any box: 990 +
// 20 gives 999, and 5 − 10 gives 0.
TEST_F(DepthControlsTest, PreviousStepAndSetToMax) {
    const struct {
        bool downTop;
        int current, step, after;
    } cases[] = {{true, 990, 20, 999}, {false, 5, 10, 0}, {true, 50, 0, 50}, {false, 50, 15, 35}};
    for (const auto &c : cases) {
        DepthControls d;
        d.setDownTop(c.downTop);
        d.setValue(V::current, c.current);
        d.setValue(V::step, c.step);
        d.previousStep();
        EXPECT_EQ(d.value(V::current), c.after);
    }
    EXPECT_TRUE(dialogs.shown().empty());
    // A fresh control's maximum is 0, so setToMax first gives 0, then 250 once the maximum is set.
    DepthControls d;
    d.setValue(V::current, 40);
    d.setToMax();
    EXPECT_EQ(d.value(V::current), 0);
    d.setValue(V::maximum, 250);
    d.setToMax();
    EXPECT_EQ(d.value(V::current), 250);
}

// restore takes current, maximum and step as texts: 1e9 is held at 999, −40 at 0, an empty text
// keeps the step at 7, and 12.25 gives 122 by the same halves-to-even rounding as typed values.
TEST_F(DepthControlsTest, RememberedTextsAreHeldWithinTheRange) {
    DepthControls d;
    d.setValue(V::step, 7);
    d.restore("1e9", "-40", "");
    EXPECT_EQ(d.value(V::current), 999);
    EXPECT_EQ(d.value(V::maximum), 0);
    EXPECT_EQ(d.value(V::step), 7);
    d.restore("12.25", "20", "1.5");
    EXPECT_EQ(d.value(V::current), 122);
    EXPECT_EQ(d.value(V::maximum), 200);
    EXPECT_EQ(d.value(V::step), 15);
}

} // namespace
