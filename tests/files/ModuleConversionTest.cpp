/*
 * Tests the export of a saved recording to CSV, SAF, SEG2 and SEG-Y files. It covers where each
 * target is named beside its source, when the save question is asked and how its answer is used,
 * what each refusal and failure returns and reports, and the one result box that closes a batch.
 * Each test writes recordings into its own temporary folder with makeRecording and saveRecording.
 * ScriptedDialogs answers file questions queued with answerFile, in order, and keeps every box
 * shown for checking. Each conversion returns a code, and callers OR those codes into the flags
 * that the result-message functions read.
 */
#include "ModuleConversion.h"
#include "ConversionCommands.h"
#include "RecordingFixture.h"
#include "TestSupport.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModuleConversion;
using namespace filestest;
using testsupport::ScriptedDialogs;
using testsupport::ShownDialog;

namespace {

// Each test gets a fresh temporary folder and a fresh dialog script, both dropped when the test
// ends.
class ConversionCommand : public ::testing::Test {
protected:
    // Sample j of channel c holds c * 10 + j, so channel 2, sample 3 holds 23. The recording is
    // saved under name in the test folder, and that path is returned.
    QString recording(const QString &name, int channels = 2, int samples = 10, bool overlapped = false) {
        auto r = makeRecording(channels, samples, 1000, [](int c, int j) { return c * 10 + j; });
        if (overlapped) {
            r->setTypeAsOverlapped();
            r->inizializzaCampioni();
        }
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(saveRecording(*r, path));
        return path;
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
};

} // namespace

// Only the last extension of the file name itself is dropped. "a.b.orv" keeps "a.b", a name that
// is just ".orv" is left whole, and a name without a dot is unchanged.
TEST(ConversionTargetName, TargetsBesideTheRecording) {
    const struct {
        const char *source;
        const char *base;
    } cases[] = {{"C:/survey/shot12.orv", "C:/survey/shot12"},
                 {"/data/run.2/shot", "/data/run.2/shot"}, // a "." in a folder is not an extension
                 {"/data/run.2/shot.orv", "/data/run.2/shot"},
                 {"/data/a.b.orv", "/data/a.b"},
                 {"/data/.orv", "/data/.orv"},
                 {"shot.orv", "shot"},
                 {"shot", "shot"}};
    for (const auto &c : cases)
        EXPECT_EQ(getFileNameWithoutExtension(QString::fromLatin1(c.source)), QString::fromLatin1(c.base))
            << c.source;
    const QString src = QStringLiteral("C:/survey/shot12.orv");
    // CSV and SAF replace the extension. SEG2 and SEGY append _SEG2 or _SEGY and then the given
    // extension, and an empty extension leaves a trailing dot.
    EXPECT_EQ(csvTargetName(src), QStringLiteral("C:/survey/shot12.csv"));
    EXPECT_EQ(safTargetName(src), QStringLiteral("C:/survey/shot12.saf"));
    EXPECT_EQ(seg2TargetName(src, QStringLiteral("dat")), QStringLiteral("C:/survey/shot12_SEG2.dat"));
    EXPECT_EQ(segyTargetName(src, QStringLiteral("sgy")), QStringLiteral("C:/survey/shot12_SEGY.sgy"));
    EXPECT_EQ(seg2TargetName(src, QString()), QStringLiteral("C:/survey/shot12_SEG2."));
}

TEST_F(ConversionCommand, AutomaticConversionWritesBothCopiesWithoutAsking) {
    const QString orv = recording(QStringLiteral("auto.orv"));
    // Argument order differs between exports: the ask flag comes third for SEG2 and SEG-Y, after
    // the extension, but last for CSV and SAF. With false, the target name beside the recording is
    // used without asking.
    EXPECT_EQ(convertToSeg2(orv, QStringLiteral("dat"), false, 0), ConversionDone);
    EXPECT_EQ(convertToSegy(orv, QStringLiteral("sgy"), false, 0), ConversionDone);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("auto_SEG2.dat"))));
    // Per the SEG-Y layout: a 3600-byte file header, then for each of the 2 channels a 240-byte
    // trace header and 10 samples of 4 bytes. That is 3600 + 2 * 280 = 4160 bytes.
    EXPECT_EQ(QFileInfo(file(QStringLiteral("auto_SEGY.sgy"))).size(), 3600 + 2 * (240 + 40));
    EXPECT_TRUE(m_dialogs.shown().empty());
    // Not the private rights of the temporary file it was written to.
    EXPECT_TRUE(QFile::permissions(file(QStringLiteral("auto_SEGY.sgy"))) & QFileDevice::ReadOther);
    // Three files: the recording and its two exports, with no leftover temporary file.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ConversionCommand, EveryFormatWritesItsFile) {
    const QString orv = recording(QStringLiteral("all.orv"));
    EXPECT_EQ(ConversioneToCsv(orv, 0, false), ConversionDone);
    EXPECT_EQ(convertToSaf(orv, true, 0, false), ConversionDone);
    // Only the opening of each format's header is checked.
    EXPECT_TRUE(readAll(file(QStringLiteral("all.csv"))).startsWith("tipo=Acquisizione  \r\n"));
    EXPECT_TRUE(readAll(file(QStringLiteral("all.saf"))).startsWith("SESAME ASCII data format (saf) v. 1"));
}

