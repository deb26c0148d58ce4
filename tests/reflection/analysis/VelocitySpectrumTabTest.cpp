// The velocity tab of the reflection processing window offscreen on a synthetic
// gather: the spectrum computed once per change and drawn again on resize, zoom
// and colour-scale clicks; the pointer moving only the cursor marks on the
// processed section; the tab off after the NMO correction and back after undo;
// the set-up menu; the Italian captions.

#include "AnalysisFixture.h"

#include "ClassStatusBar.h"
#include "FrmGraphicDoubleOrvano.h"
#include "FrmVelocitySpectraSetup.h"
#include "PictureBox.h"
#include "VelocitySpectrumViewModel.h"
#include "WhenShown.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

// Counts every pixel that is not pure white. The tests read a count above zero as "something was
// drawn", which works because the pictures have a white background.
int inkIn(const QImage &img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) != QColor(Qt::white);
    return n;
}

// Counts only exact (0, 255, 255) pixels, the colour of the cursor marks. A pixel that is nearly
// cyan does not count, so a zero count means no mark is drawn.
int cyanIn(const QImage &img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == QColor(0, 255, 255);
    return n;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    // An unreadable or missing file gives the text "<missing>" rather than an empty array, so a
    // comparison against expected contents fails visibly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class SpectrumTabFixture : public AnalysisFixture {
protected:
    // Writes the gather file into the fixture's home, sets up the view and opens the window. Both
    // waits allow up to 20 s: first for the window to be exposed, then for the original section to
    // show ink. Each case therefore starts from a window that has been drawn. The returned
    // reference stays valid until TearDown resets the window.
    FrmGraphicDoubleOrvano &show(const Gather &g = Gather(), int language = 0) {
        gather = makeGather(g, home.file(QStringLiteral("gather.orv")));
        view = std::make_unique<ClassOrvanoGraphic>();
        view->initializeGlobalParameters(true, true, true, false, 0);
        window = std::make_unique<FrmGraphicDoubleOrvano>();
        window->initialize(gather.get(), view.get(), 0, language);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return inkIn(window->pctSampleOriginal->image()) > 0; }, 20000));
        return *window;
    }
    // The function list is emptied before the close, so the window is closed without a changed
    // chain of applied functions.
    void TearDown() override {
        if (window) {
            window->model()->newFunctionsList();
            window->close();
            window.reset();
        }
        AnalysisFixture::TearDown();
    }
    // Delivers the move straight to the picture with no button held, without going through the
    // window system. The local and global positions name the same point.
    void moveOver(PictureBox *p, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(p, &move);
    }
    std::unique_ptr<FrmGraphicDoubleOrvano> window;
};

