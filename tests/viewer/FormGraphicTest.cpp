// The viewer window opened on a recording: what it shows, in English and
// Italian, its menus by the opener's flags, its keys, and the recordings it
// refuses.

#include "ViewerTestSupport.h"

#include "ClassLabels.h"
#include "ClassStatusBar.h"
#include "ImageControl.h"
#include "OverlayLine.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

using namespace viewertest;

namespace {

// Fixture for every test below; it reuses the viewer fixture unchanged, so helpers such as write,
// openChild, settle, lastWindow, dialogs, popup, defaults and home come from ViewerFixture.
class FormGraphicTest : public ViewerFixture {};

// Returns the text of status-bar panel i of the window's channel bar; the tests read panels 1 to 5
// by their one-based number.
QString panel(FormGraphic *w, int i) {
    return w->sbrCanale->panelText(i);
}

// The labels of an array that are shown, by their texts.
QStringList shownTexts(const std::vector<QLabel *> &labels) {
    // The loop starts at 1 and skips element 0, because these tests index the label arrays from 1
    // (LblTempo[1..10], LblCanale[1..6]); hidden labels are left out, so the list gives only the
    // visible texts in array order.
    QStringList out;
    for (size_t i = 1; i < labels.size(); ++i)
        if (!labels[i]->isHidden())
            out << labels[i]->text();
    return out;
}

} // namespace

TEST_F(FormGraphicTest, AWorkspaceChildShowsTheRecordingWithEveryMenu) {
    // Each test writes a fresh recording through the fixture and opens it as a workspace child;
    // the same path is compared with the title and with nomefile().
    const QString file = write(QStringLiteral("a.orv"));
    FormGraphic *w = openChild(file);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // A workspace child reports the class name "childFormGraphic", while a stand-alone window
    // opened by openWaveformInNormalForm reports "FormGraphic" (see the stand-alone test).
    EXPECT_STREQ(w->metaObject()->className(), "childFormGraphic");
    EXPECT_EQ(w->windowTitle(), file);
    EXPECT_EQ(w->nomefile(), file);
    ASSERT_TRUE(w->isFileReadable());

    // The seventeen flags of a workspace child.
    const ViewerFlags &f = w->flags();
    // expected[i] pairs with actual[i] by position, so both arrays must keep the same order; the
    // index in the failure message names the flag, for example "flag 3" is showCursorShape.
    const bool expected[] = {true, true, true, false, false, false, true, true, false,
                             true, true, true, true,  true,  true,  true, true};
    const bool actual[] = {f.letViewingOfReflection,
                           f.showMenuFilePrint,
                           f.showMenuFileReload,
                           f.showCursorShape,
                           f.computeReflection,
                           f.computeHorizontalChannel,
                           f.letTimeShift,
                           f.showMenuFileSaveConversions,
                           f.showMenuFileSaveReflected,
                           f.showMenuFileSaveOrvano,
                           f.showMenuFileOpen,
                           f.showMenuHeaderSetup,
                           f.showMenuViewPick,
                           f.showMenuShowStratigraphy,
                           f.letSetOffset,
                           f.letChannelInversion,
                           f.doCheckAutomaticOpening};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "flag " << i;

    // Every channel shown, all channels checked, the display defaults taken.
    ClassGraficaOrvano *r = w->renderer();
    // With no zoom, the renderer starts at channel 1 and shows all six channels of the written
    // recording.
    EXPECT_EQ(r->primoCanale(), 1);
    EXPECT_EQ(r->canaliVisualizzati(), 6);
    EXPECT_TRUE(w->mnuAll->isChecked());
    EXPECT_TRUE(w->mnuDrawZoom->isChecked());
    EXPECT_FALSE(w->mnuDrawNormal->isChecked());
    EXPECT_TRUE(w->mnuBlackPositivo->isChecked());
    EXPECT_TRUE(w->mnuCutmode->isChecked());
    EXPECT_TRUE(w->mnuImpostazioniMostrapuntodinizio->isChecked());
    EXPECT_TRUE(w->mnuShowXCoordinate->isChecked());
    EXPECT_FALSE(w->mnuModifyWaveform->isVisible());
    // The file commands are shown as the flags say; Print waits for a print road.
    EXPECT_TRUE(w->mnuOpen->isVisible());
    EXPECT_TRUE(w->mnuOpen->isEnabled());
    // Print stays disabled even though showMenuFilePrint is true, as the comment above says.
    EXPECT_FALSE(w->mnuFilePrint->isEnabled());
    EXPECT_TRUE(w->mnuFileSalvaCsv->isVisible());
    EXPECT_FALSE(w->mnuFileSaveReflected->isVisible());
    EXPECT_FALSE(w->mnuShowZULSimply->isEnabled());
    EXPECT_TRUE(w->mnuFileClose->isEnabled());

    // The default QV mask leaves out channels 2 and 3.
    EXPECT_EQ(w->qvCheckedChannels(), (std::vector<bool>{false, true, false, false, true, true, true}));

    // Traces were drawn: dark pixels on the picture.
    const QImage image = w->graSample->image();
    int dark = 0;
    // Only every second row is scanned to halve the work; a pixel counts as dark when its gray
    // level is below 64, and more than 500 such pixels means traces were drawn.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 64)
                ++dark;
    EXPECT_GT(dark, 500);
}