TEST_F(ConversionCommand, ExistingTargetIsReplacedWithoutAQuestion) {
    const QString orv = recording(QStringLiteral("r.orv"));
    {
        QFile old(file(QStringLiteral("r.csv")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // A 300000-byte stale file. The export comes out under 2000 bytes, so it replaced the file
        // whole rather than writing over its start.
        old.write(QByteArray(300000, 'x'));
    }
    EXPECT_EQ(ConversioneToCsv(orv, 0, false), ConversionDone);
    EXPECT_LT(QFileInfo(file(QStringLiteral("r.csv"))).size(), 2000);
    EXPECT_TRUE(m_dialogs.shown().empty());
}

TEST_F(ConversionCommand, SaveQuestionProposesTheTargetAndTakesTheAnswer) {
    const QString orv = recording(QStringLiteral("ask.orv"));
    const QString chosen = file(QStringLiteral("elsewhere.sgy"));
    m_dialogs.answerFile(chosen);
    // Language 1 titles the save box in Italian. The queued answer takes the place of the default
    // name, which is never written.
    EXPECT_EQ(convertToSegy(orv, QStringLiteral("sgy"), true, 1), ConversionDone);
    ASSERT_EQ(m_dialogs.shown().size(), 1u);
    const ShownDialog &d = m_dialogs.shown()[0];
    EXPECT_EQ(d.kind, ShownDialog::SaveFile);
    EXPECT_EQ(d.title, QStringLiteral("Salva"));
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("ask_SEGY.sgy"))));
}

TEST_F(ConversionCommand, CancelledSaveQuestionWritesNothing) {
    const QString orv = recording(QStringLiteral("c.orv"));
    // An empty answer counts as cancelling: ConversionCancelled is returned and no file is made.
    m_dialogs.answerFile(QString());
    EXPECT_EQ(ConversioneToCsv(orv, 0, true), ConversionCancelled);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("c.csv"))));
}

TEST_F(ConversionCommand, SegyTakesUpTo32000Samples) {
    const QString ok = recording(QStringLiteral("ok.orv"), 1, 32000);
    const QString big = recording(QStringLiteral("big.orv"), 1, 32001);
    EXPECT_EQ(convertToSegy(ok, QStringLiteral("sgy"), false, 0), ConversionDone);
    // 32000 samples in one channel fit: 3600 + 240 + 4 * 32000 = 131840 bytes. One sample more is
    // refused.
    EXPECT_EQ(QFileInfo(file(QStringLiteral("ok_SEGY.sgy"))).size(), 3600 + 240 + 4 * 32000);
    // Refused before any question.
    EXPECT_EQ(convertToSegy(big, QStringLiteral("sgy"), true, 0), ConversionNotCompatible);
    EXPECT_TRUE(m_dialogs.shown().empty());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("big_SEGY.sgy"))));
}

