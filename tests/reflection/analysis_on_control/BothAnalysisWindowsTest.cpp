// The processing window's cases run on both of its forms, the one with its own
// pictures and the one on seismogram panels: the chain and its history, the
// step lines, the replay of a list, the NMO picks, the mute line, the
// static-correction picks and IAGC applied again and again. Both forms drive
// one model; these cases check that the panels' form hands its clicks, keys
// and buttons to it in the same way.

#include "ShownFormFixture.h"

#include "ModuleElaborazioniFormeDOnda.h"
#include "PictureInk.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

struct PictureForm {
    using Window = FrmGraphicDoubleOrvano;
    static std::unique_ptr<Window> make(ClassFileOrvano *gather, ClassOrvanoGraphic *view, int language) {
        auto w = std::make_unique<Window>();
        w->initialize(gather, view, 0, language);
        return w;
    }
    // "Amplitude zoom -" of the window's view menu.
    static void lowerAmplitude(Window &w) { w.mnuCutZoomMinus->trigger(); }
};

struct PanelForm {
    using Window = FormGraphicDoubleOrvano2;
    static std::unique_ptr<Window> make(ClassFileOrvano *gather, ClassOrvanoGraphic *view, int language) {
        auto w = std::make_unique<Window>();
        w->initialize(gather, view, language, nullptr);
        return w;
    }
    // "Amplitude zoom -" of the processed panel's view menu.
    static void lowerAmplitude(Window &w) {
        w.UserSismogramProcessed->viewMenu()
            ->findChild<QAction *>(QStringLiteral("mnuDecreaseZoom"))
            ->trigger();
    }
};

} // namespace