TEST_F(SpectrumTabFixture, ComputedOnceReusedOnResizeZoomAndScaleClicks) {
    auto &w = show();
    VelocitySpectrumViewModel *s = w.spectrumView();
    ASSERT_NE(s, nullptr);
    // The spectrum is computed lazily: nothing happens until the velocity tab (index 1) is chosen,
    // and exactly once when it is.
    EXPECT_EQ(s->computations(), 0) << "nothing before the tab is shown";
    w.SSTabView->setCurrentIndex(1);
    EXPECT_EQ(s->computations(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->drawings() >= 1 && w.pctVelocity->isVisible(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return inkIn(w.pctVelocity->image()) > 0; }, 20000));
    EXPECT_GT(inkIn(w.pctVelocityLabel->image()), 0);
    EXPECT_GT(inkIn(w.pctVelocityTime->image()), 0);
    EXPECT_GT(inkIn(w.pctVelocityScale->image()), 0);

    // Resize: drawn again at the new size, not computed.
    int drawings = s->drawings();
    // The window grows by 40 px in width, but the map is expected to grow by exactly 20. Waiting
    // for that width makes sure the resize has reached the map before the drawings are counted.
    const int mapWidth = w.pctVelocity->width();
    w.resize(w.width() + 40, w.height() + 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pctVelocity->width() == mapWidth + 20; }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->drawings() > drawings; }, 20000));
    // The image matches the new pixel width, so it was drawn again rather than stretched.
    EXPECT_EQ(w.pctVelocity->image().width(), w.pctVelocity->pixelWidth());
    // Zoom on the sections' time: drawn again.
    drawings = s->drawings();
    // These two zoom changes take effect without any wait: at least one drawing must follow them
    // synchronously.
    view->setZoom(50);
    view->setZoom(250);
    EXPECT_GT(s->drawings(), drawings);
    // A click on the colour strip: drawn again with a new bottom.
    drawings = s->drawings();
    // The midpoint of the strip is the target. A left click there raises the shown bottom energy
    // above the lowest energy, to about half of the range.
    const QPoint onStrip(w.pctVelocityScale->pixelWidth() / 2, w.pctVelocityScale->pixelHeight() / 2);
    QTest::mouseClick(w.pctVelocityScale, Qt::LeftButton, {}, onStrip);
    EXPECT_GT(s->drawings(), drawings);
    EXPECT_GT(s->lowestEnergyShown(), s->lowestEnergy());
    moveOver(w.pctVelocityScale, onStrip);
    EXPECT_FALSE(w.pctVelocityScale->toolTip().isEmpty());

    // The pointer over the map: the read-out and the marks on the section, nothing drawn.
    drawings = s->drawings();
    // The pointer goes to one third of the map's width and half of its height.
    moveOver(w.pctVelocity, QPoint(w.pctVelocity->pixelWidth() / 3, w.pctVelocity->pixelHeight() / 2));
    EXPECT_TRUE(w.sbrSpectra->panelText(1).startsWith(QStringLiteral("Time: ")));
    EXPECT_TRUE(w.sbrSpectra->panelText(2).startsWith(QStringLiteral("Velocity: ")));
    // The marks are checked on the composed image, which includes the overlays. The section's own
    // image is left untouched.
    EXPECT_GT(cyanIn(w.pctSampleProcessed->composedImage()), 0);
    // Moving the pointer must cause no drawing and no computation; it only updates the read-out
    // and the marks.
    EXPECT_EQ(s->drawings(), drawings);
    EXPECT_EQ(s->computations(), 1);
    // Leaving the map takes the marks away; so does leaving the tab.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.pctVelocity, &leave);
    EXPECT_EQ(cyanIn(w.pctSampleProcessed->composedImage()), 0);
    moveOver(w.pctVelocity, QPoint(w.pctVelocity->pixelWidth() / 3, w.pctVelocity->pixelHeight() / 2));
    EXPECT_GT(cyanIn(w.pctSampleProcessed->composedImage()), 0);
    w.SSTabView->setCurrentIndex(0);
    EXPECT_EQ(cyanIn(w.pctSampleProcessed->composedImage()), 0);

    // A processing step while another tab shows: computed when the tab comes back.
    ASSERT_TRUE(w.model()->applyIagc(60));
    EXPECT_EQ(s->computations(), 1);
    w.SSTabView->setCurrentIndex(1);
    EXPECT_EQ(s->computations(), 2);
    ASSERT_TRUE(w.model()->applyIagc(30));
    EXPECT_EQ(s->computations(), 3) << "shown: computed after the step";
}

TEST_F(SpectrumTabFixture, TabOffAfterTheNmoCorrectionAndBackAfterUndo) {
    auto &w = show();
    VelocitySpectrumViewModel *s = w.spectrumView();
    // The assertion only requires the returned count of picks to be positive.
    ASSERT_GT(w.model()->addNewNmo(0.15, 1500), 0);
    w.cmdApplyNmo->click();
    ASSERT_TRUE(w.model()->isNmoApplied());
    // The count is 1 even though the tab was never shown: clicking Apply computes the spectrum of
    // the uncorrected section.
    EXPECT_EQ(s->computations(), 1) << "the uncorrected section's spectrum, computed first";
    // This value is kept so the test can check, after the undo, that the stored spectrum has not
    // been replaced.
    const double highest = s->highestEnergy();
    EXPECT_FALSE(w.SSTabView->isTabEnabled(1));
    QTabBar *bar = w.SSTabView->tabBar();
    // A real click on the disabled tab's rectangle must not change the current tab.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_NE(w.SSTabView->currentIndex(), 1) << "a click cannot choose it";
    w.mnuUndo->trigger();
    ASSERT_FALSE(w.model()->isNmoApplied());
    EXPECT_TRUE(w.SSTabView->isTabEnabled(1));
    EXPECT_EQ(s->highestEnergy(), highest) << "the kept spectrum is the uncorrected one";
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(w.SSTabView->currentIndex(), 1);
    // Choosing the tab again after the undo raises the count to 2.
    EXPECT_EQ(s->computations(), 2);

    // Applied while the tab shows: the tab goes off and another one is shown.
    w.cmdApplyNmo->click();
    ASSERT_TRUE(w.model()->isNmoApplied())
        << dialogs.messageTexts().join(QStringLiteral(" / ")).toStdString();
    // Applying the correction while the tab shows adds no computation.
    EXPECT_EQ(s->computations(), 2) << "nothing changed since the last spectrum";
    EXPECT_FALSE(w.SSTabView->isTabEnabled(1));
    EXPECT_NE(w.SSTabView->currentIndex(), 1);
    // Settings are refused while the correction is applied.
    testsupport::whenShown<FrmVelocitySpectraSetup>(&w,
                                                    [](FrmVelocitySpectraSetup *d) { d->cmdApply->click(); });
    w.mnuSpectraSetup->trigger();
    EXPECT_TRUE(dialogs.messageTexts().contains(QStringLiteral("NMO correction already applied.")));
}

