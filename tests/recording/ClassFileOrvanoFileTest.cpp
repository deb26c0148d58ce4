// The recording file: header text composed and parsed by its rules, byte layout,
// round trips, damaged and oversized files, and safe replacement on write.

#include "RecordingFixture.h"

#include "ModuleFileOrvano.h"
#include "TextFile.h"
#include "Vb.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace {

// Reads at most kHeaderSize bytes from the start of the file, so a shorter file gives fewer bytes
// and a file that cannot be opened gives an empty array; callers compare only the header region.
QByteArray headerBytesOf(const QString &file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.read(ClassFileOrvano::kHeaderSize);
}

// Lays out a file by hand: the header text in the single-byte code page, zero bytes up to
// kHeaderSize, then whatever sample bytes the caller passes. The tests use it to build headers the
// class itself would never compose.
void writeRaw(const QString &file, const QString &headerText, const QByteArray &after = QByteArray()) {
    QByteArray bytes = Vb::toCp1252(headerText);
    // The header region has a fixed size, so the padding is kHeaderSize minus the text's byte
    // count; with a 200-byte text and a kHeaderSize of 50000, 49800 zeros follow.
    bytes.append(QByteArray(ClassFileOrvano::kHeaderSize - bytes.size(), '\0'));
    bytes.append(after);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Encodes each value as four bytes, lowest byte first, matching the sample block's layout:
// 0x01020304 becomes 04 03 02 01 and -2 becomes FE FF FF FF.
QByteArray le32(std::initializer_list<int32_t> values) {
    QByteArray b;
    for (int32_t v : values) {
        // Shifting the unsigned copy keeps the right shift from dragging in sign bits, so negative
        // values split into their two's-complement bytes.
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((u >> (8 * i)) & 0xff));
    }
    return b;
}

// Five of the six keys that make a header valid; "numero canali" is left out so each test appends
// its own channel count. The two spaces after "Acquisizione" are part of the value and read back
// unchanged.
const QString kValidTop =
    QStringLiteral("tipo=Acquisizione  \r\ndata=05/03/2014\r\nora=14:07:09\r\nsps=1000\r\n"
                   "numero campioni=3\r\n");

} // namespace

// The shared fixture supplies the temporary folder (home and path), the scripted message box
// (dialogs) and fillRecording.
class ClassFileOrvanoFile : public RecordingFixture {};

// Builds a recording field by field and checks the exact text of every header line, then the bytes
// the save puts on disk.
TEST_F(ClassFileOrvanoFile, ComposesTheHeaderLineByLine) {
    ClassFileOrvano r;
    // Sets "tipo" to "Acquisizione  ", trailing spaces included, as the expected text shows.
    r.setTypeAsAcquisition();
    r.setData(QDateTime(QDate(2014, 3, 5), QTime(14, 7, 9)));
    r.setOra(QStringLiteral("14:07:09"));
    r.setSps(1000);
    r.setLabel(QStringLiteral("Proces_2014-03-05_14-07-09"));
    r.setShotX(QStringLiteral("-1"));
    r.setShotY(QStringLiteral("0"));
    r.setShotZ(QStringLiteral("0"));
    r.setMode24Bit(true);
    r.setQvOffset(2.5);
    // A note holding CR LF is written as one "note=" line per line of text; the "=" inside the
    // second line stays part of the value.
    r.setNote(QStringLiteral("line one\r\nline=two"));
    // Two channels of four samples; the header's "numero canali" and "numero campioni" come from
    // here and not from any setter.
    r.initialize(2, 4);
    r.setCoordinataX(1, QStringLiteral("0"));
    r.setCoordinataX(2, QStringLiteral("2.5"));
    r.setRitardo(1, QStringLiteral("0"));
    r.setDescrizione(1, QStringLiteral("Geofono è"));
    r.setGuadagno(1, QStringLiteral("24"));
    // The value keeps its leading space and is written under the key "pick".
    r.setPeak(1, QStringLiteral(" 57"));
    r.setAbilitato(1, true);
    r.setInvertito(1, QStringLiteral("No"));
    r.setInvertito(2, QStringLiteral("Si"));
    r.setOffset(2, QStringLiteral("-3"));
    r.setChannelShotX(2, QStringLiteral("7"));
    // Channel 0 names no channel, so "spare" appears nowhere in the expected text.
    r.setDescrizione(0, QStringLiteral("spare"));

    // Channel 1 has no "offset x" line, while channel 2, whose offset was set, has one; the three
    // "Channel shot" lines appear for both channels, empty or not. QVOffset is written with a
    // leading space and Advanced Mode=1 stands for the 24-bit mode.
    const QString expected = QStringLiteral(
        "tipo=Acquisizione  \r\ndata=05/03/2014\r\nora=14:07:09\r\nsps=1000\r\nnumero campioni=4\r\n"
        "etichetta=Proces_2014-03-05_14-07-09\r\nShot X=-1\r\nShot Y=0\r\nShot Z=0\r\nAdvanced Mode=1\r\n"
        "QVOffset= 2.5\r\nPretrigger=\r\nnumero canali=2\r\nnote=line one\r\nnote=line=two\r\n"
        "canale=1\r\ncoordinata x=0\r\ncoordinata y=\r\ncoordinata z=\r\nritardo=0\r\ndescrizione=Geofono "
        "è\r\n"
        "guadagno=24\r\nintervallo=\r\npick= 57\r\nabilitato=Vero\r\ninvertito=No\r\n"
        "Channel shot X=\r\nChannel shot Y=\r\nChannel shot Z=\r\n"
        "canale=2\r\ncoordinata x=2.5\r\ncoordinata y=\r\ncoordinata z=\r\nritardo=\r\ndescrizione=\r\n"
        "guadagno=\r\nintervallo=\r\npick=\r\nabilitato=Falso\r\ninvertito=Si\r\noffset x=-3\r\n"
        "Channel shot X=7\r\nChannel shot Y=\r\nChannel shot Z=\r\n");
    EXPECT_EQ(r.header(), expected);

    r.setNome(path(QStringLiteral("h.orv")));
    ASSERT_TRUE(r.crea());
    ASSERT_TRUE(r.Scrivi());
    const QByteArray head = headerBytesOf(r.Nome());
    // The header region is always written whole: 50000 bytes, text first, zeros after.
    ASSERT_EQ(head.size(), 50000);
    QByteArray want = Vb::toCp1252(expected);
    EXPECT_EQ(head.left(want.size()), want);
    EXPECT_EQ(head.mid(want.size()), QByteArray(50000 - want.size(), '\0'));
    // Header plus samples: 50000 + 4 bytes x 2 channels x 4 samples = 50032 bytes.
    EXPECT_EQ(QFileInfo(r.Nome()).size(), 50000 + 4 * 2 * 4);
}

// A fresh object composes the thirteen recording keys with empty values and one empty note line.
// It counts as modified, since it has never been saved or read, and as invalid, since its keys
// have no values.
TEST_F(ClassFileOrvanoFile, NewObjectComposesThirteenEmptyLinesAndOneNote) {
    ClassFileOrvano r;
    EXPECT_EQ(r.header(),
              QStringLiteral("tipo=\r\ndata=\r\nora=\r\nsps=\r\nnumero campioni=\r\netichetta=\r\n"
                             "Shot X=\r\nShot Y=\r\nShot Z=\r\nAdvanced Mode=\r\nQVOffset=\r\n"
                             "Pretrigger=\r\nnumero canali=\r\nnote=\r\n"));
    EXPECT_TRUE(r.headerModificato());
    EXPECT_FALSE(r.HeaderOk());
    EXPECT_EQ(r.versione(), QStringLiteral("classFileOrvano v.01.09 (13-10-2014)"));
}

