// The viewer's Print from a stand-alone window and from a workspace child,
// through the whole road: no printer, Cancel in the printer dialog, the full
// road with the survey-data dialog cancelled or confirmed, the workspace's
// hold on the focus around both dialogs, Italian texts. The printed PDF is
// checked from outside with pdfinfo, qpdf and pdftoppm.
#include "../viewer/ViewerTestSupport.h"

#include "FormSetupPrinter.h"
#include "FrmStampa.h"
#include "Printers.h"
#include "SeismogramPrint.h"
#include "SurveyDataFile.h"
#include "TextFile.h"
#include "ViewerWorkspace.h"
#include "WhenShown.h"
#include "frmDatiAcquisizione.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace viewertest;

namespace {

// A printer system for the tests that lists the given names and turns every chosen printer into a
// PDF file in the given folder. The first name is the default, and no names give -1.
class PdfPrinters : public Printers::PrinterSystem {
public:
    explicit PdfPrinters(QString folder, QStringList names)
        : m_folder(std::move(folder)), m_names(std::move(names)) {}
    QStringList installedPrinters() const override { return m_names; }
    int defaultPrinter() const override { return m_names.isEmpty() ? -1 : 0; }
    // Whichever index is chosen, the job goes as A4 portrait to "printed <index>.pdf", the file
    // the tests look for through output().
    void selectPrinter(QPrinter &printer, int index) const override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output(index));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
    }
    QString output(int index) const { return m_folder + QStringLiteral("/printed %1.pdf").arg(index); }

private:
    QString m_folder;
    QStringList m_names;
};

// A workspace whose window calls do nothing beyond showing the child. It records every change of
// its modale flag in order, so a test can check how the flag was cleared and restored around each
// dialog. The flag starts true.
class RecordingWorkspace : public ViewerWorkspace {
public:
    void showChildForm(FormGraphic *child) override { child->show(); }
    void activateChildForm(FormGraphic *) override {}
    void arrangeChildForms(int, bool) override {}
    void checkForAutomaticFileOpening() override {}
    bool modale() const override { return m_modale; }
    void setModale(bool on) override {
        m_modale = on;
        calls.push_back(on);
    }
    std::vector<bool> calls;

private:
    bool m_modale = true;
};

// What a shown dialog saw, and the workspace flag while it was open.
struct Seen {
    int printerDialogs = 0, surveyDialogs = 0;
    QString printerTitle, surveyTitle, surveyNote;
    bool modaleInPrinterDialog = true, modaleInSurveyDialog = true;
};

class PrintRoadTest : public ViewerFixture {
protected:
    // The viewer's print function is the real seismogram print, and every workspace lookup returns
    // this fixture's recording workspace.
    void SetUp() override {
        ViewerFixture::SetUp();
        ModuleGrafica::environment().printSeismogram = SeismogramPrint::printSeismogram;
        ModuleGrafica::environment().workspace = [this](bool) { return &workspace; };
    }
    void TearDown() override {
        // The printer system was given a pointer into `printers`, which dies with the fixture, so
        // it is reset first. Reset to null, it lists the machine's own queues, as the CUPS case
        // relies on.
        Printers::setPrinterSystem(nullptr);
        ViewerFixture::TearDown();
    }
    void install(const QStringList &names) {
        printers = std::make_unique<PdfPrinters>(home.path(), names);
        Printers::setPrinterSystem(printers.get());
    }
    // Opens the file in a stand-alone viewer window in the given language, then returns the newest
    // window once events have settled.
    FormGraphic *openStandAlone(const QString &file, int language) {
        ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, false, false, false, true, false,
                                                false, false, home.path(), std::nullopt, language, false);
        settle();
        return lastWindow();
    }
    // Answers the printer dialog (Ok, or Cancel) and the survey dialog (Ok
    // with a note, or Cancel), recording what each showed.
    void answer(QObject *owner, bool printerOk, std::optional<QString> surveyNote) {
        testsupport::whenShown<FormSetupPrinter>(owner, [this, printerOk](FormSetupPrinter *d) {
            ++seen.printerDialogs;
            seen.printerTitle = d->windowTitle();
            seen.modaleInPrinterDialog = workspace.modale();
            (printerOk ? d->cmdOk : d->CmdEsci)->click();
        });
        testsupport::whenShown<frmDatiAcquisizione>(owner, [this, surveyNote](frmDatiAcquisizione *d) {
            ++seen.surveyDialogs;
            seen.surveyTitle = d->windowTitle();
            seen.surveyNote = d->txtNote->text();
            seen.modaleInSurveyDialog = workspace.modale();
            if (surveyNote) {
                d->txtDitta->setText(QStringLiteral("Geo"));
                d->txtNote->setText(*surveyNote);
                d->Command1->click();
            } else {
                d->Command2->click();
            }
        });
    }
    RecordingSpec shot() const {
        RecordingSpec s;
        s.channels = 12;
        s.samples = 1000;
        return s;
    }

    std::unique_ptr<PdfPrinters> printers;
    RecordingWorkspace workspace;
    Seen seen;
    testsupport::ScriptedDialogs dialogs;
};

