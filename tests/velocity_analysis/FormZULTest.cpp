// The ZUL window offscreen on a small shot record: what it shows when it
// opens, the captions in both languages, the three views kept in step, "Add
// pick" on both reflected views with its marks, the keys, the lazy spectrum
// tab, the layout on resize, the closing question, Depth, the viewer's
// recording left as it was, and IAGC applied again and again.

#include "ZulFixture.h"

#include "CurrentReport.h"
#include "FlexGrid.h"
#include "FormDepth.h"
#include "FormZUL.h"
#include "ModuleElaborazioniFormeDOnda.h"
#include "ModuleZUL.h"
#include "OverlayLine.h"
#include "PictureBox.h"
#include "PictureInk.h"
#include "StatusBarChecks.h"
#include "UserSismogram.h"
#include "WhenShown.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Pixels of a picture that are not its white background.
int inkIn(const PictureBox *p) {
    // Only every second row is scanned. That is enough to tell a drawn picture from a blank one,
    // but the count is not a full pixel total.
    const QImage &img = p->image();
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(Qt::white))
                ++n;
    return n;
}

int pixelsOf(QWidget *w, const QColor &colour) {
    // Every row of the widget's grabbed rendering is checked for an exact colour match, so marks
    // count as they show on screen.
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == colour)
                ++n;
    return n;
}

// Timeout in milliseconds for every wait below, where a drawing may appear only after the call
// that asks for it.
constexpr int kWait = 20000;

// The pointer over the middle of a picture, as the mouse moves it there.
void moveOver(PictureBox *picture) {
    // sendEvent delivers the button-less move synchronously, so the readouts are updated before
    // the caller checks them.
    const QPointF at(picture->width() / 2.0, picture->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, picture->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picture, &move);
}

} // namespace

class FormZULTest : public ZulFixture {
protected:
    // Builds the shot file, a viewer-side ClassOrvanoGraphic sized to the shot's channels, and the
    // window. It then waits until the window is exposed and the positive reflected view has ink,
    // so each test starts from drawn views. Language 0 gives English captions and 1 Italian, as
    // the captions test expects.
    FormZUL &show(int language = 0, const Shot &s = Shot()) {
        shot = makeShot(s, home.file(QStringLiteral("shot.orv")));
        viewerView = std::make_unique<ClassOrvanoGraphic>();
        viewerView->initializeGlobalParameters(true, true, true, false, 0);
        viewerView->initArrays(s.channels);
        window = std::make_unique<FormZUL>();
        window->initialize(shot.get(), viewerView.get(), language);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return inkIn(window->UserSismogramZULPositive->tracePicture()) > 0; }, kWait));
        return *window;
    }
    void TearDown() override {
        if (window) {
            // No question at teardown.
            window->analysis()->newFunctionsList();
            window->close();
            // The window is destroyed before the fixture's own teardown runs.
            window.reset();
        }
        ZulFixture::TearDown();
    }
    // Chooses the channel-menu entry with that name the next time the view's popup shows.
    static void chooseOnPopup(UserSismogram *view, const QString &entry) {
        // The presenter takes the place of showing the menu. It triggers the first action whose
        // objectName matches, so the choice does not depend on the language; if none matches, it
        // records a failure without stopping the test.
        view->setPopupPresenter([entry](QMenu *menu, const QPoint &) {
            for (QAction *a : menu->actions())
                if (a->objectName() == entry) {
                    a->trigger();
                    return;
                }
            ADD_FAILURE() << "no entry " << entry.toStdString();
        });
    }

    std::unique_ptr<FormZUL> window;
};

TEST_F(FormZULTest, OpensWithItsFramesHiddenAnEmptyPickListAndItsOwnViewSettings) {
    // A stored law shows in the Velocity frame.
    ZulAnalysis::VelocityLaw stored;
    // The window shows type 2 as the Linear option, as the checks after show expect.
    stored.type = 2;
    stored.minimum = QStringLiteral("300");
    stored.maximum = QStringLiteral("3000");
    writeAll(ZulAnalysis::velocityFileName(), ZulAnalysis::velocityFileText(stored).toLatin1());
    FormZUL &w = show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ZUL"));
    for (QGroupBox *f : {w.FraProcess, w.fraIAGC, w.fraPicks, w.fraVelocity})
        EXPECT_FALSE(f->isVisible()) << f->objectName().toStdString();
    EXPECT_FALSE(w.prbProcess->isVisible());
    EXPECT_EQ(w.SSTabOriginal->currentIndex(), 0);
    EXPECT_EQ(w.SSTabProcessed->currentIndex(), 0);
    EXPECT_TRUE(w.txtTime->text().isEmpty());
    EXPECT_TRUE(w.txtVelocity->text().isEmpty());
    // Only the header row is present, and it is the selected row.
    EXPECT_EQ(w.grdPicks->rows(), 1);
    EXPECT_EQ(w.grdPicks->row(), 0);
    EXPECT_EQ(w.grdPicks->textMatrix(0, 0), QStringLiteral("Time"));
    EXPECT_EQ(w.grdPicks->textMatrix(0, 1), QStringLiteral("Velocity"));
    EXPECT_EQ(w.grdHistory->rows(), 1);
    EXPECT_EQ(w.grdHistory->textMatrix(0, 0), QStringLiteral("Function applied"));
    EXPECT_TRUE(w.optLinear->isChecked());
    EXPECT_EQ(w.txtMinimum->text(), QStringLiteral("300"));
    EXPECT_EQ(w.lblVelocityType->text(), QStringLiteral("Applied vel: linear"));
    // The window keeps its own copy of the view settings.
    EXPECT_NE(w.graphicOrvano(), viewerView.get());
    EXPECT_GT(inkIn(w.UserSismogramOriginal->tracePicture()), 0);
    // The reflected views' channel menus hold "Add pick"; the original's does not.
    auto hasAddPick = [](UserSismogram *v) {
        for (QAction *a : v->channelMenu()->actions())
            if (a->text() == QStringLiteral("Add pick") && a->isVisible())
                return true;
        return false;
    };
    EXPECT_TRUE(hasAddPick(w.UserSismogramZULPositive));
    EXPECT_TRUE(hasAddPick(w.UserSismogramZULNegative));
    EXPECT_FALSE(hasAddPick(w.UserSismogramOriginal));
}

