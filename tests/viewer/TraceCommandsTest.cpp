// The trace commands on real files: each change reaches the file (through the
// closing save question, or at once for Invert) and the file read back holds
// exactly that change and nothing else.

#include "ViewerTestSupport.h"

#include "TraceOperations.h"
#include "Vb.h"
#include "WriteTargets.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace viewertest;

namespace {

class TraceCommandsTest : public ViewerFixture {
protected:
    // Closes the window, answering Yes to whatever it asks.
    void closeAndSave(FormGraphic *w) {
        w->unloadWindow();
        settle();
        EXPECT_TRUE(FormGraphic::openWindows().isEmpty());
    }

    // The picture position of a fraction of the time axis on a channel's centre.
    static QPointF at(FormGraphic *w, int channel, double fraction) {
        const double band = w->graSample->scaleWidth() / w->renderer()->canaliVisualizzati();
        return {(channel - 0.5) * band, fraction * w->graSample->scaleHeight()};
    }

    void popupOn(FormGraphic *w, int channel, double fraction, const QString &entry) {
        choose(entry);
        const QPointF p = at(w, channel, fraction);
        rightClick(w, p.x(), p.y());
    }
};

} // namespace

TEST_F(TraceCommandsTest, PickSelectWritesTheSampleOfTheClick) {
    const QString file = write(QStringLiteral("a.orv"));
    auto expected = readBack(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    w->renderer()->setSelectedPoint(2);
    popupOn(w, 4, 0.4567, QStringLiteral("mnuPick"));
    // The selection follows the channel picked.
    EXPECT_EQ(w->renderer()->SelectedPoint(), 4);
    const int32_t sample = static_cast<int32_t>(std::floor(1000 * w->popupPickPoint()));
    EXPECT_NEAR(sample, 456, 3);
    EXPECT_EQ(w->recording()->peak(4), QStringLiteral(" %1").arg(sample));
    // The pick line stands at that sample.
    const OverlayLine *line = w->LinePrimoArrivo[4].get();
    EXPECT_TRUE(line->isVisible());
    EXPECT_NEAR(line->y1(), w->graSample->scaleHeight() * sample / 999.0, 1.0);

    // Under a time zoom the click maps into the window.
    w->renderer()->setPointZoom1(200);
    w->renderer()->setPointZoom2(400);
    w->picture_draw();
    popupOn(w, 5, 0.5, QStringLiteral("mnuPick"));
    EXPECT_EQ(w->recording()->peak(5), QStringLiteral(" 300"));

    dialogs.answerMessage(Dialogs::vbYes);
    closeAndSave(w);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The header is changed.\r\nDo you want save it?"));
    auto back = readBack(file);
    expected->setPeak(4, QStringLiteral(" %1").arg(sample));
    expected->setPeak(5, QStringLiteral(" 300"));
    EXPECT_EQ(back->header(), expected->header());
    EXPECT_EQ(back->campioni(), expected->campioni());
}

TEST_F(TraceCommandsTest, OffsetsOfOneChannelOfAllAndSetAtThePointer) {
    const QString file = write(QStringLiteral("a.orv"));
    {
        auto r = readBack(file);
        for (int16_t c : {2, 4, 5})
            r->setOffset(c, QStringLiteral("12.5"));
        ASSERT_TRUE(r->ScriviHeader());
    }
    auto expected = readBack(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(w->recording()->ValoreMedio(2), 12.5);

    // One channel back to its mean.
    popupOn(w, 2, 0.3, QStringLiteral("mnuOffsetReset"));
    EXPECT_EQ(w->recording()->offset(2), QString());
    EXPECT_NE(w->recording()->ValoreMedio(2), 12.5);
    EXPECT_EQ(w->recording()->offset(4), QStringLiteral("12.5"));

    // Set at the pointer: a quarter of the band right of channel 3's centre.
    const double band = w->graSample->scaleWidth() / 6;
    const double range = w->renderer()->bandarappresentata(3);
    const double zero = w->recording()->ValoreMedio(3);
    choose(QStringLiteral("mnuOffsetSetnew"));
    rightClick(w, 2.75 * band, 30);
    const double value = w->popupOffsetValue();
    EXPECT_NEAR(value, w->recording()->ValoreMedio(3), 1e-9); // the new zero line
    EXPECT_NEAR(value, zero + range / 4, range / 50 + 0.1);
    const QString text = w->recording()->offset(3);
    EXPECT_EQ(text, TraceOperations::offsetText(value));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?(\\d+)?(\\.\\d)?$")).match(text).hasMatch())
        << text.toStdString();

    dialogs.answerMessage(Dialogs::vbYes);
    closeAndSave(w);
    auto back = readBack(file);
    expected->setOffset(2, QString());
    expected->setOffset(3, text);
    EXPECT_EQ(back->header(), expected->header());
    EXPECT_EQ(back->campioni(), expected->campioni());

    // All channels back to their means: only the offsets change.
    w = openChild(file);
    ASSERT_NE(w, nullptr);
    w->mnuVistaAutooffset->trigger();
    for (int16_t c = 1; c <= 6; ++c)
        EXPECT_EQ(w->recording()->offset(c), QString()) << c;
    closeAndSave(w);
    back = readBack(file);
    for (int16_t c = 1; c <= 6; ++c)
        expected->setOffset(c, QString());
    EXPECT_EQ(back->header(), expected->header());
}

TEST_F(TraceCommandsTest, InvertWritesTheFileAndOpensItAgain) {
    const QString file = write(QStringLiteral("a.orv"));
    {
        auto r = readBack(file);
        r->setOffset(3, QStringLiteral("40.5"));
        ASSERT_TRUE(r->ScriviHeader());
    }
    auto expected = readBack(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // A shift made before is written with the inversion.
    w->mnuTime1ShiftMinus->trigger();
    popupOn(w, 3, 0.5, QStringLiteral("mnuInvert"));
    settle();
    EXPECT_TRUE(dialogs.shown().empty()); // no save question
    const QList<FormGraphic *> open = FormGraphic::openWindows();
    ASSERT_EQ(open.size(), 1);
    EXPECT_NE(open[0], w);
    EXPECT_EQ(open[0]->nomefile(), file);
    EXPECT_FALSE(open[0]->recording()->waveformModified());

    auto back = readBack(file);
    expected->shiftDown(false);
    TraceOperations::invertChannel(*expected, 3);
    EXPECT_EQ(back->invertito(3), QStringLiteral("Si"));
    EXPECT_EQ(back->offset(3), QStringLiteral("-40.5"));
    EXPECT_EQ(back->header(), expected->header());
    EXPECT_EQ(back->campioni(), expected->campioni());

    // Invert again: the channel is as it was (the shift stays in the file).
    FormGraphic *again = open[0];
    choose(QStringLiteral("mnuInvert"));
    rightClick(again, at(again, 3, 0.5).x(), 10);
    settle();
    back = readBack(file);
    EXPECT_EQ(back->invertito(3), QStringLiteral("No"));
    EXPECT_EQ(back->offset(3), QStringLiteral("40.5"));
    TraceOperations::invertChannel(*expected, 3);
    EXPECT_EQ(back->campioni(), expected->campioni());
}

TEST_F(TraceCommandsTest, InvertThatCannotWriteKeepsTheWindowAndTheFile) {
    if (!testsupport::FileSizeLimit::available())
        GTEST_SKIP() << "file sizes cannot be limited here";
    const QString file = write(QStringLiteral("a.orv"));
    const QByteArray before = fileBytes(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    const auto samples = w->recording()->getChannelSamples(2);
    dialogs.answerMessage(Dialogs::vbIgnore); // the write error
    {
        testsupport::FileSizeLimit full(4096);
        popupOn(w, 2, 0.5, QStringLiteral("mnuInvert"));
    }
    settle();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    ASSERT_EQ(FormGraphic::openWindows().size(), 1);
    EXPECT_EQ(FormGraphic::openWindows()[0], w);
    EXPECT_EQ(w->recording()->getChannelSamples(2), samples);
    EXPECT_EQ(w->recording()->invertito(2), QStringLiteral("No"));
    EXPECT_EQ(fileBytes(file), before);
}

TEST_F(TraceCommandsTest, InvertOfAReadOnlyFileNamesItAndChangesNothing) {
    const QString file = write(QStringLiteral("a.orv"));
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(file));
    const QByteArray before = fileBytes(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    const auto samples = w->recording()->getChannelSamples(2);
    popupOn(w, 2, 0.5, QStringLiteral("mnuInvert"));
    settle();
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(file)});
    ASSERT_EQ(FormGraphic::openWindows().size(), 1);
    EXPECT_EQ(w->recording()->getChannelSamples(2), samples);
    EXPECT_EQ(w->recording()->invertito(2), QStringLiteral("No"));
    EXPECT_EQ(fileBytes(file), before);
}

TEST_F(TraceCommandsTest, TimeShiftsOfTheWholeRecordingAndOfOneChannel) {
    const QString file = write(QStringLiteral("a.orv"));
    auto original = readBack(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    ClassFileOrvano *rec = w->recording();
    // Ctrl+P: every channel one sample earlier; the end takes the zero line.
    QTest::keyClick(w->graSample, Qt::Key_P, Qt::ControlModifier);
    for (int16_t c = 1; c <= 6; ++c)
        EXPECT_EQ(rec->shiftOf(c, 0), -1);
    // Channel 4 three samples later from the popup, then back by one with Ctrl+I.
    for (int k = 0; k < 3; ++k)
        popupOn(w, 4, 0.5, QStringLiteral("mnuTimeShiftDownNormalChannel"));
    w->renderer()->setSelectedPoint(4);
    QTest::keyClick(w->graSample, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(rec->shiftOf(4, 0), 1);

    dialogs.answerMessage(Dialogs::vbYes);
    closeAndSave(w);
    ASSERT_EQ(dialogs.shown().size(), 1u); // the header question is not asked after the waveform was saved
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The waveform is changed.\r\nDo you want save it?"));
    auto back = readBack(file);
    EXPECT_EQ(back->header(), original->header());
    const auto before3 = original->getChannelSamples(3), after3 = back->getChannelSamples(3);
    for (int p = 0; p < 999; ++p)
        ASSERT_EQ(after3[static_cast<size_t>(p)], before3[static_cast<size_t>(p) + 1]) << p;
    EXPECT_EQ(after3[999], Vb::clng(original->ValoreMedio(3) + 1)); // odd position: zero line + 1
    const auto before4 = original->getChannelSamples(4), after4 = back->getChannelSamples(4);
    EXPECT_EQ(after4[0], Vb::clng(original->ValoreMedio(4)));
    for (int p = 1; p < 1000; ++p)
        ASSERT_EQ(after4[static_cast<size_t>(p)], before4[static_cast<size_t>(p) - 1]) << p;
}

TEST_F(TraceCommandsTest, ResetPutsEveryShiftBackAndNothingIsAsked) {
    RecordingSpec spec;
    spec.kind = Kind::Overlapped;
    const QString file = write(QStringLiteral("o.orv"), spec);
    const QByteArray before = fileBytes(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    ClassFileOrvano *rec = w->recording();
    const auto held = rec->getChannelSamples(2);
    w->mnuTime1ShiftPlus->trigger();
    w->mnuTime2ShiftMinus->trigger();
    w->mnuTime2ShiftMinus->trigger();
    EXPECT_EQ(rec->shiftOf(1, 1), 2);
    // The popup's reset takes back the first trace of one channel only.
    popupOn(w, 2, 0.5, QStringLiteral("mnuResetChannelTime"));
    EXPECT_EQ(rec->shiftOf(2, 0), 0);
    EXPECT_EQ(rec->shiftOf(2, 1), 2);
    EXPECT_EQ(rec->shiftOf(3, 0), -1);
    // The Time menu's reset takes back both traces of every channel.
    w->mnuTimeShiftReset->trigger();
    for (int16_t c = 1; c <= 6; ++c) {
        EXPECT_EQ(rec->shiftOf(c, 0), 0);
        EXPECT_EQ(rec->shiftOf(c, 1), 0);
    }
    EXPECT_EQ(rec->getChannelSamples(2), held);
    closeAndSave(w);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(fileBytes(file), before);
}

TEST_F(TraceCommandsTest, ShiftsOfAnOverlappedRecordingMoveOneTraceEach) {
    RecordingSpec spec;
    spec.kind = Kind::Overlapped;
    spec.samples = 50;
    const QString file = write(QStringLiteral("o.orv"), spec);
    auto original = readBack(file);
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    // The second trace of channel 2 one step later: odd positions move by two.
    popupOn(w, 2, 0.5, QStringLiteral("mnuTimeShiftDownOverlappedChannel"));
    // The first trace of channel 5 one step earlier: even positions move by two.
    w->renderer()->setSelectedPoint(5);
    QTest::keyClick(w->graSample, Qt::Key_I, Qt::ControlModifier);
    closeAndSave(w);
    auto back = readBack(file);
    const auto o2 = original->getChannelSamples(2), b2 = back->getChannelSamples(2);
    const auto o5 = original->getChannelSamples(5), b5 = back->getChannelSamples(5);
    ASSERT_EQ(b2.size(), 100u);
    for (size_t p = 0; p < 100; ++p) {
        if (p % 2 == 0) {
            EXPECT_EQ(b2[p], o2[p]) << p;
            EXPECT_EQ(b5[p], p + 2 < 100 ? o5[p + 2] : Vb::clng(original->ValoreMedio(5))) << p;
        } else {
            EXPECT_EQ(b2[p], p >= 2 ? o2[p - 2] : Vb::clng(original->ValoreMedio(2) + 1)) << p;
            EXPECT_EQ(b5[p], o5[p]) << p;
        }
    }
    EXPECT_EQ(back->getChannelSamples(1), original->getChannelSamples(1));
}

TEST_F(TraceCommandsTest, TheHorizontalChannelOfADownholeShot) {
    const QString file = write(QStringLiteral("s.orv"));
    // A preset below 0 starts at 0, with the cursor on the largest channel.
    const int preset =
        ModuleGrafica::openWaveformInNormalForm(file, false, -3, true, false, true, true, false, false, false,
                                                false, home.path(), std::nullopt, 0, false);
    EXPECT_EQ(preset, 0);
    FormGraphic *w = lastWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->renderer()->SelectedPoint(), 6);
    EXPECT_TRUE(w->ShpCursore->isVisible());
    delete w;

    // Modal: the channel chosen in the window is the result.
    QTimer::singleShot(0, [this] {
        FormGraphic *m = lastWindow();
        ASSERT_NE(m, nullptr);
        choose(QStringLiteral("mnuScegliCanale"));
        const double band = m->graSample->scaleWidth() / 6;
        rightClick(m, 2.5 * band, 20);
        m->unloadWindow();
    });
    EXPECT_EQ(ModuleGrafica::openWaveformInNormalForm(file, true, 0, true, false, true, true, false, false,
                                                      false, false, home.path(), std::nullopt, 0, false),
              3);

    // "Reset the best horizontal channel" moves the selection to the largest.
    QTimer::singleShot(0, [] {
        FormGraphic *m = lastWindow();
        m->renderer()->setSelectedPoint(2);
        m->mnuCalcolaCanale->trigger();
        m->unloadWindow();
    });
    EXPECT_EQ(ModuleGrafica::openWaveformInNormalForm(file, true, 2, true, false, true, true, false, false,
                                                      false, false, home.path(), std::nullopt, 0, false),
              6);
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(TraceCommandsTest, ClosingWithoutAHorizontalChannelAsks) {
    const QString file = write(QStringLiteral("s.orv"));
    ModuleGrafica::openWaveformInNormalForm(file, false, 0, true, false, true, true, false, false, false,
                                            false, home.path(), std::nullopt, 0, false);
    FormGraphic *w = lastWindow();
    ASSERT_NE(w, nullptr);
    w->renderer()->setSelectedPoint(1);
    w->recording()->setPeak(3, QStringLiteral(" 5"));

    // Retry keeps the window, without asking to save.
    dialogs.answerMessage(Dialogs::vbRetry);
    EXPECT_FALSE(w->unloadWindow());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Horizontal channel not set."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("DownHole processing"));
    EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbRetryCancel | Dialogs::vbInformation);
    // Cancel, then No: still open.
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbCancel);
    dialogs.answerMessage(Dialogs::vbNo);
    EXPECT_FALSE(w->unloadWindow());
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(
        dialogs.shown()[1].text,
        QStringLiteral("The horizontal channel of this waveform will be null. Do you want to continue?"));
    EXPECT_EQ(dialogs.shown()[1].title, QStringLiteral("DownHole"));
    // Cancel, then Yes: the save question comes, then the window closes with 0.
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbCancel);
    dialogs.answerMessage(Dialogs::vbYes);
    dialogs.answerMessage(Dialogs::vbNo);
    auto renderer = w->renderer();
    renderer->setHorizontalChannelSelected(4);
    QPointer<ClassGraficaOrvano> kept(renderer);
    EXPECT_TRUE(w->unloadWindow());
    EXPECT_EQ(dialogs.shown().size(), 3u);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->horizontalChannelSelected(), 0);
    settle();

    // A one-channel recording closes without a question and hands back 0.
    RecordingSpec one;
    one.channels = 1;
    const QString single = write(QStringLiteral("one.orv"), one);
    dialogs.clear();
    QTimer::singleShot(0, [] { lastWindow()->unloadWindow(); });
    EXPECT_EQ(ModuleGrafica::openWaveformInNormalForm(single, true, 5, true, false, true, true, false, false,
                                                      false, false, home.path(), std::nullopt, 0, false),
              0);
    EXPECT_TRUE(dialogs.shown().empty());
    // "Reset the best horizontal channel" with no candidate leaves the selection.
    ModuleGrafica::openWaveformInNormalForm(single, false, 0, true, false, false, true, false, false, false,
                                            false, home.path(), std::nullopt, 0, false);
    w = lastWindow();
    ASSERT_NE(w, nullptr);
    const int selected = w->renderer()->SelectedPoint();
    w->mnuCalcolaCanale->trigger();
    EXPECT_EQ(w->renderer()->SelectedPoint(), selected);
}
