// End to end through the reflection survey: the survey's "Open" hands its CMP
// gather to the processing window; two reflections are picked on the velocity
// spectrum at their known zero-offset times and velocities, corrected, the
// picks stored and the chain saved; "Depth" opens the depth window, whose
// "Report to PDF" writes the six-page reflection report that pdfinfo reads.
// A second survey's gather with the same lines then takes the stored picks
// and the saved chain, and its reflections come out flat.
//
// Every step waits for the window it needs (shown, drawn, sized), so the test
// holds under a loaded machine.

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "ClassSystem.h"
#include "CurrentReport.h"
#include "FormDepth.h"
#include "FormReflection.h"
#include "FormReportHeader.h"
#include "FrmGraphicDoubleOrvano.h"
#include "ModuleError.h"
#include "ModuleGraphicDoubleOrvano.h"
#include "PictureBox.h"
#include "RecordingSettings.h"
#include "ReflectionSurvey.h"
#include "ReportHeader.h"
#include "ReportPdf.h"
#include "TestSupport.h"
#include "WhenShown.h"
#include "classReflection.h"

#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Reflection {
    double t0, velocity;
};
const Reflection kReflections[] = {{0.12, 1400}, {0.3, 2000}};
constexpr int kChannels = 24;
constexpr int32_t kSamples = 600;
constexpr int32_t kSps = 1000;

double ricker(double t, double f) {
    const double a = M_PI * f * t;
    return (1 - 2 * a * a) * std::exp(-a * a);
}

// A CMP gather: receivers every 10 m from 10 m, the shot at 0 for every trace,
// a Ricker wavelet on each reflection's hyperbola, a little of a tone apart.
void writeGather(const QString &name, double amplitude, double tone) {
    ClassFileOrvano r;
    r.setTypeAsCmpStacking();
    r.setData(QStringLiteral("01/02/2024"));
    r.setOra(QStringLiteral("10:00:00"));
    r.setSps(kSps);
    r.setLabel(QStringLiteral("CMP"));
    r.setShotX(QStringLiteral("0"));
    r.setShotY(QStringLiteral("0"));
    r.setShotZ(QStringLiteral("0"));
    r.initialize(kChannels, kSamples);
    for (int16_t c = 1; c <= kChannels; ++c) {
        const double x = 10.0 * c;
        r.setAbilitato(c, true);
        r.setCoordinataX(c, QString::number(x));
        r.setCoordinataY(c, QStringLiteral("0"));
        r.setCoordinataZ(c, QStringLiteral("0"));
        for (int32_t s = 0; s < kSamples; ++s) {
            const double t = s / static_cast<double>(kSps);
            double v = tone * std::sin(2 * M_PI * 7 * t + c);
            for (const Reflection &e : kReflections)
                v += amplitude * ricker(t - std::hypot(e.t0, x / e.velocity), 30);
            r.setCampione(c, s, static_cast<int32_t>(std::lround(v)));
        }
    }
    r.setNome(name);
    ASSERT_TRUE(r.crea() && r.Scrivi()) << name.toStdString();
}

class ReflectionVelocityE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
        ReflectionSurveyHooks::hooks().openAnalysis = [](QWidget *owner,
                                                         std::unique_ptr<ClassFileOrvano> gather,
                                                         ClassOrvanoGraphic &view, int language) {
            ModuleGraphicDoubleOrvano::openAnalysisWindow(owner, *gather, view, 0, language);
        };
        ReportHeader::setPdfOpener([this](const QString &path) {
            pdfs << path;
            return true;
        });
    }
    void TearDown() override {
        ReportHeader::setPdfOpener({});
        ReflectionSurveyHooks::hooks() = ReflectionSurveyHooks::Hooks{};
        RecordingSettings::setFileNameRequired(1);
        CurrentReport::clear();
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // Opens the survey window on a survey whose one gather is `gather`, runs
    // `inAnalysis` in the analysis window its "Open" shows, and closes the survey.
    void openThroughSurvey(const QString &folder, const QString &gather,
                           const std::function<void(FrmGraphicDoubleOrvano *)> &inAnalysis) {
        auto survey = std::make_unique<classReflection>();
        survey->setName(folder + QStringLiteral("/survey.ref"));
        survey->initCollectionOfGatheringCmp({gather});
        ClassConfiguration configuration;
        configuration.setSps(kSps);
        QWidget caller;
        FormReflection window;
        window.initialize(folder, configuration, 0, false, &communication, &system, std::move(survey),
                          &caller);
        caller.show();
        window.show();
        bool shown = false;
        testsupport::whenShown<FrmGraphicDoubleOrvano>(&window, [&](FrmGraphicDoubleOrvano *w) {
            shown = true;
            inAnalysis(w);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        window.cmdOpen->click();
        EXPECT_TRUE(shown);
        dialogs.answerMessage(Dialogs::vbNo);
        window.close();
    }

    // Shows the spectrum tab and waits until its picture has its size.
    static void showSpectrum(FrmGraphicDoubleOrvano *w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->pctSampleProcessed->width() > 50; }, 60000));
        w->SSTabView->setCurrentIndex(1);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return w->pctVelocity->isVisible() && w->pctVelocity->width() > 50; }, 60000));
    }

    // Right-click on the spectrum where a reflection lies and choose "Pick".
    static void pickOnSpectrum(FrmGraphicDoubleOrvano *w, const Reflection &e) {
        const auto &p = w->model()->spectrumParameters();
        const double W = w->pctVelocity->scaleWidth(), H = w->pctVelocity->scaleHeight();
        const double x =
            (e.velocity - p.velocityLowestRange()) / (p.velocityHighestRange() - p.velocityLowestRange()) * W;
        double x1 = 0, y = 0, x2 = 0, y2 = 0;
        w->model()->view().sample2GraphicLine(static_cast<int32_t>(std::lround(e.t0 * kSps)), kSamples, W, H,
                                              x1, y, x2, y2);
        const QPoint at(static_cast<int>(std::lround(x)), static_cast<int>(std::ceil(y)) + 1);
        QTest::mouseClick(w->pctVelocity, Qt::RightButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->mnuVelocity->isVisible(); }, 60000));
        w->mnuVelocity->hide();
        w->mnuPickVelocity->trigger();
    }

    // Each reflection of the processed section lies at its t0 on every channel.
    static void expectFlat(const ClassFileOrvano &processed) {
        for (const Reflection &e : kReflections)
            for (int16_t c = 1; c <= kChannels; ++c) {
                const auto s = processed.getChannelSamples(c);
                const auto centre = static_cast<int32_t>(std::lround(e.t0 * kSps));
                int32_t best = centre;
                for (int32_t k = centre - 25; k <= centre + 25; ++k)
                    if (s[static_cast<size_t>(k)] > s[static_cast<size_t>(best)])
                        best = k;
                EXPECT_NEAR(best, centre, 4) << "reflection at " << e.t0 << " s, channel " << c;
            }
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ClassSystem system;
    ClassCommunication communication;
    QStringList pdfs;
};

} // namespace