// 12 channels of 1000 samples take 50000 + 12 x 1000 x 4 = 98000 bytes. The fourth fillRecording
// argument doubles the held samples to 2000, giving 50000 + 12 x 2000 x 4 = 146000.
TEST_F(ClassFileOrvanoFile, FileSizes) {
    ClassFileOrvano r;
    fillRecording(r, 12, 1000);
    r.setNome(path(QStringLiteral("a.orv")));
    r.crea();
    r.Scrivi();
    EXPECT_EQ(QFileInfo(r.Nome()).size(), 98000);

    ClassFileOrvano o;
    fillRecording(o, 12, 1000, true);
    EXPECT_EQ(o.heldSampleCount(), 2000);
    o.setNome(path(QStringLiteral("o.orv")));
    o.crea();
    o.Scrivi();
    EXPECT_EQ(QFileInfo(o.Nome()).size(), 146000);
}

// The sample block holds all of channel 1, then all of channel 2, each value as four little-endian
// bytes, starting right at byte 50000.
TEST_F(ClassFileOrvanoFile, SampleBlockIsLittleEndianChannelAfterChannel) {
    ClassFileOrvano r;
    r.setTypeAsAcquisition();
    r.initialize(2, 2);
    r.setCampione(1, 0, 1);
    r.setCampione(1, 1, -2);
    r.setCampione(2, 0, 0x01020304);
    // The lowest int32 value checks that the sign bit reaches the file unchanged.
    r.setCampione(2, 1, std::numeric_limits<int32_t>::min());
    r.setNome(path(QStringLiteral("le.orv")));
    r.crea();
    ASSERT_TRUE(r.Scrivi());
    QByteArray all;
    ASSERT_TRUE(TextFile::readBytes(r.Nome(), all));
    EXPECT_EQ(all.mid(50000), le32({1, -2, 0x01020304, std::numeric_limits<int32_t>::min()}));
}

// One round-trip shape: channel count, whether fillRecording doubles the held samples, and whether
// the 24-bit mode is set.
struct RoundTripCase {
    int16_t channels;
    bool overlapped;
    bool mode24;
};

class ClassFileOrvanoRoundTrip : public RecordingFixture,
                                 public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ClassFileOrvanoRoundTrip, WriteThenReadGivesTheSameRecording) {
    const RoundTripCase c = GetParam();
    ClassFileOrvano w;
    fillRecording(w, c.channels, 300, c.overlapped, c.mode24);
    w.setNome(path(QStringLiteral("rt.orv")));
    ASSERT_TRUE(w.crea());
    ASSERT_TRUE(w.Scrivi());
    // 4LL makes the product 64-bit; for 255 channels and 600 held samples it is 612000 bytes, plus
    // the 50000-byte header.
    EXPECT_EQ(QFileInfo(w.Nome()).size(), 50000 + 4LL * c.channels * w.heldSampleCount());

    ClassFileOrvano r;
    r.setNome(w.Nome());
    // leggi reads header and samples together; the checks below compare the read object field by
    // field with the one that wrote the file.
    ASSERT_TRUE(r.leggi());
    EXPECT_TRUE(r.HeaderOk());
    EXPECT_EQ(r.header(), w.header());
    // The header's sample count is 300 in every case; the doubled shapes hold twice as many, as
    // the size check above also assumes.
    EXPECT_EQ(r.heldSampleCount(), c.overlapped ? 600 : 300);
    EXPECT_EQ(r.campioni(), w.campioni());
    // A header just read matches what is on disk, so it does not count as modified.
    EXPECT_FALSE(r.headerModificato());
    EXPECT_EQ(r.isOverlappedType(), c.overlapped);
    for (int16_t ch = 1; ch <= c.channels; ++ch) {
        ASSERT_EQ(r.abilitato(ch), w.abilitato(ch));
        ASSERT_EQ(r.offset(ch), w.offset(ch));
        ASSERT_EQ(r.peak(ch), w.peak(ch));
    }
    // No case may raise a message box on the way.
    EXPECT_TRUE(dialogs.shown().empty());
}

// Nine shapes: 1, 24 and 255 channels, with and without the 24-bit mode, and the doubled samples
// at 1 and 24 channels plain and at 255 channels with the 24-bit mode.
INSTANTIATE_TEST_SUITE_P(Shapes, ClassFileOrvanoRoundTrip,
                         ::testing::Values(RoundTripCase{1, false, false}, RoundTripCase{24, false, false},
                                           RoundTripCase{255, false, false}, RoundTripCase{1, false, true},
                                           RoundTripCase{24, false, true}, RoundTripCase{255, false, true},
                                           RoundTripCase{1, true, false}, RoundTripCase{24, true, false},
                                           RoundTripCase{255, true, true}));

// 255 channels of full key lines exceed 50000 bytes, yet the save succeeds by writing a compact
// header: the "intervallo=" lines are dropped, while the last channel's block stays complete.
TEST_F(ClassFileOrvanoFile, ManyChannelsUseTheCompactHeader) {
    ClassFileOrvano w;
    fillRecording(w, 255, 10);
    ASSERT_GT(Vb::toCp1252(w.header()).size(), 50000);
    w.setNome(path(QStringLiteral("c.orv")));
    w.crea();
    ASSERT_TRUE(w.Scrivi());
    const QString text = Vb::fromCp1252(headerBytesOf(w.Nome()));
    EXPECT_FALSE(text.contains(QStringLiteral("intervallo=")));
    // The coordinate 510 is the value fillRecording gives channel 255.
    EXPECT_TRUE(text.contains(QStringLiteral("canale=255\r\ncoordinata x=510\r\n")));
    // A successful compact save still counts as saving the header.
    EXPECT_FALSE(w.headerModificato());
}

// 255 descriptions of 250 characters each come to 63750 bytes, more than the 50000-byte header
// holds even without optional lines, so the save is refused.
TEST_F(ClassFileOrvanoFile, AHeaderThatCannotFitIsRefusedAndTheOldFileStays) {
    ClassFileOrvano first;
    fillRecording(first, 2, 10);
    first.setNome(path(QStringLiteral("big.orv")));
    first.crea();
    ASSERT_TRUE(first.Scrivi());
    QByteArray before;
    // Snapshot of the old file, compared byte for byte after the refused save.
    TextFile::readBytes(first.Nome(), before);

    ClassFileOrvano w;
    fillRecording(w, 255, 10);
    for (int16_t c = 1; c <= 255; ++c)
        w.setDescrizione(c, QString(250, QLatin1Char('d')));
    w.setNome(first.Nome());
    // crea on an existing name succeeds and does not yet touch the file.
    EXPECT_TRUE(w.crea());
    // The scripted box answers Ignore, so the save returns false instead of waiting for a user.
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_FALSE(w.Scrivi());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("does not fit")));
    EXPECT_TRUE(w.lastError().contains(QStringLiteral("does not fit")));
    QByteArray after;
    TextFile::readBytes(first.Nome(), after);
    EXPECT_EQ(after, before);
    // The refusal must also leave no temporary file beside the recording: the folder still holds
    // only big.orv.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(ClassFileOrvanoFile, AFailedWriteIsReportedAndLeavesTheOldFile) {
    // A name so long that no temporary file can be made beside it: the write fails
    // whatever the rights of the user running the test.
    ClassFileOrvano first;
    fillRecording(first, 3, 10);
    // 250 letters plus ".orv" is still a name the folder accepts, as the write just below shows.
    first.setNome(path(QString(250, QLatin1Char('n')) + QStringLiteral(".orv")));
    {
        QFile f(first.Nome());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    QByteArray before;
    TextFile::readBytes(first.Nome(), before);

    dialogs.answerMessage(Dialogs::vbIgnore);
    // The failed save is reported once by box and in lastError, and the header stays marked as
    // modified because nothing reached the disk.
    EXPECT_TRUE(first.crea());
    EXPECT_FALSE(first.Scrivi());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("could not be saved")));
    EXPECT_FALSE(first.lastError().isEmpty());
    EXPECT_TRUE(first.headerModificato());
    QByteArray after;
    TextFile::readBytes(first.Nome(), after);
    EXPECT_EQ(after, before);

    // The record of shown boxes is cleared and a new Ignore is scripted, so the header-only save
    // is counted on its own.
    dialogs.clear();
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_FALSE(first.ScriviHeader());
    EXPECT_EQ(dialogs.shown().size(), 1u);
    TextFile::readBytes(first.Nome(), after);
    EXPECT_EQ(after, before);
}