TEST_F(FormGraphicTest, LabelsOfTimeChannelsAndCoordinates) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    // A 0.5 s recording: marks at the tenths, the last one (on the axis end) hidden.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(w->LblTempo[static_cast<size_t>(i)]->text(), QStringLiteral("%1ms").arg(50 * i));
    EXPECT_TRUE(w->LblTempo[10]->isHidden());
    EXPECT_FALSE(w->LblTempo[1]->isHidden());
    EXPECT_EQ(shownTexts(w->LblCanale), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // The coordinates step by 2.5 m from 0 m, one per channel, so channel 3 stands at X = 5 m; the
    // format drops a trailing ".0", as in "5m".
    EXPECT_EQ(shownTexts(w->lblCoordinate), (QStringList{"0m", "2.5m", "5m", "7.5m", "10m", "12.5m"}));
    // Channel labels stand over their bands, left to right.
    for (size_t i = 2; i <= 6; ++i)
        EXPECT_GT(w->LblCanale[i]->x(), w->LblCanale[i - 1]->x());
    const QRect traces = w->graSample->geometry();
    // Each channel has one sixth of the traces' width; with a width of 600, band is 100 and label
    // 1 must centre on left + 50, within 3 pixels.
    const int band = traces.width() / 6;
    EXPECT_NEAR(w->LblCanale[1]->geometry().center().x(), traces.left() + band / 2, 3);
    // Time labels in the column at the left, top to bottom.
    EXPECT_LT(w->LblTempo[1]->y(), w->LblTempo[2]->y());
    EXPECT_LT(w->LblTempo[1]->x(), traces.left());
    // No QV rows for an ordinary recording.
    EXPECT_TRUE(w->lblMiddle->isHidden());
    EXPECT_TRUE(w->chkChannel[1]->isHidden());

    // The measures: Y, Z and distance from the shot (at X = -5).
    w->mnuShowYCoordinate->trigger();
    // Triggering one measure unchecks the others, so X, Y, Z and distance act as one exclusive
    // group.
    EXPECT_EQ(w->lblCoordinate[1]->text(), QStringLiteral("1m"));
    EXPECT_TRUE(w->mnuShowYCoordinate->isChecked());
    EXPECT_FALSE(w->mnuShowXCoordinate->isChecked());
    w->mnuShowZCoordinate->trigger();
    // Values below one are written without a leading zero: -0.5 reads "-.5m".
    EXPECT_EQ(w->lblCoordinate[1]->text(), QStringLiteral("-.5m"));
    w->mnuShowDistance->trigger();
    // Channel 3 at X = 5 m lies 10 m along X from the shot at X = -5, and the distance is printed
    // with two decimals.
    EXPECT_EQ(w->lblCoordinate[3]->text(), QStringLiteral("10.06m"));
    // Choosing the measure in force keeps it and its mark.
    w->mnuShowDistance->trigger();
    // Measure number 3 is the distance; triggering it again leaves the choice and the check mark
    // as they were.
    EXPECT_EQ(w->measureToShow(), 3);
    EXPECT_TRUE(w->mnuShowDistance->isChecked());
}

