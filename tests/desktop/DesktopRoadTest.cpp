// The road a field user walks against the instrument simulator on a real
// desktop, in English and then, after a restart in Italian, in Italian: a shot
// with F1; a reflection survey whose shots come from the simulator with the
// shot moved between them; its CMP gathering; the processing window on the
// gather with IAGC, NMO and the spectra; the velocity-depth window and its PDF
// report; then a new shot, its single-recording analysis and Print without a
// printer. At each step the window the user works in is in front of the
// window it disabled, every window and box lies wholly on the screen, captions
// are whole, and the sections and spectra on the screen look as a user needs
// them; a screenshot of each step is kept.
#include "ProgramRuns.h"
#include "WindowChecks.h"

#include "../reports/PrintFixture.h"

#include "CaseGuard.h"
#include "FlexGrid.h"
#include "FormDepth.h"
#include "FormListCmp.h"
#include "FormReflection.h"
#include "FormReportHeader.h"
#include "FormZUL.h"
#include "FrmGraphicDoubleOrvano.h"
#include "MDIFrmGraphic.h"
#include "ModuleControls.h"
#include "PictureBox.h"
#include "ReportHeader.h"
#include "UserSismogram.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <algorithm>

using namespace desktop;

namespace {

constexpr int kChannels = 12;

// What the screen shows where the widget is.
QImage onScreen(QWidget *w) {
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

bool dark(const QImage &img, int x, int y) {
    return qGray(img.pixel(x, y)) < 160;
}

// The traces' black ink, not the blue dotted grid under them.
bool black(const QImage &img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return std::max({qRed(p), qGreen(p), qBlue(p)}) < 110;
}

// Whether the program drew anything into the picture yet.
bool drawn(const PictureBox *p) {
    const QImage &img = p->image();
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                return true;
    return false;
}

// How far a section's traces swing: the share of the picture's columns that
// hold trace ink somewhere down the time axis. A flat section inks only the
// columns of its zero lines; wiggles sweep across their bands.
double sweptColumns(const QImage &img) {
    if (img.width() == 0)
        return 0;
    int swept = 0;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (black(img, x, y)) {
                ++swept;
                break;
            }
    return static_cast<double>(swept) / img.width();
}

double darkShare(const QImage &img) {
    if (img.isNull())
        return 0;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += dark(img, x, y) ? 1 : 0;
    return static_cast<double>(n) / (img.width() * img.height());
}

// The window of the class shown now, if any.
template <class Window> Window *shown() {
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<Window *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

// Runs `act` from the event loop once the current handler returned: an act
// that opens a modal window must not hold up the script that answers it.
void post(std::function<void()> act) {
    QTimer::singleShot(0, qApp, std::move(act));
}

class DesktopRoad : public DesktopRuns {
protected:
    void TearDown() override {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<FormReflection *>(top))
                top->deleteLater();
        DesktopRuns::TearDown();
    }

    void walk(int language);
    void checkReportSections(const QString &pdf, int channels);

    // The step's screenshot: the steps numbered in the order walked.
    QString step(const char *name) {
        std::fprintf(stderr, "road %s: %s at %.1f s\n", m_language == 1 ? "italian" : "english", name,
                     m_clock.elapsed() / 1000.0);
        return inLanguage(QStringLiteral("road-%1-%2")
                              .arg(++m_step, 2, 10, QLatin1Char('0'))
                              .arg(QString::fromLatin1(name)),
                          m_language);
    }

    // Every message box: in front of the window it belongs to, wholly on the
    // screen, its buttons' captions whole; a screenshot.
    void inspectBox(QMessageBox *box) {
        expectInFront(box);
        expectWhollyOnScreen(box);
        expectCaptionsFit(box, box->windowTitle());
        screenshot(box, step("box"));
    }

    // A script that ran out leaves its windows: they are closed, the
    // innermost first, so that the walk ends instead of waiting on them.
    void abandon() {
        ADD_FAILURE() << "a script ran out; open: "
                      << nameOf(QApplication::activeModalWidget()).toStdString();
        if (auto *a = shown<FrmGraphicDoubleOrvano>())
            ADD_FAILURE() << "processing: step " << a->model()->currentStep() << ", NMO applied "
                          << a->model()->isNmoApplied() << ", spectra computed " << a->fftComputations();
        auto *closer = new QTimer(qApp);
        auto *clock = new QElapsedTimer;
        clock->start();
        QObject::connect(closer, &QTimer::timeout, [closer, clock] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || clock->elapsed() > 60000) {
                closer->stop();
                closer->deleteLater();
                delete clock;
                return;
            }
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        closer->start(200);
    }

    int m_step = 0;
    int m_language = 0;
    QElapsedTimer m_clock;
};

// The report's sections are drawn as wiggle traces: the rendered page is
// checked by the report tests' own probe of section panels.
void DesktopRoad::checkReportSections(const QString &pdf, int channels) {
    // A gather of a few channels swings across most of each band at the
    // window's scale: less of the ink lies along the zero lines than on a
    // gather of many channels, and still no row is inked across the panel.
    // The road's three-channel gathers put 0.52 and 0.60 of their ink there;
    // ink spread evenly over such a panel (noise, stripes) puts 0.42 there, so
    // the least share stands between (check_report_pdf_test.py shows both).
    const double along = 0.47;
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "poppler-utils is in the package list";
    const QJsonArray sections{
        QJsonObject{{QStringLiteral("page"), 4},
                    {QStringLiteral("box"), QJsonArray{39, 40, 55.75, 140}},
                    {QStringLiteral("channels"), channels},
                    {QStringLiteral("along"), along}},
        QJsonObject{{QStringLiteral("page"), 4},
                    {QStringLiteral("box"), QJsonArray{99.75, 40, 55.75, 140}},
                    {QStringLiteral("channels"), channels},
                    {QStringLiteral("along"), along}},
    };
    const QString layout = home.file(QStringLiteral("sections.json"));
    QFile f(layout);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("sections"), sections}}).toJson());
    f.close();
    QProcess probe;
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(REPORTS_PDF_CHECK), pdf, layout});
    ASSERT_TRUE(probe.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 120000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAll().toStdString();
}

