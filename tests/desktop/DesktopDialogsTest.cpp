// The dialogs of the main window on a real desktop: each opens over the main
// window, shows its Italian captions (Qt's standard buttons included) in an
// Italian run, and leaves a screenshot; the recognition window answers Esc and
// its close box whatever control has the focus.
#include "DesktopFixture.h"

#include "FormHealth.h"
#include "FrmLingua.h"
#include "HeldUpPasses.h"
#include "PictureBox.h"
#include "SimulatorLauncher.h"

#include <QInputDialog>
#include <QPointer>

using namespace desktop;

namespace {

using Captions = std::vector<std::pair<const char *, const char *>>;

// Opens a dialog with `open`, then checks it and closes it with Esc, pressed
// where the focus is (twice for windows where the first Esc breaks).
void checkDialog(QWidget *owner, const QString &name, const Captions &captions,
                 const std::function<void()> &open, const std::function<void(QWidget *)> &more = {}) {
    QPointer<QWidget> dialog;
    bool checked = false;
    int presses = 0;
    // The script has two steps, each a condition followed by the action it gates. The first step
    // waits for a framed modal window that is not the owner itself, so the main window is never
    // mistaken for the dialog.
    Script script({{[&] {
                        dialog = framedModal<QWidget>();
                        return dialog && dialog != owner;
                    },
                    [&] {
                        // The checks run only after the window has been framed, so the position
                        // test and the screenshot see the dialog as it is placed on the screen.
                        waitForFrame(dialog);
                        expectOver(dialog, owner);
                        expectItalian(dialog, captions);
                        if (more)
                            more(dialog);
                        screenshot(dialog, name);
                        // Set last, so `checked` stays false if this action never ran. The
                        // expectation after `open()` then reports which dialog was never seen.
                        checked = true;
                    }},
                   {[&] {
                        // The second step ends as soon as the dialog is gone, whether the pointer
                        // was cleared or the window is merely hidden.
                        if (!dialog || !dialog->isVisible())
                            return true;
                        // At most four Esc presses are sent. A dialog that ignores all four stops
                        // receiving keys, and the final expectation reports it as still open
                        // instead of the loop pressing forever.
                        if (presses < 4) {
                            ++presses;
                            // The key goes to the control holding the focus, because that control
                            // receives it first and may consume it. The dialog itself is used only
                            // when nothing inside it has the focus.
                            QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
                            QTest::keyClick(target, Qt::Key_Escape);
                        }
                        return false;
                    },
                    {}}});
    // Both steps act while the call made by `open` is showing the dialog. Everything after this
    // line relies on that call having returned.
    open();
    EXPECT_TRUE(checked) << name.toStdString();
    // Passes if the `QPointer` was cleared when the dialog was deleted, or if the dialog is only
    // hidden.
    EXPECT_TRUE(!dialog || !dialog->isVisible()) << name.toStdString() << " still open";
}

} // namespace

