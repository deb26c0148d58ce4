/*
 * Tests for FormCoordinate, the dialog that spaces channel positions evenly between a start and an
 * end. Positions go in as CRLF-terminated lines through setPosizioni, then initialize(language)
 * fills the start, end and interval boxes, and posizioni gives the result. Ok rewrites every line
 * from start to end in equal steps, rounding each value down to hundredths and dropping a leading
 * zero. Each Calcola button derives one box from the other two. Cancel or reject leaves an empty
 * result.
 */
#include "FormCoordinate.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Every line ends with CRLF, the last one too, which is the form the dialog reads and writes.
const QString kCrLf = QStringLiteral("\r\n");

QString lines(const QStringList &values) {
    QString out;
    for (const QString &v : values)
        out += v + kCrLf;
    return out;
}

// A dialog loaded (shown) with the positions, as the channel grid opens it.
struct Opened {
    // Positions must be set before initialize, because the checks made right after construction
    // show the boxes already filled from them.
    explicit Opened(const QString &positions, int language = 0) {
        dialog.setPosizioni(positions);
        dialog.initialize(language);
        dialog.show();
    }
    FormCoordinate dialog;
};

// Input lines, the interval text shown after loading, and the lines expected after Ok.
struct SpacingCase {
    QStringList in;
    QString interval;
    QStringList out;
};

// Lets gtest name a failing case as in|... -> out|... rather than as raw bytes.
void PrintTo(const SpacingCase &c, std::ostream *os) {
    *os << c.in.join(QLatin1Char('|')).toStdString() << " -> " << c.out.join(QLatin1Char('|')).toStdString();
}

class FormCoordinateSpacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(FormCoordinateSpacing, OkSpacesFromFirstToLastTruncatingToHundredths) {
    const SpacingCase &c = GetParam();
    Opened o(lines(c.in));
    EXPECT_EQ(o.dialog.TxtInizio->text(), c.in.first());
    EXPECT_EQ(o.dialog.TxtFine->text(), c.in.last());
    EXPECT_EQ(o.dialog.TxtIntervallo->text(), c.interval);
    o.dialog.CmdOk->click();
    EXPECT_EQ(o.dialog.result(), QDialog::Accepted);
    EXPECT_EQ(o.dialog.posizioni(), lines(c.out));
}

// The interval is (last - first) / (lines - 1): 10/4 gives 2.5, and -10/4 gives -2.5. Middle
// values play no part. For 1/3, values are rounded down, so .333 gives .33 and .666 gives .66. For
// negatives, -.667 gives -.67 and -.333 gives -.34. A leading number is read from text such as
// "12.5m" and "20 m", which gives (20 - 12.5) / 2 = 3.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormCoordinateSpacing,
    ::testing::Values(SpacingCase{{"0", "3", "3", "3", "10"}, "2.5", {"0", "2.5", "5", "7.5", "10"}},
                      SpacingCase{{"10", "", "", "", "0"}, "-2.5", {"10", "7.5", "5", "2.5", "0"}},
                      SpacingCase{{"0", "", "", "1"}, ".333333333333333", {"0", ".33", ".66", "1"}},
                      SpacingCase{{"-1", "", "", "0"}, ".333333333333333", {"-1", "-.67", "-.34", "0"}},
                      SpacingCase{{"1.234", "5.678"}, "4.444", {"1.23", "5.67"}},
                      SpacingCase{{"12.5m", "x", "20 m"}, "3.75", {"12.5", "16.25", "20"}}));

// One position gives zero intervals and an empty interval box. Each end's Calcola then simply
// copies the other end.
TEST(FormCoordinate, SinglePositionHasNoIntervalAndCalculatesCopyTheOtherEnd) {
    Opened o(lines({"7.5"}));
    EXPECT_EQ(o.dialog.numberOfIntervals(), 0);
    EXPECT_EQ(o.dialog.TxtIntervallo->text(), QString());
    o.dialog.TxtInizio->setText(QStringLiteral("3"));
    o.dialog.CmdFine->click();
    EXPECT_EQ(o.dialog.TxtFine->text(), QStringLiteral("3"));
    o.dialog.TxtFine->setText(QStringLiteral("4"));
    o.dialog.CmdInizio->click();
    EXPECT_EQ(o.dialog.TxtInizio->text(), QStringLiteral("4"));
    o.dialog.CmdOk->click();
    EXPECT_EQ(o.dialog.posizioni(), lines({"4"}));
}

// An empty text makes exec return Rejected at once, and the result stays empty.
TEST(FormCoordinate, EmptyPositionsCloseAtOnceAndStayEmpty) {
    FormCoordinate dialog;
    dialog.setPosizioni(QString());
    dialog.initialize(0);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.posizioni(), QString());
}