TEST_F(ReflectionVelocityE2E, PickCorrectStoreDepthReportAndReplayOnAnotherGather) {
    QDir(home.path()).mkpath(QStringLiteral("first"));
    QDir(home.path()).mkpath(QStringLiteral("second"));
    const QString first = home.file(QStringLiteral("first/CMPStacking_120.000.orv"));
    const QString second = home.file(QStringLiteral("second/CMPStacking_120.000.orv"));
    writeGather(first, 20000, 300);
    writeGather(second, 12000, 500);
    const QString list = home.file(QStringLiteral("velocity.PLOVfun"));

    QString lines;
    std::vector<std::pair<double, double>> picked;
    int depthRows = 0;
    openThroughSurvey(home.file(QStringLiteral("first")), first, [&](FrmGraphicDoubleOrvano *w) {
        showSpectrum(w);
        for (const Reflection &e : kReflections)
            pickOnSpectrum(w, e);
        ReflectionAnalysisModel &m = *w->model();
        ASSERT_EQ(m.nmoCollection().size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            picked.emplace_back(m.nmoCollection()[i].time0(), m.nmoCollection()[i].velocity());
            EXPECT_NEAR(picked[i].first, kReflections[i].t0, 0.004);
            EXPECT_NEAR(picked[i].second, kReflections[i].velocity, 40);
        }
        ASSERT_TRUE(w->fraNormalmoveout->isVisible());
        w->cmdApplyNmo->click();
        ASSERT_TRUE(m.isNmoApplied());
        expectFlat(m.processedFile());
        w->cmdStoreNmos->click();
        EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("NMO(s) stored."));
        dialogs.answerFile(list);
        w->findChild<QAction *>(QStringLiteral("mnuSaveFunctionsList"))->trigger();
        lines = m.appliedFunctions();

        // "Depth", and in the depth window "Report to PDF" through the header dialog.
        testsupport::whenShown<FormPLOVDepth>(w, [&](FormPLOVDepth *d) {
            depthRows = static_cast<int>(d->model().tableRows().size());
            ASSERT_TRUE(d->mnuExportToPdf->isEnabled());
            testsupport::whenShown<FormPLOVHeader>(d, [](FormPLOVHeader *h) {
                h->cmdContinue->click();
                h->reject();
            });
            d->mnuExportToPdf->trigger();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->cmdCalcDepth->click();
    });
    ASSERT_EQ(lines.count(QStringLiteral("\r\n")), 1) << lines.toStdString();
    EXPECT_TRUE(lines.startsWith(QStringLiteral("NMOs;"))) << lines.toStdString();
    EXPECT_EQ(depthRows, 3);
    ASSERT_EQ(pdfs.size(), 1);
    ASSERT_NO_FATAL_FAILURE(expectPdfOfPages(pdfs[0], 6));

    // Another gather with the same lines: the stored picks, then the saved chain.
    std::vector<std::pair<double, double>> recalled;
    QString replayed;
    openThroughSurvey(home.file(QStringLiteral("second")), second, [&](FrmGraphicDoubleOrvano *w) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->pctSampleProcessed->width() > 50; }, 60000));
        ReflectionAnalysisModel &m = *w->model();
        w->cmdSetNMO->click();
        w->cmdRecallNmos->click();
        for (const ClassNormalMoveOut &n : m.nmoCollection())
            recalled.emplace_back(n.time0(), n.velocity());
        dialogs.answerFile(list);
        w->findChild<QAction *>(QStringLiteral("mnuOpenFunctionsList"))->trigger();
        replayed = m.appliedFunctions();
        ASSERT_TRUE(m.isNmoApplied());
        expectFlat(m.processedFile());
        EXPECT_EQ(m.nmoCollection().size(), 2u);
    });
    EXPECT_EQ(recalled, picked);
    EXPECT_EQ(replayed, lines);
}
