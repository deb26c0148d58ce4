// The print dialogs on a real desktop, in both languages: the printer dialog
// and the survey-data dialog open framed over the viewer's owner, show their
// captions whole, leave screenshots, and the page is printed.
#include "DesktopFixture.h"

#include "../reports/PrintFixture.h"

#include "FormSetupPrinter.h"
#include "SeismogramPrint.h"
#include "frmDatiAcquisizione.h"

#include <QCheckBox>
#include <QPointer>

using namespace desktop;

namespace {

// Measures each visible label's caption on one line against its contents rectangle, so wrapping is
// not taken into account.
void expectWholeCaptions(QWidget *dialog) {
    for (auto *l : dialog->findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << l->text().toStdString();
    // Buttons get no allowance for margins: their text must fit the button's full width. A button
    // with empty text always passes.
    for (auto *b : dialog->findChildren<QAbstractButton *>())
        if (b->isVisible())
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
}

} // namespace

TEST_F(DesktopTest, PrintDialogsInBothLanguages) {
    settings(0);
    ModuleOrva::State s;
    FormMain *w = start(s);
    // Two printers are installed under the test's home. Only the output of the first, index 0, is
    // checked below.
    printtest::InstalledPrinters printers(home.path(), {QStringLiteral("Laser"), QStringLiteral("Plotter")});
    printtest::Shot shot;
    shot.channels = 12;
    printtest::ViewerDrawing viewer = printtest::makeViewer(shot);
    struct Case {
        int language;
        const char *printerTitle, *surveyTitle, *suffix;
    };
    // Language 0 is English and 1 is Italian. The same number is passed to printSeismogram, so
    // each expected title must match that language.
    const Case cases[] = {{0, "Select a printer", "Sample report", "en"},
                          {1, "Impostazione stampanti", "Dati acquisizione", "it"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        // Stale output from the previous case is removed, so the existence check after printing
        // proves that this case printed.
        QFile::remove(printers.fake().outputOf(0));
        QPointer<FormSetupPrinter> printer;
        QPointer<frmDatiAcquisizione> survey;
        // Each step pairs a condition that waits for a framed modal dialog with an action that
        // checks and dismisses it. The printer dialog has to come before the survey dialog.
        Script script({{[&] { return (printer = framedModal<FormSetupPrinter>()) != nullptr; },
                        [&] {
                            waitForFrame(printer);
                            expectOver(printer, w);
                            EXPECT_EQ(printer->windowTitle(), QString::fromUtf8(c.printerTitle));
                            // Without a close box, the dialog can only be left through its
                            // buttons.
                            EXPECT_FALSE(printer->windowFlags() & Qt::WindowCloseButtonHint);
                            expectWholeCaptions(printer);
                            screenshot(printer,
                                       QStringLiteral("print-printer-") + QString::fromUtf8(c.suffix));
                            // Accepting the printer dialog lets printing go on to the survey
                            // dialog.
                            printer->cmdOk->click();
                        }},
                       {[&] { return (survey = framedModal<frmDatiAcquisizione>()) != nullptr; },
                        [&] {
                            waitForFrame(survey);
                            EXPECT_EQ(survey->windowTitle(), QString::fromUtf8(c.surveyTitle));
                            EXPECT_FALSE(survey->windowFlags() & Qt::WindowCloseButtonHint);
                            expectWholeCaptions(survey);
                            EXPECT_EQ(survey->txtNote->text(), shot.note);
                            screenshot(survey, QStringLiteral("print-survey-") + QString::fromUtf8(c.suffix));
                            survey->Command1->click();
                        }}});
        SeismogramPrint::printSeismogram(w, viewer.renderer.get(), 0, c.language, {});
        // Fails if either dialog never appeared while printing ran.
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(QFile::exists(printers.fake().outputOf(0)));
        // No other dialog may have been recorded during printing.
        EXPECT_TRUE(dialogs.shown().empty());
    }
}