TEST_F(FormGraphicTest, StatusPanelsDescribeAChannelInBothLanguages) {
    const QString file = write(QStringLiteral("a.orv"));
    // Language 0 is English and 1 is Italian; only the Channel and Peak panels change with the
    // language, while Pick, Offset and Range read the same in both.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        FormGraphic *w = openChild(file, language);
        ASSERT_NE(w, nullptr);
        ClassFileOrvano *rec = w->recording();
        // The offset is set as text and calcola_riferimenti runs before the redraw, so the panels
        // read the new values; the order of these calls follows the test's setup sequence.
        rec->setOffset(5, QStringLiteral("12.34"));
        rec->calcola_riferimenti();
        // 25 samples at 2000 samples per second give 25 / 2000 = 12.5 ms, which the Pick panel
        // shows as "12.50 ms"; the leading space is part of the stored text.
        rec->setPeak(5, QStringLiteral(" 25")); // 25 samples at 2000 sps
        w->picture_draw();
        w->renderer()->setSelectedPoint(5);
        const bool english = language == 0;
        EXPECT_EQ(panel(w, 1), english ? QStringLiteral("Channel:5") : QStringLiteral("Canale:5"));
        EXPECT_EQ(panel(w, 2), QStringLiteral("Pick: 12.50 ms"));
        // The offset "12.34" is shown with one decimal, "12.3".
        EXPECT_EQ(panel(w, 3), QStringLiteral("Offset: 12.3"));
        EXPECT_EQ(panel(w, 4),
                  QStringLiteral("Range: %1").arg(std::lround(w->renderer()->bandarappresentata(5))));
        EXPECT_TRUE(panel(w, 5).startsWith(english ? QStringLiteral("Peak: ") : QStringLiteral("Picco: ")));
        EXPECT_EQ(w->sbrCanale->panelToolTip(1), panel(w, 1));
        // A channel without a pick reads 0.00 ms; moving over the traces describes the channel there.
        emit w->graSample->mouseMove(0, 0, 3, 20);
        EXPECT_EQ(panel(w, 1), english ? QStringLiteral("Channel:1") : QStringLiteral("Canale:1"));
        EXPECT_EQ(panel(w, 2), QStringLiteral("Pick: 0.00 ms"));
        // Each language gets its own window, deleted before the next pass so the next window is
        // built fresh.
        delete w;
    }
}