TEST_F(DesktopTest, EveryDialogOpensOverTheMainWindowInItalian) {
    ModuleOrva::State s;
    // Language 1 is the Italian run, matching the Italian captions expected below and in the other
    // desktop tests.
    FormMain *w = startWithWindows(s, 1);
    w->CmdAggiungi->click();
    expectItalian(w, {{"Communication", "Comunicazione"},
                      {"Connect", "Connetti"},
                      {"Disconnect", "Disconnetti"},
                      {"System status", "Stato del sistema"},
                      {"Work Folder", "Cartella di lavoro"},
                      {"Change Folder", "Cambia cartella"},
                      {"Sampling Setup", "Impostazioni del campionamento"},
                      {"Configuration", "Configurazione"},
                      {"Recording Time", "Durata"},
                      {"Sampling Rate / Step", "Frequenza / Passo"},
                      {"Recording", "Registrazione"},
                      {"Options", "Impostazioni"},
                      {"Start from PC", "Start da PC"},
                      {"Noise monitor", "Test rumore"},
                      {"Label", "Etichetta"},
                      {"Notes", "Note"},
                      {"Channel Setup", "Impostazioni dei canali"},
                      {"Add", "Aggiungi"},
                      {"Remove", "Elimina"},
                      {"Hide disabled channels", "Nascondi canali disabilitati"},
                      {"Setup", "Impostazioni"},
                      {"Graphic", "Visualizzazione"},
                      {"Language", "Lingua"},
                      {"About", "Informazioni"}});
    // The main window's screenshot is taken before any dialog opens over it.
    screenshot(w, QStringLiteral("main-window-italian"));

    checkDialog(w, QStringLiteral("file-settings"),
                {{"Setup File", "Impostazioni file"},
                 {"Ask file name when save", "Chiedi il nome del file da salvare"},
                 {"SEG2 File", "File SEG2"},
                 {"SEGY File", "File SEGY"},
                 {"Extension:", "Estensione:"},
                 {"Automatic conversion", "Conversione automatica"},
                 {"Cancel", "Annulla"}},
                [w] { w->mnuSetupfile->trigger(); });
    checkDialog(w, QStringLiteral("instrument-setup"),
                {{"Instrument setup", "Impostazioni strumento"}, {"Cancel", "Annulla"}},
                [w] { w->mnuSetupInstrument->trigger(); });
    checkDialog(w, QStringLiteral("graphic-setup"),
                {{"Graphic Setup", "Impostazioni di visualizzazione"},
                 {"Window", "Finestra"},
                 {"Maximized", "Ingrandita"},
                 {"Normal", "Normale"},
                 {"Wiggle", "Semionda nera"},
                 {"without fill", "Nessuna"},
                 {"with positive fill", "Positiva"},
                 {"with negative fill", "Negativa"},
                 {"Draw", "Sismogramma"},
                 {"Clip mode", "Modalità clip"},
                 {"Show pick", "Mostra picking"},
                 {"Show label", "Mostra etichette"},
                 {"Trace maximum", "Massimo su canale"},
                 {"Global maximum", "Massimo su globale"},
                 {"Channels on the X axis", "Canali su asse X"},
                 {"Cancel", "Annulla"}},
                [w] { w->mnuSetupWaveformdisplay->trigger(); });
    checkDialog(w, QStringLiteral("recording-setup"),
                {{"Recording Setup", "Impostazioni di registrazione"},
                 {"Automatic Gain Level", "Guadagno automatico"},
                 {"None", "No"},
                 {"for Refraction", "per Rifrazione"},
                 {"for MASW", "per MASW"},
                 {"Number of sequential recording", "Numero di registrazioni consecutive"},
                 {"Digital Filters Setup", "Impostazione dei filtri digitali"},
                 {"DC Removal", "Rimuovi la componente continua"},
                 {"Apply Digital Filters", "Applica i filtri digitali"},
                 {"Zero Phase Filter", "Applica il filtro a fase zero"},
                 {"Low Pass", "Passa basso"},
                 {"High Pass", "Passa alto"},
                 {"Filter Order", "Ordine del filtro"},
                 {"Cancel", "Annulla"}},
                [w] { w->mnuSetupRecording->trigger(); });
    checkDialog(w, QStringLiteral("language"),
                {{"Orvano", "Orvano"},
                 {"Select program language:", "Seleziona la lingua del programma:"},
                 {"English", "Inglese"},
                 {"Italian", "Italiano"}},
                [w] { w->mnuSetupProgramLanguage->trigger(); });
    checkDialog(
        w, QStringLiteral("about"), {{"About", "Informazioni"}, {"Ok", "Ok"}},
        [w] { w->mnuAboutAbout->trigger(); },
        [](QWidget *dialog) {
            // The cast checks that the About action really opened an `FrmAbout`. The `ASSERT`
            // leaves only this lambda, not the test, so the checks of the remaining dialogs still
            // run.
            auto *about = qobject_cast<FrmAbout *>(dialog);
            ASSERT_TRUE(about);
            EXPECT_EQ(about->lblDescription->text(), FrmAbout::description(1));
            // The two descriptions must differ. Otherwise the equality above would pass even if
            // the English text were shown.
            EXPECT_NE(FrmAbout::description(1), FrmAbout::description(0));
            EXPECT_EQ(about->lblWeb->text(), FrmAbout::webAddress());
            EXPECT_TRUE(about->lblWeb->isVisible());
            ASSERT_FALSE(about->Image1->pixmap().isNull());
            // The picture holds a drawing, not a plain background.
            const QImage picture = about->Image1->pixmap().toImage();
            // Counts the pixels whose colour differs from the top-left pixel. An image filled with
            // a single colour gives 0, while more than 200 differing pixels shows a drawing is
            // present.
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    drawn += picture.pixel(x, y) != picture.pixel(0, 0);
            EXPECT_GT(drawn, 200);
        });
    checkDialog(w, QStringLiteral("system-status"),
                {{"System status", "Stato del sistema"}, {"Break", "Interrompi"}, {"Exit", "Esci"}},
                [w] { w->cmdHealthSystem->click(); });
    // The same grid routine opens different dialogs depending on its arguments: this call opens
    // the gains dialog, and the call below opens the channel positions dialog.
    checkDialog(w, QStringLiteral("gains"),
                {{"Channel Gain", "Guadagno del canale"},
                 {"ID Channel", "ID Canale"},
                 {"Unity of measure ", "Unità di misura"},
                 {"Gain", "Guadagno"},
                 {"Apply to all channels", "Applica a tutti i canali"},
                 {"Cancel", "Annulla"}},
                [w] { w->gridChannels_modifyCell(1, 1, 3); });
    checkDialog(w, QStringLiteral("channel-positions"),
                {{"Channel position", "Coordinate canali"},
                 {"Starting position", "Inizio"},
                 {"Interval", "Intervallo"},
                 {"Ending position", "Fine"},
                 {"Calculates", "Calcola"},
                 {"Cancel", "Annulla"}},
                [w] { w->gridChannels_modifyCell(1, 2, 4); });

    // The boxes are Qt's own, with Italian standard buttons.
    Dialogs::setService(nullptr);
    // With the service cleared, the input box and the question box below are Qt's own. Their
    // Cancel, Yes and No buttons therefore come from Qt's translation, not the program's.
    checkDialog(w, QStringLiteral("input-box"),
                {{"New configuration", "Nuova configurazione"}, {"Cancel", "Annulla"}},
                [w] { w->CmdNuovaconfigurazione->click(); });
    // Closing the main window brings up the save question that this check expects.
    checkDialog(w, QStringLiteral("question-box"),
                {{"Save", "Salva"}, {"Yes", "Sì"}, {"No", "No"}, {"Cancel", "Annulla"}}, [w] { w->close(); });
    // Restores the fixture's dialog service. Failed `EXPECT`s do not abort the test, so this line
    // is reached even after one of the checks above fails.
    Dialogs::setService(&dialogs);
}

