// The classic survey window offscreen, with scripted dialogs, a scripted
// acquisition, viewer and results: captions in Italian, Add, Modify, Remove
// (all selected removes the file), Show and double click storing the viewer's
// channel, Start Work and Next Depth depth by depth, "Done" without taking a
// typed depth, values remembered at the next opening, and processing.
#include "DownholeFixture.h"

#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassSystem.h"
#include "ClassicSurvey.h"
#include "FormDownhole.h"
#include "FormModificaDownhole.h"
#include "ModuleOrvaUtilities.h"
#include "WhenShown.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <limits>

namespace {

// Fixture for the downhole window: SetUp swaps the window's acquisition, viewer and results hooks
// for lambdas that log their arguments into the lists below, and gives the configuration three
// enabled channels. Tests then drive the window's buttons and compare those lists, the dialogs and
// the survey file.
class FormDownholeTest : public DownholeFixture {
protected:
    void SetUp() override {
        DownholeFixture::SetUp();
        // The acquisition hook must be in place before open(), because Start Work and Next Depth
        // call it in place of real hardware; it writes a small recording for each successful shot.
        FormDownhole::hooks().acquisition =
            [this](ClassSystem &, ClassConfiguration &c, ClassCommunication &, const QString &folder, int,
                   bool, int16_t, int16_t, bool, bool, const QString &, std::unique_ptr<ClassFileOrvano> &out,
                   bool, const std::vector<double> *, bool) -> int32_t {
            // Logging channel 1's Z shows the depth the window set for each shot, e.g. a shot at
            // 1.5 m logs "-1.5".
            zs << c.getChannel(1)->coordinateZ();
            folders << folder;
            // A failing acquisition returns the nonzero code 3 before writing any file or filling
            // out, so the window gets no recording to append.
            if (failAcquisition)
                return 3;
            // shots is incremented only on success, so the n-th good shot is shotn.orv in the
            // folder the window passed; base = shots * 10 gives each recording its own sample
            // values, e.g. 40 for shot 4.
            const QString name = QDir(folder).filePath(QStringLiteral("shot%1.orv").arg(++shots));
            write(name, {.channels = 3, .base = shots * 10, .z = c.getChannel(1)->coordinateZ()});
            // out must name the new recording, since it is the only way the window learns which
            // file the shot produced; 0 reports success.
            out = std::make_unique<ClassFileOrvano>();
            out->setNome(name);
            return 0;
        };
        // Each view is logged as "file channel choose", with choose as 1 or 0; the returned
        // viewerAnswer stands for the channel picked, 0 meaning none.
        FormDownhole::hooks().viewer = [this](const QString &file, int channel, bool choose, const QString &,
                                              int) {
            viewed << QStringLiteral("%1 %2 %3").arg(QFileInfo(file).fileName()).arg(channel).arg(choose);
            return viewerAnswer;
        };
        // The results hook keeps the names it is given and returns a new widget as the workspace;
        // the window stays hidden until that widget is deleted, which tests do to bring it back.
        FormDownhole::hooks().showResults = [this](const QStringList &names, const QString &,
                                                   int) -> QWidget * {
            results = names;
            workspace = new QWidget;
            return workspace;
        };
        // Channel ids 1 to 3, all enabled; channel 1 is the one whose Z the acquisition hook
        // reads.
        for (int id = 1; id <= 3; ++id) {
            auto ch = std::make_shared<classChannelOrvano>();
            ch->setId(static_cast<int16_t>(id));
            ch->setEnabling(true);
            configuration.addChannel(ch);
        }
        // Sampling settings of the configuration that is cloned into the window at each opening.
        configuration.setSps(1000);
        configuration.setSamplingLen(0.004);
    }
    // Hooks are reset first, since their lambdas capture this and must not outlive the fixture; a
    // still visible window is closed through its Done/Exit button before the workspace is deleted.
    void TearDown() override {
        FormDownhole::hooks() = {};
        ModuleOrva::installFileManagementOpener(nullptr);
        if (window.isVisible())
            window.CommandInterrompi->click();
        delete workspace;
        DownholeFixture::TearDown();
    }
    // The window gets a fresh clone at each opening, so what it does to its configuration never
    // reaches the fixture's; language 0 gives English captions, 1 Italian. processEvents lets the
    // handling queued by show run before the test goes on.
    void open(int language = 0) {
        window.initialize(configuration.clone(), home.path(), language, false, &system, &link);
        window.nomefile = surveyFile();
        window.show();
        QApplication::processEvents();
    }
    // Row texts of the shot list, in row order.
    QStringList items() const {
        QStringList out;
        for (int i = 0; i < window.List2->count(); ++i)
            out << window.List2->item(i)->text();
        return out;
    }
    // Earlier selections are cleared first, so only the given rows end up selected.
    void select(std::initializer_list<int> rows) {
        window.List2->clearSelection();
        for (int r : rows)
            window.List2->item(r)->setSelected(true);
    }

