/*
 * Tests editing a recording's properties. A recording read back from disk is opened in the real
 * header editor, which a callback answers once it shows, and the returned outcome tells whether
 * the edit was applied in memory, left the recording unchanged, or produced a new reassigned
 * recording file. Applied edits change only the in-memory recording and mark its header modified;
 * the file keeps its bytes until the recording is written explicitly. Removing, renumbering or
 * mirroring channels writes a separate file and leaves the source recording and its file as they
 * were. Cancelling the editor or the file name, or a folder that cannot be reached, writes
 * nothing.
 */
#include "RecordingProperties.h"

#include "FlexGrid.h"
#include "FormSetupHeader.h"
#include "ViewerToolsFixture.h"
#include "WhenShown.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

using RecordingProperties::Outcome;

// A fixed clock passed to editProperties, so the reassigned file name, which starts with
// 2024-05-06_07-08-09, is known in advance.
const QDateTime kNow(QDate(2024, 5, 6), QTime(7, 8, 9));

class RecordingPropertiesTest : public ViewerToolsFixture {
protected:
    // A recording read back from its file, as a viewer holds it.
    void shownRecording(ClassFileOrvano &r, int16_t channels) {
        // Built and written through a separate object, then read into r, so r holds exactly what a
        // viewer reading the file would hold.
        ClassFileOrvano w;
        makeRecording(w, channels, 20);
        for (int16_t c = 1; c <= channels; ++c) {
            // Peak c on channel c lets a test tell which source channel a reassigned channel came
            // from.
            w.setPeak(c, QString::number(c));
            w.setChannelShotX(c, QStringLiteral("9"));
        }
        w.setNome(path(QStringLiteral("shown.orv")));
        ASSERT_TRUE(w.crea() && w.Scrivi());
        r.setNome(w.Nome());
        ASSERT_TRUE(r.leggi());
        // The file's bytes before any edit, so tests can prove that an edit left the file alone.
        original = fileBytes(r.Nome());
    }
    // The real header editor, answered by `act` once it shows.
    Outcome edit(ClassFileOrvano &r, std::function<void(FormSetupHeader *)> act) {
        QWidget owner;
        // The callback is registered before editProperties opens the modal editor, so it is
        // waiting when the editor shows.
        testsupport::whenShown<FormSetupHeader>(&owner, std::move(act));
        return RecordingProperties::editProperties(r, 0, RecordingProperties::setupHeaderEditor(nullptr),
                                                   kNow);
    }
    QByteArray original;
};

TEST_F(RecordingPropertiesTest, EditsWithoutReassignmentChangeTheRecordingOnly) {
    ClassFileOrvano r;
    shownRecording(r, 3);
    const Outcome o = edit(r, [](FormSetupHeader *f) {
        f->txtEtichetta->setText(QStringLiteral("New label"));
        // Grid row 2 is channel 2 and column 2 its X coordinate; the comma decimal is stored with
        // a point, as checked below.
        f->grdCanali->setTextMatrix(2, 2, QStringLiteral("12,5"));
        f->cmdOk->click();
    });
    EXPECT_EQ(o.kind, Outcome::Applied);
    EXPECT_EQ(r.Label(), QStringLiteral("New label"));
    EXPECT_EQ(r.CoordinataX(2), QStringLiteral("12.5"));
    EXPECT_TRUE(r.headerModificato());
    // The edit stays in memory: the file still holds the bytes written before it.
    EXPECT_EQ(fileBytes(r.Nome()), original);

    // Saved by the viewer's Save, the edit round-trips through the file.
    ASSERT_TRUE(r.Scrivi());
    ClassFileOrvano back;
    back.setNome(r.Nome());
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.Label(), QStringLiteral("New label"));
    EXPECT_EQ(back.CoordinataX(2), QStringLiteral("12.5"));
}

TEST_F(RecordingPropertiesTest, CancelChangesNothing) {
    ClassFileOrvano r;
    shownRecording(r, 2);
    const QString header = r.header();
    const Outcome o = edit(r, [](FormSetupHeader *f) {
        f->txtEtichetta->setText(QStringLiteral("dropped"));
        f->cmdAnnulla->click();
    });
    EXPECT_EQ(o.kind, Outcome::Unchanged);
    EXPECT_EQ(r.header(), header);
    EXPECT_FALSE(r.headerModificato());
    // No new file appears: the folder still holds only the shown recording.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("shown.orv")});
}