TEST_F(FormZULTest, CaptionsInBothLanguages) {
    struct Caption {
        const char *name;
        const char *english, *italian;
    };
    const Caption captions[] = {
        {"cmdFilters", "&Filters", "Filtri"},
        {"cmdIagc", "&IAGC", "IAGC"},
        {"cmdPicks", "&Picks", "Picks"},
        {"cmdVelocity", "&Velocity", "Velocità"},
        {"cmdDepth", "Depth", "Converti in profondità"},
        {"FraProcess", "Digital Filters setup", "Filtri digitali"},
        {"fraIAGC", "IAGC setup", "IAGC"},
        {"fraPicks", "Picks", "Picks"},
        {"fraVelocity", "Velocity", "Velocità"},
        {"ChkZeroPhase", "Zero Phase Filter", "Fase zero"},
        {"chkPassaBasso", "Low Pass", "Passa basso"},
        {"chkPassaAlto", "High Pass", "Passa alto"},
        {"cmdApplyFilters", "Apply", "Applica"},
        {"cmdApplyIagc", "Apply", "Applica"},
        {"cmdAddPick", "Add", "Aggiungi"},
        {"cmdModifyPick", "Modify", "Modifica"},
        {"cmdRemovePick", "Remove", "Elimina"},
        {"cmdRecallPicks", "Recall", "Carica"},
        {"cmdStorePicks", "Store", "Salva"},
        {"optConstant", "Constant", "Costante"},
        {"optLinear", "Linear", "Lineare"},
        {"optByPick", "By pick", "Singola"},
        {"Label2", "Filter Order", "Ordine del filtro"},
        {"Label14", "Time window (ms):", "Lunghezza finestra (ms):"},
        {"Label5", "Time (ms):", "Tempo (ms):"},
        {"Label10", "Velocity (m/s):", "Velocità (m/s):"},
        {"mnuNewFunctionsList", "New", "Nuove"},
        {"mnuOpenFunctionsList", "Open", "Carica"},
        {"mnuSaveFunctionsList", "Save", "Salva"},
        {"mnuUndo", "Undo", "Annulla"},
        {"mnuRedo", "Redo", "Ripeti"},
        {"mnuRevert", "Revert to original", "Ricarica"},
    };
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        FormZUL &w = show(language);
        for (const Caption &c : captions) {
            const QString expected = QString::fromUtf8(language ? c.italian : c.english);
            // Each caption's control is found by objectName. The cast chain reads button text
            // (check and radio boxes included), group-box titles, label text and action text. Any
            // other type leaves shown empty, so the comparison fails.
            QObject *o = w.findChild<QObject *>(QString::fromLatin1(c.name));
            ASSERT_NE(o, nullptr) << c.name;
            QString shown;
            if (auto *b = qobject_cast<QAbstractButton *>(o))
                shown = b->text();
            else if (auto *g = qobject_cast<QGroupBox *>(o))
                shown = g->title();
            else if (auto *l = qobject_cast<QLabel *>(o))
                shown = l->text();
            else if (auto *a = qobject_cast<QAction *>(o))
                shown = a->text();
            EXPECT_EQ(shown, expected) << c.name;
        }
        EXPECT_EQ(w.windowTitle(), QStringLiteral("ZUL"));
        EXPECT_EQ(w.SSTabOriginal->tabText(0),
                  language ? QStringLiteral("Originale") : QStringLiteral("Original"));
        EXPECT_EQ(w.SSTabOriginal->tabText(1), QStringLiteral("FFT"));
        EXPECT_EQ(w.SSTabProcessed->tabText(0),
                  language ? QStringLiteral("Positivo") : QStringLiteral("Positive"));
        EXPECT_EQ(w.SSTabProcessed->tabText(1),
                  language ? QStringLiteral("Negativo") : QStringLiteral("Negative"));
        EXPECT_EQ(w.mnuFunctionsList->title(),
                  language ? QStringLiteral("Funzioni") : QStringLiteral("Functions list"));
        EXPECT_EQ(w.mnuEdit->title(), language ? QStringLiteral("Modifica") : QStringLiteral("Edit"));
        EXPECT_EQ(w.grdHistory->textMatrix(0, 0),
                  language ? QStringLiteral("Funzioni applicate") : QStringLiteral("Function applied"));
        EXPECT_EQ(w.grdPicks->textMatrix(0, 1),
                  language ? QStringLiteral("Vel") : QStringLiteral("Velocity"));
        // Each language gets a fresh window built by show.
        window->close();
        window.reset();
    }
}