TEST_F(ConversionCommand, OverlappedRecordingIsRefusedBySeg2Only) {
    // SEG2 refuses the overlapped recording without asking, even with ask true. SEG-Y writes it at
    // the same size as an ordinary 2-channel, 10-sample recording.
    const QString orv = recording(QStringLiteral("ov.orv"), 2, 10, true);
    EXPECT_EQ(convertToSeg2(orv, QStringLiteral("dat"), true, 0), ConversionNotCompatible);
    EXPECT_TRUE(m_dialogs.shown().empty());
    EXPECT_EQ(convertToSegy(orv, QStringLiteral("sgy"), false, 0), ConversionDone);
    EXPECT_EQ(QFileInfo(file(QStringLiteral("ov_SEGY.sgy"))).size(), 3600 + 2 * (240 + 40));
}

// A recording that vanished, is no recording or is cut short: each export fails
// with the file-error message that names the file (and, cut short, says so),
// without the save question and without writing anything.
TEST_F(ConversionCommand, UnreadableRecordingIsNamedInTheFileErrorMessage) {
    // gone is never created, and junk holds text that is no recording.
    const QString gone = file(QStringLiteral("gone.orv"));
    const QString junk = file(QStringLiteral("junk.orv"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a recording");
    }
    const QString cut = recording(QStringLiteral("cut.orv"));
    // Dropping the last 4 bytes makes the data end before the header's last sample.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 4));
    // The form of every file-error message here: the text, CRLF, then the path in native
    // separators.
    const auto named = [](const QString &text, const QString &path) {
        return text + QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    };
    const struct {
        QString path;
        int16_t language;
        QString text;
    } cases[] = {
        {gone, 0, named(QStringLiteral("Can not find file"), gone)},
        {gone, 1, named(QStringLiteral("Impossibile trovare il file"), gone)},
        {junk, 0, named(QStringLiteral("File access error"), junk)},
        {cut, 0,
         named(QStringLiteral("File access error"), cut) +
             QStringLiteral("\r\nThe file ends before the last sample its header states.")},
        {cut, 1,
         named(QStringLiteral("Errore di accesso al file"), cut) +
             QStringLiteral("\r\nIl file termina prima dell'ultimo campione dichiarato nell'intestazione.")},
    };
    // The listing is compared after every export, so no failing export may leave a file behind,
    // temporary or partial.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files, QDir::Name);
    for (const auto &k : cases) {
        // All four exports run for every case with ask true and that case's language.
        const std::vector<std::pair<const char *, std::function<int16_t()>>> exports = {
            {"csv", [&] { return ConversioneToCsv(k.path, k.language, true); }},
            {"saf", [&] { return convertToSaf(k.path, true, k.language, true); }},
            {"seg2", [&] { return convertToSeg2(k.path, QStringLiteral("dat"), true, k.language); }},
            {"segy", [&] { return convertToSegy(k.path, QStringLiteral("sgy"), true, k.language); }},
        };
        for (const auto &[format, run] : exports) {
            SCOPED_TRACE(std::string(format) + " " + k.path.toStdString());
            m_dialogs.clear();
            EXPECT_EQ(run(), ConversionFailed);
            // Ask is true, yet only the error box appears, so the recording is read before any
            // save question.
            ASSERT_EQ(m_dialogs.shown().size(), 1u) << "no save question, one message";
            EXPECT_EQ(m_dialogs.shown()[0].text, k.text);
            EXPECT_EQ(m_dialogs.shown()[0].title,
                      k.language == 1 ? QStringLiteral("Errore") : QStringLiteral("Error"));
        }
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name), before);
}