// Without crea, neither save writes anything, shows a box or clears the modified flag.
TEST_F(ClassFileOrvanoFile, WritingWithoutTheFileDoesNothing) {
    ClassFileOrvano w;
    fillRecording(w, 2, 10);
    w.setNome(path(QStringLiteral("none.orv")));
    EXPECT_FALSE(w.Scrivi());
    EXPECT_FALSE(w.ScriviHeader());
    EXPECT_FALSE(QFile::exists(w.Nome()));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(w.headerModificato());
}

// crea on an existing file leaves its 50000 + 2 x 100 x 4 = 50800 bytes in place; only Scrivi
// replaces it, here with 50000 + 1 x 5 x 4 = 50020 bytes.
TEST_F(ClassFileOrvanoFile, CreaOnAnExistingFileKeepsItUntilTheNewOneIsWritten) {
    ClassFileOrvano w;
    fillRecording(w, 2, 100);
    w.setNome(path(QStringLiteral("k.orv")));
    w.crea();
    w.Scrivi();
    ClassFileOrvano again;
    fillRecording(again, 1, 5);
    again.setNome(w.Nome());
    EXPECT_TRUE(again.crea());
    EXPECT_EQ(QFileInfo(w.Nome()).size(), 50000 + 800);
    EXPECT_TRUE(again.Scrivi());
    EXPECT_EQ(QFileInfo(w.Nome()).size(), 50000 + 20);
}

// ---- Failed saves: nothing lost, nothing left --------------------------------

namespace {

// Whole file content, or an empty array when it cannot be read; the result of readBytes is not
// checked.
QByteArray bytesOf(const QString &file) {
    QByteArray b;
    TextFile::readBytes(file, b);
    return b;
}

} // namespace

// Saves that run into a file-size limit, so a write fails part way through the sample block.
class ClassFileOrvanoFailedSave : public ClassFileOrvanoFile {
protected:
    // Tests are skipped where the support code cannot impose a per-process file-size limit.
    void SetUp() override {
        ClassFileOrvanoFile::SetUp();
        if (!testsupport::FileSizeLimit::available())
            GTEST_SKIP() << "the system cannot limit file sizes";
    }
    // Every file of the folder: after a failure, no temporary file may be left.
    QStringList files() const { return QDir(home.path()).entryList(QDir::Files); }
    // The failed write reports through the error box; Ignore goes on.
    template <typename Write> bool failing(Write write) {
        // Answers the error box the failed save will raise.
        dialogs.answerMessage(Dialogs::vbIgnore);
        // The limit lasts as long as this object: 60000 bytes is above the 50000-byte header but
        // below the 50000 + 3 x 2000 x 4 = 74000 bytes of the recordings written here, and it ends
        // on return, after write() has run.
        const testsupport::FileSizeLimit full(60000);
        return write();
    }
};

// A recording read back, saved under a size limit that makes the write fail, then saved
// header-only without the limit: the samples on disk survive both.
TEST_F(ClassFileOrvanoFailedSave, CreaThenAFailedWriteThenAHeaderOnlySaveKeepTheSamples) {
    ClassFileOrvano w;
    fillRecording(w, 3, 2000);
    w.setNome(path(QStringLiteral("kept.orv")));
    // The first save runs with no limit in force.
    ASSERT_TRUE(w.crea() && w.Scrivi());
    const QByteArray before = bytesOf(w.Nome());

    ClassFileOrvano r;
    r.setNome(w.Nome());
    ASSERT_TRUE(r.leggi());
    // crea is needed before Scrivi on the read object as well.
    ASSERT_TRUE(r.crea());
    EXPECT_FALSE(failing([&] { return r.Scrivi(); }));
    EXPECT_TRUE(r.lastError().contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(bytesOf(w.Nome()), before);
    // The failed full save left only the original file in the folder.
    EXPECT_EQ(files(), QStringList{QStringLiteral("kept.orv")});

    // The header-only save after it writes the same header over the same samples.
    ASSERT_TRUE(r.ScriviHeader());
    // Nothing was changed in r, so its re-composed header equals the one read, byte for byte.
    EXPECT_EQ(bytesOf(w.Nome()), before);
    // A changed header keeps the samples behind it too.
    r.setNote(QStringLiteral("changed"));
    ASSERT_TRUE(r.ScriviHeader());
    const QByteArray after = bytesOf(w.Nome());
    // Same size and same bytes from kHeaderSize on: only the header region differs.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.mid(ClassFileOrvano::kHeaderSize), before.mid(ClassFileOrvano::kHeaderSize));
}

// A failing header-only save keeps the old file and the modified flag, and leaves no extra file.
TEST_F(ClassFileOrvanoFailedSave, AFailedHeaderOnlySaveLeavesTheFile) {
    ClassFileOrvano w;
    fillRecording(w, 3, 2000);
    w.setNome(path(QStringLiteral("h.orv")));
    ASSERT_TRUE(w.crea() && w.Scrivi());
    const QByteArray before = bytesOf(w.Nome());
    w.setNote(QStringLiteral("changed"));
    EXPECT_FALSE(failing([&] { return w.ScriviHeader(); }));
    EXPECT_TRUE(w.headerModificato());
    EXPECT_EQ(bytesOf(w.Nome()), before);
    EXPECT_EQ(files(), QStringList{QStringLiteral("h.orv")});
}

// A new recording whose first save fails: no file of either name remains, and a later save with
// the limit lifted creates it.
TEST_F(ClassFileOrvanoFailedSave, AFailedNewSaveLeavesNoFile) {
    ClassFileOrvano w;
    fillRecording(w, 3, 2000);
    w.setNome(path(QStringLiteral("new.orv")));
    ASSERT_TRUE(w.crea());
    // crea by itself creates no file; the file appears only on a successful Scrivi.
    EXPECT_FALSE(QFile::exists(w.Nome())) << "crea alone creates nothing";
    EXPECT_FALSE(failing([&] { return w.Scrivi(); }));
    EXPECT_TRUE(files().isEmpty());
    // The next attempt, with room on the disk, creates it.
    ASSERT_TRUE(w.Scrivi());
    // 50000 + 4 bytes x 3 channels x 2000 samples = 74000 bytes.
    EXPECT_EQ(QFileInfo(w.Nome()).size(), 50000 + 4 * 3 * 2000);
}

// crea fails quietly when the folder does not exist, Scrivi then fails as well, and the folder is
// not created.
TEST_F(ClassFileOrvanoFile, CreaNeedsAFolderThatTakesTheFile) {
    ClassFileOrvano w;
    fillRecording(w, 1, 10);
    w.setNome(path(QStringLiteral("missing/x.orv")));
    EXPECT_FALSE(w.crea());
    EXPECT_FALSE(w.Scrivi());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

// The flushed save must read back the same samples and leave the new file readable by others.
TEST_F(ClassFileOrvanoFile, AnAcquiredRecordingIsFlushedAsItIsWritten) {
    ClassFileOrvano w;
    fillRecording(w, 2, 100);
    w.setNome(path(QStringLiteral("acquired.orv")));
    w.setFlushOnWrite(true);
    ASSERT_TRUE(w.crea() && w.Scrivi());
    ClassFileOrvano back;
    back.setNome(w.Nome());
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.campioni(), w.campioni());
    EXPECT_EQ(QFile::permissions(w.Nome()) & QFileDevice::ReadOther, QFileDevice::ReadOther)
        << "a new recording gets the usual rights, not the temporary file's";
}

// ScriviHeader rewrites only the header region: a changed note reaches the file, while a sample
// changed in memory does not.
TEST_F(ClassFileOrvanoFile, HeaderOnlyWriteKeepsTheSamples) {
    ClassFileOrvano w;
    fillRecording(w, 3, 50);
    w.setNome(path(QStringLiteral("h.orv")));
    w.crea();
    w.Scrivi();

    ClassFileOrvano r;
    r.setNome(w.Nome());
    ASSERT_TRUE(r.leggi());
    EXPECT_FALSE(r.headerModificato());
    r.setNote(QStringLiteral("changed"));
    EXPECT_TRUE(r.headerModificato());
    r.setCampione(1, 0, 999); // not saved by the header-only write
    ASSERT_TRUE(r.ScriviHeader());
    // The header-only save clears the modified flag.
    EXPECT_FALSE(r.headerModificato());

    ClassFileOrvano back;
    back.setNome(w.Nome());
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.note(), QStringLiteral("changed"));
    // The samples read back equal those first written, not the 999 set on r.
    EXPECT_EQ(back.campioni(), w.campioni());
}