TEST_F(DesktopTest, RecognitionWindowBreaksWithEscapeThenClosesWhateverHasTheFocus) {
    testsupport::SimulatorLauncher sim;
    // Without a running simulator there is nothing to recognise, so a failed start ends the test
    // and prints the simulator's own error text.
    ASSERT_TRUE(sim.start({QStringLiteral("--modules"), QStringLiteral("1-3:03.10")}))
        << sim.errorText().toStdString();
    ModuleOrva::State s;
    // With the window table filled, the real recognition window opens.
    FormMain *w = startWithWindows(
        s, 1,
        QStringLiteral("Communication port=TCP/IP\r\nRemote Host=127.0.0.1\r\nRemote Port=%1\r\n")
            .arg(sim.tcpPort()));
    bool running = false, broken = false;
    // The first run's head unit answered late while the machine held things up.
    bool headUnitHeldUp = false;
    QPointer<FormSystem> form;
    // The time and the current count of simulator output lines mark where this run starts.
    // `heldUpSince` then judges only what happened after this point.
    const auto from = testsupport::TimerLateness::now();
    const int line = int(sim.outputLines().size());
    // The second run, the scan of every ID, ended before it reached ID 5: only a
    // head unit or a power-on that missed its time-out ends it there. Every run
    // ends by telling the system it changed, whatever it found.
    int runsEnded = 0;
    // Every run ends with `systemChanged`. Two signals therefore mean that both the first run and
    // the scan have ended.
    QObject::connect(s.globalSystem, &ClassSystem::systemChanged, w, [&] { ++runsEnded; });
    auto scanFrom = from;
    int scanLine = line;
    const auto scanRunningAtFiveOrEnded = [&] {
        // The third step fires either once the running scan has filled the cell for ID 5, or once
        // the scan has already ended.
        return (form->isRunning() && !form->channelCellText(5).isEmpty()) || runsEnded >= 2;
    };
    // The `QPointer` is reassigned on every poll until a framed `FormSystem` appears.
    Script script({{[&] { return (form = framedModal<FormSystem>()) != nullptr; },
                    [&] {
                        waitForFrame(form);
                        expectOver(form, w);
                        expectItalian(form, {{"System", "Sistema"},
                                             {"Head Unit", "Unità di testa"},
                                             {"Channels", "Canali"},
                                             {"Recognize", "Scansiona"},
                                             {"Break", "Interrompi"},
                                             {"Exit", "Esci"}});
                    }},
                   // The first run asks the configuration's one channel.
                   {[&] { return !form->isRunning(); },
                    [&] {
                        // The head unit's version reads in full colour in its disabled grid.
                        const bool read = form->masterCellText().contains(QStringLiteral("02.20"));
                        // A missing version counts as held up only when the simulator also reports
                        // a hold-up since `from`. In that case the read check is waived, and the
                        // test is skipped at the end.
                        headUnitHeldUp = !read && sim.heldUpSince(from, line);
                        if (!headUnitHeldUp) {
                            EXPECT_TRUE(read) << form->masterCellText().toStdString();
                        }
                        // Equal disabled and active text colours keep the disabled master grid
                        // readable in full colour.
                        EXPECT_EQ(form->grdMaster->palette().color(QPalette::Disabled, QPalette::Text),
                                  form->grdMaster->palette().color(QPalette::Active, QPalette::Text));
                        // A scan of every ID runs long: the IDs without a module time out.
                        scanFrom = testsupport::TimerLateness::now();
                        // The line count is taken before the click, so the scan's hold-up check
                        // covers only the scan's own output.
                        scanLine = int(sim.outputLines().size());
                        // A zero-delay single shot clicks the button from the event loop after
                        // this action has returned, not from inside the script step.
                        QTimer::singleShot(0, form->cmdRecognize, &QPushButton::click);
                    }},
                   {scanRunningAtFiveOrEnded,
                    [&] {
                        if (runsEnded >= 2)
                            return; // nothing to break: Esc then closes the idle window
                        // Set only when a scan was seen running, which is what the final check on
                        // `running` needs.
                        running = true;
                        screenshot(form, QStringLiteral("recognition-running"));
                        // The channel table has the focus and would keep the keys for itself.
                        form->pctChannels->setFocus();
                        // Sending Esc to the focused channel table shows that the key still breaks
                        // the scan when a control that normally keeps keys has the focus.
                        QTest::keyClick(form->pctChannels, Qt::Key_Escape);
                    }},
                   {[&] { return !form->isRunning(); },
                    [&] {
                        // The window is expected to be still visible here: the first Esc only
                        // stopped the scan. The second Esc, on the next line, is the one that
                        // closes the window.
                        broken = form->isVisible();
                        QTest::keyClick(form->pctChannels, Qt::Key_Escape);
                    }}});
    w->cmdConnect->click(); // returns when the window has closed
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(broken);
    // Passes whether the form was deleted or only hidden.
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    // Clears the recognition window factory once the run is over, so it is not left set for what
    // follows.
    ModuleSeriale::setRecognitionWindowFactory({});
    // "Ended early" means both runs ended without the scan ever being seen running at ID 5.
    const bool scanEndedEarly = !running && runsEnded >= 2;
    const bool scanHeldUp = scanEndedEarly && sim.heldUpSince(scanFrom, scanLine);
    // An early end is excused only when the simulator shows a hold-up since the scan began. Any
    // other early end fails the `running` check with its explanation.
    if (!scanHeldUp) {
        EXPECT_TRUE(running) << (scanEndedEarly ? "the scan ended before ID 5 with nothing held up" : "");
    }
    // When both hold-ups occurred, the head unit's skip message is the one reported.
    if (headUnitHeldUp)
        testsupport::skipCase(
            "the head unit's version came late while the machine held the simulator or this "
            "process up: whether the first run read it was not checked");
    else if (scanHeldUp)
        testsupport::skipCase("the scan ended before ID 5 while the machine held the simulator or this "
                              "process up: whether Esc breaks a running scan was not checked");
}