template <class Form> class BothWindows : public ShownForm<typename Form::Window> {
protected:
    using Window = typename Form::Window;
    using ShownForm<Window>::gather;
    using ShownForm<Window>::window;
    Window &show(const Gather &g = Gather(), int language = 0) {
        return this->showForm(g, [language](ClassFileOrvano *gather, ClassOrvanoGraphic *view) {
            return Form::make(gather, view, language);
        });
    }
    // The point of a channel at a sample of the processed section.
    QPoint pointOf(int channel, int32_t sample) {
        PictureBox *p = processedSection(*window);
        double x = 0, y = 0;
        window->model()->view().getPointFromChannelAndSample(channel, sample, gather->numerocanali(),
                                                             gather->NumeroCampioni(), p->scaleWidth(),
                                                             p->scaleHeight(), x, y);
        return QPoint(static_cast<int>(x), static_cast<int>(y));
    }
    void shiftClick(int channel, int32_t sample) {
        QTest::mouseClick(processedSection(*window), Qt::LeftButton, Qt::ShiftModifier,
                          pointOf(channel, sample));
    }
    void move(int channel, int32_t sample, bool shift) {
        PictureBox *p = processedSection(*window);
        const QPoint at = pointOf(channel, sample);
        QMouseEvent event(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(p, &event);
    }
    void trigger(const char *action) {
        window->template findChild<QAction *>(QLatin1String(action))->trigger();
    }
};

using Forms = ::testing::Types<PictureForm, PanelForm>;
TYPED_TEST_SUITE(BothWindows, Forms);

TYPED_TEST(BothWindows, ChainHistoryUndoRedoAndRevert) {
    auto &w = this->show();
    w.cmdSetFilters->click();
    w.chkPassaBasso->setChecked(true);
    w.TxtLPFilter->setText(QStringLiteral("12,5"));
    w.TxtLPOrder->setText(QStringLiteral("2"));
    QTest::keyClick(w.TxtLPOrder, Qt::Key_Return);
    w.cmdSetIagc->click();
    w.txtTimeWindow->setText(QStringLiteral("150"));
    QTest::keyClick(&w, Qt::Key_Enter);
    w.cmdSetDetrending->click();
    w.txtDetrendingDegree->setText(QStringLiteral("1"));
    w.cmdApplyDetrending->click();
    EXPECT_EQ(w.model()->appliedFunctions(),
              QStringLiteral("Filters; 1; 0; 0; 12.5; 2; 0; 0\r\nIAGC; 150\r\nDetrending; 1\r\n"));
    ASSERT_EQ(w.grdHistory->rowCount(), 4);
    EXPECT_EQ(w.grdHistory->item(2, 0)->text(), QStringLiteral("IAGC"));
    EXPECT_TRUE(w.grdHistory->item(3, 0)->isSelected());
    const SampleTable afterThree = w.model()->processedFile().campioni();
    this->trigger("mnuUndo");
    this->trigger("mnuUndo");
    EXPECT_TRUE(w.grdHistory->item(1, 0)->isSelected());
    EXPECT_EQ(w.model()->appliedFunctions(), QStringLiteral("Filters; 1; 0; 0; 12.5; 2; 0; 0\r\n"));
    this->trigger("mnuRedo");
    this->trigger("mnuRedo");
    EXPECT_EQ(w.model()->processedFile().campioni(), afterThree);
    // Undo down to the original gives the original samples back.
    for (int i = 0; i < 3; ++i)
        this->trigger("mnuUndo");
    EXPECT_EQ(w.model()->processedFile().campioni(), this->gather->campioni());
    this->trigger("mnuRedo");
    this->trigger("mnuRevert");
    EXPECT_EQ(w.model()->currentStep(), 0);
    EXPECT_EQ(w.grdHistory->rowCount(), 1);
    EXPECT_EQ(w.model()->processedFile().campioni(), this->gather->campioni());
}

TYPED_TEST(BothWindows, IagcAppliedAgainScalesEachChannelAsTheFirstDid) {
    // An IAGC of an IAGC'd gather: every one brings each channel to the range
    // the view gives the unprocessed gather, not the one the processed section
    // has grown to, so no run of them ends in the run-time error box. Lowered
    // amplitude levels widen that range; beyond 32 bits a channel peaks at the
    // largest sample.
    const struct Case {
        double window;
        int lowered; // amplitude levels taken down
    } cases[] = {{0.1, 0}, {1, 0}, {80, 0}, {200, 0}, {0.1, 6}, {200, 6}, {200, 18}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " ms, amplitude lowered " << c.lowered << " levels");
        auto &w = this->show();
        ReflectionAnalysisModel &m = *w.model();
        for (int level = 0; level < c.lowered; ++level)
            TypeParam::lowerAmplitude(w);
        const int channels = this->gather->numerocanali();
        std::vector<double> ranges(static_cast<size_t>(channels) + 1, 0.0);
        for (int ch = 1; ch <= channels; ++ch)
            ranges[static_cast<size_t>(ch)] =
                this->gather->Banda(static_cast<int16_t>(ch)) * std::pow(2.0, c.lowered);
        w.cmdSetIagc->click();
        w.txtTimeWindow->setText(QString::number(c.window));
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(testing::Message() << "IAGC number " << n);
            ClassFileOrvano single;
            single.copy(m.processedFile());
            single.calcola_riferimenti();
            ModuleElaborazioniFormeDOnda::iagc2(single, c.window, ranges);
            this->dialogs.clear();
            // Delivered as the program delivers every event: an error that
            // leaves the click goes to the run-time error box.
            ModuleError::dispatchGuarded(
                [&] {
                    w.cmdApplyIagc->click();
                    return true;
                },
                QStringLiteral("Class - QPushButton"));
            for (const auto &box : this->dialogs.shown())
                EXPECT_NE(box.title, ModuleError::runtimeErrorTitle()) << box.text.toStdString();
            EXPECT_EQ(m.currentStep(), n);
            if (m.currentStep() != n)
                break; // the next case starts from a window of its own
            EXPECT_EQ(m.processedFile().campioni(), single.campioni());
            for (int ch = 1; ch <= channels; ++ch) {
                double peak = 0;
                for (int32_t v : m.processedFile().getChannelSamples(static_cast<int16_t>(ch)))
                    peak = std::max(peak, std::abs(static_cast<double>(v)));
                const double expected = std::min(ranges[static_cast<size_t>(ch)] / 2, 2147483647.0);
                // The zero line is scaled with the trace: it moves the peak by a little.
                EXPECT_NEAR(peak, expected, 1 + 1e-3 * expected) << "channel " << ch;
            }
        }
        this->window->model()->newFunctionsList();
        this->window->close();
        this->window.reset();
    }
}