// ---- Reading rules ----------------------------------------------------------

TEST_F(ClassFileOrvanoFile, ReadingRules) {
    // Each line exercises one reading rule: a value split at its first "=", a repeated key whose
    // first line wins, spaces before a channel number, the old "peak" key, a key differing in
    // case, a channel named twice, note lines spread over the header, and a stray line with no
    // "=".
    const QString text =
        kValidTop + QStringLiteral("etichetta=a=b=c\r\nnumero canali=4\r\nsps=999\r\nnote=one\r\n"
                                   "canale=1\r\nabilitato=0\r\ninvertito=Si\r\n"
                                   "canale=  2\r\nabilitato=Vero\r\npeak=12\r\noffset x=5\r\n"
                                   "canale=3\r\nAbilitato=Falso\r\npick=7\r\npeak=9\r\n"
                                   "canale=2\r\ndescrizione=second block\r\noffset x=99\r\n"
                                   "canale=4\r\nabilitato=False\r\nnote=two\r\n"
                                   "stray line without equals\r\nsps=1\nx=2\r\n");
    // Three zero samples for each of the four channels: 4 bytes x 3 x 4 = 48 bytes after the
    // header.
    writeRaw(path(QStringLiteral("r.orv")), text, QByteArray(4 * 3 * 4, '\0'));
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("r.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_EQ(r.Label(), QStringLiteral("a=b=c"));
    EXPECT_EQ(r.sps(), 1000) << "the first line of a key counts";
    EXPECT_EQ(r.mode24BitText(), QStringLiteral("0")) << "no Advanced Mode reads as 0";
    EXPECT_EQ(r.shotX(), QString());
    EXPECT_EQ(r.numerocanali(), 4);
    EXPECT_FALSE(r.abilitato(1));
    EXPECT_EQ(r.invertito(1), QStringLiteral("Si"));
    EXPECT_TRUE(r.abilitato(2));
    // Channel 2 has only "peak", so that value becomes its pick.
    EXPECT_EQ(r.peak(2), QStringLiteral("12")) << "older files carry the pick as peak";
    EXPECT_EQ(r.offset(2), QStringLiteral("5"));
    EXPECT_EQ(r.Descrizione(2), QStringLiteral("second block"));
    // "Abilitato" is not the key "abilitato", and a channel without the key is enabled, as
    // EnabledDecoding also shows.
    EXPECT_TRUE(r.abilitato(3)) << "a key differing in case is another key";
    // Channel 3 has "pick=7" before "peak=9", and the expected pick is 7.
    EXPECT_EQ(r.peak(3), QStringLiteral("7"));
    EXPECT_FALSE(r.abilitato(4));
    // Note lines from different places in the header join in order with CR LF.
    EXPECT_EQ(r.note(), QStringLiteral("one\r\ntwo"));
    // The sample count comes from "numero campioni=3" in kValidTop.
    EXPECT_EQ(r.heldSampleCount(), 3);
    for (int16_t c = 1; c <= 4; ++c)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(r.campione(c, j), 0) << "a file of exactly 50000 bytes reads zeros";
}

// Checks every case two ways: LeggiHeader on a file, and setHeader on the decoded text.
TEST_F(ClassFileOrvanoFile, TheHeaderReaderStaysInsideItsTextAtEveryEdge) {
    // The header text as the reader meets it at its edges: nothing at all (an
    // interrupted copy leaves an empty file), lone line-end characters, a text
    // without CR LF at its end, "=" as its last character, keys no recording
    // knows. Each is read or refused with the damaged-file message, never a box.
    const QString top = kValidTop + QStringLiteral("numero canali=1");
    const QString refused = QStringLiteral("does not hold a valid recording header");
    // One edge case: its bytes, how the file is built from them, and the result expected.
    struct Case {
        const char *name;
        QByteArray bytes; // the whole file, or its header text when padded
        bool padded;      // the text followed by zeros up to the header's end, then samples
        // Whether LeggiHeader accepts the header.
        bool valid;
        // The channel count expected when the header is accepted.
        int16_t channels;
        // The note expected when the header is accepted; an empty value means no note.
        QString note;
    };
    // Converts the case text to the single-byte code page used for header bytes.
    const auto cp = [](const QString &t) { return Vb::toCp1252(t); };
    // The first three rows have no samples behind them; "a header of zeros" is the padding alone.
    // The last three fill all 50000 header bytes with no "CR LF" pair and no samples.
    const Case cases[] = {
        {"an empty file", QByteArray(), false, false, 0, {}},
        {"one byte", QByteArray("="), false, false, 0, {}},
        {"a header of zeros", QByteArray(), true, false, 0, {}},
        {"a lone CR", QByteArray("\r"), true, false, 0, {}},
        {"a lone LF", QByteArray("\n"), true, false, 0, {}},
        {"CR LF alone", QByteArray("\r\n"), true, false, 0, {}},
        {"LF CR", QByteArray("\n\r"), true, false, 0, {}},
        {"\"=\" alone", QByteArray("="), true, false, 0, {}},
        {"\"=\" then CR", QByteArray("=\r"), true, false, 0, {}},
        {"keys without values",
         QByteArray("tipo=\r\ndata=\r\nora=\r\nsps=\r\nnumero campioni=\r\n"
                    "numero canali="),
         true,
         false,
         0,
         {}},
        {"no CR LF at the end", cp(top), true, true, 1, {}},
        {"a CR at the end", cp(top + QStringLiteral("\r")), true, true, 1, {}},
        {"CR CR LF line ends", cp(top + QStringLiteral("\r\r\nnote=a\r\r\n")), true, true, 1,
         QStringLiteral("a\r")},
        {"\"=\" as the last character", cp(top + QStringLiteral("\r\nnote=")), true, true, 1, {}},
        {"a last line of \"=\" alone", cp(top + QStringLiteral("\r\n=")), true, true, 1, {}},
        {"a line of an empty key", cp(QStringLiteral("=5\r\n") + top), true, true, 1, {}},
        {"a key longer than every known key",
         cp(top + QStringLiteral("\r\nnumero campioni di un canale molto lungo=7\r\nnote=x")), true, true, 1,
         QStringLiteral("x")},
        {"a known key with a letter more", cp(top + QStringLiteral("\r\nnotes=y\r\n")), true, true, 1, {}},
        {"a whole header of one line", QByteArray(ClassFileOrvano::kHeaderSize, 'x'), false, false, 0, {}},
        {"a header of CRs", QByteArray(ClassFileOrvano::kHeaderSize, '\r'), false, false, 0, {}},
        {"a header of \"=\"", QByteArray(ClassFileOrvano::kHeaderSize, '='), false, false, 0, {}},
    };
    // Every case reuses one file name; Truncate drops the bytes of the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("edge.orv"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray bytes = c.bytes;
            // The one channel's three samples follow a padded header.
            if (c.padded)
                bytes.append(QByteArray(ClassFileOrvano::kHeaderSize - bytes.size() + 3 * 4, '\0'));
            f.write(bytes);
        }
        ClassFileOrvano r;
        r.setNome(file);
        // On failure lastError is streamed into the message, so the reason shows up in the test
        // output.
        EXPECT_EQ(r.LeggiHeader(), c.valid) << r.lastError().toStdString();
        if (c.valid) {
            EXPECT_EQ(r.numerocanali(), c.channels);
            EXPECT_EQ(r.note(), c.note);
        } else {
            // Every refused case gives the same damaged-file reason.
            EXPECT_TRUE(r.lastError().contains(refused)) << r.lastError().toStdString();
        }
        EXPECT_TRUE(dialogs.shown().empty());
        // The same text given straight to the header, as the tests and the
        // header editor do.
        ClassFileOrvano direct;
        // The text goes in without its padding and samples, as c.bytes holds only the text; for
        // invalid headers the only check is that no box appears.
        direct.setHeader(TextFile::decode(c.bytes));
        if (c.valid)
            EXPECT_EQ(direct.numerocanali(), c.channels);
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// With three channels, "canale" values 1.5 and 2.5 both round to 2, so channel 2 is named twice.
// The values 0, 40000, abc, 1e20 and -1 name no channel of this recording.
TEST_F(ClassFileOrvanoFile, ChannelBlocksAreNamedByTheirRoundedNumber) {
    // A block belongs to the channel its "canale" value names, rounded half to
    // even; a block naming no channel of a recording takes its lines nowhere,
    // and a block named twice keeps the first line of each key.
    const QString text =
        kValidTop + QStringLiteral("numero canali=3\r\n"
                                   "canale=0\r\ndescrizione=zero\r\n"
                                   "canale=1.5\r\ndescrizione=two\r\n"
                                   "canale=40000\r\ndescrizione=far\r\nabilitato=Falso\r\n"
                                   "canale=2.5\r\ndescrizione=again\r\nguadagno=24\r\n"
                                   "canale=abc\r\nabilitato=Falso\r\n"
                                   "canale=1e20\r\ncoordinata x=huge\r\n"
                                   "canale=-1\r\npick=5\r\n"
                                   "canale=3\r\ntipo=Other\r\nShot X=7\r\ndescrizione=three\r\n");
    // Three channels of three zero samples: 36 bytes.
    writeRaw(path(QStringLiteral("b.orv")), text, QByteArray(4 * 3 * 3, '\0'));
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("b.orv")));
    ASSERT_TRUE(r.leggi()) << r.lastError().toStdString();
    // Channel 1 is never named: 1.5 rounds to 2, not 1.
    EXPECT_EQ(r.Descrizione(1), QString());
    EXPECT_EQ(r.Descrizione(2), QStringLiteral("two"));
    // The second block of channel 2 adds "guadagno", a key its first block lacked, while its
    // "again" description is dropped.
    EXPECT_EQ(r.Guadagno(2), QStringLiteral("24"));
    EXPECT_EQ(r.Descrizione(3), QStringLiteral("three"));
    // "coordinata x=huge" sits in the block of 1e20, not channel 3.
    EXPECT_EQ(r.CoordinataX(3), QString());
    // "abilitato=Falso" at 40000 and at abc, and "pick=5" at -1, reach no channel.
    for (int16_t c = 1; c <= 3; ++c) {
        EXPECT_TRUE(r.abilitato(c)) << c;
        EXPECT_EQ(r.peak(c), QString()) << c;
    }
    // The recording's own keys count wherever their first line is.
    EXPECT_EQ(r.tipo(), QStringLiteral("Acquisizione  "));
    EXPECT_EQ(r.shotX(), QStringLiteral("7"));
}