    ClassConfiguration configuration;
    ClassSystem system;
    ClassCommunication link;
    FormDownhole window;
    // Counts successful acquisitions only; a failed one leaves it unchanged.
    int shots = 0;
    bool failAcquisition = false;
    QStringList zs, folders, viewed, results;
    int viewerAnswer = 0;
    // Owned by the fixture: deleted in TearDown, or by a test that then sets it to null.
    QWidget *workspace = nullptr;
};

// Language 1 gives Italian captions and the default options: P shot, Down -> Top order,
// invert-and-sum processing.
TEST_F(FormDownholeTest, ANewSurveyInItalian) {
    open(1);
    EXPECT_EQ(window.windowTitle(), "Downhole");
    EXPECT_EQ(window.CommandContinua->text(), "Start");
    EXPECT_EQ(window.CommandInterrompi->text(), "Fatto / Esci");
    EXPECT_EQ(window.Frame1->title(), "Profondità");
    EXPECT_EQ(window.Frame2->title(), "Ordine");
    EXPECT_EQ(window.OptionDownTop->text(), "Down -> Top");
    EXPECT_EQ(window.OptionElaborazioneSovrapposti->text(), "Sovrappone");
    EXPECT_EQ(window.List1->item(0)->text(), "Abilitato - Battuta  -  Prof -                    File");
    EXPECT_EQ(window.List2->count(), 0);
    EXPECT_TRUE(window.OptionP->isChecked());
    EXPECT_TRUE(window.OptionDownTop->isChecked());
    EXPECT_TRUE(window.OptionElaborazioneInverteSomma->isChecked());
    // Depths are shown with two digits before the point and one after, starting at "00.0".
    EXPECT_EQ(window.TxtCorrente->text(), "00.0");
    // Every caption fits its control.
    for (QPushButton *b : window.findChildren<QPushButton *>())
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
    // Check of a survey not begun says nothing.
    window.CommandControlla->click();
    // A check of a survey with no records opens no dialog.
    EXPECT_TRUE(dialogs.shown().empty());
    // Done/Exit hides the window; opening it again in English re-captions every control.
    window.CommandInterrompi->click();
    EXPECT_FALSE(window.isVisible());
    open(0);
    EXPECT_EQ(window.CommandContinua->text(), "Start Work");
    EXPECT_EQ(window.Frame1->title(), "Depth");
}

// Add copies a.orv from another folder into the survey folder; b.orv is already there.
TEST_F(FormDownholeTest, AddModifyShowAndRemove) {
    const QString elsewhere = home.file("old");
    QDir().mkpath(elsewhere);
    const QString a = write(QDir(elsewhere).filePath("a.orv"));
    const QString b = write(in("b.orv"));
    // The file dialog stub returns two paths joined by CRLF, which the window splits into one shot
    // each.
    ModuleOrva::installFileManagementOpener(
        [&](bool, const QString &, int) { return a + QStringLiteral("\r\n") + b; });
    open();
    window.CommandAggiungi->click();
    EXPECT_TRUE(QFile::exists(in("a.orv")));
    // New shots show question marks for shot and depth until they are modified; the list shows the
    // name without its extension.
    EXPECT_EQ(items(), (QStringList{"   Yes    - ???????? -  ???? - a", "   Yes    - ???????? -  ???? - b"}));
    // Modify the second: S-left at 12,5 m, disabled.
    select({1});
    // whenShown must be armed before the click, since the editor is shown during the click and the
    // lambda answers it there.
    testsupport::whenShown<FormModificaDownhole>(&window, [](FormModificaDownhole *d) {
        EXPECT_EQ(d->TextCorrente->text(), "????");
        EXPECT_FALSE(d->OptionP->isChecked() || d->OptionDestro->isChecked() ||
                     d->OptionSinistro->isChecked());
        d->OptionSinistro->setChecked(true);
        // A comma decimal is accepted and stored and listed as 12.5.
        d->TextCorrente->setText("12,5");
        d->OptionAbilitatoNo->setChecked(true);
        d->CommandOk->click();
    });
    window.CommandModifica->click();
    EXPECT_EQ(items()[1], "    No    -   Left   -  12.5 - b");
    EXPECT_TRUE(window.List2->item(1)->isSelected());
    // Each shot is one [INIZIO]...[FINE] block; Battuta=S is a left shot, and Canale stays 0 until
    // a channel is chosen in the viewer.
    EXPECT_EQ(surveyText(),
              "[INIZIO]\r\nProfondita=????\r\nBattuta=????????\r\nFile=a.orv\r\nAbilitato=Si\r\n"
              "Canale=0\r\n[FINE]\r\n[INIZIO]\r\nProfondita=12.5\r\nBattuta=S\r\nFile=b.orv\r\n"
              "Abilitato=No\r\nCanale=0\r\n[FINE]\r\n");
    // Cancel changes nothing.
    const QString before = surveyText();
    // Cancel after a change leaves the file byte for byte as it was.
    testsupport::whenShown<FormModificaDownhole>(&window, [](FormModificaDownhole *d) {
        d->OptionP->setChecked(true);
        d->CommandAnnulla->click();
    });
    window.CommandModifica->click();
    EXPECT_EQ(surveyText(), before);
    // Show stores the viewer's channel; a double click does the same.
    viewerAnswer = 3;
    window.CommandVisualizza->click();
    EXPECT_EQ(viewed, QStringList{"b.orv 0 1"});
    EXPECT_TRUE(surveyText().contains("File=b.orv\r\nAbilitato=No\r\nCanale=3\r\n"));
    viewerAnswer = 0;
    emit window.List2->itemDoubleClicked(window.List2->item(0));
    EXPECT_EQ(viewed.last(), "a.orv 0 0"); // not a shear shot: no channel choice, nothing stored
    EXPECT_TRUE(surveyText().contains("File=a.orv\r\nAbilitato=Si\r\nCanale=0\r\n"));
    // Remove one, after the question; then all, which removes the file.
    select({0});
    // Answering No to the question keeps both rows.
    dialogs.answerMessage(Dialogs::vbNo);
    window.CommandElimina->click();
    EXPECT_EQ(window.List2->count(), 2);
    EXPECT_EQ(dialogs.shown().back().text, "Are you sure?");
    EXPECT_EQ(dialogs.shown().back().title, "Remove shot");
    select({0});
    dialogs.answerMessage(Dialogs::vbYes);
    window.CommandElimina->click();
    EXPECT_EQ(items(), QStringList{"    No    -   Left   -  12.5 - b"});
    // Removing the last record deletes the survey file, yet leaves the recordings themselves in
    // the folder.
    select({0});
    dialogs.answerMessage(Dialogs::vbYes);
    window.CommandElimina->click();
    EXPECT_FALSE(QFile::exists(surveyFile()));
    EXPECT_EQ(window.List2->count(), 0);
    EXPECT_TRUE(QFile::exists(in("a.orv")) && QFile::exists(in("b.orv")));
}

// Top -> Down from 0 by 1.5 m to 3 m: Start takes the typed values and fires P at 00.0.
TEST_F(FormDownholeTest, RecordingDepthByDepth) {
    open();
    // Top -> Down from 0 by 1.5 m to a maximum of 3 m.
    window.OptionTopDown->setChecked(true);
    window.TxtPasso->setText("1,5");
    window.TxtMassima->setText("3");
    // The step is written back in the list's depth format, and a box naming the depth and shot
    // comes before the shot.
    window.CommandContinua->click(); // P at 00.0: takes the typed values first
    EXPECT_EQ(window.TxtPasso->text(), "01.5");
    EXPECT_EQ(dialogs.messageTexts().first(), "Depth: 00.0\r\nShot: P");
    // Eight Next clicks fire the remaining eight shots; the ninth, past 3.0 m, only shows the
    // end-of-survey message, so shots stays at 9.
    for (int i = 0; i < 9; ++i)
        window.CommandNext->click();
    // D, S at 0; P, D, S at 1.5; P, D, S at 3.0; then the end of the survey.
    EXPECT_EQ(shots, 9);
    EXPECT_EQ(dialogs.messageTexts().last(),
              "The current depth has reached the maximum depth. You can stop the survey.");
    // The hook logs Z as minus the depth: 0, 1.5 and 3 m become " 0", "-1.5" and "-3".
    EXPECT_EQ(zs, (QStringList{" 0", " 0", " 0", "-1.5", "-1.5", "-1.5", "-3", "-3", "-3"}));
    EXPECT_EQ(folders.first(), QFileInfo(surveyFile()).absolutePath());
    const auto records = ClassicSurvey::readRecords(surveyFile());
    ASSERT_EQ(records.size(), 9u);
    QStringList summary;
    for (const auto &r : records)
        summary << r.depth + r.shot;
    EXPECT_EQ(summary,
              (QStringList{"00.0P", "00.0D", "00.0S", "01.5P", "01.5D", "01.5S", "03.0P", "03.0D", "03.0S"}));
    // The P shot is shown with choose 0, the D shot after it with choose 1.
    EXPECT_EQ(viewed.first(), "shot1.orv 0 0");
    EXPECT_EQ(viewed[1], "shot2.orv 0 1");
    // A failed shot appends nothing.
    failAcquisition = true;
    window.CommandContinua->click();
    EXPECT_EQ(ClassicSurvey::readRecords(surveyFile()).size(), 9u);
    // "Done" closes without taking a typed depth; the next opening comes back
    // at the last shot and depths.
    window.TxtCorrente->setText("100");
    dialogs.clear();
    window.CommandInterrompi->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(dialogs.shown().empty());
    // The last shot was S at 3.0 m, so the window reopens on the left shot at 3.0 + 1.5 = 04.5;
    // step and maximum come back, the order returns to Down -> Top, and all nine records are
    // listed.
    open();
    EXPECT_TRUE(window.OptionSinistro->isChecked());
    EXPECT_EQ(window.TxtCorrente->text(), "04.5");
    EXPECT_EQ(window.TxtMassima->text(), "03.0");
    EXPECT_EQ(window.TxtPasso->text(), "01.5");
    EXPECT_TRUE(window.OptionDownTop->isChecked());
    EXPECT_EQ(window.List2->count(), 9);
}

TEST_F(FormDownholeTest, ATypedDepthOutOfRangeIsRefusedAndStopsTheCommand) {
    open();
    // 120 exceeds the 99.9 limit: Start refuses it in a box and fires no shot.
    window.TxtCorrente->setText("120");
    window.CommandContinua->click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Max value is 99.9"});
    EXPECT_EQ(shots, 0);
    window.TxtCorrente->setText("7,25");
    // With step 0 the decrement leaves the depth as it is but rewrites the typed 7,25 as 07.2.
    window.CommandDecrementa->click(); // step 0: stays
    EXPECT_EQ(window.TxtCorrente->text(), "07.2");
    // The scroll bar holds the depth in tenths: 07.2 is 72, and 73 is written back as 07.3.
    EXPECT_EQ(window.VScrollCorrente->value(), 72);
    window.VScrollCorrente->setValue(73);
    EXPECT_EQ(window.TxtCorrente->text(), "07.3");
}

// Step 1 to 1 m: Start and five Next fire shots 1 to 6 (P, D, S at 0 and at 1.0 m); a second Start
// fires shot 7, a repeated P at 1.0 m.
TEST_F(FormDownholeTest, ProcessingBuildsTheResultsAndTheSurveyComesBack) {
    open();
    window.OptionTopDown->setChecked(true);
    window.TxtPasso->setText("1");
    window.TxtMassima->setText("1");
    window.CommandContinua->click();
    for (int i = 0; i < 5; ++i)
        window.CommandNext->click();
    ASSERT_EQ(shots, 6);
    window.OptionP->setChecked(true);
    window.CommandContinua->click(); // a repeated P at 1.0 m
    viewerAnswer = 2;
    viewed.clear();
    dialogs.clear();
    window.CommandElabora->click();
    // Only the shear shots 2, 3, 5 and 6 are shown for a channel choice, each returning channel 2.
    EXPECT_EQ(viewed, (QStringList{"shot2.orv 0 1", "shot3.orv 0 1", "shot5.orv 0 1", "shot6.orv 0 1"}));
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Select the orizontal channels", "Done."}));
    const QString base = in("survey");
    // The D and S results are written to disk, but only the P result and the combination are
    // handed to the workspace.
    ASSERT_EQ(results, (QStringList{base + "_DH P  .orv", base + "_DH_El .orv"}));
    for (const char *prefix : {"_DH D  .orv", "_DH S  .orv"})
        EXPECT_TRUE(QFile::exists(base + prefix)) << prefix;
    const auto records = ClassicSurvey::readRecords(surveyFile());
    // Seven shots plus one sum: the two P shots at 1.0 m (records 3 and 6) are disabled and their
    // sum is appended as record 7.
    ASSERT_EQ(records.size(), 8u);
    EXPECT_EQ(records[3].enabled, "No");
    EXPECT_EQ(records[6].enabled, "No");
    EXPECT_TRUE(records[7].file.contains("StckSm"));
    EXPECT_EQ(records[1].channel, "2");
    ClassFileOrvano p;
    p.setNome(results[0]);
    ASSERT_TRUE(p.leggi());
    // One trace per depth: trace 1 for 0 m and trace 2 for 1.0 m.
    ASSERT_EQ(p.numerocanali(), 2);
    // Trace 2 is the sum of shots 4 and 7 at 1.0 m, channel 1.
    EXPECT_EQ(p.getChannelSamples(2), (std::vector<int32_t>{2110, 2112, 2114, 2116}));
    // The window stays hidden while the workspace exists and comes back once it is deleted.
    EXPECT_FALSE(window.isVisible());
    delete workspace;
    workspace = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 20000);
    EXPECT_EQ(window.List2->count(), 8);
}