TEST_F(FormZULTest, AViewChangedThroughItsOwnCommandsRepaintsTheOtherTwoOnce) {
    FormZUL &w = show();
    struct Case {
        UserSismogram *source;
        int sourceIndex;
    };
    const Case cases[] = {
        {w.UserSismogramOriginal, 0}, {w.UserSismogramZULPositive, 1}, {w.UserSismogramZULNegative, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sourceIndex);
        // The indices are 0 for Original, 1 for Positive and 2 for Negative, in the order the
        // cases list them.
        const std::array<int, 3> before{w.viewDraws(0), w.viewDraws(1), w.viewDraws(2)};
        const std::array<int, 3> zoomsBefore{w.viewZoomDraws(0), w.viewZoomDraws(1), w.viewZoomDraws(2)};
        QAction *zoomIn = c.source->viewMenu()->findChild<QAction *>(QStringLiteral("mnuIncreaseZoom"));
        ASSERT_NE(zoomIn, nullptr);
        zoomIn->trigger();
        for (int v = 0; v < 3; ++v) {
            // For example, zooming in on the Positive view (index 1) must leave its own counts
            // unchanged and add exactly one draw and one zoom draw to views 0 and 2.
            const int expected = v == c.sourceIndex ? 0 : 1;
            EXPECT_EQ(w.viewDraws(v) - before[static_cast<size_t>(v)], expected) << v;
            EXPECT_EQ(w.viewZoomDraws(v) - zoomsBefore[static_cast<size_t>(v)], expected) << v;
        }
    }
}

TEST_F(FormZULTest, AddPickOnEitherReflectedViewMarksBothViews) {
    FormZUL &w = show();
    struct Case {
        UserSismogram *view;
        bool positive;
    };
    for (const Case c : {Case{w.UserSismogramZULNegative, false}, Case{w.UserSismogramZULPositive, true}}) {
        SCOPED_TRACE(c.positive);
        // Each case starts with no picks and no frame shown. Tab 0 of SSTabProcessed is Positive
        // and tab 1 is Negative.
        w.analysis()->initializeAppliedFunctions();
        w.showFunctionFrame(nullptr);
        w.SSTabProcessed->setCurrentIndex(c.positive ? 0 : 1);
        QTRY_VERIFY_WITH_TIMEOUT(c.view->tracePicture()->isVisible(), kWait);
        PictureBox *picture = c.view->tracePicture();
        const double x = picture->width() / 2.0, y = picture->height() * 0.3;
        // The expected sample comes from the same getSample mapping the window applies to the
        // click point; the pick's time must equal that sample divided by 1000.
        const int32_t sample =
            w.graphicOrvano()->getSample(shot->NumeroCampioni(), static_cast<float>(x), static_cast<float>(y),
                                         picture->width(), picture->height());
        chooseOnPopup(c.view, QStringLiteral("mnuOtherOnChannel1"));
        // A button-2 press at the point brings up the channel popup, which the presenter answers.
        // Exactly one pick must result, with an empty velocity.
        emit picture->mouseDown(2, 0, x, y);
        ASSERT_EQ(w.analysis()->picks().size(), 1u);
        const ClassZULPick &pick = w.analysis()->picks().front();
        EXPECT_EQ(pick.isPickOnPositiveWaveform(), c.positive);
        EXPECT_NEAR(pick.valueOfTime(), sample / 1000.0, 1e-9);
        EXPECT_TRUE(pick.velocity().isEmpty());
        EXPECT_TRUE(w.fraPicks->isVisible());
        // The grid holds the header and the new pick, and the pick's row is selected.
        EXPECT_EQ(w.grdPicks->rows(), 2);
        EXPECT_EQ(w.grdPicks->row(), 1);
        EXPECT_EQ(w.txtTime->text(), ZulAnalysis::pickTimeText(pick));

        // The mark is 3 wide in light red where the pick was made, 2 wide in dark red on the other view.
        UserSismogram *other = c.positive ? w.UserSismogramZULNegative : w.UserSismogramZULPositive;
        for (UserSismogram *v : {c.view, other}) {
            const bool here = v == c.view;
            // Slot 1 holds the pick's mark on both views.
            ASSERT_GE(v->genericLineSlots(), 1);
            const OverlayLine *line = v->genericLine(1);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->borderWidth(), here ? 3 : 2);
            EXPECT_EQ(line->borderColor(), here ? QColor(255, 0, 0) : QColor(128, 0, 0));
        }
        // What shows: the view in front carries its light red mark.
        EXPECT_GT(pixelsOf(c.view, QColor(255, 0, 0)), 0);
    }
    // A reset takes every mark away.
    w.analysis()->initializeAppliedFunctions();
    EXPECT_EQ(w.grdPicks->rows(), 1);
    EXPECT_EQ(pixelsOf(w.UserSismogramZULPositive, QColor(255, 0, 0)), 0);
}

