// The merge-order preview: the channel slots of the joined recording, the
// pointers of the two recordings, the order and the coordinates choice handed
// back, and the file names fitted into their labels.

#include "FrmArrangePreview.h"
#include "FileManagementFixture.h"
#include "PictureBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Before any swap, cyan marks the slots of the first recording, the one LinePrimoFile points at,
// and red those of the second.
const QColor kCyan(0, 255, 255);
const QColor kRed(255, 0, 0);

// Sets the fields the form reads (tipo, both file names, numerocanali) before initialize, then
// shows the form. Tests reach the form through d.
struct Opened {
    Opened(const QString &tipo, int16_t channels, int16_t language = 0,
           const QString &file1 = QStringLiteral("/survey/a.orv"),
           const QString &file2 = QStringLiteral("/survey/b.orv")) {
        d.tipo = tipo;
        d.NomeFile1 = file1;
        d.NomeFile2 = file2;
        d.numerocanali = channels;
        d.initialize(language);
        d.show();
    }
    // The colour drawn in a slot (the first pixel off the background).
    QColor slot(int i) const {
        const QImage &image = d.Picture1->image();
        // Slot width in image pixels. With a 480-pixel image and 24 channels it is 20, so slot 3
        // scans x from 60 to 79 along the middle row.
        const double w = static_cast<double>(image.width()) / d.numerocanali;
        const int y = image.height() / 2;
        // Also stops at the image edge, since the rounded end of the last slot may pass it.
        for (int x = static_cast<int>(w * i); x < static_cast<int>(w * (i + 1)) && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != d.Picture1->backColor())
                return c;
        }
        // An invalid colour means the slot holds only background.
        return QColor();
    }
    double slotCentre(int i) const {
        // Measured in the picture's scale units and offset by its x position, so it can be
        // compared with the end point x2 of the pointer lines.
        const double w = static_cast<double>(d.Picture1->scaleWidth()) / d.numerocanali;
        return d.Picture1->x() + w * i + w / 2;
    }
    FrmArrangePreview d;
};

} // namespace

// With tipo "6", the 24 slots alternate between the two recordings and each pointer ends, within a
// pixel, at its recording's first slot. CmdScambia exchanges both the colours and the pointers.
TEST(FrmArrangePreview, InterlaceAlternatesTheColoursAndSwapExchangesThem) {
    Opened o(QStringLiteral("6"), 24);
    EXPECT_EQ(o.d.windowTitle(), QStringLiteral("Arrange Preview "));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(o.slot(i), i % 2 == 0 ? kCyan : kRed) << i;
    EXPECT_NEAR(o.d.LinePrimoFile.x2(), o.slotCentre(0), 1.0);
    EXPECT_NEAR(o.d.LineSecondoFile.x2(), o.slotCentre(1), 1.0);
    o.d.CmdScambia->click();
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(o.slot(i), i % 2 == 0 ? kRed : kCyan) << i;
    EXPECT_NEAR(o.d.LinePrimoFile.x2(), o.slotCentre(1), 1.0);
    EXPECT_NEAR(o.d.LineSecondoFile.x2(), o.slotCentre(0), 1.0);
}

