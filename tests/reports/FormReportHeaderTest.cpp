// The report header dialogs offscreen, driven through their widgets: loading
// the header file, the change test, Continue from the saved header to the
// opened PDF, a failed build, the closing question, Esc, the photo, Italian,
// and what differs between the twins.
#include "ReportFixture.h"

#include "ClassReport.h"
#include "FormReportHeader.h"
#include "PictureBox.h"
#include "RecordingSettings.h"
#include "ReportHeader.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace reporttest;

namespace {

// Drives the two header dialogs, FormPLOVHeader and FormZULHeader, offscreen through their
// widgets. SetUp makes a work folder with an accented name, installs a PDF opener that records
// each path and reports success, and turns File name required off so Continue shows no save
// dialog; TearDown restores both. open builds a current report from a four-channel, 200-sample
// analysis only when none exists, so tests that need a fresh report clear it first; it then
// initializes the dialog with the language and folder and shows it. ScriptedDialogs records
// messages and gives scripted answers, and FakeClock fixes the time used in PDF names.
class HeaderDialog : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        folder = home.path() + QStringLiteral("/lavori è");
        ASSERT_TRUE(QDir().mkpath(folder));
        ReportHeader::setPdfOpener([this](const QString &path) {
            opened << path;
            return true;
        });
        RecordingSettings::setFileNameRequired(0);
    }
    void TearDown() override {
        ReportHeader::setPdfOpener({});
        RecordingSettings::setFileNameRequired(1);
        ReportTest::TearDown();
    }
    std::unique_ptr<FormReportHeader> open(ReportHeader::Kind kind, int16_t language) {
        Analysis a;
        a.plov = kind == ReportHeader::Kind::Plov;
        a.channels = 4;
        a.samples = 200;
        if (!CurrentReport::get())
            makeReport(a);
        std::unique_ptr<FormReportHeader> d;
        if (kind == ReportHeader::Kind::Plov)
            d = std::make_unique<FormPLOVHeader>();
        else
            d = std::make_unique<FormZULHeader>();
        d->initialize(language, folder);
        d->show();
        return d;
    }
    QString headerFile(ReportHeader::Kind kind = ReportHeader::Kind::Plov) const {
        QString text;
        TextFile::readText(ReportHeader::headerFilePath(kind, folder), text);
        return text;
    }

    QString folder;
    QStringList opened;
    testsupport::ScriptedDialogs dialogs;
    testsupport::FakeClock clock{QDateTime(QDate(2026, 5, 12), QTime(14, 3, 7))};
};

} // namespace