TEST_F(FormZULTest, PicksTypedModifiedAndRemovedThroughTheFrame) {
    FormZUL &w = show();
    w.cmdPicks->click();
    EXPECT_TRUE(w.fraPicks->isVisible());
    // The picks are added out of order, one with a decimal comma. The grid lists them sorted by
    // time, with the comma shown as a point, and selects the row of the last one added (200.5, row
    // 2).
    for (const char *ms : {"300", "100", "200,5"}) {
        w.txtTime->setText(QString::fromLatin1(ms));
        w.txtVelocity->setText(QStringLiteral("1500"));
        w.cmdAddPick->click();
    }
    ASSERT_EQ(w.grdPicks->rows(), 4);
    EXPECT_EQ(w.grdPicks->textMatrix(1, 0), QStringLiteral("100"));
    EXPECT_EQ(w.grdPicks->textMatrix(2, 0), QStringLiteral("200.5"));
    EXPECT_EQ(w.grdPicks->textMatrix(3, 0), QStringLiteral("300"));
    EXPECT_EQ(w.grdPicks->row(), 2);
    // Modify to a time already listed: the old time, the new text.
    w.txtTime->setText(QStringLiteral("100"));
    w.txtVelocity->setText(QStringLiteral("2100"));
    // The selected row is 200.5. Since 100 is already listed, that row keeps its time and takes
    // the new velocity.
    w.cmdModifyPick->click();
    EXPECT_EQ(w.grdPicks->textMatrix(2, 0), QStringLiteral("200.5"));
    EXPECT_EQ(w.grdPicks->textMatrix(2, 1), QStringLiteral("2100"));
    // Remove the last row: the new last row is selected.
    w.grdPicks->setRow(3);
    w.cmdRemovePick->click();
    EXPECT_EQ(w.grdPicks->rows(), 3);
    // Removing the last of three picks leaves header plus two rows, and selection moves to the new
    // last row with its time in the field.
    EXPECT_EQ(w.grdPicks->row(), 2);
    EXPECT_EQ(w.txtTime->text(), QStringLiteral("200.5"));
}

TEST_F(FormZULTest, EnterAppliesTheShownFrameWithACommaTurnedIntoAPoint) {
    FormZUL &w = show();
    w.cmdIagc->click();
    EXPECT_TRUE(w.fraIAGC->isVisible());
    // Each frame's command gives focus to the frame's first field: the time window here,
    // ChkZeroPhase, txtTime and txtConstant below.
    EXPECT_EQ(QApplication::focusWidget(), w.txtTimeWindow);
    w.txtTimeWindow->setText(QStringLiteral("2,5"));
    QTest::keyClick(w.txtTimeWindow, Qt::Key_Return);
    // "2,5" is applied as 2.5, written back into the field, and added as a history row that
    // becomes selected.
    EXPECT_EQ(w.analysis()->appliedFunctions(), QStringLiteral("IAGC; 2.5\r\n"));
    EXPECT_EQ(w.txtTimeWindow->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w.grdHistory->rows(), 2);
    EXPECT_EQ(w.grdHistory->textMatrix(1, 0), QStringLiteral("IAGC"));
    EXPECT_EQ(w.grdHistory->row(), 1);

    w.cmdFilters->click();
    EXPECT_EQ(QApplication::focusWidget(), w.ChkZeroPhase);
    w.chkPassaBasso->setChecked(true);
    w.TxtLPFilter->setText(QStringLiteral("50,5"));
    w.TxtLPOrder->setText(QStringLiteral("2,5"));
    // Both Return and Enter apply the frame. The filter text records low-pass as 1 with cut-off
    // 50.5, and the order "2,5" as 2.
    QTest::keyClick(w.TxtLPOrder, Qt::Key_Enter);
    EXPECT_EQ(w.analysis()->appliedFunctions(),
              QStringLiteral("IAGC; 2.5\r\nFilters; 1; 0; 0; 50.5; 2; 0; 0\r\n"));

    // Enter in the Picks frame changes nothing.
    w.cmdPicks->click();
    EXPECT_EQ(QApplication::focusWidget(), w.txtTime);
    QTest::keyClick(w.txtTime, Qt::Key_Return);
    // The step count stays at two, the IAGC and the filter, and the Picks frame replaces the
    // filter frame.
    EXPECT_EQ(w.analysis()->currentStep(), 2);
    EXPECT_FALSE(w.FraProcess->isVisible());
    w.cmdVelocity->click();
    EXPECT_EQ(QApplication::focusWidget(), w.txtConstant);
}