void DesktopRoad::walk(int language) {
    m_language = language;
    m_step = 0;
    m_clock.start();
    // The captions fitted as the program's start fits them.
    ModuleControls::fitCaptionsOfEveryWindow();
    ModuleOrva::State s;
    // A name asked for each shot, as a new program has it.
    FormMain *w = startOnTheSimulator(s, {}, QStringLiteral("Window=1\r\nFile name required=1\r\n"), language,
                                      kChannels);
    if (IsSkipped())
        return;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(s.globalSystem->connected());
    // The receivers every 2 m from 0, the shot 1 m before the first.
    ClassConfiguration &c = w->configuration();
    for (int i = 1; i <= kChannels; ++i)
        c.getChannel(i)->setCoordinateX(QString::number(2 * (i - 1)));
    c.setShotCoordinateX(QStringLiteral("-1"));
    w->updateChannelsGrid();
    checkWindow(w, step("main-window"));

    RealBoxes real(&dialogs);
    BoxAnswerer boxes(100, [this](QMessageBox *box) { inspectBox(box); });
    const auto boxTexts = [&] { return titlesOf(boxes.seen).join(QStringLiteral(" | ")).toStdString(); };

    // A shot with F1 in the workspace, which is then closed.
    MDIFrmGraphic *frame = recordWithF1(w, s, step("f1-seismograms"));
    if (IsSkipped())
        return;
    ASSERT_NE(frame, nullptr) << boxTexts();
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 30000));

    // A new reflection survey: three shots from the simulator, the shot moved
    // 2 m forward between them; each is shown in a viewer, closed again.
    w->mnuReflectionNew->trigger();
    FormReflection *r = shown<FormReflection>();
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(w->isEnabled());
    checkWindow(r, step("survey"));
    expectInFront(r);
    r->txtMoveShot->setText(QStringLiteral("2"));
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        if (k > 0)
            r->cmdMoveForwardShot->click();
        QPointer<FormGraphic> viewer;
        Script script({{[&] {
                            viewer = framedModal<FormGraphic>();
                            return viewer && viewer->isVisible();
                        },
                        [&] {
                            waitForFrame(viewer);
                            expectInFront(viewer);
                            expectWhollyOnScreen(viewer);
                            screenshot(viewer, step("survey-shot"));
                            viewer->close();
                        }}},
                      120000, [&] { abandon(); });
        const auto from = testsupport::TimerLateness::now();
        const int line = int(sim.outputLines().size());
        FailedSteps failed;
        r->cmdShot->click(); // returns when the viewer has closed
        if (!noStepFailed(failed, from, line))
            return;
        ASSERT_TRUE(waitUntil([&] { return script.finished(); }, 10000)) << boxTexts();
        ASSERT_TRUE(QTest::qWaitFor([&] { return r->lstFile->count() == k + 1; }, 10000))
            << r->lstFile->count() << " " << boxTexts();
    }
    checkWindow(r, step("survey-three-shots"));

    // The CMP gathering of the CMP with the greatest fold.
    int fold = 0;
    {
        QPointer<FormListCmp> list;
        Script script({{[&] { return (list = framedModal<FormListCmp>()) != nullptr; },
                        [&] {
                            checkWindow(list, step("cmp-list"));
                            expectInFront(list);
                            int best = 0;
                            for (int row = 1; row < list->grdCmp->rows(); ++row) {
                                const int n = list->grdCmp->textMatrix(row, 1).toInt();
                                if (n > fold) {
                                    fold = n;
                                    best = row;
                                }
                            }
                            list->grdCmp->setRow(best);
                            list->cmdOk->click();
                        }}},
                      120000, [&] { abandon(); });
        r->cmdCreateCmpGathering->click(); // returns when the gathers are written
        EXPECT_TRUE(script.finished()) << boxTexts();
    }
    ASSERT_EQ(fold, 3) << "three shots over the chosen CMP";
    ASSERT_FALSE(r->lblCmpGatheringFileName->text().isEmpty());
    checkWindow(r, step("survey-gathered"));

    // The processing window on the gather, walked by one script while "Open" waits.
    QPointer<FrmGraphicDoubleOrvano> a;
    QPointer<FormPLOVDepth> depth;
    QPointer<FormPLOVHeader> header;
    QImage original, processedBefore, processedImageBefore, stackedBefore;
    QString pdf;
    size_t firstReportBox = 0;
    Script analysis(
        {{[&] {
              a = framedModal<FrmGraphicDoubleOrvano>();
              return a && drawn(a->pctSampleOriginal) && drawn(a->pctSampleProcessed);
          },
          [&] {
              checkWindow(a, step("analysis"));
              expectInFront(a);
              original = onScreen(a->pctSampleOriginal);
              EXPECT_GT(sweptColumns(original), 0.1) << "the original section shows no traces";
              stackedBefore = onScreen(a->pctSampleStacking);
              processedBefore = onScreen(a->pctSampleProcessed);
              processedImageBefore = a->pctSampleProcessed->image().copy();
              // IAGC with a window of 200 ms.
              a->cmdSetIagc->click();
              a->txtTimeWindow->setText(QStringLiteral("200"));
              a->cmdApplyIagc->click();
          }},
         // The processed section drawn again after IAGC.
         {[&] { return a->pctSampleProcessed->image() != processedImageBefore; },
          [&] {
              const double originalSwing = sweptColumns(original);
              QImage processed, stacked;
              // The window paints what it drew once the event loop comes round.
              EXPECT_TRUE(waitUntil(
                  [&] {
                      processed = onScreen(a->pctSampleProcessed);
                      stacked = onScreen(a->pctSampleStacking);
                      return processed != processedBefore && sweptColumns(processed) >= 0.5 * originalSwing &&
                             sweptColumns(stacked) >= 0.5 * sweptColumns(stackedBefore);
                  },
                  10000))
                  << "after IAGC the processed traces sweep " << sweptColumns(processed)
                  << " of the section, the original's " << originalSwing << "; the stacked ones "
                  << sweptColumns(stacked) << ", before " << sweptColumns(stackedBefore);
              checkWindow(a, step("analysis-iagc"));
              // NMO with two picks, at a third and two thirds of the recording.
              const ClassFileOrvano &g = a->model()->processedFile();
              const double ms = 1000.0 * g.NumeroCampioni() / g.sps();
              a->cmdSetNMO->click();
              for (const auto &[time, velocity] : {std::pair{ms / 3, 300}, std::pair{2 * ms / 3, 400}}) {
                  a->txtTime->setText(QString::number(std::lround(time)));
                  a->txtVelocity->setText(QString::number(velocity));
                  a->cmdAddNmo->click();
              }
              EXPECT_EQ(a->model()->nmoCollection().size(), 2u);
              a->cmdApplyNmo->click();
          }},
         // The second step of the chain done (a correction of a few metres of
         // offset may leave the picture as it was).
         {[&] { return a->model()->isNmoApplied() && a->model()->currentStep() == 2; },
          [&] {
              checkWindow(a, step("analysis-nmo"));
              a->SSTabView->setCurrentIndex(2);
          }},
         // The spectra of the channels: curves, not a filled block.
         {[&] { return a->fftComputations() > 0 && a->pctFFT->isVisible() && drawn(a->pctFFT); },
          [&] {
              QImage fft;
              EXPECT_TRUE(waitUntil(
                  [&] {
                      fft = onScreen(a->pctFFT);
                      return darkShare(fft) > 0.005;
                  },
                  10000))
                  << "no spectra on the screen";
              EXPECT_LT(darkShare(fft), 0.5) << "the spectra are one filled block";
              checkWindow(a, step("analysis-fft"));
              post([&] { a->cmdCalcDepth->click(); });
          }},
         // The velocity-depth window, and its PDF report.
         {[&] { return (depth = framedModal<FormPLOVDepth>()) != nullptr; },
          [&] {
              checkWindow(depth, step("depth"));
              expectInFront(depth);
              ASSERT_TRUE(depth->mnuExportToPdf->isEnabled());
              post([&] { depth->mnuExportToPdf->trigger(); });
          }},
         {[&] { return (header = framedModal<FormPLOVHeader>()) != nullptr; },
          [&] {
              checkWindow(header, step("report-header"));
              expectInFront(header);
              firstReportBox = boxes.seen.size();
              post([&] { header->cmdContinue->click(); });
          }},
         // "Done." once the report is written, after the box saying where it is.
         {[&] {
              return boxes.seen.size() > firstReportBox &&
                     boxes.seen.back().text ==
                         (language == 1 ? QStringLiteral("Fatto.") : QStringLiteral("Done.")) &&
                     QApplication::activeModalWidget() == header;
          },
          [&] {
              const auto lines = [](QString text) {
                  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'));
              };
              const QStringList where =
                  lines(ReportHeader::notOpenedText(QString(), static_cast<int16_t>(language))).mid(0, 2);
              for (size_t i = firstReportBox; i < boxes.seen.size(); ++i)
                  if (const QStringList said = lines(boxes.seen[i].text); said.mid(0, 2) == where)
                      pdf = said.last();
              EXPECT_FALSE(pdf.isEmpty()) << "nobody said where the PDF is: " << boxTexts();
              header->close(); // the close box: nothing changed, nothing asked
          }},
         {[&] { return QApplication::activeModalWidget() == depth; },
          [&] { QTest::keyClick(depth->grdReport, Qt::Key_Escape); }},
         {[&] { return QApplication::activeModalWidget() == a; },
          [&] {
              expectInFront(a);
              post([&] { QTest::keyClick(a, Qt::Key_Escape); });
          }}},
        120000, [&] { abandon(); });
    r->cmdOpen->click(); // returns when the processing window has closed
    ASSERT_TRUE(analysis.finished()) << "stopped before step " << analysis.done() + 1 << ": " << boxTexts();
    EXPECT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    if (QFileInfo::exists(pdf))
        checkReportSections(pdf, fold);

    // The survey closed, saved under the name it offers.
    expectInFront(r);
    QTest::keyClick(r->lstFile, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return shown<FormReflection>() == nullptr; }, 30000)) << boxTexts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 10000));

    // Another shot with F1; its single-recording analysis, then Print without a printer.
    frame = recordWithF1(w, s, step("f1-seismograms-again"));
    if (IsSkipped())
        return;
    ASSERT_NE(frame, nullptr) << boxTexts();
    QMdiSubWindow *sub = frame->area()->activeSubWindow();
    if (!sub && !frame->area()->subWindowList().isEmpty())
        sub = frame->area()->subWindowList().last();
    ASSERT_NE(sub, nullptr);
    auto *child = qobject_cast<FormGraphic *>(sub->widget());
    ASSERT_NE(child, nullptr);
    // The Utility menu opened, as the user opens it, enables its entries.
    child->mnuUtility->popup(child->mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->mnuUtility->isVisible(); }, 10000));
    child->mnuUtility->hide();
    ASSERT_TRUE(child->mnuShowZULElaboration->isEnabled());
    {
        QPointer<FormZUL> zul;
        Script script({{[&] {
                            zul = framedModal<FormZUL>();
                            return zul && zul->UserSismogramOriginal->isVisible();
                        },
                        [&] {
                            checkWindow(zul, step("zul"));
                            expectInFront(zul);
                            // Its spectra: curves, not a filled block.
                            zul->SSTabOriginal->setCurrentIndex(1);
                        }},
                       {[&] { return zul->pctFFT->isVisible() && drawn(zul->pctFFT); },
                        [&] {
                            QImage fft;
                            EXPECT_TRUE(waitUntil(
                                [&] {
                                    fft = onScreen(zul->pctFFT);
                                    return darkShare(fft) > 0.005;
                                },
                                10000))
                                << "no spectra on the screen";
                            EXPECT_LT(darkShare(fft), 0.5) << "the spectra are one filled block";
                            screenshot(zul, step("zul-fft"));
                            post([&] { QTest::keyClick(zul, Qt::Key_Escape); });
                        }}},
                      120000, [&] { abandon(); });
        child->mnuShowZULElaboration->trigger(); // returns when the window has closed
        EXPECT_TRUE(script.finished()) << boxTexts();
    }
    {
        printtest::InstalledPrinters none(home.path(), {});
        const size_t before = boxes.seen.size();
        child->mnuFilePrint->trigger(); // returns when the box is answered
        ASSERT_EQ(boxes.seen.size(), before + 1) << boxTexts();
        EXPECT_EQ(boxes.seen.back().title, language == 1 ? QStringLiteral("Stampa non disponibile")
                                                         : QStringLiteral("Printing not available"));
    }
    expectInFront(frame);
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isEnabled(); }, 30000));
    leave(w);
}

} // namespace

TEST_F(DesktopRoad, FromShotsToReportsZulAndPrintInBothLanguages) {
    testsupport::extendCaseWatchdog(
        600, "the whole road twice against the simulator: eight recordings, gathering, processing, a report");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        walk(language);
        if (HasFatalFailure() || IsSkipped())
            return;
    }
}