TEST_F(ClassFileOrvanoFile, ASampleBlockCutShortReadsWhatItHolds) {
    // Three channels of four samples; the file cut at each byte of its sample
    // block: every whole value before the cut is read where it belongs, the rest
    // is 0.
    ClassFileOrvano w;
    // Three channels of four samples; the sample block is 48 bytes.
    fillRecording(w, 3, 4);
    for (int16_t c = 1; c <= 3; ++c)
        for (int32_t j = 0; j < 4; ++j)
            w.setCampione(c, j, (c * 100 + j) * (j % 2 ? -1 : 1) - 70000 * c);
    w.setNome(path(QStringLiteral("cut.orv")));
    ASSERT_TRUE(w.crea() && w.Scrivi());
    // Bytes in the whole sample block: 3 channels x 4 samples x 4 bytes.
    const qint64 block = 3 * 4 * 4;
    // Cuts from the full 48 bytes down to 0, one byte at a time: 49 files.
    for (qint64 held = block; held >= 0; --held) {
        QFile::resize(w.Nome(), ClassFileOrvano::kHeaderSize + held);
        ClassFileOrvano r;
        r.setNome(w.Nome());
        ASSERT_TRUE(r.LeggiHeader());
        // LeggiHeader does not dimension the sample table; the caller does it here before
        // LeggiCampioni.
        r.inizializzaCampioni();
        // Reading into a table dimensioned by the caller succeeds on a cut file too.
        ASSERT_TRUE(r.LeggiCampioni()) << held;
        // Only the uncut file counts as whole.
        EXPECT_EQ(r.samplesWhole(), held == block) << held;
        for (int16_t c = 1; c <= 3; ++c)
            for (int32_t j = 0; j < 4; ++j) {
                // Values lie channel after channel, so sample j of channel c is value 4(c-1)+j and
                // ends at byte 4 x that index + 4. With 21 bytes held, channel 2 sample 0 ends at
                // byte 20 and is read; sample 1 ends at 24 and stays 0.
                const bool present = 4 * (4 * (c - 1) + j) + 4 <= held;
                EXPECT_EQ(r.campione(c, j), present ? w.campione(c, j) : 0) << held << " " << c << " " << j;
            }
    }
}

// The strings expected to disable a channel are "0", "Falso", "False", " 0 " and "0.0"; anything
// else, an empty value or a missing key leaves the channel enabled.
TEST_F(ClassFileOrvanoFile, EnabledDecoding) {
    const struct {
        const char *text;
        bool present;
        bool enabled;
    } cases[] = {{"0", true, false}, {"Falso", true, false}, {"False", true, false}, {"Vero", true, true},
                 {"1", true, true},  {"-1", true, true},     {"True", true, true},   {"maybe", true, true},
                 {"", true, true},   {"", false, true},      {" 0 ", true, false},   {"0.0", true, false}};
    // Only LeggiHeader is called, so no sample bytes are written after the header.
    for (const auto &c : cases) {
        QString text = kValidTop + QStringLiteral("numero canali=1\r\ncanale=1\r\n");
        if (c.present)
            text += QStringLiteral("abilitato=") + QString::fromLatin1(c.text) + QStringLiteral("\r\n");
        writeRaw(path(QStringLiteral("e.orv")), text);
        ClassFileOrvano r;
        r.setNome(path(QStringLiteral("e.orv")));
        ASSERT_TRUE(r.LeggiHeader());
        EXPECT_EQ(r.abilitato(1), c.enabled) << c.text << " present " << c.present;
    }
}

// Removes each of the six keys in turn; with any one missing, both LeggiHeader and leggi refuse
// the header and nothing is dimensioned.
TEST_F(ClassFileOrvanoFile, ValidityNeedsTheSixKeys) {
    const QStringList keys = {QStringLiteral("tipo"),
                              QStringLiteral("data"),
                              QStringLiteral("ora"),
                              QStringLiteral("sps"),
                              QStringLiteral("numero campioni"),
                              QStringLiteral("numero canali")};
    for (const QString &missing : keys) {
        QString text;
        for (const QString &k : keys)
            if (k != missing)
                text += k + QStringLiteral("=1\r\n");
        writeRaw(path(QStringLiteral("v.orv")), text);
        ClassFileOrvano r;
        r.setNome(path(QStringLiteral("v.orv")));
        EXPECT_FALSE(r.LeggiHeader()) << missing.toStdString();
        EXPECT_FALSE(r.leggi()) << missing.toStdString();
        EXPECT_FALSE(r.HeaderOk());
        EXPECT_FALSE(r.samplesDimensioned());
        // The refused text is still held as the last header read, so it does not count as
        // modified.
        EXPECT_FALSE(r.headerModificato()) << "the parsed header is the last header";
    }
    EXPECT_TRUE(dialogs.shown().empty());
}