TEST_F(FormZULTest, TheSpectrumIsComputedOnlyWhenItsTabShows) {
    FormZUL &w = show();
    // With the Original tab in front, applying a filter computes no spectrum.
    ASSERT_TRUE(w.analysis()->applyFilters(true, false, true, 60, 4, 0, 0));
    EXPECT_EQ(w.fftComputations(), 0);
    w.SSTabOriginal->setCurrentIndex(1);
    // Choosing the FFT tab computes the spectrum once. Leaving the tab and choosing it again with
    // nothing changed adds no computation.
    EXPECT_EQ(w.fftComputations(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(inkIn(w.pctFFT) > 0, kWait);
    w.SSTabOriginal->setCurrentIndex(0);
    w.SSTabOriginal->setCurrentIndex(1);
    EXPECT_EQ(w.fftComputations(), 1);
    // With the tab showing an undo computes at once.
    w.analysis()->undo();
    EXPECT_EQ(w.fftComputations(), 2);
    // A resize draws again from the stored spectra.
    w.resize(w.width() + 30, w.height());
    // The wait allows for a delayed redraw, yet the count must stay at two.
    QTRY_COMPARE_WITH_TIMEOUT(w.fftComputations(), 2, kWait);
}

TEST_F(FormZULTest, TheSpectrumTabShowsEachChannelsSpectrumNotABlock) {
    // A second of samples: the spectrum has bins below 1 Hz.
    FormZUL &w = show(0, Shot{.channels = 12, .samples = 1024});
    w.SSTabOriginal->setCurrentIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(inkIn(w.pctFFT) > 0, kWait);
    const QImage &img = w.pctFFT->image();
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 128; };
    // The image is split into 12 equal columns, one per channel; for example, a 600-pixel image
    // gives 50-pixel columns. One pixel at each column edge is skipped, and pixels with grey below
    // 128 count as ink.
    const int columns = 12;
    const double columnWidth = static_cast<double>(img.width()) / columns;
    int allDark = 0;
    for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(c + 1);
        const int left = static_cast<int>(c * columnWidth), right = static_cast<int>((c + 1) * columnWidth);
        int ink = 0, white = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = left + 1; x < right - 1; ++x)
                (dark(x, y) ? ink : white) += 1;
        // Each column needs ink on over a quarter of the image height to show a curve, but more
        // white than ink, so it is not a filled block.
        EXPECT_GT(ink, img.height() / 4) << "the channel's curve";
        EXPECT_GT(white, ink) << "a filled block";
        allDark += ink;
    }
    // Across the whole image, ink must cover less than half the pixels.
    EXPECT_LT(allDark, img.width() * img.height() / 2);
}

TEST_F(FormZULTest, ResizingMovesAndStretchesByTheFactors) {
    FormZUL &w = show();
    // Pending events are processed so the layout settles before the geometries are recorded.
    QTest::qWait(0);
    struct Place {
        QWidget *control;
        double fL, fW, fT, fH;
        QRect before;
    };
    // fL, fW, fT and fH are the share of the window's growth added to a control's left, width, top
    // and height. For example, cmdFilters with fL 0.5 moves 40 pixels right when the window grows
    // 80 pixels wider.
    std::vector<Place> places = {
        {w.cmdFilters, 0.5, 0, 0, 0, {}},
        {w.cmdDepth, 1, 0, 0, 0, {}},
        {w.SSTabOriginal, 0, 0.5, 0, 1, {}},
        {w.SSTabProcessed, 0.5, 0.5, 0, 1, {}},
        {w.grdHistory, 0.5, 0, 0, 1, {}},
        {w.sbrFFT, 0, 0.5, 1, 0, {}},
        {w.UserSismogramOriginal, 0, 0.5, 0, 1, {}},
    };
    for (Place &p : places)
        p.before = p.control->geometry();
    // At the designed size every control stands where it was designed.
    ASSERT_EQ(w.m_client->width(), FormZUL::kDesignWidth / 15);
    // Design coordinates divided by 15 give pixels; for example, 1170/15 puts cmdFilters at x 78.
    EXPECT_EQ(w.cmdFilters->geometry(), QRect(1170 / 15, 90 / 15, 1410 / 15, 375 / 15));
    EXPECT_EQ(w.cmdDepth->geometry(), QRect(8010 / 15, 90 / 15, 1770 / 15, 375 / 15));
    EXPECT_EQ(w.SSTabProcessed->geometry(), QRect(6030 / 15, 585 / 15, 3750 / 15, 6630 / 15));
    const int dW = 80, dH = 60; // pixels
    w.resize(w.width() + dW, w.height() + dH);
    // SSTabOriginal grows by the whole dH (fH 1), so waiting for that height means the new layout
    // is in place.
    QTRY_COMPARE_WITH_TIMEOUT(w.SSTabOriginal->height(), places[2].before.height() + dH, kWait);
    for (const Place &p : places) {
        SCOPED_TRACE(p.control->objectName().toStdString());
        const QRect r = p.control->geometry();
        EXPECT_NEAR(r.x() - p.before.x(), dW * p.fL, 1.5);
        EXPECT_NEAR(r.width() - p.before.width(), dW * p.fW, 1.5);
        EXPECT_NEAR(r.y() - p.before.y(), dH * p.fT, 1.5);
        // The 1.5-pixel tolerance allows for rounding the fractional shares.
        EXPECT_NEAR(r.height() - p.before.height(), dH * p.fH, 1.5);
    }
}