// D carries channel 3, so the viewer opens on it; the answer 0 is stored over the 3 and ends
// processing before S, with no result files and the window left open.
TEST_F(FormDownholeTest, ProcessingEndsWhenNoChannelIsChosen) {
    write(in("p.orv"));
    write(in("d.orv"));
    write(in("s.orv"));
    writeSurvey({rec("5", "P", "p.orv"), rec("5", "D", "d.orv", "Si", "3"), rec("5", "S", "s.orv")});
    open();
    viewerAnswer = 0;
    window.CommandElabora->click();
    EXPECT_EQ(viewed, QStringList{"d.orv 3 1"});
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(surveyText().contains("File=d.orv\r\nAbilitato=Si\r\nCanale=0"));
    EXPECT_TRUE(QDir(survey()).entryList({"survey_*"}).isEmpty());
    EXPECT_TRUE(window.isVisible());
}

// A result that cannot be built is named in one box in place of "Done.", with
// no run-time error box; the other results are written and the workspace shows
// those it can.
TEST_F(FormDownholeTest, AResultNotBuiltIsNamedInsteadOfDoneAndTheOthersAreWritten) {
    // Result names: the survey's base name plus a space-padded suffix for each result.
    const QString base = in("survey");
    const QString p = base + "_DH P  .orv", right = base + "_DH D  .orv", left = base + "_DH S  .orv",
                  combined = base + "_DH_El .orv";
    // Each case makes one result fail: an arithmetic overflow in the combination, or a P result
    // file that cannot be replaced.
    const struct {
        const char *name;
        std::function<int32_t(int, int)> right, left;
        bool pLocked; // an older P result that may not be replaced
        QString notBuilt;
        const char *english, *italian;
    } cases[] = {
        {"a difference beyond 32 bits", [](int, int) { return std::numeric_limits<int32_t>::max(); },
         [](int, int) { return -1; }, false, combined,
         ": not built, a difference of left and right is beyond 32 bits.",
         ": non creato, una differenza tra sinistra e destra supera i 32 bit."},
        {"a read-only P result",
         {},
         {},
         true,
         p,
         ": the file cannot be written.",
         ": il file non può essere scritto."},
    };
    for (const auto &c : cases)
        for (int language : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", language " << language);
            // Write permission is restored before removal, so a file locked in an earlier pass can
            // be deleted and each pass starts with no results.
            for (const QString &name : {p, right, left, combined}) {
                QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
                QFile::remove(name);
            }
            write(in("p.orv"));
            write(in("d.orv"), {.value = c.right});
            write(in("s.orv"), {.value = c.left});
            // The locked P file holds plain text, not a recording, so its header cannot be read
            // afterwards.
            if (c.pLocked) {
                ASSERT_TRUE(TextFile::writeText(p, QStringLiteral("older")));
                ASSERT_TRUE(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup |
                                                         QFile::ReadOther));
            }
            writeSurvey({rec("5", "P", "p.orv"), rec("5", "D", "d.orv"), rec("5", "S", "s.orv")});
            open(language);
            viewerAnswer = 2;
            dialogs.clear();
            results.clear();
            window.CommandElabora->click();
            // The expected box is "Fault." or "Errore." on one line, then the path of the result
            // not built and the reason.
            const QString fault =
                language == 0 ? QStringLiteral("Fault.\r\n") + c.notBuilt + QString::fromUtf8(c.english)
                              : QStringLiteral("Errore.\r\n") + c.notBuilt + QString::fromUtf8(c.italian);
            EXPECT_EQ(dialogs.messageTexts(), (QStringList{language == 0 ? "Select the orizontal channels"
                                                                         : "Seleziona i canali orizzontali",
                                                           fault}));
            for (const auto &box : dialogs.shown())
                EXPECT_NE(box.title, ModuleError::runtimeErrorTitle()) << box.text.toStdString();
            // Every other result is written; the workspace shows those of P and the combination written.
            for (const QString &name : {p, right, left, combined}) {
                ClassFileOrvano written;
                written.setNome(name);
                // A readable header marks each result written; only the one not built lacks it.
                EXPECT_EQ(written.LeggiHeader(), name != c.notBuilt) << name.toStdString();
            }
            // The workspace gets P, or the combination when P is the result not built.
            EXPECT_EQ(results, QStringList{c.notBuilt == p ? combined : p});
            ASSERT_FALSE(window.isVisible());
            delete workspace;
            workspace = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 20000);
            // The window is closed before the next pass opens it again in the other language.
            window.CommandInterrompi->click();
        }
    // Write permission is given back so the fixture can remove the locked file.
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
}