TEST_F(FormGraphicTest, ItalianCaptions) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")), 1);
    ASSERT_NE(w, nullptr);
    // The checks cover menu titles, action texts, a group box title and labels, so each kind of
    // caption is checked in Italian.
    EXPECT_EQ(w->mnuZoom->title(), QStringLiteral("Vista"));
    EXPECT_EQ(w->mnuSetup->text(), QStringLiteral("Impostazioni"));
    EXPECT_EQ(w->mnuOffsetReset->text(), QStringLiteral("Auto zero"));
    EXPECT_EQ(w->mnuVistaAutooffset->text(), QStringLiteral("Auto zero"));
    EXPECT_EQ(w->mnuResetChannelTime->text(), QStringLiteral("Azzera il tempo dal trigger del canale"));
    EXPECT_EQ(w->mnuTimeShiftReset->text(), QStringLiteral("Azzera il tempo dal trigger"));
    EXPECT_EQ(w->mnuShowHv->text(), QStringLiteral("Mostra spettro HV"));
    EXPECT_EQ(w->mnuTime2ShiftPlus->text(),
              QStringLiteral("Aumenta il tempo dal trigger della forma d'onda sovrapposta"));
    EXPECT_EQ(w->fraStratigraphy->title(), QStringLiteral("Stratigrafia"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Profondità"));
    EXPECT_EQ(w->mnuCutmode->text(), QStringLiteral("Modalità clip"));
    EXPECT_EQ(w->mnuSetupHeader->text(), QStringLiteral("Proprietà"));
    // What stays English in both languages.
    EXPECT_EQ(w->mnuFileSalvaCsv->text(), QStringLiteral("... CSV"));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Middle"));

    // A second file is used for the English window so that both windows can stay open together.
    FormGraphic *english = openChild(write(QStringLiteral("b.orv")), 0);
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(english->mnuZoom->title(), QStringLiteral("Amplitude &zoom"));
    EXPECT_EQ(english->mnuCalcolaCanale->text(), QStringLiteral("&Reset the best horizontal channel"));
}

TEST_F(FormGraphicTest, ADamagedFileGivesItsBoxAndTheWindowClosesWithoutWriting) {
    // Each case names a way to spoil a freshly written recording; the name is shown in failure
    // traces.
    struct Case {
        const char *name;
        std::function<void(const QString &)> damage;
    };
    const Case cases[] = {
        {"garbled header",
         [](const QString &p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Opening WriteOnly truncates the file, and 60000 'x' bytes replace the whole
             // recording, header included.
             f.write(QByteArray(60000, 'x'));
         }},
        {"samples cut short", [](const QString &p) { QFile::resize(p, 50000 + 6 * 1000 * 4 - 10); }},
        {"missing file", [](const QString &p) { QFile::remove(p); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = write(QStringLiteral("bad.orv"));
        c.damage(file);
        // The bytes are taken after the damage, so the check at the end shows that opening and
        // closing wrote nothing more.
        const QByteArray before = fileBytes(file);
        dialogs.clear();
        // Even a file that cannot be read still yields one window in the returned list; the window
        // closes on its own once events are processed.
        const QList<FormGraphic *> opened = ModuleGrafica::openWaveformInChildForm(file, home.path(), 0);
        ASSERT_EQ(opened.size(), 1);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Error in Waveform Display"));
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Orvano"));
        // The error box offers only OK and carries the exclamation icon, the two flags combined
        // with OR.
        EXPECT_EQ(dialogs.shown()[0].buttons, Dialogs::vbOKOnly | Dialogs::vbExclamation);
        settle();
        EXPECT_TRUE(FormGraphic::openWindows().isEmpty());
        // Still one dialog: closing the broken window raised no save question.
        EXPECT_EQ(dialogs.shown().size(), 1u); // no save question
        EXPECT_EQ(fileBytes(file), before);
    }
    // In Italian.
    const QString file = write(QStringLiteral("bad.orv"));
    // A 1000-byte file cannot be read as a recording, so it gives the Italian error text.
    QFile::resize(file, 1000);
    dialogs.clear();
    openChild(file, 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Errore nell'apertura del file"));
}

TEST_F(FormGraphicTest, MenusOfAStandAloneWindowFollowItsFlags) {
    const QString file = write(QStringLiteral("a.orv"));
    // A downhole S shot: cursor shape and horizontal channel.
    ModuleGrafica::openWaveformInNormalForm(file, false, 0, true, false, true, true, false, false, false,
                                            false, home.path(), std::nullopt, 0, false);
    settle();
    FormGraphic *w = lastWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), "FormGraphic");
    // A stand-alone window has no Window menu, no Close All and no Time menu, unlike a workspace
    // child.
    EXPECT_FALSE(w->mnuWindow->menuAction()->isVisible());
    EXPECT_FALSE(w->mnuFileCloseall->isVisible());
    EXPECT_FALSE(w->mnuTime->menuAction()->isVisible());
    EXPECT_TRUE(w->mnuCalcolaCanale->isVisible());
    EXPECT_TRUE(w->mnuScegliCanale->isVisible());
    EXPECT_FALSE(w->mnuInvert->isVisible());
    EXPECT_FALSE(w->mnuOffsetReset->isVisible());
    EXPECT_FALSE(w->mnuVistaAutooffset->isVisible());
    EXPECT_FALSE(w->mnuPick->isVisible());
    EXPECT_FALSE(w->mnuImpostazioniMostrapuntodinizio->isVisible());
    EXPECT_FALSE(w->sbrCanale->panelVisible(2));
    EXPECT_FALSE(w->mnuOpen->isVisible());
    // Neither "Print" nor "Properties": no separator at the end of the File menu.
    EXPECT_FALSE(w->mnuSeparatore1->isVisible());
    EXPECT_FALSE(w->mnuFileSalva->menuAction()->isVisible());
    // A cursor shape exists only when the opener asked for one.
    EXPECT_TRUE(w->renderer()->ShpCursore() != nullptr);
    delete w;

    // A reflection-survey shot shows "Properties", hence the separator.
    ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, false, false, false, false, false, false,
                                            false, home.path(), std::nullopt, 0, true);
    settle();
    w = lastWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->mnuSeparatore1->isVisible());
    EXPECT_TRUE(w->mnuSetupHeader->isVisible());
    EXPECT_FALSE(w->mnuCalcolaCanale->isVisible());
    EXPECT_EQ(w->renderer()->ShpCursore(), nullptr);
    // The first arrival is not shown for this reflection-survey opening.
    EXPECT_FALSE(w->renderer()->visualizzaPrimoArrivo() == 1);
}