// A view or the spectrum on a tab that was hidden while the window grew shows,
// once its tab is chosen, a drawing made at its new size: the traces (the
// spectra) reach past the extent the picture had before, and the view's
// picture is the one a drawing at that size makes. The hidden view is drawn
// then, once, not at the resize; a step applied meanwhile draws it at once,
// at its new size, and choosing its tab draws nothing more.
TEST_F(FormZULTest, ATabHiddenWhileTheWindowGrewShowsItsPictureDrawnAtTheNewSize) {
    FormZUL &w = show();
    using testsupport::inkBeyond;
    struct Case {
        const char *name;
        QTabWidget *tabs;
        // shownWhileResizing is the tab in front during the resize; chosen is the tab whose
        // picture is checked.
        int shownWhileResizing, chosen;
        UserSismogram *view; // null: the spectrum
        int drawn;           // the view's number in the window's count of drawings
        bool stepWhileHidden;
    };
    const Case cases[] = {
        {"Negative", w.SSTabProcessed, 0, 1, w.UserSismogramZULNegative, 2, false},
        {"Negative after a step", w.SSTabProcessed, 0, 1, w.UserSismogramZULNegative, 2, true},
        {"Positive", w.SSTabProcessed, 1, 0, w.UserSismogramZULPositive, 1, false},
        {"Original", w.SSTabOriginal, 1, 0, w.UserSismogramOriginal, 0, false},
        {"FFT", w.SSTabOriginal, 0, 1, nullptr, -1, false},
    };
    // The size keeps growing by 260x160 from case to case, so each case sees growth beyond its own
    // earlier picture.
    QSize size = w.size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PictureBox *picture = c.view ? c.view->tracePicture() : w.pctFFT;
        // Drawn once at the present size, then hidden.
        c.tabs->setCurrentIndex(c.chosen);
        QTRY_VERIFY_WITH_TIMEOUT(inkIn(picture) > 0, kWait);
        c.tabs->setCurrentIndex(c.shownWhileResizing);
        const QSize before = picture->size();
        const QWidget *shown = c.tabs->currentWidget();
        const int shownWidth = shown->width();
        // The spectrum has no draw counter, so its count stays 0 and is not checked.
        const int draws = c.view ? w.viewDraws(c.drawn) : 0;
        size += QSize(260, 160);
        w.resize(size);
        QTRY_VERIFY_WITH_TIMEOUT(shown->width() > shownWidth, kWait);
        if (c.view)
            EXPECT_EQ(w.viewDraws(c.drawn), draws) << "drawn hidden at the resize";
        if (c.stepWhileHidden)
            ASSERT_TRUE(w.analysis()->applyIagc(80));

        c.tabs->setCurrentIndex(c.chosen);
        QTRY_VERIFY_WITH_TIMEOUT(picture->width() > before.width() && picture->height() > before.height(),
                                 kWait);
        const QImage shownImage = picture->image().copy();
        EXPECT_EQ(shownImage.size(), picture->size());
        // inkBeyond counts ink to the right of and below the former picture size.
        const auto [right, below] = inkBeyond(shownImage, before);
        EXPECT_GT(right, 0) << "nothing drawn right of the former width " << before.width();
        EXPECT_GT(below, 0) << "nothing drawn below the former height " << before.height();
        if (c.view) {
            EXPECT_EQ(w.viewDraws(c.drawn) - draws, 1);
            c.tabs->setCurrentIndex(c.shownWhileResizing);
            c.tabs->setCurrentIndex(c.chosen);
            EXPECT_EQ(w.viewDraws(c.drawn) - draws, 1) << "drawn again with nothing changed";
            // The traces span the view: its picture takes the view's new size less the labels.
            EXPECT_GT(picture->height(), c.view->height() * 3 / 4);
            // Drawing again at the current size must give exactly the image that was shown, which
            // proves it was drawn at that size.
            c.view->draw();
            EXPECT_TRUE(picture->image() == shownImage) << "the shown picture is not a drawing at its size";
        }
    }
}

// At the size the window opens with, and larger, the pointer over each view
// fills its two bars, and over the spectra the spectrum bar: every panel lies
// inside its bar and every value shows whole (the eight-digit values of the
// reflected views among them).
TEST_F(FormZULTest, EveryReadoutShowsWholeInsideItsBarAtTheOpeningSizeAndLarger) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        FormZUL &w = show(language);
        // An invalid QSize stands for the size the window opens with, so no resize is done for it.
        for (const QSize size : {QSize(), QSize(1024, 749), QSize(1600, 981)}) {
            if (size.isValid())
                w.resize(size);
            QTRY_VERIFY_WITH_TIMEOUT(!size.isValid() || w.UserSismogramOriginal->width() > 300, kWait);
            const QString at = size.isValid() ? QStringLiteral("%1x%2").arg(size.width()).arg(size.height())
                                              : QStringLiteral("opening size");
            const struct {
                UserSismogram *view;
                QTabWidget *tabs;
                int tab;
            } views[] = {{w.UserSismogramOriginal, w.SSTabOriginal, 0},
                         {w.UserSismogramZULPositive, w.SSTabProcessed, 0},
                         {w.UserSismogramZULNegative, w.SSTabProcessed, 1}};
            for (const auto &v : views) {
                v.tabs->setCurrentIndex(v.tab);
                QTRY_VERIFY_WITH_TIMEOUT(inkIn(v.view->tracePicture()) > 0, kWait);
                moveOver(v.view->tracePicture());
                const QString name = v.view->objectName() + QLatin1Char(' ') + at;
                // The listed panel numbers are the ones checked: five on the channel bar, four on
                // the geometry bar and three on the spectrum bar.
                testsupport::expectPanelsWholeInside(v.view->channelStatusBar(), {1, 2, 3, 4, 5}, name);
                testsupport::expectPanelsWholeInside(v.view->geometryStatusBar(), {1, 2, 3, 4}, name);
            }
            w.SSTabOriginal->setCurrentIndex(1);
            QTRY_VERIFY_WITH_TIMEOUT(inkIn(w.pctFFT) > 0, kWait);
            moveOver(w.pctFFT);
            testsupport::expectPanelsWholeInside(w.sbrFFT, {1, 2, 3}, QStringLiteral("spectrum ") + at);
            w.SSTabOriginal->setCurrentIndex(0);
            w.SSTabProcessed->setCurrentIndex(0);
        }
        // The list is cleared before closing, so no save question is asked.
        window->analysis()->newFunctionsList();
        window->close();
        window.reset();
    }
}