// A missing file fails every read; a valid header stating zero channels passes HeaderOk, but leggi
// and LeggiCampioni still fail.
TEST_F(ClassFileOrvanoFile, MissingFileAndNoChannels) {
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("missing.orv")));
    EXPECT_FALSE(r.esiste());
    EXPECT_FALSE(r.leggi());
    EXPECT_FALSE(r.LeggiHeader());
    EXPECT_FALSE(r.HeaderOk());

    writeRaw(path(QStringLiteral("z.orv")), kValidTop + QStringLiteral("numero canali=0\r\n"));
    r.setNome(path(QStringLiteral("z.orv")));
    EXPECT_FALSE(r.leggi());
    EXPECT_TRUE(r.HeaderOk());
    EXPECT_FALSE(r.LeggiCampioni());
    EXPECT_TRUE(dialogs.shown().empty());
}

// Two channels of three samples need 2 x 3 x 4 = 24 sample bytes; the file holds four whole values
// and two bytes of a fifth, 18 bytes.
TEST_F(ClassFileOrvanoFile, AShortFileIsRefusedBeforeAnythingIsDimensioned) {
    // 2 channels of 3: the file ends inside channel 2, with a partial value.
    QByteArray samples = le32({1, 2, 3, 4});
    // Two bytes of a fifth value, too few to read it.
    samples.append("\x05\x00", 2);
    writeRaw(path(QStringLiteral("s.orv")), kValidTop + QStringLiteral("numero canali=2\r\n"), samples);
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("s.orv")));
    EXPECT_FALSE(r.leggi());
    EXPECT_TRUE(r.lastError().contains(QStringLiteral("ends before its last sample")));
    EXPECT_FALSE(r.samplesDimensioned());
    EXPECT_FALSE(r.samplesWhole());
    // The header alone is accepted; only the whole-sample reads refuse the short file.
    ASSERT_TRUE(r.LeggiHeader());
    EXPECT_FALSE(r.readWholeSamples());
    EXPECT_FALSE(r.samplesDimensioned());
    // A header that states a thousand million samples of a small file: nothing is
    // dimensioned for them.
    writeRaw(path(QStringLiteral("h.orv")),
             QStringLiteral("tipo=Acquisizione  \r\ndata=1\r\nora=1\r\nsps=1\r\n"
                            "numero campioni=200000000\r\nnumero canali=1\r\n"),
             samples);
    // 200000000 samples of one channel would need 800000000 bytes; the file holds 18, so the read
    // is refused before any table is made.
    r.setNome(path(QStringLiteral("h.orv")));
    ASSERT_TRUE(r.LeggiHeader());
    EXPECT_FALSE(r.readWholeSamples());
    EXPECT_FALSE(r.samplesDimensioned());
    EXPECT_FALSE(r.leggi());
    EXPECT_FALSE(r.samplesDimensioned());
    EXPECT_TRUE(dialogs.shown().empty());
}

// Five values for one channel of three samples: the last two are skipped and the read still counts
// as whole.
TEST_F(ClassFileOrvanoFile, ExtraBytesAfterTheSampleBlockAreIgnored) {
    writeRaw(path(QStringLiteral("x.orv")), kValidTop + QStringLiteral("numero canali=1\r\n"),
             le32({7, 8, 9, 10, 11}));
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("x.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_EQ(r.getChannelSamples(1), (std::vector<int32_t>{7, 8, 9}));
    EXPECT_TRUE(r.samplesWhole());
}

// Values no recording can hold are refused by both leggi and LeggiHeader, each with its own reason
// and no box. 2000000000 x 200 samples is more than the program can hold, and 40000 channels is
// past the 32767 that channelCountFits accepts.
TEST_F(ClassFileOrvanoFile, ValuesNoRecordingHoldsAreRefusedWithAReasonAndNoBox) {
    const struct {
        const char *values;
        const char *expected;
    } cases[] = {
        {"sps=1\r\nnumero campioni=-5\r\nnumero canali=2\r\n", "negative number of samples"},
        {"sps=1\r\nnumero campioni=5\r\nnumero canali=-2\r\n", "negative number of channels"},
        {"sps=1\r\nnumero campioni=2000000000\r\nnumero canali=200\r\n", "more than the program can hold"},
        {"sps=1\r\nnumero campioni=5\r\nnumero canali=40000\r\n", "Overflow"},
        {"sps=1\r\nnumero campioni=1e300\r\nnumero canali=1\r\n", "Overflow"},
        {"sps=0\r\nnumero campioni=5\r\nnumero canali=1\r\n", "sampling rate of 0"},
        {"sps=0.5\r\nnumero campioni=5\r\nnumero canali=1\r\n", "sampling rate of 0.5"},
        {"sps=1e308\r\nnumero campioni=5\r\nnumero canali=1\r\n", "sampling rate of 1e308"},
        {"sps=1\r\nnumero campioni=5\r\nnumero canali=1\r\nShot X=1e308\r\n", "value of 1e308"},
        {"sps=1\r\nnumero campioni=5\r\nnumero canali=1\r\ncanale=1\r\nritardo=-1e308\r\n",
         "Channel 1 states a value of -1e308"},
    };
    for (const auto &c : cases) {
        // Every case carries 400 zero sample bytes after its header.
        writeRaw(path(QStringLiteral("d.orv")),
                 QStringLiteral("tipo=Acquisizione  \r\ndata=1\r\nora=1\r\n") + QString::fromLatin1(c.values),
                 QByteArray(400, '\0'));
        ClassFileOrvano r;
        r.setNome(path(QStringLiteral("d.orv")));
        EXPECT_FALSE(r.leggi()) << c.values;
        EXPECT_TRUE(r.lastError().contains(QString::fromLatin1(c.expected)))
            << c.values << r.lastError().toStdString();
        EXPECT_FALSE(r.LeggiHeader()) << c.values;
        EXPECT_FALSE(r.samplesDimensioned());
    }
    EXPECT_TRUE(dialogs.shown().empty());

    // A pick no recording can hold reads as no pick; the rest of the file stays usable.
    writeRaw(path(QStringLiteral("p.orv")),
             QStringLiteral("tipo=Acquisizione  \r\ndata=1\r\nora=1\r\nsps=1\r\nnumero campioni=1\r\n"
                            "numero canali=1\r\ncanale=1\r\npick=2147483648\r\n"),
             le32({7}));
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("p.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_TRUE(r.peak(1).isEmpty());
}

// A header of zero samples reads as channels with no values.
TEST_F(ClassFileOrvanoFile, ZeroSamplesReadAsEmptyChannels) {
    writeRaw(path(QStringLiteral("e.orv")),
             QStringLiteral("tipo=Acquisizione  \r\ndata=1\r\nora=1\r\nsps=1\r\n"
                            "numero campioni=0\r\nnumero canali=2\r\n"));
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("e.orv")));
    EXPECT_TRUE(r.leggi());
    EXPECT_EQ(r.heldSampleCount(), 0);
    EXPECT_TRUE(r.getChannelSamples(1).empty());
}

// One leggi emits impostaNumeroCanali once and primoArrivo once per channel, in channel order.
TEST_F(ClassFileOrvanoFile, ReadingRaisesTheChannelEvents) {
    ClassFileOrvano w;
    fillRecording(w, 3, 4);
    w.setNome(path(QStringLiteral("ev.orv")));
    w.crea();
    w.Scrivi();
    ClassFileOrvano r;
    int counts = 0;
    QList<int> picks;
    QObject::connect(&r, &ClassFileOrvano::impostaNumeroCanali, [&] { ++counts; });
    QObject::connect(&r, &ClassFileOrvano::primoArrivo, [&](qint16 c) { picks << c; });
    r.setNome(w.Nome());
    ASSERT_TRUE(r.leggi());
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(picks, (QList<int>{1, 2, 3}));
}

