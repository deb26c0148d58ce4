// The survey-data dialog offscreen: the boxes filled from the file and the
// note, Ok writing the seven lines and taking the note, Cancel and Esc leaving
// file and note, Italian captions.
#include "PrintFixture.h"

#include "frmDatiAcquisizione.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace printtest;

namespace {

class SurveyDialogTest : public PrintTest {
protected:
    // The note must be set before initialize, which copies it into txtNote; the caller owns the
    // dialog.
    std::unique_ptr<frmDatiAcquisizione> open(int language, const QString &note) {
        auto d = std::make_unique<frmDatiAcquisizione>();
        d->note = note;
        d->initialize(language);
        d->show();
        return d;
    }
};

} // namespace

TEST_F(SurveyDialogTest, FirstPrintoutHasEmptyBoxesAndOkWritesTheFile) {
    // Language 0 gives the English title; there is no file yet, so every box starts empty.
    auto d = open(0, QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Sample report"));
    for (QLineEdit *box : {d->txtDitta, d->txtOperatore, d->txtCliente, d->txtLuogo, d->TxtCoordinate,
                           d->txtStrumento, d->txtOffset})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_EQ(d->txtNote->text(), QStringLiteral("line 1\r\nline 2"));
    d->txtDitta->setText(QStringLiteral("Geo"));
    // The trailing blank and the = must be written unchanged.
    d->TxtCoordinate->setText(QStringLiteral("x=1 "));
    d->txtNote->setText(QStringLiteral("edited"));
    // Command1 is Ok: it hides the dialog, takes the note from txtNote and writes all seven lines,
    // empty ones included.
    d->Command1->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->note, QStringLiteral("edited"));
    EXPECT_EQ(surveyBytes(),
              QByteArray("Company name=Geo\r\nOperator name=\r\nCustomer name=\r\nPlace of survey=\r\n"
                         "Coordinates of place=x=1 \r\nInstrument name-model=\r\nOffset=\r\n"));
}

TEST_F(SurveyDialogTest, AHandEditedFileIsShownAndRewrittenInOrder) {
    // The hand-edited file has a stray line, a duplicate key and a lowercase key, and only the
    // first Company and Offset are read.
    ASSERT_TRUE(TextFile::writeBytes(surveyFile(), "Offset=3\r\nnote\r\nCompany name=A\r\nCompany name=B\r\n"
                                                   "customer name=lower\r\n"));
    auto d = open(0, QString());
    EXPECT_EQ(d->txtDitta->text(), QStringLiteral("A"));
    EXPECT_EQ(d->txtOffset->text(), QStringLiteral("3"));
    EXPECT_TRUE(d->txtCliente->text().isEmpty());
    // Ok rewrites the file in fixed order, which drops the stray line, the second Company and the
    // lowercase key.
    d->Command1->click();
    EXPECT_EQ(surveyBytes(),
              QByteArray("Company name=A\r\nOperator name=\r\nCustomer name=\r\nPlace of survey=\r\n"
                         "Coordinates of place=\r\nInstrument name-model=\r\nOffset=3\r\n"));
}

TEST_F(SurveyDialogTest, CancelAndEscLeaveFileAndNote) {
    // Each pass starts from a freshly written file, so Cancel and Esc are checked separately.
    for (const bool esc : {false, true}) {
        const QByteArray old("Company name=kept\r\n");
        ASSERT_TRUE(TextFile::writeBytes(surveyFile(), old));
        auto d = open(0, QStringLiteral("recording note"));
        d->txtDitta->setText(QStringLiteral("changed"));
        d->txtNote->setText(QStringLiteral("changed"));
        if (esc)
            QTest::keyClick(d.get(), Qt::Key_Escape);
        else
            d->Command2->click();
        EXPECT_FALSE(d->isVisible()) << esc;
        // Edits to the boxes and the note are discarded.
        EXPECT_EQ(d->note, QStringLiteral("recording note")) << esc;
        EXPECT_EQ(surveyBytes(), old) << esc;
        // The next showing starts again from the file.
        d->show();
        EXPECT_EQ(d->txtDitta->text(), QStringLiteral("kept"));
    }
    // With no file, Cancel must not create one.
    QFile::remove(surveyFile());
    auto d = open(0, QString());
    d->Command2->click();
    EXPECT_FALSE(QFile::exists(surveyFile())) << "Cancel created the file";
}

TEST_F(SurveyDialogTest, ItalianCaptions) {
    // Language 1 gives the Italian captions.
    auto d = open(1, QString());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Dati acquisizione"));
    const std::pair<QWidget *, const char *> captions[] = {
        {d->Label1, "Ditta"},
        {d->Label2, "Operatore"},
        {d->Label3, "Cliente"},
        {d->Label4, "Luogo"},
        {d->Label5, "Strumento"},
        {d->Label6, "Offset"},
        {d->Label7, "Coordinate del sito"},
        {d->Label8, "Note"},
        {d->Command1, "Ok"},
        {d->Command2, "Annulla"},
    };
    for (const auto &[w, text] : captions) {
        // Each widget is either a QLabel or a QPushButton; the cast picks which kind of text to
        // read.
        const QString shown = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                        : qobject_cast<QPushButton *>(w)->text();
        EXPECT_EQ(shown, QString::fromUtf8(text));
    }
    // Ok is the default button, so Enter activates it.
    EXPECT_TRUE(d->Command1->isDefault());
}