// A written overlap unloads the window, and hiding it for the results loads it
// again (the options of a new opening); invert-and-sum only hides it, and it
// comes back as it was.
TEST_F(FormDownholeTest, AnOverlapReloadsTheWindowInvertAndSumKeepsIt) {
    write(in("p.orv"));
    write(in("d.orv"));
    write(in("s.orv"));
    // The same survey is processed once with overlap and once with invert-and-sum, both after
    // choosing Top -> Down.
    for (bool overlap : {true, false}) {
        SCOPED_TRACE(overlap);
        writeSurvey({rec("5", "P", "p.orv"), rec("5", "D", "d.orv"), rec("5", "S", "s.orv")});
        open();
        window.OptionTopDown->setChecked(true);
        (overlap ? window.OptionElaborazioneSovrapposti : window.OptionElaborazioneInverteSomma)
            ->setChecked(true);
        viewerAnswer = 2;
        window.CommandElabora->click();
        ASSERT_EQ(results.size(), 2);
        EXPECT_TRUE(results[1].endsWith(overlap ? "_Overl .orv" : "_DH_El .orv"));
        EXPECT_FALSE(window.isVisible());
        // After an overlap the window is reloaded with the options of a new opening (Down -> Top,
        // invert-and-sum); otherwise it keeps Top -> Down.
        EXPECT_EQ(window.OptionDownTop->isChecked(), overlap);
        EXPECT_EQ(window.OptionElaborazioneInverteSomma->isChecked(), true);
        delete workspace;
        workspace = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 20000);
        EXPECT_EQ(window.OptionDownTop->isChecked(), overlap);
        EXPECT_EQ(window.OptionTopDown->isChecked(), !overlap);
        EXPECT_EQ(window.OptionElaborazioneSovrapposti->isChecked(), false);
        window.CommandInterrompi->click();
    }
}