// The Convert menu over a selection: each unreadable recording is named as it is
// met, the others are converted, and one result box closes the batch.
TEST_F(ConversionCommand, BatchNamesEachUnreadableRecordingAndGoesOn) {
    // a and d are readable, b is cut short, c is missing. Only two answers are queued, taken in
    // order by the two readable recordings, so the unreadable ones must be reported without
    // asking.
    const QString first = recording(QStringLiteral("a.orv"));
    const QString cut = recording(QStringLiteral("b.orv"));
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 4));
    const QString gone = file(QStringLiteral("c.orv"));
    const QString last = recording(QStringLiteral("d.orv"));
    m_dialogs.answerFile(csvTargetName(first));
    m_dialogs.answerFile(csvTargetName(last));
    EXPECT_EQ(
        ConversionCommands::exportRecordings(ConversionCommands::Format::Csv, {first, cut, gone, last}, 0),
        ConversionFailed);
    EXPECT_TRUE(QFileInfo::exists(csvTargetName(first)));
    EXPECT_TRUE(QFileInfo::exists(csvTargetName(last)));
    EXPECT_FALSE(QFileInfo::exists(csvTargetName(cut)));
    EXPECT_FALSE(QFileInfo::exists(csvTargetName(gone)));
    const QStringList texts = m_dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 3);
    // Only the start is compared for the cut file, since its message adds a line saying the file
    // ends early.
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(cut)))
        << texts[0].toStdString();
    EXPECT_EQ(texts[1], QStringLiteral("Can not find file\r\n") + QDir::toNativeSeparators(gone));
    EXPECT_EQ(texts[2], QStringLiteral("The conversion of one or more file/s failed."));
}

TEST_F(ConversionCommand, UnwritableTargetFailsAndLeavesNoFile) {
    const QString orv = recording(QStringLiteral("w.orv"));
    // The chosen folder doesn't exist, so the write fails and nothing is created.
    const QString target = file(QStringLiteral("no/such/folder/w.csv"));
    m_dialogs.answerFile(target);
    EXPECT_EQ(ConversioneToCsv(orv, 0, true), ConversionFailed);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ConversionCommand, EveryExportWritesOutsideAsciiOrNamesThePathThatRefusesIt) {
    const testsupport::WriteTargets targets(m_dir.path());
    const QString orv = recording(QStringLiteral("Università/tiro ü 2 ñ.orv"));
    const std::vector<std::pair<const char *, std::function<int16_t(bool)>>> exports = {
        {"csv", [&](bool ask) { return ConversioneToCsv(orv, 0, ask); }},
        {"saf", [&](bool ask) { return convertToSaf(orv, true, 0, ask); }},
        {"seg2", [&](bool ask) { return convertToSeg2(orv, QStringLiteral("dat"), ask, 0); }},
        {"segy", [&](bool ask) { return convertToSegy(orv, QStringLiteral("sgy"), ask, 0); }},
    };
    for (const auto &[format, run] : exports) {
        m_dialogs.clear();
        EXPECT_EQ(run(false), ConversionDone) << format;
        EXPECT_TRUE(m_dialogs.shown().empty()) << format;
    }
    // Five files: the recording and its four exports, each written without a question beside a
    // path outside ASCII.
    EXPECT_EQ(QDir(targets.nonAsciiFolder()).entryList(QDir::Files).size(), 5);

    // For a read-only file the message names the file itself. For a file in the blocked folder it
    // names the folder.
    const QString readOnly = file(QStringLiteral("ro.out"));
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(readOnly));
    const struct {
        QString target, named;
    } refused[] = {{readOnly, readOnly},
                   {targets.blockedFile(QStringLiteral("x.out")), targets.blockedFolder()}};
    const QStringList before = targets.snapshot();
    for (const auto &[format, run] : exports) {
        for (const auto &r : refused) {
            m_dialogs.clear();
            m_dialogs.answerFile(r.target);
            // Each refused target gives ConversionFailed and a single box ending with CRLF and the
            // refused path in native separators.
            EXPECT_EQ(run(true), ConversionFailed) << format;
            ASSERT_EQ(m_dialogs.messageTexts().size(), 1) << format;
            EXPECT_TRUE(m_dialogs.messageTexts()[0].endsWith(QLatin1String("\r\n") +
                                                             QDir::toNativeSeparators(r.named)))
                << format << " " << m_dialogs.messageTexts()[0].toStdString();
        }
    }
    // The snapshot must match, so no refused export creates, changes or removes anything there.
    EXPECT_EQ(targets.snapshot(), before);
}