TEST_F(FormGraphicTest, OverlappedAndQvRecordingsShowTheirOwnEntries) {
    RecordingSpec overlapped;
    overlapped.kind = Kind::Overlapped;
    FormGraphic *w = openChild(write(QStringLiteral("o.orv"), overlapped));
    ASSERT_NE(w, nullptr);
    // All four time-shift entries for the second, overlapped trace are visible on an overlapped
    // recording; the object name labels a failure.
    for (QAction *a : {w->mnuTime2ShiftPlus, w->mnuTime2ShiftMinus, w->mnuTimeShiftUpOverlappedChannel,
                       w->mnuTimeShiftDownOverlappedChannel})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();

    RecordingSpec qv;
    qv.kind = Kind::Qv;
    FormGraphic *q = openChild(write(QStringLiteral("q.orv"), qv));
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->mnuTime2ShiftPlus->isVisible());
    EXPECT_FALSE(q->mnuCanaliSuAsseX->isEnabled());
    EXPECT_FALSE(q->mnuShowStratigraphy->isEnabled());
    EXPECT_FALSE(q->mnuVistaMostraEtichette->isEnabled());
    EXPECT_FALSE(q->lblMiddle->isHidden());
    // The overlapped window w is checked again in contrast to q: only the QV recording disables
    // the channels-on-X entry.
    EXPECT_TRUE(w->mnuCanaliSuAsseX->isEnabled());
}

TEST_F(FormGraphicTest, EnterOpensThePopupForTheSelectedChannel) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    // Return on the traces opens the popup for the selected channel, which is channel 1 by
    // default; popup.shown counts openings.
    QTest::keyClick(w->graSample, Qt::Key_Return);
    EXPECT_EQ(popup.shown, 1);
    EXPECT_EQ(w->popupChannel(), 1);
    for (const char *entry : {"mnuOffsetSetnew", "mnuPick", "mnuZoomfromstart"})
        EXPECT_FALSE(popup.enabled[QString::fromLatin1(entry)]) << entry;
    EXPECT_FALSE(popup.checked[QStringLiteral("mnuRaggruppa")]);
    EXPECT_FALSE(popup.visible[QStringLiteral("mnuScegliCanale")]);
    EXPECT_TRUE(popup.visible[QStringLiteral("mnuInvert")]);

    // A right click on channel 4 enables what the keyboard cannot reach.
    const double band = w->graSample->scaleWidth() / 6;
    // 3.5 bands lies in the fourth band: with a band of 100, x = 350 falls between 300 and 400, so
    // the popup is for channel 4.
    rightClick(w, 3.5 * band, 50);
    EXPECT_EQ(popup.shown, 2);
    EXPECT_EQ(w->popupChannel(), 4);
    for (const char *entry : {"mnuOffsetSetnew", "mnuPick", "mnuZoomfromstart"})
        EXPECT_TRUE(popup.enabled[QString::fromLatin1(entry)]) << entry;
    // A middle click does nothing.
    emit w->graSample->mouseDown(4, 0, band, 50);
    // The count stays at 2, so button 4 opened no popup.
    EXPECT_EQ(popup.shown, 2);

    // Choosing the horizontal channel: never channel 1.
    ModuleGrafica::openWaveformInNormalForm(w->nomefile(), false, 0, true, false, false, true, false, false,
                                            true, false, home.path(), std::nullopt, 0, false);
    settle();
    FormGraphic *s = lastWindow();
    ASSERT_NE(s, nullptr);
    // Enter on the keypad opens the popup just as Return does.
    QTest::keyClick(s->graSample, Qt::Key_Enter);
    EXPECT_TRUE(popup.visible[QStringLiteral("mnuScegliCanale")]);
    // With channel 1 selected, the entry is visible but disabled, since channel 1 may not be the
    // horizontal channel.
    EXPECT_FALSE(popup.enabled[QStringLiteral("mnuScegliCanale")]);
    choose(QStringLiteral("mnuScegliCanale"));
    // The right click on channel 4 selects it and enables the entry, and the renderer's selected
    // point becomes 4.
    rightClick(s, 3.5 * band, 50);
    EXPECT_TRUE(popup.enabled[QStringLiteral("mnuScegliCanale")]);
    EXPECT_EQ(s->renderer()->SelectedPoint(), 4);
}