TEST_F(DesktopTest, TheRecognitionWindowCloseBoxActsAsExit) {
    // A serial port that does not exist fails at once: the window is idle.
    const QByteArray ports = qgetenv("ORVANO_SERIAL_PORTS");
    // The port list names a file that was never created under `home`, so opening it fails
    // immediately.
    qputenv("ORVANO_SERIAL_PORTS", home.file("no-such-port").toLocal8Bit());
    ModuleOrva::State s;
    // Language 0, with a serial port chosen, so the recognition window tries the missing port.
    FormMain *w = startWithWindows(s, 0, QStringLiteral("Communication port=Com1\r\n"));
    QPointer<FormSystem> form;
    // The step also waits until the form is no longer running, so the close below hits an idle
    // window.
    Script script({{[&] { return (form = framedModal<FormSystem>()) != nullptr && !form->isRunning(); },
                    [&] {
                        waitForFrame(form);
                        screenshot(form, QStringLiteral("recognition-idle"));
                        // The flag shows the window manager was asked for a close box on this
                        // window.
                        EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
                        form->close(); // what the close box does
                    }}});
    w->cmdConnect->click(); // returns when the window has closed
    // Fails if the form never appeared or never went idle, since the step's action would then not
    // have run.
    EXPECT_TRUE(script.finished());
    ModuleSeriale::setRecognitionWindowFactory({});
    // Puts the saved port list back, so the missing port does not affect later tests.
    qputenv("ORVANO_SERIAL_PORTS", ports);
}