// With tipo "5", the first recording fills the first half and the second recording the rest, so
// the second pointer aims at slot 12 (24 / 2).
TEST(FrmArrangePreview, WalkawayColoursHalvesAndPointsAtTheirFirstSlots) {
    Opened o(QStringLiteral("5"), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(o.slot(i), i < 12 ? kCyan : kRed) << i;
    EXPECT_NEAR(o.d.LinePrimoFile.x2(), o.slotCentre(0), 1.0);
    EXPECT_NEAR(o.d.LineSecondoFile.x2(), o.slotCentre(12), 1.0);
    o.d.CmdScambia->click();
    EXPECT_EQ(o.slot(0), kRed);
    EXPECT_EQ(o.slot(23), kCyan);
    EXPECT_NEAR(o.d.LinePrimoFile.x2(), o.slotCentre(12), 1.0);
    EXPECT_NEAR(o.d.LineSecondoFile.x2(), o.slotCentre(0), 1.0);
}

TEST(FrmArrangePreview, OkHandsBackTheOrderCancelNothing) {
    // Each case gives the number of swaps before closing, how the dialog is closed, and the
    // expected OrdineFile. That is the recording indices joined by CRLF, or empty when the order
    // is not accepted. Two swaps restore "0\r\n1", and Enter acts like Ok.
    const struct {
        int swaps;
        int close; // 0 Ok, 1 Enter, 2 Cancel, 3 Escape, 4 the close box
        const char *order;
    } cases[] = {{0, 0, "0\r\n1"}, {1, 0, "1\r\n0"}, {2, 0, "0\r\n1"}, {1, 1, "1\r\n0"},
                 {1, 2, ""},       {0, 3, ""},       {1, 4, ""}};
    for (const auto &c : cases) {
        Opened o(QStringLiteral("6"), 4);
        for (int k = 0; k < c.swaps; ++k)
            o.d.CmdScambia->click();
        switch (c.close) {
        case 0:
            o.d.Command1->click();
            break;
        case 1:
            QTest::keyClick(&o.d, Qt::Key_Return);
            break;
        case 2:
            o.d.Command2->click();
            break;
        case 3:
            QTest::keyClick(&o.d, Qt::Key_Escape);
            break;
        default:
            o.d.close();
            break;
        }
        // Every way of closing hides the form.
        EXPECT_FALSE(o.d.isVisible());
        EXPECT_EQ(o.d.OrdineFile(), QString::fromLatin1(c.order)) << c.swaps << " " << c.close;
    }
}

// Ok keeps the coordinate choice and the swapped order. The next show resets the option to "not
// change", the colours to unswapped, and the order to "0\r\n1".
TEST(FrmArrangePreview, EveryShowStartsFromTheOfferedOrderAndNotChange) {
    Opened o(QStringLiteral("5"), 8);
    EXPECT_TRUE(o.d.optNonCambiaCoordinate->isChecked());
    EXPECT_FALSE(o.d.ricalcolaCoordinate());
    o.d.optRicalcolaCoordinate->click();
    o.d.CmdScambia->click();
    o.d.Command1->click();
    EXPECT_TRUE(o.d.ricalcolaCoordinate());
    EXPECT_EQ(o.d.OrdineFile(), QStringLiteral("1\r\n0"));

    o.d.show();
    EXPECT_TRUE(o.d.optNonCambiaCoordinate->isChecked());
    EXPECT_FALSE(o.d.ricalcolaCoordinate());
    EXPECT_EQ(o.slot(0), kCyan);
    o.d.Command1->click();
    EXPECT_EQ(o.d.OrdineFile(), QStringLiteral("0\r\n1"));
}

// A path too wide for its label is shown as "..." followed by the path's end, narrower than the
// label. A short path shows only its file name, without folders.
TEST(FrmArrangePreview, LongNamesShowTheirEndAndItalianCaptions) {
    const QString longName =
        QStringLiteral("/survey/") + QString(200, QLatin1Char('x')) + QStringLiteral("_end.orv");
    Opened o(QStringLiteral("6"), 2, 1, longName, QStringLiteral("/survey/short.orv"));
    const QString shown = o.d.LblPrimoFile->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_TRUE(longName.endsWith(shown.mid(3)));
    EXPECT_LT(QFontMetrics(o.d.LblPrimoFile->font()).horizontalAdvance(shown), o.d.LblPrimoFile->width());
    EXPECT_EQ(o.d.LblSecondoFile->text(), QStringLiteral("short.orv"));

    EXPECT_EQ(o.d.windowTitle(), QStringLiteral("Anteprima elaborazione"));
    EXPECT_EQ(o.d.CmdScambia->text(), QStringLiteral("Scambia l'ordine dei file"));
    EXPECT_EQ(o.d.Frame1->title(), QStringLiteral("Coordinate della forma d'onda interlacciata/traslata"));
    EXPECT_EQ(o.d.optNonCambiaCoordinate->text(), QStringLiteral("Non modifica"));
    EXPECT_EQ(o.d.optRicalcolaCoordinate->text(), QStringLiteral("Ricalcola"));
    EXPECT_EQ(o.d.Command2->text(), QStringLiteral("Annulla"));
}

TEST(ArrangePreviewModel, FittingCutsTheStartOfTheFullPath) {
    // Width counts one unit per character, so the fitting can be traced by counting characters.
    const auto width = [](const QString &t) { return static_cast<int>(t.size()); };
    // "bcd.orv" is 7 wide and fits under 8, but not under 7: the text must be strictly narrower
    // than the limit. At 7 the full path is cut from the front to "...orv" (6 wide). At 10 the
    // name still shows alone.
    EXPECT_EQ(ArrangePreviewModel::fitFileName(QStringLiteral("/a/bcd.orv"), width, 8),
              QStringLiteral("bcd.orv"));
    EXPECT_EQ(ArrangePreviewModel::fitFileName(QStringLiteral("/a/bcd.orv"), width, 7),
              QStringLiteral("...orv"));
    EXPECT_EQ(ArrangePreviewModel::fitFileName(QStringLiteral("/a/bcd.orv"), width, 10),
              QStringLiteral("bcd.orv"));
}