TEST_F(RecordingPropertiesTest, RemovingAChannelWritesAReassignedRecording) {
    ClassFileOrvano r;
    shownRecording(r, 3);
    // Unsaved changes of the window travel with the channels.
    r.setInvertito(3, QStringLiteral("Si"));
    r.setCampione(3, 0, 4242);
    const Outcome o = edit(r, [](FormSetupHeader *f) {
        f->txtEtichetta->setText(QStringLiteral("Reassigned line"));
        f->grdCanali->setTextMatrix(3, 2, QStringLiteral("99"));
        // Column 6 holds each channel's new number. Source 1 stays 1, source 2 (set to 0) is
        // dropped and source 3 becomes 2, so the new file has two channels.
        f->grdCanali->setTextMatrix(1, 6, QStringLiteral("1"));
        f->grdCanali->setTextMatrix(2, 6, QStringLiteral("0"));
        f->grdCanali->setTextMatrix(3, 6, QStringLiteral("2"));
        f->cmdOk->click();
    });
    ASSERT_EQ(o.kind, Outcome::Reassigned);
    EXPECT_EQ(QFileInfo(o.fileName).fileName(),
              QStringLiteral("2024-05-06_07-08-09_01000_00002_002_Reass .orv"));
    // The source file and the recording's own label are untouched; the new label goes only into
    // the reassigned file.
    EXPECT_EQ(fileBytes(r.Nome()), original);
    EXPECT_EQ(r.Label(), QStringLiteral("Line 1"));

    ClassFileOrvano back;
    back.setNome(o.fileName);
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.tipo(), QStringLiteral("Reassigned    "));
    EXPECT_EQ(back.numerocanali(), 2);
    EXPECT_EQ(back.Label(), QStringLiteral("Reassigned line"));
    EXPECT_EQ(back.Guadagno(1), r.Guadagno(1));
    EXPECT_EQ(back.Guadagno(2), r.Guadagno(3));
    EXPECT_EQ(back.peak(2), r.peak(3));
    EXPECT_EQ(back.invertito(2), QStringLiteral("Si"));
    EXPECT_EQ(back.CoordinataX(2), QStringLiteral("99"));
    // The delay and the shot X are not carried into the reassigned file.
    EXPECT_EQ(back.ritardo(1), QString());
    EXPECT_EQ(back.channelShotX(2), QString());
    EXPECT_EQ(back.getChannelSamples(1), r.getChannelSamples(1));
    EXPECT_EQ(back.campione(2, 0), 4242);
    EXPECT_EQ(back.getChannelSamples(2), r.getChannelSamples(3));
}

TEST_F(RecordingPropertiesTest, MirrorReversesTheChannels) {
    ClassFileOrvano r;
    shownRecording(r, 4);
    const Outcome o = edit(r, [](FormSetupHeader *f) {
        f->cmdSpecchia->click();
        f->cmdOk->click();
    });
    ASSERT_EQ(o.kind, Outcome::Reassigned);
    ClassFileOrvano back;
    back.setNome(o.fileName);
    ASSERT_TRUE(back.leggi());
    for (int16_t k = 1; k <= 4; ++k) {
        // Mirroring maps new channel k to source channel 5 - k; with 4 channels, 1 pairs with 4
        // and 2 with 3.
        EXPECT_EQ(back.getChannelSamples(k), r.getChannelSamples(static_cast<int16_t>(5 - k))) << k;
        EXPECT_EQ(back.CoordinataX(k), r.CoordinataX(static_cast<int16_t>(5 - k))) << k;
    }
}

TEST_F(RecordingPropertiesTest, CancelledNameOfAReassignmentWritesNothing) {
    // With a file name required, a reassignment needs a name; when none is given, the outcome is
    // Unchanged and no file is written.
    RecordingSettings::setFileNameRequired(1);
    ClassFileOrvano r;
    shownRecording(r, 2);
    const Outcome o = edit(r, [](FormSetupHeader *f) {
        f->cmdSpecchia->click();
        f->cmdOk->click();
    });
    EXPECT_EQ(o.kind, Outcome::Unchanged);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("shown.orv")});
}

TEST_F(RecordingPropertiesTest, AReassignmentGoesBesideASourceOutsideAsciiOrNamesTheFolder) {
    const testsupport::WriteTargets targets(home.path());
    ClassFileOrvano r;
    shownRecording(r, 2);
    const auto mirror = [](FormSetupHeader *f) {
        f->cmdSpecchia->click();
        f->cmdOk->click();
    };
    // The recording written again in a folder outside ASCII, as the window holds it.
    r.setNome(targets.nonAsciiFile());
    ASSERT_TRUE(r.crea() && r.Scrivi());
    const Outcome o = edit(r, mirror);
    ASSERT_EQ(o.kind, Outcome::Reassigned);
    // The reassigned file is written beside its source in the non-ASCII folder, and no message is
    // shown.
    EXPECT_EQ(QFileInfo(o.fileName).absolutePath(), targets.nonAsciiFolder());
    EXPECT_TRUE(QFileInfo::exists(o.fileName));
    EXPECT_TRUE(dialogs.shown().empty());

    // Its folder gone and a file of that name in its place.
    r.setNome(targets.blockedFile());
    // The snapshot taken before the refused edit shows that no file was created anywhere among the
    // targets.
    const QStringList before = targets.snapshot();
    const Outcome refused = edit(r, mirror);
    EXPECT_EQ(refused.kind, Outcome::Unchanged);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Can not find the path\r\n") +
                                                  QDir::toNativeSeparators(targets.blockedFolder())});
    EXPECT_EQ(targets.snapshot(), before);
}

} // namespace