TEST_F(FormGraphicTest, TheChannelShiftKeys) {
    RecordingSpec overlapped;
    overlapped.kind = Kind::Overlapped;
    FormGraphic *o = openChild(write(QStringLiteral("o.orv"), overlapped));
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_TRUE(w && o);
    // Channel 3 is selected so that every key in the table acts on it; the popup channel must stay
    // 3 throughout.
    w->renderer()->setSelectedPoint(3);
    ClassFileOrvano *rec = w->recording();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int first, second;
    };
    const Case cases[] = {
        {Qt::Key_I, Qt::ControlModifier, -1, 0},
        {Qt::Key_J, Qt::ControlModifier, 0, 0},
        {Qt::Key_J, Qt::ControlModifier, 1, 0},
        {Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, 1, 0}, // only Ctrl alone
        {Qt::Key_U, Qt::ControlModifier, 1, 0},                     // not overlapped
        {Qt::Key_H, Qt::ControlModifier, 1, 0},
    };
    for (const Case &c : cases) {
        QTest::keyClick(w->graSample, c.key, c.modifiers);
        EXPECT_EQ(rec->shiftOf(3, 0), c.first) << QTest::toString(c.key);
        EXPECT_EQ(rec->shiftOf(3, 1), c.second);
        EXPECT_EQ(w->popupChannel(), 3);
    }
    // On an overlapped recording Ctrl+U and Ctrl+H move the second trace.
    o->renderer()->setSelectedPoint(2);
    // Ctrl+U twice lowers the second trace's shift to -2 and Ctrl+H raises it back to -1, while
    // the first trace keeps 0.
    QTest::keyClick(o->graSample, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(o->graSample, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClick(o->graSample, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(o->recording()->shiftOf(2, 1), -1);
    EXPECT_EQ(o->recording()->shiftOf(2, 0), 0);

    // A window without time shifts takes no Ctrl+I.
    ModuleGrafica::openWaveformInNormalForm(w->nomefile(), false, 0, false, false, false, true, false, false,
                                            false, false, home.path(), std::nullopt, 0, false);
    settle();
    FormGraphic *s = lastWindow();
    ASSERT_NE(s, nullptr);
    QTest::keyClick(s->graSample, Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(s->recording()->shiftOf(1, 0), 0);
}

TEST_F(FormGraphicTest, EscClosesTheWindowWithTheSaveQuestion) {
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    // Escape starts the close; settle() lets the window finish closing before the checks.
    QTest::keyClick(w->graSample, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(FormGraphic::openWindows().isEmpty());
    EXPECT_TRUE(dialogs.shown().empty()); // nothing changed, nothing asked

    w = openChild(write(QStringLiteral("b.orv")));
    ASSERT_NE(w, nullptr);
    // Changing a peak marks the header as changed, so the close must ask whether to save it.
    w->recording()->setPeak(2, QStringLiteral(" 10"));
    // The queued Cancel answer keeps the window open, which leaves exactly one window.
    dialogs.answerMessage(Dialogs::vbCancel);
    QTest::keyClick(w->graSample, Qt::Key_Escape);
    settle();
    ASSERT_EQ(FormGraphic::openWindows().size(), 1);
    EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("The header is changed.\r\nDo you want save it?"));
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("Save"));
}

TEST_F(FormGraphicTest, ChannelsDownTheVerticalAxisPrintTheirLabelsBeside) {
    // The default is set before the window opens, so the new window starts with channels along the
    // vertical axis.
    defaults.channelsOnXAxis = false;
    FormGraphic *w = openChild(write(QStringLiteral("a.orv")));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->pctYLabels->isHidden());
    EXPECT_FALSE(w->mnuCanaliSuAsseX->isChecked());
    // The upright error strip at the left, the traces right of the label column.
    EXPECT_LT(w->graErrori->width(), w->graErrori->height());
    EXPECT_GT(w->graSample->x(), w->pctYLabels->x());
    // Time labels run along the top; channel labels are printed on the picture.
    EXPECT_LT(w->LblTempo[1]->x(), w->LblTempo[2]->x());
    EXPECT_TRUE(w->LblCanale[1]->isHidden());
    // The channel labels are drawn into the picture as an image, so the test counts ink pixels
    // with gray below 100 instead of reading label widgets.
    const QImage printed = w->pctYLabels->image();
    int ink = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            if (qGray(printed.pixel(x, y)) < 100)
                ++ink;
    EXPECT_GT(ink, 20);

    // Switching channels back to the X axis hides the picture labels and lays the error strip out
    // wider than it is tall.
    w->mnuCanaliSuAsseX->trigger();
    EXPECT_TRUE(w->pctYLabels->isHidden());
    EXPECT_GT(w->graErrori->width(), w->graErrori->height());
}

TEST_F(FormGraphicTest, ResizingFollowsTheWindowAndCursorMarksTheSelection) {
    ModuleGrafica::openWaveformInNormalForm(write(QStringLiteral("a.orv")), false, 0, true, false, false,
                                            true, false, false, true, false, home.path(), std::nullopt, 0,
                                            false);
    settle();
    FormGraphic *w = lastWindow();
    ASSERT_NE(w, nullptr);
    const QSize before = w->graSample->size();
    // The traces picture takes up exactly the change in the window's size, 150 wider and 90
    // taller.
    w->resize(w->width() + 150, w->height() + 90);
    settle();
    EXPECT_EQ(w->graSample->width(), before.width() + 150);
    EXPECT_EQ(w->graSample->height(), before.height() + 90);

    // The cursor over channel 2 combines its colour with the picture.
    w->renderer()->setSelectedPoint(2);
    const double band = w->graSample->scaleWidth() / 6;
    const QImage plain = w->graSample->image();
    const QImage shown = w->graSample->composedImage();
    const int x = static_cast<int>(band * 1.5), y = 5;
    // Inside channel 2's band the shown pixel equals the plain pixel XORed with 0x800000; the mask
    // 0xFFFFFF drops the alpha byte before the comparison.
    EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, (plain.pixel(x, y) ^ 0x800000) & 0xFFFFFF);
    const int outside = static_cast<int>(band * 3.5);
    // At 3.5 bands, in channel 4's band, the cursor leaves the picture unchanged.
    EXPECT_EQ(shown.pixel(outside, y), plain.pixel(outside, y));
}