TYPED_TEST(BothWindows, AListIsSavedAndReplayedToTheSameLinesAndSamples) {
    auto &w = this->show();
    ASSERT_TRUE(w.model()->applyFilters(true, false, false, 60, 4, 0, 0));
    ASSERT_TRUE(w.model()->applyIagc(100));
    const QString list = this->home.file(QStringLiteral("chain.PLOVfun"));
    this->dialogs.answerFile(list);
    this->trigger("mnuSaveFunctionsList");
    const QString lines = w.model()->appliedFunctions();
    const SampleTable processed = w.model()->processedFile().campioni();
    this->trigger("mnuNewFunctionsList");
    EXPECT_EQ(w.model()->currentStep(), 0);
    this->dialogs.answerFile(list);
    this->trigger("mnuOpenFunctionsList");
    EXPECT_EQ(w.model()->appliedFunctions(), lines);
    EXPECT_EQ(w.model()->processedFile().campioni(), processed);
    EXPECT_EQ(w.grdHistory->rowCount(), 3);
}

TYPED_TEST(BothWindows, NmoPicksAreAddedStoredAndRecalled) {
    auto &w = this->show();
    w.cmdSetNMO->click();
    w.txtTime->setText(QStringLiteral("100"));
    w.txtVelocity->setText(QStringLiteral("1500"));
    w.cmdAddNmo->click();
    w.txtTime->setText(QStringLiteral("50"));
    w.txtVelocity->setText(QStringLiteral("1200"));
    w.cmdAddNmo->click();
    ASSERT_EQ(w.grdNMO->rowCount(), 2);
    EXPECT_DOUBLE_EQ(w.model()->nmoCollection()[0].velocity(), 1200) << "ordered by time";
    w.cmdStoreNmos->click();
    EXPECT_EQ(this->dialogs.messageTexts().last(), QStringLiteral("NMO(s) stored."));
    for (int row : {1, 0}) {
        w.grdNMO->selectRow(row);
        w.cmdRemoveNmo->click();
    }
    EXPECT_EQ(w.grdNMO->rowCount(), 0);
    w.cmdRecallNmos->click();
    EXPECT_EQ(w.model()->nmoCollection().size(), 2u);
    w.cmdApplyNmo->click();
    EXPECT_TRUE(w.model()->isNmoApplied());
    EXPECT_TRUE(w.model()->appliedFunctions().startsWith(QStringLiteral("NMOs; .05; 1200; .1; 1500")))
        << w.model()->appliedFunctions().toStdString();
    // The spectrum tab is off while the correction is applied.
    EXPECT_FALSE(w.SSTabView->isTabEnabled(1));
    w.cmdApplyNmo->click();
    EXPECT_EQ(this->dialogs.messageTexts().last(), QStringLiteral("NMO correction already applied."));
}

TYPED_TEST(BothWindows, MuteLineFromShiftClicksWithThePreview) {
    auto &w = this->show(Gather{.channels = 10});
    w.cmdSetMuting->click();
    ASSERT_TRUE(w.fraMuting->isVisible());
    this->shiftClick(3, 100);
    this->shiftClick(7, 200);
    const auto &mutes = w.model()->mutingSamples();
    EXPECT_NEAR(mutes[3], 100, 3);
    EXPECT_NEAR(mutes[7], 200, 3);
    // A second click on the same channel moves its point.
    this->shiftClick(7, 300);
    EXPECT_NEAR(mutes[7], 300, 3);
    // A plain click picks nothing.
    QTest::mouseClick(processedSection(w), Qt::LeftButton, {}, this->pointOf(5, 400));
    EXPECT_EQ(mutes[5], 0);
    // Moving with Shift previews without storing.
    this->move(9, 450, true);
    EXPECT_EQ(mutes[9], 0);
}