TEST_F(HeaderDialog, LoadShowsTheHeaderFileAndTheFigures) {
    ASSERT_TRUE(TextFile::writeText(ReportHeader::headerFilePath(ReportHeader::Kind::Plov, folder),
                                    QStringLiteral("Contractor=Geo\r\nCustomer=Comune\r\nInitial note=a\r\n"
                                                   "Initial note=\r\nInitial note=b\r\nCaption=Fronte\r\n")));
    // Opening the dialog reads the header file, which replaces every text of the report, so the
    // report's place is gone. The note lines a, empty and b show in the widget separated by LF,
    // and Contractor fills the esecutore field.
    auto d = open(ReportHeader::Kind::Plov, 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(d->txtEsecutore->text(), QStringLiteral("Geo"));
    EXPECT_EQ(d->txtCustomer->text(), QStringLiteral("Comune"));
    EXPECT_TRUE(d->txtLocality->text().isEmpty()) << "the file replaced the report's place";
    EXPECT_EQ(d->txtInitialNote->toPlainText(), QStringLiteral("a\n\nb"));
    EXPECT_EQ(d->txtCaption->toPlainText(), QStringLiteral("Fronte"));
    // The figures come from the current report. Four channels give four shots, folding 4 and one
    // CMP here, and 200 samples at sps 1000 show as 200ms.
    EXPECT_EQ(d->lblNumberOfShots->text(), QStringLiteral("4"));
    EXPECT_EQ(d->lblFolding->text(), QStringLiteral("4"));
    EXPECT_EQ(d->lblNumberOfCmps->text(), QStringLiteral("1"));
    EXPECT_EQ(d->lblNumberOfChannels->text(), QStringLiteral("4"));
    EXPECT_EQ(d->lblSps->text(), QStringLiteral("1000"));
    EXPECT_EQ(d->lblLength->text(), QStringLiteral("200ms"));
    EXPECT_FALSE(d->isChangedHeader());
    // The photo path is read-only in the dialog, and the general picture box stays hidden.
    EXPECT_TRUE(d->txtPhoto->isReadOnly());
    EXPECT_FALSE(d->pctGeneral->isVisible());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(HeaderDialog, TheHeaderFileKeepsEveryCharacter) {
    const QString text = QStringLiteral("Łódź Ωmega 東京 ж ñ è");
    ClassReport report;
    report.setCustomer(text);
    report.setCity(QStringLiteral("Forlì"));
    // Polish, Greek, Japanese and Cyrillic letters lie outside Windows-1252, yet they come back
    // unchanged.
    ASSERT_TRUE(ReportHeader::save(ReportHeader::Kind::Zul, folder, report, 0));
    ClassReport back;
    ReportHeader::load(ReportHeader::Kind::Zul, folder, back);
    EXPECT_EQ(back.customer(), text);
    EXPECT_EQ(back.city(), QStringLiteral("Forlì"));
    // Without such a character the file keeps the single-byte bytes of before.
    report.setCustomer(QStringLiteral("Città"));
    ASSERT_TRUE(ReportHeader::save(ReportHeader::Kind::Zul, folder, report, 0));
    QByteArray bytes;
    ASSERT_TRUE(TextFile::readBytes(ReportHeader::headerFilePath(ReportHeader::Kind::Zul, folder), bytes));
    // 0xE0 is à in Windows-1252, while 0xC3 would start the UTF-8 form of à.
    EXPECT_TRUE(bytes.contains("Citt\xE0")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("\xC3"));
}

TEST_F(HeaderDialog, ChangingOnlyTheLetterCaseIsAChange) {
    auto d = open(ReportHeader::Kind::Plov, 0);
    EXPECT_FALSE(d->isChangedHeader());
    // Upper-casing the customer is enough to count as a change, because the comparison with the
    // loaded header respects letter case.
    d->txtCustomer->setText(d->txtCustomer->text().toUpper());
    EXPECT_TRUE(d->isChangedHeader());
}

TEST_F(HeaderDialog, ContinueSavesBuildsOpensAndSaysDone) {
    auto d = open(ReportHeader::Kind::Plov, 0);
    d->txtCity->setText(QStringLiteral("Bergamo"));
    d->txtFinalNote->setPlainText(QStringLiteral("one\n\ntwo"));
    // Continue writes the header and builds the PDF, named from customer, place and the fake
    // clock's 14:03:07. It then opens the PDF and says Done, and the dialog stays open with
    // nothing left unsaved.
    d->cmdContinue->click();
    const QString pdf = folder + QStringLiteral("/Town council North quarry 2026-05-12_14-03-07.pdf");
    ASSERT_EQ(opened, QStringList{pdf});
    EXPECT_TRUE(QFileInfo::exists(pdf));
    ASSERT_EQ(dialogs.shown().size(), 1u) << "no save dialog with File name required off";
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Done."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Create PDF"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbInformation);
    EXPECT_EQ(CurrentReport::get()->city(), QStringLiteral("Bergamo"));
    // The widget's LF breaks are stored as CRLF, and each line, the empty one included, is written
    // as its own Final note line.
    EXPECT_EQ(CurrentReport::get()->finalNote(), QStringLiteral("one\r\n\r\ntwo"));
    EXPECT_EQ(headerFile(), CurrentReport::get()->toString());
    EXPECT_TRUE(headerFile().contains(QStringLiteral("Final note=one\r\nFinal note=\r\nFinal note=two\r\n")));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isChangedHeader());
    // After Continue there is nothing to ask, so reject closes the dialog without a question.
    d->reject();
    EXPECT_FALSE(d->isVisible()) << "nothing changed since Continue: no question";
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// Without a program for PDF files nothing would open: the user is told where
// the report was written before "Done.", in the dialog's language.
TEST_F(HeaderDialog, APdfThatCannotBeOpenedIsNamedWithItsFolder) {
    struct Case {
        int16_t language;
        const char *text, *title, *done;
    };
    const Case cases[] = {
        {0, "The PDF could not be opened: no program for PDF files was found.\r\nIt was written to:\r\n",
         "Create PDF", "Done."},
        {1,
         "Non è stato possibile aprire il PDF: non c'è un programma per i file PDF.\r\nÈ stato scritto "
         "in:\r\n",
         "Creazione PDF", "Fatto."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        dialogs.clear();
        opened.clear();
        // An opener that returns false makes Continue first warn, giving the PDF's native absolute
        // path, and then still say Done.
        ReportHeader::setPdfOpener([this](const QString &path) {
            opened << path;
            return false;
        });
        auto d = open(ReportHeader::Kind::Plov, c.language);
        d->cmdContinue->click();
        ASSERT_EQ(opened.size(), 1);
        ASSERT_TRUE(QFileInfo::exists(opened[0]));
        ASSERT_EQ(dialogs.shown().size(), 2u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  QString::fromUtf8(c.text) +
                      QDir::toNativeSeparators(QFileInfo(opened[0]).absoluteFilePath()));
        EXPECT_EQ(dialogs.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbExclamation);
        EXPECT_EQ(dialogs.shown()[1].text, QString::fromUtf8(c.done));
        d->reject();
        // The first case's PDFs are removed so the second case starts from a folder with none.
        for (const QString &pdf : QDir(folder).entryList({QStringLiteral("*.pdf")}))
            QFile::remove(QDir(folder).filePath(pdf));
    }
}

TEST_F(HeaderDialog, TheSaveDialogOnlyWithFileNameRequired) {
    RecordingSettings::setFileNameRequired(1);
    auto d = open(ReportHeader::Kind::Zul, 0);
    const QString chosen = home.path() + QStringLiteral("/scelto/rapporto.pdf");
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/scelto")));
    // With File name required on, a save dialog comes first, and the path it answers is where the
    // PDF is written and opened.
    dialogs.answerFile(chosen);
    d->cmdContinue->click();
    ASSERT_GE(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);
    EXPECT_EQ(opened, QStringList{chosen});
    EXPECT_TRUE(QFileInfo::exists(chosen));

    // Cancel: the header is saved, nothing else happens.
    dialogs.clear();
    opened.clear();
    // The header file is removed so the check below shows that Continue writes it again, even when
    // the save dialog, given no file this time, is cancelled.
    QFile::remove(ReportHeader::headerFilePath(ReportHeader::Kind::Zul, folder));
    d->cmdContinue->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, testsupport::ShownDialog::SaveFile);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(headerFile(ReportHeader::Kind::Zul).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

TEST_F(HeaderDialog, AFailedBuildNeitherOpensNorSaysDone) {
    auto d = open(ReportHeader::Kind::Plov, 0);
    auto r = CurrentReport::get();
    // A nullptr as the first depth argument makes the PDF build fail. Answering Ignore to the
    // abort, retry and ignore message ends Continue with no PDF, no open and no Done.
    r->initializeDepth(nullptr, r->graphicOrvanoStacked(), r->graphicLayerByTime(), r->graphicDepth(),
                       r->graphicLayer(), r->layersTable(), QString());
    dialogs.answerMessage(Dialogs::vbIgnore);
    d->cmdContinue->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // Only the low four bits are compared, so other flags combined into buttons do not affect the
    // check.
    EXPECT_EQ(dialogs.shown()[0].buttons & 0xf, Dialogs::vbAbortRetryIgnore);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.pdf")}).isEmpty());
    EXPECT_FALSE(headerFile().isEmpty()) << "the header was saved first";
}

TEST_F(HeaderDialog, ClosingWithChangesAsks) {
    struct Case {
        const char *name;
        int answer;
        bool open, saved;
    };
    const Case cases[] = {{"Cancel", Dialogs::vbCancel, true, false},
                          {"No", Dialogs::vbNo, false, false},
                          {"Yes", Dialogs::vbYes, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the report and the header file, so open builds a fresh report and
        // nothing saved in an earlier case shows up.
        CurrentReport::clear();
        QFile::remove(ReportHeader::headerFilePath(ReportHeader::Kind::Plov, folder));
        dialogs.clear();
        auto d = open(ReportHeader::Kind::Plov, 1);
        d->txtWeather->setText(QStringLiteral("Pioggia"));
        dialogs.answerMessage(c.answer);
        // Cancel keeps the dialog open, No closes it without saving, and Yes writes the weather to
        // both the report and the header file. In every case the widget keeps the typed text.
        d->reject();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Rapporto"));
        EXPECT_EQ(dialogs.shown()[0].text,
                  QStringLiteral("L'intestazione del rapporto è cambiata.\r\nVuoi modificarla?"));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbQuestion | Dialogs::vbYesNoCancel);
        EXPECT_EQ(d->isVisible(), c.open);
        EXPECT_EQ(d->txtWeather->text(), QStringLiteral("Pioggia"));
        EXPECT_EQ(CurrentReport::get()->weather() == QStringLiteral("Pioggia"), c.saved);
        EXPECT_EQ(headerFile().contains(QStringLiteral("Weather=Pioggia")), c.saved);
    }
}

TEST_F(HeaderDialog, EscClosesAndAsksOnlyAfterAChange) {
    auto d = open(ReportHeader::Kind::Zul, 0);
    d->txtCity->setFocus();
    // With no change, Esc closes the dialog at once and asks nothing.
    QTest::keyClick(d->txtCity, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(dialogs.shown().empty());

    d = open(ReportHeader::Kind::Zul, 0);
    QTest::keyClicks(d->txtInitialNote, QStringLiteral("x"));
    dialogs.answerMessage(Dialogs::vbCancel);
    // After typing, Esc asks the same question as reject, and Cancel keeps both the dialog and the
    // typed text.
    QTest::keyClick(d->txtInitialNote, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(d->txtInitialNote->toPlainText().contains(QLatin1Char('x')));
}

TEST_F(HeaderDialog, SelectFitsThePhotoAndRemoveClearsIt) {
    struct Case {
        const char *file, *format;
        int width, height;
        QRect expected; // pixels of the dialog: the box is 157 x 157 at (474, 87)
    };
    const Case cases[] = {
        {"small.bmp", "bmp", 60, 40, QRect(474 + 48, 87 + 58, 60, 40)},
        {"wide.gif", "gif", 314, 78, QRect(474, 87 + 59, 157, 39)},
        {"tall.jpg", "jpg", 100, 314, QRect(474 + 54, 87, 50, 157)},
    };
    auto d = open(ReportHeader::Kind::Plov, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = writePhoto(home.path(), QString::fromUtf8(c.file), c.format, c.width, c.height);
        dialogs.answerFile(path);
        // Select fits the picture inside the box and centres it. 60 x 40 is smaller than the box
        // and sits near offsets (157 - 60) / 2 and (157 - 40) / 2. 314 x 78 halves to 157 x 39 at
        // a y offset near 59, and 100 x 314 shrinks to 50 x 157 at an x offset near 54. The
        // one-pixel tolerance allows for rounding.
        d->cmdSelectPhoto->click();
        EXPECT_EQ(d->txtPhoto->text(), path);
        EXPECT_NEAR(d->imgPhoto->x(), c.expected.x(), 1);
        EXPECT_NEAR(d->imgPhoto->y(), c.expected.y(), 1);
        EXPECT_NEAR(d->imgPhoto->width(), c.expected.width(), 1);
        EXPECT_NEAR(d->imgPhoto->height(), c.expected.height(), 1);
        EXPECT_FALSE(d->imgPhoto->pixmap().isNull());
        EXPECT_TRUE(d->isChangedHeader());
    }
    // The file chooser is titled Select file.
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Select file"));
    d->cmdRemovePhoto->click();
    EXPECT_TRUE(d->txtPhoto->text().isEmpty());
    EXPECT_TRUE(d->imgPhoto->pixmap().isNull());

    // A file that is no picture changes nothing and says so.
    const QString bad = home.file(QStringLiteral("not a picture.jpg"));
    ASSERT_TRUE(TextFile::writeText(bad, QStringLiteral("text")));
    dialogs.clear();
    dialogs.answerFile(bad);
    // The picture fails to load and the path stays empty. The second dialog, shown after the file
    // chooser, names the file.
    d->cmdSelectPhoto->click();
    EXPECT_TRUE(d->txtPhoto->text().isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(bad));
}

TEST_F(HeaderDialog, AStoredPhotoIsStretchedOverTheBox) {
    const QString path = writePhoto(home.path(), QStringLiteral("p.bmp"), "bmp", 40, 20);
    makeReport({});
    CurrentReport::get()->setPhoto(path);
    ReportHeader::save(ReportHeader::Kind::Plov, folder, *CurrentReport::get(), 0);
    auto d = open(ReportHeader::Kind::Plov, 0);
    EXPECT_EQ(d->txtPhoto->text(), path);
    // A photo read from the header file is stretched over the whole 157 x 157 box, whatever its 40
    // x 20 shape.
    EXPECT_EQ(d->imgPhoto->geometry(), QRect(474, 87, 157, 157));
    EXPECT_FALSE(d->imgPhoto->pixmap().isNull());
}

TEST_F(HeaderDialog, TheTwinsInBothLanguages) {
    struct Case {
        ReportHeader::Kind kind;
        int16_t language;
        const char *title, *initialNote, *contractor, *place;
        bool reflectionFigures;
    };
    const Case cases[] = {
        {ReportHeader::Kind::Plov, 0, "Report", "Initial note", "Contractor", "Place / Location", true},
        {ReportHeader::Kind::Plov, 1, "Rapporto", "Note iniziali", "Esecutore", "Località", true},
        {ReportHeader::Kind::Zul, 0, "ZUL Report", "Initiali note", "Contractor", "Place / Location", false},
        {ReportHeader::Kind::Zul, 1, "Rapporto ZUL", "Note iniziali", "Esecutore", "Località", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        CurrentReport::clear();
        auto d = open(c.kind, c.language);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.title));
        QStringList captions;
        // The text of every label is collected, so captions are found whichever label holds them.
        for (QLabel *l : d->findChildren<QLabel *>())
            captions << l->text();
        for (const char *text : {c.initialNote, c.contractor, c.place})
            EXPECT_TRUE(captions.contains(QString::fromUtf8(text))) << text;
        EXPECT_EQ(captions.contains(c.language ? QStringLiteral("Numero di scoppi")
                                               : QStringLiteral("Shots number")),
                  c.reflectionFigures);
        // ZUL has no reflection figures: the shots caption is absent and its label pointer is
        // null.
        EXPECT_EQ(d->lblNumberOfShots != nullptr, c.reflectionFigures);
        EXPECT_EQ(d->cmdContinue->text(),
                  c.language ? QStringLiteral("Continua") : QStringLiteral("Continue"));
        EXPECT_EQ(d->cmdSelectPhoto->text(),
                  c.language ? QStringLiteral("Scegli") : QStringLiteral("Select"));
        // At its designed place, or moved right past a caption longer than its label.
        EXPECT_GE(d->lblNumberOfChannels->x(), c.reflectionFigures ? 243 : 114);
        EXPECT_LE(d->lblNumberOfChannels->x(), c.reflectionFigures ? 243 + 30 : 114 + 30);
        // The initial note sits at y 30 in the PLOV dialog and at y 33 in ZUL, while both dialogs
        // keep the size 642 x 399.
        EXPECT_EQ(d->txtInitialNote->geometry().y(), c.reflectionFigures ? 30 : 33);
        EXPECT_EQ(d->size(), QSize(642, 399));
    }
}

TEST_F(HeaderDialog, ReportToPdfWithoutAWriterSaysNotAvailable) {
    testsupport::ScriptedDialogs none;
    // With no current report, showReportHeader shows nothing.
    showReportHeader(ReportHeader::Kind::Plov, 1, folder, nullptr);
    EXPECT_TRUE(none.shown().empty()) << "no report: nothing";
    makeReport({});
    ModulePdf::setPdfWriterFactory([] { return nullptr; });
    // When the factory gives no PDF writer, one Italian message with an information icon says the
    // function is not available.
    showReportHeader(ReportHeader::Kind::Zul, 1, folder, nullptr);
    ASSERT_EQ(none.shown().size(), 1u);
    EXPECT_EQ(none.shown()[0].text, QStringLiteral("Funzione non disponibile"));
    EXPECT_EQ(none.shown()[0].title, QStringLiteral("Esporta in pdf"));
    EXPECT_EQ(none.shown()[0].buttons, Dialogs::vbInformation);
}