TEST_F(FormGraphicTest, ZoomAndChannelScrollByTheRendererRescaleTheLabels) {
    RecordingSpec oneSecond;
    oneSecond.samples = 2000; // 1 s at 2000 sps
    FormGraphic *w = openChild(write(QStringLiteral("a.orv"), oneSecond));
    ASSERT_NE(w, nullptr);
    // scaleHeight() maps to the time axis: on a 1000 ms recording, h * 0.25 is 250 ms and h * 0.5
    // is 500 ms.
    const double h = w->graSample->scaleHeight();
    // Two left clicks: a time window from 250 ms to 500 ms.
    emit w->graSample->mouseDown(1, 0, 30, h * 0.25);
    // The first left click only marks the start of the window and opens no popup; the second click
    // completes the zoom.
    EXPECT_EQ(popup.shown, 0);
    emit w->graSample->mouseDown(1, 0, 30, h * 0.5);
    EXPECT_NEAR(w->timeYLabels()->scaleX1(), 250, 1);
    EXPECT_NEAR(w->timeYLabels()->scaleX2(), 500, 1);
    QStringList shown;
    for (int i = 1; i <= 10; ++i)
        if (!w->LblTempo[static_cast<size_t>(i)]->isHidden())
            shown << w->LblTempo[static_cast<size_t>(i)]->text();
    // Inside the window from 250 to 500 ms only the marks at 300 and 400 ms stay visible.
    EXPECT_EQ(shown, (QStringList{"300ms", "400ms"}));
    // A click while zoomed returns to the whole recording.
    emit w->graSample->mouseDown(1, 0, 30, h * 0.7);
    // A third click while zoomed brings the time scale back to the full 1000 ms.
    EXPECT_DOUBLE_EQ(w->timeYLabels()->scaleX2(), 1000);

    // A group of two channels scrolled by its arrow: the channel scales follow.
    choose(QStringLiteral("mnuRaggruppa"));
    // A twelfth of the width times 3 is a quarter of the width, the middle of channel 2's band
    // among six, where the grouping click lands.
    rightClick(w, w->graSample->scaleWidth() / 12 * 3, 20);
    ASSERT_EQ(w->renderer()->canaliVisualizzati(), 2);
    // The right-hand arrow scrolls the group by one channel, from channel 1 to channel 2.
    emit w->ImgDestra->clicked();
    EXPECT_EQ(w->renderer()->primoCanale(), 2);
    for (ClassLabels *set : {w->channelXLabels(), w->coordinateXLabels(), w->qvLabels(), w->yLabels()}) {
        // With channels 2 and 3 shown, each scale runs from 1.5 to 3.5, half a band beyond each
        // channel's centre.
        EXPECT_DOUBLE_EQ(set->scaleX1(), 1.5);
        EXPECT_DOUBLE_EQ(set->scaleX2(), 3.5);
    }
    EXPECT_TRUE(w->LblCanale[1]->isHidden());
    EXPECT_FALSE(w->LblCanale[2]->isHidden());
    EXPECT_FALSE(w->LblCanale[3]->isHidden());
}