TEST_F(FormZULTest, ClosingAsksAboutAnUnsavedListAndWritesTheLaw) {
    FormZUL &w = show();
    ASSERT_TRUE(w.analysis()->applyIagc(50));
    w.optConstant->click();
    w.txtConstant->setText(QStringLiteral("1800"));
    // Cancel keeps the window with its state.
    dialogs.answerMessage(Dialogs::vbCancel);
    // Escape tries to close the window. With Cancel answered, the window stays, and the law file
    // is not yet written.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    ASSERT_FALSE(dialogs.shown().empty());
    const testsupport::ShownDialog question = dialogs.shown().back();
    EXPECT_EQ(question.text, QStringLiteral("The applied functions are changed.\r\nDo you want save them?"));
    EXPECT_EQ(question.title, QStringLiteral("Save"));
    EXPECT_TRUE(question.buttons & Dialogs::vbYesNoCancel);
    EXPECT_FALSE(QFile::exists(ZulAnalysis::velocityFileName()));
    // Yes with the save dialog cancelled still closes, and the law is written.
    dialogs.answerMessage(Dialogs::vbYes);
    // Yes is answered and no file answer is queued for the save dialog. The window must still
    // close, and the velocity law file must contain the typed 1800.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(readAll(ZulAnalysis::velocityFileName()).contains("1800"));
    window.reset();

    // No closes without writing a list; after saving a list nothing is asked.
    FormZUL &again = show();
    ASSERT_TRUE(again.analysis()->applyIagc(50));
    const QString list = home.file(QStringLiteral("list.ZULfun"));
    // The queued file answer is the save dialog's result. After saving, closing must show no
    // dialog at all.
    dialogs.answerFile(list);
    again.mnuSaveFunctionsList->trigger();
    ASSERT_TRUE(QFile::exists(list));
    dialogs.clear();
    again.close();
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(dialogs.shown().empty());
    window.reset();
}

TEST_F(FormZULTest, DepthOpensTheVelocityDepthWindowAndTheViewersRecordingStaysAsItWas) {
    FormZUL &w = show();
    const auto before = std::make_unique<ClassFileOrvano>();
    // The viewer's recording is copied first, so it can be compared after the window's steps.
    before->copy(*shot);
    ASSERT_TRUE(w.analysis()->applyFilters(true, false, true, 80, 4, 0, 0));
    ASSERT_TRUE(w.analysis()->applyIagc(100));
    w.optConstant->click();
    w.txtConstant->setText(QStringLiteral("1500"));
    // The picks are added with an empty velocity field.
    for (const char *ms : {"100", "250", "400"}) {
        w.txtTime->setText(QString::fromLatin1(ms));
        w.cmdAddPick->click();
    }
    bool shown = false;
    testsupport::whenShown<FormZULDepth>(&w, [&](FormZULDepth *d) {
        shown = true;
        d->close();
    });
    w.cmdDepth->click();
    EXPECT_TRUE(shown);
    // Opening Depth records the constant law as "Velocity; 1; 1500" among the applied functions.
    EXPECT_TRUE(w.analysis()->appliedFunctions().contains(QStringLiteral("Velocity; 1; 1500")));

    // Samples, name, sample rate and sample count must all match the copy, so the window's steps
    // never changed the viewer's recording.
    for (int c = 1; c <= shot->numerocanali(); ++c)
        EXPECT_EQ(shot->getChannelSamples(static_cast<int16_t>(c)),
                  before->getChannelSamples(static_cast<int16_t>(c)));
    EXPECT_EQ(shot->Nome(), before->Nome());
    EXPECT_EQ(shot->sps(), before->sps());
    EXPECT_EQ(shot->NumeroCampioni(), before->NumeroCampioni());
}