// The examples of the mute line: points on channels 3 and 7 of ten, the line
// between and beyond them, limited to the section (one past the last sample
// is the last sample).
TYPED_TEST(BothWindows, MuteLineExamplesAndItsLimits) {
    struct Case {
        int32_t at3, at7;
        const char *line;
    };
    const Case cases[] = {
        {100, 200, "Muting; 50; 75; 100; 125; 150; 175; 200; 225; 250; 275\r\n"},
        {100, 480, "Muting; 0; 5; 100; 195; 290; 385; 480; 499; 499; 499\r\n"},
        {400, 100, "Muting; 499; 475; 400; 325; 250; 175; 100; 25; 0; 0\r\n"},
    };
    auto &w = this->show(Gather{.channels = 10});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        w.cmdSetMuting->click();
        w.cmdResetMute->click();
        w.model()->setMutingSample(3, c.at3);
        w.model()->setMutingSample(7, c.at7);
        w.cmdApplyMuting->click();
        EXPECT_TRUE(w.model()->appliedFunctions().endsWith(QString::fromLatin1(c.line)))
            << w.model()->appliedFunctions().toStdString();
        this->trigger("mnuRevert");
    }
    // A halfway value rounds to the even number.
    w.cmdResetMute->click();
    w.model()->setMutingSample(1, 10);
    w.model()->setMutingSample(3, 11);
    EXPECT_EQ(w.model()->completedMuting()[2], 10);
}

TYPED_TEST(BothWindows, StaticPicksWithShiftTheKindKeysAndThePreview) {
    auto &w = this->show(Gather{.shotX = 0});
    w.cmdSetStaticCorrection->click();
    ASSERT_TRUE(w.FraStaticCorrection->isVisible());
    EXPECT_FALSE(w.txtDirect[1]->isVisible()) << "the shot lies at the left end: one side";
    QTest::keyClick(&w, Qt::Key_A);
    EXPECT_TRUE(w.optStaticCorrectionIndexOfPoint[1]->isChecked());
    this->shiftClick(1, 20);
    this->shiftClick(5, 120);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 3);
    EXPECT_NE(w.txtDirect[0]->text(), QStringLiteral("?"));
    this->move(9, 150, false);
    EXPECT_EQ(w.model()->staticCorrectionPoints()[0][3].channel, 0) << "the preview stores nothing";
    this->shiftClick(9, 150);
    EXPECT_EQ(w.model()->staticCorrectionPoints()[0][3].channel, 9);
    EXPECT_EQ(w.model()->staticCorrectionIndexOfPoint(), 0) << "after the last point, none";
    EXPECT_NE(w.txtRefractor[0]->text(), QStringLiteral("?"));
    w.txtDatum->setText(QStringLiteral("0"));
    w.txtShotDepth->setText(QStringLiteral("0"));
    w.cmdApplyStaticCorrection->click();
    EXPECT_TRUE(w.model()->isStaticCorrectionApplied())
        << this->dialogs.messageTexts().join('|').toStdString();
    EXPECT_TRUE(w.model()->appliedFunctions().startsWith(QStringLiteral("StaticCorrection;")));
}

TYPED_TEST(BothWindows, EscapeAsksToSaveAChangedChain) {
    auto &w = this->show();
    ASSERT_TRUE(w.model()->applyIagc(100));
    this->dialogs.answerMessage(Dialogs::vbCancel);
    QTest::keyClick(&w, Qt::Key_Escape);
    ASSERT_EQ(this->dialogs.messageTexts(),
              QStringList{QStringLiteral("The applied functions are changed.\r\nDo you want save them?")});
    EXPECT_TRUE(w.isVisible());
    this->dialogs.answerMessage(Dialogs::vbYes);
    this->dialogs.answerFile(this->home.file(QStringLiteral("kept.PLOVfun")));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    QFile list(this->home.file(QStringLiteral("kept.PLOVfun")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("IAGC; 100\r\n"));
}

// The section, the velocity spectrum and the spectra, each on a tab that was
// not chosen while the window grew, show once their tab is chosen a drawing
// at their new size: it reaches past the extent the picture had before.
TYPED_TEST(BothWindows, ATabHiddenWhileTheWindowGrewShowsItsPictureDrawnAtTheNewSize) {
    auto &w = this->show();
    using testsupport::inkBeyond;
    const struct Case {
        const char *name;
        int shownWhileResizing, chosen;
        PictureBox *picture;
    } cases[] = {
        {"Original", 1, 0, originalSection(w)},
        {"Velocity", 0, 1, w.pctVelocity},
        {"FFT", 0, 2, w.pctFFT},
        {"Original after the spectra", 2, 0, originalSection(w)},
    };
    QSize size = w.size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn once at the present size, then hidden.
        w.SSTabView->setCurrentIndex(c.chosen);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inkIn(c.picture) > 0; }, 20000));
        w.SSTabView->setCurrentIndex(c.shownWhileResizing);
        const QSize before = c.picture->size();
        const QWidget *shown = w.SSTabView->currentWidget();
        const int shownWidth = shown->width();
        size += QSize(200, 120);
        w.resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->width() > shownWidth; }, 20000));

        w.SSTabView->setCurrentIndex(c.chosen);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.picture->width() > before.width() && c.picture->height() > before.height(); },
            20000));
        const QImage shownImage = c.picture->image().copy();
        EXPECT_EQ(shownImage.size(), c.picture->size());
        const auto [right, below] = inkBeyond(shownImage, before);
        EXPECT_GT(right, 0) << "nothing drawn right of the former width " << before.width();
        EXPECT_GT(below, 0) << "nothing drawn below the former height " << before.height();
    }
}