// True when the program is found on the search path.
bool tool(const QString &name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Waits up to two minutes and returns whatever the program printed on both channels. A crash, or a
// run that never ends normally, gives an exit code of -1.
QString run(const QString &program, const QStringList &args, int *exitCode = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

// With no printers installed, Print must show only the critical box, in English and in Italian,
// and never open the printer dialog. The window is deleted before the next language.
TEST_F(PrintRoadTest, NoPrinterGivesTheBoxAndNothingElse) {
    install({});
    for (const int language : {0, 1}) {
        dialogs.clear();
        FormGraphic *w = openStandAlone(write(QStringLiteral("a.orv"), shot()), language);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->mnuFilePrint->isVisible());
        ASSERT_TRUE(w->mnuFilePrint->isEnabled());
        QObject owner;
        answer(&owner, true, std::nullopt);
        w->mnuFilePrint->trigger();
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, language == 0
                                               ? QStringLiteral("None printer installed in the system.")
                                               : QStringLiteral("Nessuna stampante istallata nel sistema"));
        EXPECT_EQ(dialogs.shown()[0].title, language == 0 ? QStringLiteral("Printing not available")
                                                          : QStringLiteral("Stampa non disponibile"));
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbCritical);
        EXPECT_EQ(seen.printerDialogs, 0);
        delete w;
        settle();
    }
}

// Cancel in the printer dialog clears the workspace's flag for the dialog and restores it
// afterwards. It opens no survey dialog, writes no PDF and shows no box.
TEST_F(PrintRoadTest, CancelInThePrinterDialogOpensNothingElse) {
    install({QStringLiteral("Laser")});
    FormGraphic *w = openChild(write(QStringLiteral("a.orv"), shot()));
    ASSERT_NE(w, nullptr);
    QObject owner;
    answer(&owner, false, std::nullopt);
    w->mnuFilePrint->trigger();
    EXPECT_EQ(seen.printerDialogs, 1);
    EXPECT_EQ(seen.surveyDialogs, 0);
    EXPECT_FALSE(QFile::exists(printers->output(0)));
    EXPECT_EQ(workspace.calls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(dialogs.shown().empty());
}

// A stand-alone Italian window: both dialogs show Italian titles, and the survey dialog starts
// with the recording's note. The workspace flag is never touched. Cancel in the survey dialog
// still prints, but writes no survey file.
TEST_F(PrintRoadTest, AStandAloneWindowPrintsWithoutTouchingTheWorkspace) {
    install({QStringLiteral("Laser")});
    FormGraphic *w = openStandAlone(write(QStringLiteral("è tiro.orv"), shot()), 1);
    ASSERT_NE(w, nullptr);
    w->recording()->setNote(QStringLiteral("nota del tiro"));
    QObject owner;
    answer(&owner, true, std::nullopt);
    w->mnuFilePrint->trigger();
    EXPECT_EQ(seen.printerTitle, QStringLiteral("Impostazione stampanti"));
    EXPECT_EQ(seen.surveyTitle, QStringLiteral("Dati acquisizione"));
    EXPECT_EQ(seen.surveyNote, QStringLiteral("nota del tiro"));
    EXPECT_TRUE(workspace.calls.empty());
    EXPECT_TRUE(QFile::exists(printers->output(0)));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("printerheader.ini"))))
        << "Cancel wrote the survey file";
    EXPECT_EQ(w->recording()->note(), QStringLiteral("nota del tiro"));
    EXPECT_TRUE(dialogs.shown().empty());
}