TEST_F(FormZULTest, TheProgramOpensTheWindowModallyOnANewReport) {
    shot = makeShot(Shot(), home.file(QStringLiteral("shot.orv")));
    viewerView = std::make_unique<ClassOrvanoGraphic>();
    viewerView->initializeGlobalParameters(true, true, true, false, 0);
    CurrentReport::clear();
    // The report held before opening, kept so a new one can be told apart from it afterwards.
    const auto earlier = CurrentReport::renew();
    bool shown = false;
    QObject owner;
    testsupport::whenShown<FormZUL>(&owner, [&](FormZUL *z) {
        shown = true;
        EXPECT_TRUE(z->isModal());
        EXPECT_EQ(z->language(), 1);
        z->close();
    });
    // A null parent and language 1. The window must be modal, carry language 1 and leave a report
    // different from the earlier one.
    ModuleZUL::openZulWindow(nullptr, *shot, *viewerView, 1);
    EXPECT_TRUE(shown);
    ASSERT_NE(CurrentReport::get(), nullptr);
    EXPECT_NE(CurrentReport::get(), earlier);
}

TEST_F(FormZULTest, EachChangeOfTheWorkingCopyDrawsEveryViewOnce) {
    FormZUL &w = show();
    const std::function<void()> changes[] = {
        [&] { w.analysis()->applyFilters(true, false, true, 60, 4, 0, 0); },
        [&] { w.analysis()->applyIagc(80); },
        [&] { w.analysis()->undo(); },
        [&] { w.analysis()->redo(); },
        [&] { w.mnuRevert->trigger(); },
    };
    int n = 0;
    for (const auto &change : changes) {
        SCOPED_TRACE(n++);
        const std::array<int, 3> before{w.viewDraws(0), w.viewDraws(1), w.viewDraws(2)};
        // Filter, IAGC, undo, redo and revert must each draw all three views exactly once.
        change();
        for (int v = 0; v < 3; ++v)
            EXPECT_EQ(w.viewDraws(v) - before[static_cast<size_t>(v)], 1) << v;
    }
    // Revert leaves the history with only its header row.
    EXPECT_EQ(w.grdHistory->rows(), 1);
}

TEST_F(FormZULTest, IagcAppliedAgainScalesEachChannelAsTheFirstDid) {
    // An IAGC of an IAGC'd recording, as a user refines the gain: every one
    // brings each channel to the range the Original view gives it, whatever
    // the steps before did, and none ends in the run-time error box. Lowered
    // amplitude levels widen that range; beyond 32 bits a channel peaks at
    // the largest sample.
    const struct Case {
        double window;
        int times;
        int lowered; // amplitude levels taken down on the views
    } cases[] = {{0.1, 2, 0}, {0.4, 2, 0}, {0.6, 2, 0}, {1, 2, 0},  {5, 2, 0},
                 {80, 3, 0},  {200, 3, 0}, {1, 3, 4},   {80, 3, 4}, {200, 3, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " ms, " << c.times << " times, amplitude lowered "
                                        << c.lowered << " levels");
        FormZUL &w = show();
        ZulAnalysis &a = *w.analysis();
        QAction *lower =
            w.UserSismogramOriginal->viewMenu()->findChild<QAction *>(QStringLiteral("mnuDecreaseZoom"));
        ASSERT_NE(lower, nullptr);
        for (int level = 0; level < c.lowered; ++level)
            lower->trigger();
        // Entries 1 to 3 hold channels 1 to 3; entry 0 is not used.
        std::vector<double> ranges(4, 0.0);
        for (int16_t ch = 1; ch <= 3; ++ch)
            ranges[static_cast<size_t>(ch)] = shot->Banda(ch) * std::pow(2.0, c.lowered);
        w.cmdIagc->click();
        w.txtTimeWindow->setText(QString::number(c.window));
        for (int n = 1; n <= c.times; ++n) {
            SCOPED_TRACE(testing::Message() << "IAGC number " << n);
            ClassFileOrvano single;
            single.copy(a.workingFile());
            single.calcola_riferimenti();
            // A reference IAGC on a copy of the current working file gives the sample count the
            // window's result must match.
            ModuleElaborazioniFormeDOnda::iagc2(single, c.window, ranges);
            dialogs.clear();
            // Delivered as the program delivers every event: an error that
            // leaves the click goes to the run-time error box.
            ModuleError::dispatchGuarded(
                [&] {
                    w.cmdApplyIagc->click();
                    return true;
                },
                QStringLiteral("Class - QPushButton"));
            for (const auto &box : dialogs.shown())
                EXPECT_NE(box.title, ModuleError::runtimeErrorTitle()) << box.text.toStdString();
            EXPECT_EQ(a.currentStep(), n);
            if (a.currentStep() != n)
                break; // the next case starts from a window of its own
            EXPECT_EQ(a.workingFile().campioni(), single.campioni());
            for (int16_t ch = 1; ch <= 3; ++ch) {
                const std::vector<int32_t> s = a.workingFile().getChannelSamples(ch);
                double peak = 0;
                for (int32_t v : s)
                    peak = std::max(peak, std::abs(static_cast<double>(v)));
                // The expected peak is half the range, capped at 2147483647, the largest 32-bit
                // sample. The tolerance is 1 plus 0.1%, for the scaled zero line.
                const double expected = std::min(ranges[static_cast<size_t>(ch)] / 2, 2147483647.0);
                // The zero line is scaled with the trace: it moves the peak by a little.
                EXPECT_NEAR(peak, expected, 1 + 1e-3 * expected) << "channel " << ch;
            }
        }
        window->analysis()->newFunctionsList();
        window->close();
        window.reset();
    }
}