TEST_F(SpectrumTabFixture, SetupMenuAdoptsStoresAndRecomputes) {
    auto &w = show();
    VelocitySpectrumViewModel *s = w.spectrumView();
    w.SSTabView->setCurrentIndex(1);
    ASSERT_EQ(s->computations(), 1);
    int adopted = 0;
    // Counts the settingsAdopted signals, so the test can check that one Apply adopts the settings
    // exactly once.
    QObject::connect(s, &VelocitySpectrumViewModel::settingsAdopted, [&] { ++adopted; });
    testsupport::whenShown<FrmVelocitySpectraSetup>(&w, [](FrmVelocitySpectraSetup *d) {
        // If "50" or "3000" were not in the list, findText would return -1 and the combo would end
        // up with no selection.
        d->cboStepVelocity->setCurrentIndex(d->cboStepVelocity->findText(QStringLiteral("50")));
        d->cboHighestVelocity->setCurrentIndex(d->cboHighestVelocity->findText(QStringLiteral("3000")));
        d->cmdApply->click();
    });
    w.mnuSpectraSetup->trigger();
    EXPECT_EQ(w.model()->spectrumParameters().velocityStepRange(), 50);
    EXPECT_EQ(s->computations(), 2);
    EXPECT_EQ(adopted, 1);
    // The stored settings file must match, byte for byte, the Latin-1 form of the adopted
    // parameters.
    const QString file = home.file(QStringLiteral("Velocity spectra.ini"));
    EXPECT_EQ(readAll(file), w.model()->spectrumParameters().toString().toLatin1());

    // Cancel changes nothing.
    testsupport::whenShown<FrmVelocitySpectraSetup>(
        &w, [](FrmVelocitySpectraSetup *d) { d->cmdCancel->click(); });
    // Cancel must change nothing: no computation and no adoption signal.
    w.mnuSpectraSetup->trigger();
    EXPECT_EQ(s->computations(), 2);
    EXPECT_EQ(adopted, 1);
}

TEST_F(SpectrumTabFixture, ItalianCaptions) {
    auto &w = show(Gather(), 1);
    EXPECT_EQ(w.SSTabView->tabText(1), QStringLiteral("Velocità"));
    // Before any pointer move, each panel holds only its caption. After a move, a space and the
    // value follow the caption, as the startsWith checks below expect.
    EXPECT_EQ(w.sbrSpectra->panelText(1), QStringLiteral("Tempo:"));
    EXPECT_EQ(w.sbrSpectra->panelText(2), QStringLiteral("Velocità:"));
    EXPECT_EQ(w.mnuSpectraSetup->text(), QStringLiteral("Impostazione spettro di velocità"));
    EXPECT_TRUE(w.mnuSpectraSetup->isEnabled());
    w.SSTabView->setCurrentIndex(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pctVelocity->isVisible(); }, 20000));
    moveOver(w.pctVelocity, QPoint(w.pctVelocity->pixelWidth() / 3, w.pctVelocity->pixelHeight() / 2));
    EXPECT_TRUE(w.sbrSpectra->panelText(1).startsWith(QStringLiteral("Tempo: ")));
    EXPECT_TRUE(w.sbrSpectra->panelText(2).startsWith(QStringLiteral("Velocità: ")));
}