// A survey of thousands of shots goes the window's whole way, each step reading
// the survey file a few times at most: opened (an older file, rewritten without
// "Cartella"), listed, one record's text handed to the editor, checked and
// processed with its repeated shots summed, and half of its records removed at
// once.
TEST_F(FormDownholeTest, ASurveyOfThousandsOfShotsGoesTheWholeWay) {
    // 100 depths x 10 repeats x 3 shot types give 3000 records.
    constexpr int depths = 100, repeats = 10; // every shot fired ten times at each depth
    constexpr int records = 3 * depths * repeats;
    const QString model = write(in("model.orv"));
    QString older, rewritten;
    int count = 0;
    // The round is the outer loop, so files are numbered across all depths before the repeat:
    // S_3000 is the S shot at 09.9 m of the last round.
    for (int round = 0; round < repeats; ++round)
        for (int tenths = 0; tenths < depths; ++tenths)
            for (const QString shot : {"P", "D", "S"}) {
                const QString name = QStringLiteral("%1_%2.orv").arg(shot).arg(++count);
                ASSERT_TRUE(QFile::copy(model, in(name)));
                const QString depth = ClassicSurvey::depthText(tenths);
                // The older form has Profondita first and a Cartella line; opening rewrites every
                // block with File first and no Cartella, since each recording already lies in the
                // survey folder.
                older += "[INIZIO]\r\nProfondita=" + depth + "\r\nBattuta=" + shot + "\r\nFile=" + name +
                         "\r\nAbilitato=Si\r\nCanale=0\r\nCartella=" + home.file("old") + "\r\n[FINE]\r\n";
                rewritten += "[INIZIO]\r\nFile=" + name + "\r\nBattuta=" + shot + "\r\nProfondita=" + depth +
                             "\r\nAbilitato=Si\r\nCanale=0\r\n[FINE]\r\n";
            }
    ASSERT_TRUE(TextFile::writeText(surveyFile(), older));

    open();
    EXPECT_TRUE(dialogs.shown().empty()); // every recording lies in the survey folder
    EXPECT_EQ(surveyText(), rewritten);
    ASSERT_EQ(window.List2->count(), records);
    EXPECT_EQ(items()[0], "   Yes    -     P    -  00.0 - P_1");
    EXPECT_EQ(items()[records - 1], "   Yes    -   Left   -  09.9 - S_3000");

    // The editor gets the last record's lines; cancelled, it changes nothing.
    select({records - 1});
    QString edited;
    testsupport::whenShown<FormModificaDownhole>(&window, [&](FormModificaDownhole *d) {
        edited = d->risultato;
        d->CommandAnnulla->click();
    });
    window.CommandModifica->click();
    EXPECT_EQ(edited, "File=S_3000.orv\r\nBattuta=S\r\nProfondita=09.9\r\nAbilitato=Si\r\nCanale=0\r\n");
    EXPECT_EQ(surveyText(), rewritten);

    // The ten shots of each type and depth are summed, in the order of the
    // depths and the shots, and every sum of a shear shot gets its channel.
    viewerAnswer = 2;
    window.CommandElabora->click();
    EXPECT_EQ(viewed.size(), 2 * depths);
    EXPECT_EQ(dialogs.messageTexts(), (QStringList{"Select the orizontal channels", "Done."}));
    const QString base = in("survey");
    ASSERT_EQ(results, (QStringList{base + "_DH P  .orv", base + "_DH_El .orv"}));
    const auto after = ClassicSurvey::readRecords(surveyFile());
    // 3000 disabled originals followed by 300 sums, one per depth and shot type.
    ASSERT_EQ(after.size(), static_cast<size_t>(records + 3 * depths));
    for (int i = 0; i < records; ++i)
        EXPECT_EQ(after[static_cast<size_t>(i)].enabled, "No") << i;
    // Sum k is at depth k / 3 and of shot "PDS"[k % 3], e.g. k = 5 is S at 00.1 with channel 2; P
    // sums keep channel 0.
    for (int k = 0; k < 3 * depths; ++k) {
        const ShotRecord &sum = after[static_cast<size_t>(records + k)];
        EXPECT_TRUE(sum.file.contains("StckSm") && sum.isEnabled()) << k;
        EXPECT_EQ(sum.depth, ClassicSurvey::depthText(k / 3)) << k;
        EXPECT_EQ(sum.shot, QString("PDS"[k % 3])) << k;
        EXPECT_EQ(sum.channel, k % 3 == 0 ? "0" : "2") << k;
    }
    ClassFileOrvano p;
    p.setNome(results[0]);
    ASSERT_TRUE(p.leggi());
    // One trace per depth: 100 traces.
    ASSERT_EQ(p.numerocanali(), depths);
    // Each trace is channel 1 of ten shots summed.
    EXPECT_EQ(p.getChannelSamples(1), (std::vector<int32_t>{10000, 10010, 10020, 10030}));
    EXPECT_EQ(p.getChannelSamples(depths), (std::vector<int32_t>{10000, 10010, 10020, 10030}));
    delete workspace;
    workspace = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 20000);

    // Every other record removed in one command: the others stay, in order.
    const QStringList listed = items();
    ASSERT_EQ(listed.size(), static_cast<qsizetype>(after.size()));
    QStringList kept;
    window.List2->clearSelection();
    // Even rows are selected and odd rows kept, so a single Yes removes 1650 records at once.
    for (int i = 0; i < listed.size(); ++i)
        if (i % 2 == 0)
            window.List2->item(i)->setSelected(true);
        else
            kept << listed[i];
    dialogs.answerMessage(Dialogs::vbYes);
    window.CommandElimina->click();
    EXPECT_EQ(items(), kept);
    const auto left = ClassicSurvey::readRecords(surveyFile());
    ASSERT_EQ(left.size(), static_cast<size_t>(kept.size()));
    // Records survive in order: the i-th one left is record 2i + 1 of the processed survey.
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(left[i].file, after[2 * i + 1].file) << i;
}

} // namespace