// With two printers, the flag is cleared and restored once for each dialog, giving four calls. Ok
// in the survey dialog saves the company, while the recording keeps its own note.
TEST_F(PrintRoadTest, AWorkspaceChildLetsGoOfTheFocusAroundBothDialogs) {
    install({QStringLiteral("Laser"), QStringLiteral("Plotter")});
    FormGraphic *w = openChild(write(QStringLiteral("a.orv"), shot()));
    ASSERT_NE(w, nullptr);
    w->recording()->setNote(QStringLiteral("recording note"));
    QObject owner;
    answer(&owner, true, QStringLiteral("printed note"));
    w->mnuFilePrint->trigger();
    EXPECT_EQ(seen.printerTitle, QStringLiteral("Select a printer"));
    EXPECT_EQ(seen.surveyTitle, QStringLiteral("Sample report"));
    EXPECT_FALSE(seen.modaleInPrinterDialog);
    EXPECT_FALSE(seen.modaleInSurveyDialog);
    EXPECT_EQ(workspace.calls, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(QFile::exists(printers->output(0)));
    SurveyDataFile::SurveyData data;
    ASSERT_TRUE(SurveyDataFile::load(data));
    EXPECT_EQ(data.company, QStringLiteral("Geo"));
    // The edited note went to the page only.
    EXPECT_EQ(w->recording()->note(), QStringLiteral("recording note"));
}

// The tools must agree that the PDF has one page, of A4 size (595.3 x 841.9 points), and passes
// qpdf's check. A 72 dpi grey render then puts one pixel on each point, and ink must appear in the
// seismogram area and in every box label.
TEST_F(PrintRoadTest, ThePrintedPdfPassesTheOutsideTools) {
    if (!tool(QStringLiteral("pdfinfo")) || !tool(QStringLiteral("qpdf")) ||
        !tool(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler-utils or qpdf missing";
    install({QStringLiteral("Laser")});
    FormGraphic *w = openChild(write(QStringLiteral("a.orv"), shot()));
    ASSERT_NE(w, nullptr);
    QObject owner;
    answer(&owner, true, QStringLiteral("note"));
    w->mnuFilePrint->trigger();
    const QString pdf = printers->output(0);
    ASSERT_TRUE(QFile::exists(pdf));

    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    ASSERT_TRUE(size.hasMatch()) << info.toStdString();
    EXPECT_NEAR(size.captured(1).toDouble(), 595.3, 1.0);
    EXPECT_NEAR(size.captured(2).toDouble(), 841.9, 1.0);
    int code = -1;
    const QString check = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code);
    EXPECT_EQ(code, 0) << check.toStdString();

    const QString prefix = home.file(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
    QImage page(prefix + QStringLiteral(".pgm"));
    ASSERT_FALSE(page.isNull());
    if (qEnvironmentVariableIsSet("ORVANO_KEEP_PAGE"))
        page.save(qEnvironmentVariable("ORVANO_KEEP_PAGE"));
    // Where the block lies on the page, in points: centred on the printable area.
    QPrinter reference(QPrinter::HighResolution);
    printers->selectPrinter(reference, 0);
    const QRectF paint = reference.pageLayout().paintRect(QPageLayout::Point);
    const QRectF block =
        FrmStampa::blockPlacement(QRectF(QPointF(0, 0), paint.size()), 72).translated(paint.topLeft());
    // k turns the layout's coordinates into page points: the block's width over 11040 / 15 = 736
    // layout units.
    const double k = block.width() / (11040.0 / 15);
    // Counts the pixels darker than 160 inside a layout rectangle, mapped through k onto the
    // rendered page.
    auto inkIn = [&](const QRect &blockPixels) {
        const QRectF r(block.left() + blockPixels.left() * k, block.top() + blockPixels.top() * k,
                       blockPixels.width() * k, blockPixels.height() * k);
        int n = 0;
        for (int y = static_cast<int>(r.top()); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.left()); x < static_cast<int>(r.right()); ++x)
                n += qGray(page.pixel(x, y)) < 160 ? 1 : 0;
        return n;
    };
    FrmStampa layout;
    // The seismogram picture without 60 units on the left and 10 on the other sides. More inked
    // pixels than its width in points means at least traces across it.
    const QRect seismogram = layout.Picture1->geometry().adjusted(60, 10, -10, -10);
    EXPECT_GT(inkIn(seismogram), seismogram.width() * k) << "no traces in the seismogram area";
    for (QLabel *box : layout.boxLabels)
        EXPECT_GT(inkIn(box->geometry()), 10) << "no ink in the box " << box->text().toStdString();
}

// Copies reach the output: a file printer gets one page per copy.
TEST_F(PrintRoadTest, CopiesOfTheChoiceArePrinted) {
    // "2,6" is typed into the copies field, and the survey dialog is cancelled. The file printer
    // must then write three pages.
    install({QStringLiteral("Laser")});
    FormGraphic *w = openChild(write(QStringLiteral("a.orv"), shot()));
    ASSERT_NE(w, nullptr);
    QObject owner;
    testsupport::whenShown<FormSetupPrinter>(&owner, [](FormSetupPrinter *d) {
        d->TxtCopie->setText(QStringLiteral("2,6"));
        d->cmdOk->click();
    });
    testsupport::whenShown<frmDatiAcquisizione>(&owner, [](frmDatiAcquisizione *d) { d->Command2->click(); });
    w->mnuFilePrint->trigger();
    const QByteArray pdf = fileBytes(printers->output(0));
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = QString::fromLatin1(pdf);
    // The raw PDF is read as Latin-1, and page objects are counted. "(?!s)" keeps the /Pages tree
    // node out of the count.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 3)
        << "three copies, one page each";
}

// Through the system's print spooler: a CUPS queue of the cups-pdf driver
// writes the job as a PDF into the user's "PDF" folder. Machines without such
// a queue skip this case.
TEST_F(PrintRoadTest, AJobThroughACupsPdfQueue) {
    // Takes the first queue whose device begins with "cups-pdf:/" and finds its index among the
    // queues the system printer list shows. It skips when any of this is missing.
    if (!tool(QStringLiteral("lpstat")) || !tool(QStringLiteral("pdfinfo")))
        GTEST_SKIP() << "no CUPS client or no pdfinfo on this machine";
    QString queue;
    const QStringList devices =
        run(QStringLiteral("lpstat"), {QStringLiteral("-v")}).split(QLatin1Char('\n'));
    for (const QString &line : devices) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^device for (\\S+):\\s*cups-pdf:/")).match(line);
        if (m.hasMatch()) {
            queue = m.captured(1);
            break;
        }
    }
    if (queue.isEmpty())
        GTEST_SKIP() << "no cups-pdf queue (cups, printer-driver-cups-pdf) on this machine";
    Printers::setPrinterSystem(nullptr);
    const int index = static_cast<int>(Printers::printerSystem().installedPrinters().indexOf(queue));
    if (index < 0)
        GTEST_SKIP() << "Qt's print support does not list the queue " << queue.toStdString();
    const QDir out(QDir::homePath() + QStringLiteral("/PDF"));
    // The PDF files already in ~/PDF, so that only a file new after the print counts as the job's
    // output.
    const QStringList before = out.entryList({QStringLiteral("*.pdf")}, QDir::Files);

    FormGraphic *w = openChild(write(QStringLiteral("a.orv"), shot()));
    ASSERT_NE(w, nullptr);
    QObject owner;
    testsupport::whenShown<FormSetupPrinter>(&owner, [index](FormSetupPrinter *d) {
        d->CmbStampanti->setCurrentIndex(index);
        d->cmdOk->click();
    });
    testsupport::whenShown<frmDatiAcquisizione>(&owner, [](frmDatiAcquisizione *d) { d->Command2->click(); });
    w->mnuFilePrint->trigger();

    QString pdf;
    QElapsedTimer waited;
    waited.start();
    // Polls the folder every 200 ms for up to two minutes, until a PDF appears that was not there
    // before.
    while (pdf.isEmpty() && waited.elapsed() < 120000) {
        for (const QString &name : out.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            if (!before.contains(name))
                pdf = out.filePath(name);
        QTest::qWait(200);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "the queue wrote no PDF within two minutes";
    QTest::qWait(1000); // the driver renames the finished file into place
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    // The job's PDF is removed so that later runs start from the same folder.
    QFile::remove(pdf);
}