// The sampling rate reads as a whole number, 500.7 becoming 501, while the header keeps the text
// "500.7" until setSps replaces it.
TEST_F(ClassFileOrvanoFile, SpsTextIsKeptUntilSetAgain) {
    writeRaw(path(QStringLiteral("p.orv")),
             QStringLiteral("tipo=Acquisizione  \r\ndata=1\r\nora=1\r\nsps=500.7\r\n"
                            "numero campioni=1\r\nnumero canali=1\r\n"
                            "QVOffset= 2.5\r\n"),
             le32({0}));
    ClassFileOrvano r;
    r.setNome(path(QStringLiteral("p.orv")));
    ASSERT_TRUE(r.leggi());
    EXPECT_EQ(r.sps(), 501);
    EXPECT_DOUBLE_EQ(r.getQvOffset(), 2.5);
    EXPECT_TRUE(r.header().contains(QStringLiteral("\r\nsps=500.7\r\n")));
    r.setSps(500);
    EXPECT_TRUE(r.header().contains(QStringLiteral("\r\nsps=500\r\n")));
}

// LeggiHeader does not dimension the table; inizializzaCampioni does, and the table only counts as
// whole once LeggiCampioni has filled it.
TEST_F(ClassFileOrvanoFile, LeggiCampioniIntoACallerDimensionedTable) {
    ClassFileOrvano w;
    fillRecording(w, 2, 20);
    w.setNome(path(QStringLiteral("lc.orv")));
    w.crea();
    w.Scrivi();
    ClassFileOrvano r;
    r.setNome(w.Nome());
    ASSERT_TRUE(r.LeggiHeader());
    EXPECT_FALSE(r.samplesDimensioned());
    r.inizializzaCampioni();
    EXPECT_FALSE(r.samplesWhole());
    ASSERT_TRUE(r.LeggiCampioni());
    EXPECT_EQ(r.campioni(), w.campioni());
    EXPECT_TRUE(r.samplesWhole());

    // A file cut anywhere in its sample block still reads into a table the caller
    // dimensioned, but not whole; the whole reads refuse it.
    for (qint64 cut : {qint64(1), qint64(4), qint64(2 * 20 * 4)}) {
        // Sizes are measured from the full length, so each cut only shrinks the file further.
        QFile::resize(w.Nome(), ClassFileOrvano::kHeaderSize + 2 * 20 * 4 - cut);
        ASSERT_TRUE(r.LeggiCampioni());
        EXPECT_FALSE(r.samplesWhole()) << cut;
        EXPECT_FALSE(r.readWholeSamples()) << cut;
        EXPECT_FALSE(r.leggi()) << cut;
        EXPECT_FALSE(r.samplesWhole()) << cut;
        // leggi just refused the file, so header and table are read and dimensioned again for the
        // next cut.
        ASSERT_TRUE(r.LeggiHeader());
        r.inizializzaCampioni();
    }
}

// ImpostaNome puts exactly one "/" between folder and name, whether or not the folder ends with
// one.
TEST_F(ClassFileOrvanoFile, ImpostaNomeJoinsFolderAndName) {
    ClassFileOrvano r;
    r.ImpostaNome(QStringLiteral("/data"), QStringLiteral("a.orv"));
    EXPECT_EQ(r.Nome(), QStringLiteral("/data/a.orv"));
    r.ImpostaNome(QStringLiteral("/data/"), QStringLiteral("a.orv"));
    EXPECT_EQ(r.Nome(), QStringLiteral("/data/a.orv"));
}

// ---- Targets that refuse the write -------------------------------------------

TEST_F(ClassFileOrvanoFile, ARecordingIsWrittenUnderNamesOutsideAscii) {
    // Support code that prepares names in the temporary folder: a non-ASCII file name, a blocked
    // file and folder, and snapshots of the folder's state.
    const testsupport::WriteTargets targets(home.path());
    ClassFileOrvano w;
    fillRecording(w, 2, 50);
    // The third argument picks the message language: 0 gives the English texts and 1 the Italian
    // ones, as the too-many-traces test shows.
    ASSERT_TRUE(ModuleFileOrvano::writeRecording(w, targets.nonAsciiFile(), 0));
    ClassFileOrvano back;
    back.setNome(targets.nonAsciiFile());
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.getChannelSamples(2), w.getChannelSamples(2));
    // The header-only save and the acquisition's flushed write too.
    back.setNote(QStringLiteral("ü"));
    EXPECT_TRUE(back.ScriviHeader());
    back.setFlushOnWrite(true);
    EXPECT_TRUE(back.Scrivi());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ClassFileOrvanoFile, TheHeaderTextsKeepEveryCharacter) {
    // Characters both inside and outside the single-byte code page.
    const QString text = QStringLiteral("Łódź Ωmega 東京 ж ñ è");
    // A local name that hides the fixture's path() for the rest of the test.
    const QString path = home.file(QStringLiteral("texts.orv"));
    ClassFileOrvano w;
    fillRecording(w, 2, 10);
    w.setLabel(text);
    w.setNote(text + QStringLiteral("\r\n") + text);
    w.setDescrizione(2, text);
    ASSERT_TRUE(ModuleFileOrvano::writeRecording(w, path, 0));
    ClassFileOrvano back;
    back.setNome(path);
    ASSERT_TRUE(back.leggi());
    EXPECT_EQ(back.Label(), text);
    EXPECT_EQ(back.note(), text + QStringLiteral("\r\n") + text);
    EXPECT_EQ(back.Descrizione(2), text);
    EXPECT_EQ(back.getChannelSamples(2), w.getChannelSamples(2));
    // Text the code page cannot hold is stored in the header as UTF-8.
    EXPECT_TRUE(headerBytesOf(path).contains(text.toUtf8()));

    // Texts of the single-byte code page keep today's bytes, and read as before.
    back.setNote(QStringLiteral("città è"));
    back.setLabel(QStringLiteral("Forlì"));
    back.setDescrizione(2, QString());
    ASSERT_TRUE(back.ScriviHeader());
    // Once every character fits the code page, the header holds them as single bytes, one per
    // accented letter.
    EXPECT_TRUE(headerBytesOf(path).contains("note=citt\xE0 \xE8\r\n"));
    EXPECT_TRUE(headerBytesOf(path).contains("etichetta=Forl\xEC\r\n"));
    ClassFileOrvano again;
    again.setNome(path);
    ASSERT_TRUE(again.leggi());
    EXPECT_EQ(again.note(), QStringLiteral("città è"));
    EXPECT_EQ(again.getChannelSamples(2), w.getChannelSamples(2));
}

// A read-only recording and a file inside a blocked folder: each save fails without changing
// anything in the folder.
TEST_F(ClassFileOrvanoFile, ARefusedTargetIsLeftAsItWasAndTheMessageNamesIt) {
    const testsupport::WriteTargets targets(home.path());
    const QString readOnly = path(QStringLiteral("ro.orv"));
    {
        ClassFileOrvano first;
        fillRecording(first, 2, 10);
        ASSERT_TRUE(ModuleFileOrvano::writeRecording(first, readOnly, 0));
    }
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(readOnly));
    const QStringList before = targets.snapshot();

    // The read-only recording opened for work: the save changes nothing and
    // shows no error box; the caller's message names the file.
    ClassFileOrvano r;
    r.setNome(readOnly);
    ASSERT_TRUE(r.leggi());
    r.setNote(QStringLiteral("changed"));
    EXPECT_FALSE(r.Scrivi());
    EXPECT_FALSE(r.ScriviHeader());
    // The read-only failure shows no box of its own; lastError names the file for the caller to
    // report.
    EXPECT_FALSE(r.lastFailureShown());
    EXPECT_TRUE(r.lastError().contains(readOnly));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(targets.snapshot(), before);

    const struct {
        QString target;
        QString named;
    } cases[] = {{readOnly, readOnly}, {targets.blockedFile(), targets.blockedFolder()}};
    for (const auto &c : cases) {
        dialogs.clear();
        ClassFileOrvano w;
        fillRecording(w, 1, 5);
        // Through writeRecording the failure is shown: one box titled "Errore", ending with the
        // name in native separators.
        EXPECT_FALSE(ModuleFileOrvano::writeRecording(w, c.target, 1));
        ASSERT_EQ(dialogs.shown().size(), 1u) << c.target.toStdString();
        EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QDir::toNativeSeparators(c.named)))
            << dialogs.shown()[0].text.toStdString();
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Errore"));
    }
    EXPECT_EQ(targets.snapshot(), before);
}