// A coordinate beyond any survey (and beyond a 4-byte SEG-Y field) is refused with
// the recording, before anything is written: the file-error message that names
// it, no run-time box.
TEST_F(ConversionCommand, ACoordinateNoSurveyHoldsFailsBeforeWriting) {
    auto r = makeRecording(1, 4, 1000, [](int, int) { return 0; });
    r->setCoordinataX(1, QStringLiteral("3e9"));
    const QString orv = file(QStringLiteral("err.orv"));
    ASSERT_TRUE(saveRecording(*r, orv));
    // No question is asked, yet the failure is the same file-access message used for an unreadable
    // recording, naming the source file.
    EXPECT_EQ(convertToSegy(orv, QStringLiteral("sgy"), false, 0), ConversionFailed);
    EXPECT_EQ(m_dialogs.messageTexts(),
              QStringList{QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(orv)});
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("err_SEGY.sgy"))));
}

TEST_F(ConversionCommand, BatchOfDoneRefusedAndCancelledGivesOneErrorBox) {
    const QString done = recording(QStringLiteral("a.orv"));
    const QString overlapped = recording(QStringLiteral("b.orv"), 2, 10, true);
    const QString cancelled = recording(QStringLiteral("c.orv"));
    // The codes of one conversion that was done, one refused (overlapped for SEG2) and one
    // cancelled, OR'd together, give 3.
    int16_t flags = 0;
    m_dialogs.answerFile(seg2TargetName(done, QStringLiteral("dat")));
    flags |= convertToSeg2(done, QStringLiteral("dat"), true, 0);
    flags |= convertToSeg2(overlapped, QStringLiteral("dat"), true, 0);
    m_dialogs.answerFile(QString());
    flags |= convertToSeg2(cancelled, QStringLiteral("dat"), true, 0);
    EXPECT_EQ(flags, 3);
    m_dialogs.clear();
    // The box lists each cause once, in the order cancelled then not compatible, as a critical box
    // titled with the format.
    visualizzaRisultatoConversioneOrv2Seg2(flags, 0);
    ASSERT_EQ(m_dialogs.shown().size(), 1u);
    const ShownDialog &d = m_dialogs.shown()[0];
    EXPECT_EQ(d.title, QStringLiteral("Conversion to SEG2 format"));
    EXPECT_EQ(d.buttons, Dialogs::vbOKOnly | Dialogs::vbCritical);
    EXPECT_EQ(d.text,
              QStringLiteral("The conversion of one or more file/s is aborted by user\r\n"
                             "The file/s to convert is/are not compatible with the selected format."));
}

TEST_F(ConversionCommand, ResultMessages) {
    // Each case gives the flags, the language, the result function and the box it should show. 0
    // gives "Done" with the information icon, 4 alone gives the failure line, and 7 lists the
    // cancelled, not compatible and failed lines in that order.
    const struct {
        int16_t flags;
        int16_t language;
        void (*show)(int16_t, int16_t);
        const char *title;
        const char *text;
        int buttons;
    } cases[] = {
        {0, 0, visualizzaRisultatoConversioneOrv2Csv, "Conversion to CSV format", "Done.",
         Dialogs::vbInformation},
        {0, 1, visualizzaRisultatoConversioneOrv2Saf, "Conversione in formato SAF", "Fatto.",
         Dialogs::vbInformation},
        {4, 0, visualizzaRisultatoConversioneOrv2Segy, "Conversion to SEGY format",
         "The conversion of one or more file/s failed.", Dialogs::vbCritical},
        {7, 1, visualizzaRisultatoConversioneOrv2Seg2, "Conversione in formato SEG2",
         "La conversione di uno o più file è stata annullata dall'operatore.\r\n"
         "Il file non è compatibile con il formato selezionato.\r\n"
         "La conversione di uno o più file non è riuscita.",
         Dialogs::vbCritical},
    };
    for (const auto &c : cases) {
        m_dialogs.clear();
        // All four result functions share the (flags, language) signature, so one loop drives them
        // through a function pointer.
        c.show(c.flags, c.language);
        ASSERT_EQ(m_dialogs.shown().size(), 1u);
        EXPECT_EQ(m_dialogs.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(m_dialogs.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(m_dialogs.shown()[0].buttons, c.buttons);
    }
}