TEST_F(FormGraphicTest, AnOpenerCanAskForTheReflectedView) {
    const QString file = write(QStringLiteral("a.orv"));
    ModuleGrafica::openWaveformInNormalForm(file, false, 0, false, true, false, true, false, false, false,
                                            false, home.path(), std::nullopt, 0, false);
    FormGraphic *w = lastWindow();
    ASSERT_NE(w, nullptr);
    // The reflected view turns channel 2's samples into alternating signs: even indices at or
    // below zero, odd ones at or above.
    const auto samples = w->recording()->getChannelSamples(2);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (i % 2 == 0)
            ASSERT_LE(samples[i], 0) << i;
        else
            ASSERT_GE(samples[i], 0) << i;
    }
    // Only the view changed: closing asks nothing and the file stays.
    const QByteArray before = fileBytes(file);
    // Closing through unloadWindow after only a view change raises no dialog, and the file's bytes
    // stay the same.
    w->unloadWindow();
    settle();
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(fileBytes(file), before);
}

TEST_F(FormGraphicTest, TheTracesStartRightOfEveryStripShownInEveryLayout) {
    // A spike at 5 ms (sample 10 at 2000 sps) on every channel of 0.5 s.
    RecordingSpec spec;
    // Sample 10 holds 4000 on every channel; the others run from -25 to 24 through (i % 50) - 25,
    // so the spike stands well above the rest.
    spec.value = [](int, int i) { return i == 10 ? 4000 : (i % 50) - 25; };
    for (Kind kind : {Kind::Acquisition, Kind::Qv})
        for (bool alongX : {true, false})
            for (int labels : {1, 0}) {
                // Eight layouts are tried: two kinds of recording, channels on either axis, and
                // labels on or off; the trace names the one that failed.
                SCOPED_TRACE(testing::Message() << "QV " << (kind == Kind::Qv) << ", channels on X " << alongX
                                                << ", labels " << labels);
                spec.kind = kind;
                defaults.channelsOnXAxis = alongX;
                // The defaults are changed before each openChild, so each new window is built with
                // that layout.
                defaults.showLabel = labels;
                FormGraphic *w = openChild(write(QStringLiteral("spike.orv"), spec));
                ASSERT_NE(w, nullptr);
                // Each resize adds to the current size, so the three steps leave the window 100
                // wider and 50 taller than it opened.
                for (QSize grow : {QSize(0, 0), QSize(-300, -200), QSize(400, 250)}) {
                    SCOPED_TRACE(testing::Message() << "grown by " << grow.width() << "x" << grow.height());
                    w->resize(w->size() + grow);
                    settle();
                    PictureBox *p = w->graSample;
                    QWidget *canvas = p->parentWidget();
                    // Every strip shown beside the traces ends where they begin.
                    const std::pair<QWidget *, const char *> strips[] = {{w->pctYLabels, "channel labels"},
                                                                         {w->graErrori, "error strip"}};
                    // A strip that is visible and overlaps the traces' rectangle fails the test,
                    // with the strip named in the message.
                    for (const auto &[strip, name] : strips)
                        if (strip->isVisible() && strip->geometry().intersects(p->geometry()))
                            ADD_FAILURE() << "the " << name << " lies over the traces";
                    // Where the spike of channel 1 stands, the picture itself shows (no
                    // control lies above it).
                    const double t = 10.0 / (spec.samples - 1);
                    const int channels = w->recording()->numerocanali();
                    // Along X, channel 1 is the first band and time runs down the picture;
                    // otherwise time runs across and channel 1 is the bottom band.
                    const QPoint at =
                        alongX ? QPoint(static_cast<int>(p->width() / channels / 2.0),
                                        static_cast<int>(std::lround(t * (p->height() - 1))))
                               : QPoint(static_cast<int>(std::lround(t * (p->width() - 1))),
                                        static_cast<int>(p->height() - p->height() / channels / 2.0));
                    // childAt on the canvas gives the topmost widget at that point, so any control
                    // covering the spike is found.
                    QWidget *top = canvas->childAt(p->mapTo(canvas, at));
                    EXPECT_TRUE(top == p || (top && p->isAncestorOf(top)))
                        << "covered by " << (top ? top->metaObject()->className() : "nothing");
                }
                // Each window is deleted and the events settled before the next layout opens its
                // own.
                delete w;
                settle();
            }
}