// 2000 traces cannot be described by one header, so writeRecording shows one message in the chosen
// language, ending with the target name, and writes no file.
TEST_F(ClassFileOrvanoFile, ARecordingOfMoreTracesThanItsHeaderDescribesIsNamedAndNotWritten) {
    const QString target = path(QStringLiteral("wide.orv"));
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ClassFileOrvano w;
        fillRecording(w, 2000, 2);
        ASSERT_FALSE(ModuleFileOrvano::fitsOneRecording(w));
        dialogs.clear();
        EXPECT_FALSE(ModuleFileOrvano::writeRecording(w, target, language));
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text,
                  (language == 1
                       ? QStringLiteral("Queste registrazioni non sono state scritte, troppe tracce per "
                                        "un solo file di registrazione (la sua intestazione non ha "
                                        "spazio per descriverle):\r\n")
                       : QStringLiteral("These recordings were not written, too many traces for one "
                                        "recording file (its header has no room to describe them):\r\n")) +
                      target);
        EXPECT_FALSE(QFile::exists(target));
    }
    ClassFileOrvano narrow;
    fillRecording(narrow, 24, 2);
    EXPECT_TRUE(ModuleFileOrvano::fitsOneRecording(narrow));
    // Channel counts fit up to 32767, the largest 16-bit signed value.
    EXPECT_TRUE(ModuleFileOrvano::channelCountFits(32767));
    EXPECT_FALSE(ModuleFileOrvano::channelCountFits(32768));
}

// After a save, keepSamplesAsUnshifted makes the shifted samples the new reference: the waveform
// no longer counts as modified, and a later resetShift returns to them.
TEST_F(ClassFileOrvanoFile, WhatASaveWroteBecomesTheUnshiftedSamples) {
    ClassFileOrvano w;
    fillRecording(w, 2, 20);
    ASSERT_TRUE(ModuleFileOrvano::writeRecording(w, path(QStringLiteral("s.orv")), 0));
    // Shifts channel 1 down by 3 so the saved samples differ from the unshifted ones.
    w.shiftDownChannel(1, 3, false, true);
    ASSERT_TRUE(w.waveformModified());
    const std::vector<int32_t> shifted = w.getChannelSamples(1);
    ASSERT_TRUE(w.Scrivi());
    w.keepSamplesAsUnshifted();
    EXPECT_FALSE(w.waveformModified());
    EXPECT_EQ(w.shiftOf(1, 0), 0);
    // A reset now goes back to what the file holds.
    w.resetShift();
    EXPECT_EQ(w.getChannelSamples(1), shifted);
    std::vector<int32_t> original(w.originalChannelSamples(1).begin(), w.originalChannelSamples(1).end());
    EXPECT_EQ(original, shifted);
}

// Every sample of the channel is the largest int32, and an empty offset makes the zero line the
// channel's mean, that same value.
TEST_F(ClassFileOrvanoFile, AShiftBesideAZeroLineAtTheTopOfTheRangeFillsAtTheTop) {
    ClassFileOrvano w;
    fillRecording(w, 1, 6);
    w.setChannelSamples(1, std::vector<int32_t>(6, std::numeric_limits<int32_t>::max()));
    w.setOffset(1, QString()); // the zero line is the channel's mean
    w.keepSamplesAsUnshifted();
    w.calcola_riferimenti();
    // Shifting down by 2 and then up by 4 leaves every sample at the top of the range, with no
    // box.
    w.shiftDownChannel(1, 2, false, true);
    EXPECT_EQ(w.getChannelSamples(1), std::vector<int32_t>(6, std::numeric_limits<int32_t>::max()));
    w.shiftUpChannel(1, 4, false, true);
    EXPECT_EQ(w.getChannelSamples(1), std::vector<int32_t>(6, std::numeric_limits<int32_t>::max()));
    EXPECT_TRUE(dialogs.shown().empty());
}

// readChannelSamples fills the caller's vector with one channel from the file without touching the
// object's own sample table.
TEST_F(ClassFileOrvanoFile, OneChannelIsReadStraightFromTheFile) {
    ClassFileOrvano w;
    w.setTypeAsAcquisition();
    w.setData(QStringLiteral("01/02/2024"));
    w.setOra(QStringLiteral("10:00:00"));
    w.setSps(1000);
    w.initialize(3, 5);
    for (int16_t c = 1; c <= 3; ++c) {
        w.setAbilitato(c, true);
        // 70000 x c puts a value past 16 bits in each channel; channel 2 gets 140000.
        w.setChannelSamples(c, std::vector<int32_t>{c * 10, -c, c, 0, 70000 * c});
    }
    w.setNome(path(QStringLiteral("one channel è.orv")));
    ASSERT_TRUE(w.crea() && w.Scrivi());
    ClassFileOrvano r;
    r.setNome(w.Nome());
    ASSERT_TRUE(r.LeggiHeader());
    std::vector<int32_t> v(5);
    ASSERT_TRUE(r.readChannelSamples(2, v));
    EXPECT_EQ(v, (std::vector<int32_t>{20, -2, 2, 0, 140000}));
    EXPECT_FALSE(r.samplesDimensioned()); // nothing else of the object changes
    // Not in the header, or beyond the end of a cut file: false.
    EXPECT_FALSE(r.readChannelSamples(0, v));
    EXPECT_FALSE(r.readChannelSamples(4, v));
    // One byte short: channel 3's last value ends at byte 60 of the block and is cut, while
    // channel 2 ends at byte 40 and is still whole.
    QFile::resize(w.Nome(), ClassFileOrvano::kHeaderSize + 3 * 5 * 4 - 1);
    EXPECT_TRUE(r.readChannelSamples(2, v));
    EXPECT_FALSE(r.readChannelSamples(3, v));
}

// LeggiHeader and the static readChannel work on a QFile the caller opened; byName reads the same
// file by name for comparison.
TEST_F(ClassFileOrvanoFile, TheHeaderAndAChannelAreReadThroughOneOpenFile) {
    ClassFileOrvano w;
    w.setTypeAsAcquisition();
    w.setData(QStringLiteral("01/02/2024"));
    w.setOra(QStringLiteral("10:00:00"));
    w.setSps(1000);
    w.setLabel(QStringLiteral("label è"));
    w.initialize(2, 3);
    for (int16_t c = 1; c <= 2; ++c) {
        w.setAbilitato(c, c == 2);
        w.setGuadagno(c, QString::number(6 * c));
        w.setChannelSamples(c, std::vector<int32_t>{c, -c, 1000 * c});
    }
    w.setNome(path(QStringLiteral("open once è.orv")));
    ASSERT_TRUE(w.crea() && w.Scrivi());
    ClassFileOrvano byName;
    byName.setNome(w.Nome());
    ASSERT_TRUE(byName.LeggiHeader());

    QFile file(w.Nome());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ClassFileOrvano r;
    r.setNome(w.Nome());
    // Read twice through the same file, after a channel read moved it on.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(r.LeggiHeader(file));
        EXPECT_EQ(r.header(), byName.header());
        std::vector<int32_t> v(3);
        // 5 x 4 = 20 bytes into... no: channel 2 starts after channel 1's 3 x 4 = 12 sample bytes,
        // right behind the header.
        ASSERT_TRUE(ClassFileOrvano::readChannel(file, 2, v));
        EXPECT_EQ(v, (std::vector<int32_t>{2, -2, 2000}));
    }
    // A file not open for reading, or not a recording: false, with a reason.
    QFile closed(w.Nome());
    // A QFile never opened cannot be read: false with a reason.
    EXPECT_FALSE(r.LeggiHeader(closed));
    EXPECT_FALSE(r.lastError().isEmpty());
    const QString text = path(QStringLiteral("text.orv"));
    // A short text file has no valid header and is refused the same way.
    ASSERT_TRUE(TextFile::writeText(text, QStringLiteral("not a recording")));
    QFile other(text);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_FALSE(r.LeggiHeader(other));
    EXPECT_FALSE(r.lastError().isEmpty());
}