// A list saved by either form replays in the other to the same lines and samples.
class CrossReplay : public AnalysisFixture {};

TEST_F(CrossReplay, ListsOfEitherFormReplayInTheOther) {
    gather = makeGather(Gather(), home.file(QStringLiteral("gather.orv")));
    view = std::make_unique<ClassOrvanoGraphic>();
    view->initializeGlobalParameters(true, true, true, false, 0);
    auto chain = [](ReflectionAnalysisModel &m) {
        ASSERT_TRUE(m.applyFilters(true, true, false, 80, 4, 5, 2));
        m.setMutingSample(2, 60);
        m.setMutingSample(9, 140);
        ASSERT_TRUE(m.applyMuting());
        m.addNewNmo(0.1, 1500);
        ASSERT_TRUE(m.applyNmoCorrection());
        ASSERT_TRUE(m.applyDetrending(2));
    };
    auto runIn = [&](FrmGraphicDoubleOrvano &w, const QString &save, const QString &open, QString &lines,
                     SampleTable &samples) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (!open.isEmpty()) {
            dialogs.answerFile(open);
            w.findChild<QAction *>(QStringLiteral("mnuOpenFunctionsList"))->trigger();
        } else {
            chain(*w.model());
        }
        if (!save.isEmpty()) {
            dialogs.answerFile(save);
            w.findChild<QAction *>(QStringLiteral("mnuSaveFunctionsList"))->trigger();
        }
        lines = w.model()->appliedFunctions();
        samples = w.model()->processedFile().campioni();
        w.model()->newFunctionsList();
        w.close();
    };
    const QString fromPictures = home.file(QStringLiteral("pictures.PLOVfun"));
    const QString fromPanels = home.file(QStringLiteral("panels.PLOVfun"));
    QString linesA, linesB, replayA, replayB;
    SampleTable samplesA, samplesB, replaySamplesA, replaySamplesB;
    {
        FrmGraphicDoubleOrvano a;
        a.initialize(gather.get(), view.get(), 0, 0);
        runIn(a, fromPictures, {}, linesA, samplesA);
    }
    {
        FormGraphicDoubleOrvano2 b;
        b.initialize(gather.get(), view.get(), 0, nullptr);
        runIn(b, fromPanels, fromPictures, replayA, replaySamplesA);
    }
    {
        FormGraphicDoubleOrvano2 b;
        b.initialize(gather.get(), view.get(), 0, nullptr);
        runIn(b, {}, {}, linesB, samplesB);
    }
    {
        FrmGraphicDoubleOrvano a;
        a.initialize(gather.get(), view.get(), 0, 0);
        runIn(a, {}, fromPanels, replayB, replaySamplesB);
    }
    ASSERT_EQ(linesA.count(QStringLiteral("\r\n")), 4) << linesA.toStdString();
    EXPECT_EQ(replayA, linesA);
    EXPECT_EQ(replaySamplesA, samplesA);
    EXPECT_EQ(linesB, linesA);
    EXPECT_EQ(replayB, linesA);
    EXPECT_EQ(replaySamplesB, samplesA);
    QFile a(fromPictures), b(fromPanels);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}