// Text with no CRLF also closes at once and comes back unchanged.
TEST(FormCoordinate, TextWithoutLineEndClosesAtOnceAndIsKept) {
    FormCoordinate dialog;
    dialog.setPosizioni(QStringLiteral("5"));
    dialog.initialize(0);
    dialog.exec();
    EXPECT_EQ(dialog.posizioni(), QStringLiteral("5"));
}

// End = start + interval × (lines - 1) = 2 + 1.5 × 3 = 6.5. Ok then spaces the four lines from 2
// to 6.5.
TEST(FormCoordinate, CalculatedEndFromStartAndIntervalIsUsedByOk) {
    Opened o(lines({"0", "0", "0", "0"}));
    o.dialog.TxtInizio->setText(QStringLiteral("2"));
    o.dialog.TxtIntervallo->setText(QStringLiteral("1.5"));
    o.dialog.CmdFine->click();
    EXPECT_EQ(o.dialog.TxtFine->text(), QStringLiteral("6.5"));
    o.dialog.CmdOk->click();
    EXPECT_EQ(o.dialog.posizioni(), lines({"2", "3.5", "5", "6.5"}));
}

// Start = end - interval × 2 = 10 - 4 = 6. Then the interval = (10 - (-2)) / 2 = 6.
TEST(FormCoordinate, CalculatedStartAndInterval) {
    Opened o(lines({"0", "0", "10"}));
    o.dialog.TxtIntervallo->setText(QStringLiteral("2"));
    o.dialog.CmdInizio->click();
    EXPECT_EQ(o.dialog.TxtInizio->text(), QStringLiteral("6"));
    o.dialog.TxtInizio->setText(QStringLiteral("-2"));
    o.dialog.CmdIntervallo->click();
    EXPECT_EQ(o.dialog.TxtIntervallo->text(), QStringLiteral("6"));
}

// Ok computes the step again from start and end, (4 - 0) / 2 = 2, and ignores the typed 100.
TEST(FormCoordinate, TypedIntervalDoesNotCountForOk) {
    Opened o(lines({"0", "0", "4"}));
    o.dialog.TxtIntervallo->setText(QStringLiteral("100"));
    o.dialog.CmdOk->click();
    EXPECT_EQ(o.dialog.posizioni(), lines({"0", "2", "4"}));
}

// Cancel empties the result even though positions were loaded, and reject does the same.
TEST(FormCoordinate, CancelAndEscReturnNothing) {
    {
        Opened o(lines({"0", "10"}));
        o.dialog.TxtInizio->setText(QStringLiteral("3"));
        o.dialog.CmdAnnulla->click();
        EXPECT_EQ(o.dialog.posizioni(), QString());
        EXPECT_EQ(o.dialog.result(), QDialog::Rejected);
    }
    {
        Opened o(lines({"0", "10"}));
        o.dialog.reject();
        EXPECT_EQ(o.dialog.posizioni(), QString());
    }
}

// A comma is swapped for a point only when the box loses focus, which is why a focus-out event is
// sent before Ok.
TEST(FormCoordinate, CommaBecomesPointWhenLeavingABox) {
    Opened o(lines({"0", "10"}));
    o.dialog.TxtFine->setText(QStringLiteral("12,75"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(o.dialog.TxtFine, &out);
    EXPECT_EQ(o.dialog.TxtFine->text(), QStringLiteral("12.75"));
    o.dialog.CmdOk->click();
    EXPECT_EQ(o.dialog.posizioni(), lines({"0", "12.75"}));
}

// Language 0 gives English captions and 1 gives Italian.
TEST(FormCoordinate, CaptionsInBothLanguages) {
    Opened en(lines({"0", "1"}), 0);
    EXPECT_EQ(en.dialog.windowTitle(), QStringLiteral("Channel position"));
    EXPECT_EQ(en.dialog.Label1->text(), QStringLiteral("Starting position"));
    EXPECT_EQ(en.dialog.CmdAnnulla->text(), QStringLiteral("Cancel"));
    Opened it(lines({"0", "1"}), 1);
    EXPECT_EQ(it.dialog.windowTitle(), QStringLiteral("Coordinate canali"));
    EXPECT_EQ(it.dialog.Label1->text(), QStringLiteral("Inizio"));
    EXPECT_EQ(it.dialog.Label3->text(), QStringLiteral("Intervallo"));
    EXPECT_EQ(it.dialog.Label2->text(), QStringLiteral("Fine"));
    EXPECT_EQ(it.dialog.CmdInizio->text(), QStringLiteral("Calcola"));
    EXPECT_EQ(it.dialog.CmdFine->text(), QStringLiteral("Calcola"));
    EXPECT_EQ(it.dialog.CmdAnnulla->text(), QStringLiteral("Annulla"));
}

} // namespace
