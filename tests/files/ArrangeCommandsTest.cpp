// The arrange commands: new recordings built from the selected ones, each read
// back by the recording reader and checked sample by sample.

#include "ArrangeCommands.h"
#include "FileManagementFixture.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

using namespace ArrangeCommands;

namespace {

// The arguments one merge-order preview was called with, kept so a test can check what the command
// offered: the type code, both source paths and the channel count of the result.
struct PreviewCall {
    QString tipo, file1, file2;
    int16_t channels = 0;
};

// A merge-order preview that answers with the given order and choice and
// remembers what it was shown.
MergeOrderDialog answering(const QString &order, bool recompute, PreviewCall *seen = nullptr) {
    // The fifth argument is ignored. Captured by value, so `order`, `recompute` and the `seen`
    // pointer stay valid after `answering` returns, as long as the pointed-to PreviewCall lives
    // while the command runs.
    return [=](const QString &tipo, const QString &f1, const QString &f2, int16_t channels, int16_t) {
        // With no `seen` the call is not recorded, so callers that only need the answer pass
        // nothing.
        if (seen)
            *seen = PreviewCall{tipo, f1, f2, channels};
        // An empty `order` is how a test stands for a cancelled preview: the cancelled-preview
        // test expects no recording to be written for it.
        return MergeOrder{order, recompute};
    };
}

// Rows are joined with CR LF: "0\r\n1" keeps the selection as given, and kSwapped takes the second
// selected file first.
const QString kInOrder = QStringLiteral("0\r\n1");
const QString kSwapped = QStringLiteral("1\r\n0");

// Channels are numbered from 1 while `xs` counts from 0, so channel c takes xs[c - 1]. `xs` needs
// at least as many entries as the recording has channels.
void setX(ClassFileOrvano &r, const QStringList &xs) {
    for (int16_t c = 1; c <= r.numerocanali(); ++c)
        r.setCoordinataX(c, xs[c - 1]);
}

} // namespace

// Each test starts from FileManagementFixture: sources come from `write`, results are read back
// with `readBack`, and every message box goes to `dialogs` for checking.
class ArrangeCommandsTest : public FileManagementFixture {
protected:
    // Lists only the .orv files in the home folder, sorted by name, so a snapshot taken before a
    // refused command can be compared with one taken after.
    QStringList recordingsInFolder() const {
        return QDir(home.path()).entryList({QStringLiteral("*.orv")}, QDir::Files, QDir::Name);
    }
    // The one recording written besides the sources, read back.
    std::unique_ptr<ClassFileOrvano> only(const QStringList &written) {
        // EXPECT rather than ASSERT because this helper returns a value. A count other than one
        // gives nullptr, and each caller stops at its own ASSERT_TRUE.
        EXPECT_EQ(written.size(), 1);
        if (written.size() != 1)
            return nullptr;
        // `written` holds bare file names, so `path` places each one in the home folder before it
        // is read.
        auto r = readBack(path(written[0]));
        EXPECT_TRUE(r) << written[0].toStdString();
        return r;
    }
    // Checks that exactly one message box was shown and compares its text, button flags and title.
    // On a wrong count it prints every text seen.
    void expectOneBox(const QString &text, int buttons, const QString &title) {
        ASSERT_EQ(dialogs.shown().size(), 1u) << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(dialogs.shown()[0].text, text);
        EXPECT_EQ(dialogs.shown()[0].buttons, buttons);
        EXPECT_EQ(dialogs.shown()[0].title, title);
    }
};

// ---- Pure helpers ----------------------------------------------------------------

TEST(ArrangeOrder, OnlyTheTwoOrdersAreTaken) {
    // Only the two orders of two entries parse. Anything else, such as a repeated index, an index
    // of 2, a single row or letters, gives an empty vector.
    EXPECT_EQ(parseOrder(kInOrder), (std::vector<int>{0, 1}));
    EXPECT_EQ(parseOrder(kSwapped), (std::vector<int>{1, 0}));
    for (const char *other : {"", "0", "0\r\n0", "1\r\n1", "0\r\n2", "a\r\nb"})
        EXPECT_TRUE(parseOrder(QString::fromLatin1(other)).empty()) << other;
}

TEST(ArrangeCoordinates, InterlacedEvenChannelsHalfwayBetweenTheirNeighbours) {
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"0", "9", "2", "9", "4", "9", "6", "9"}, {"0", "1", "2", "3", "4", "5", "6", "7"}},
        {{"0", "x", "1", "x"}, {"0", ".5", "1", "1.5"}},
        {{"0", "", "-0.5", ""}, {"0", "-.25", "-0.5", "-.75"}},
        // One channel from each recording: no pair to take a step from.
        {{"3", "9"}, {"3", "3"}},
        {{"10", "0", "12.5", "0", "20", "0"}, {"10", "11.25", "12.5", "16.25", "20", "23.75"}},
    };
    // The inputs are joined with spaces in the failure message, so a bad case shows which row it
    // was.
    for (const auto &c : cases)
        EXPECT_EQ(interlacedCoordinates(c.in), c.out) << c.in.join(QLatin1Char(' ')).toStdString();
}

// The first `first` channels keep their coordinates. The rest continue from the last of them at
// the mean spacing (last - first) / (first - 1). For 1, 0, 0.5 that is (0.5 - 1) / 2 = -.25, so
// the fourth channel stands at .25.
TEST(ArrangeCoordinates, WalkawayContinuesTheFirstLineAtItsMeanSpacing) {
    const struct {
        QStringList in;
        // The number of channels that belong to the first line. Equal to the total, as in the last
        // case, it leaves nothing to recompute.
        int first;
        QStringList out;
    } cases[] = {
        {{"0", "2", "4", "6", "50", "51", "52", "53"}, 4, {"0", "2", "4", "6", "8", "10", "12", "14"}},
        {{"0", "1", "3", "7"}, 2, {"0", "1", "2", "3"}},
        {{"1", "0", "0.5", "0"}, 3, {"1", "0", "0.5", ".25"}},
        // A single first channel has no spacing: the others stand on it.
        {{"5", "9", "9"}, 1, {"5", "5", "5"}},
        {{"5", "9"}, 2, {"5", "9"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(walkawayCoordinates(c.in, c.first), c.out) << c.in.join(QLatin1Char(' ')).toStdString();
}

// ---- Interlace -------------------------------------------------------------------

TEST_F(ArrangeCommandsTest, InterlaceOfTwelveAndTwelveAlternatesTheChannels) {
    // Channel c of `a` holds c * 1000 + j and the same channel of `b` holds its negative, so each
    // output channel shows at once which source and channel it came from.
    const QString a = write(
        QStringLiteral("a.orv"), 12, 50, 1000, [](int c, int j) { return c * 1000 + j; },
        [](ClassFileOrvano &r) {
            r.setData(QStringLiteral("01/02/2019"));
            // The pretrigger is set only on `a`, and the result is checked to have none, so
            // interlacing does not carry the first header's pretrigger.
            r.setPretrigger(QStringLiteral("10"));
        });
    // Only `b` gets descriptions. `a` keeps "Ch1".."Ch12", which are checked below as the odd
    // channels' descriptions.
    const QString b = write(
        QStringLiteral("b.orv"), 12, 50, 1000, [](int c, int j) { return -c * 1000 - j; },
        [](ClassFileOrvano &r) {
            r.setData(QStringLiteral("03/04/2019"));
            for (int16_t c = 1; c <= 12; ++c)
                r.setDescrizione(c, QStringLiteral("B%1").arg(c));
        });
    PreviewCall seen;
    // The third argument 0 gives English messages; tests that pass 1 expect Italian ones.
    const QStringList written = interlace({a, b}, home.path(), 0, answering(kInOrder, false, &seen));
    // The preview is told type "6" for interlace (walkaway sends "5") and the merged count 12 + 12
    // = 24.
    EXPECT_EQ(seen.tipo, QStringLiteral("6"));
    EXPECT_EQ(seen.file1, a);
    EXPECT_EQ(seen.file2, b);
    EXPECT_EQ(seen.channels, 24);
    ASSERT_EQ(written.size(), 1);
    // The name's channel field is one source's count.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^2019-03-04_10-22-\\d\\d_01000_00005_012_Interl\\.orv$"))
                    .match(written[0])
                    .hasMatch())
        << written[0].toStdString();
    // The walkaway and downhole tests expect the same date and hour in names and labels although
    // no recording there sets a date, so these fields do not come from the sources' Data.
    const auto r = only(written);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numerocanali(), 24);
    EXPECT_EQ(r->NumeroCampioni(), 50);
    // The type is padded with spaces to a fixed width, so the comparison includes the trailing
    // blanks.
    EXPECT_EQ(r->tipo(), QStringLiteral("Interlaced    "));
    EXPECT_TRUE(r->Label().startsWith(QStringLiteral("Interl_2019-03-04_10-22-")))
        << r->Label().toStdString();
    // "Interl_" is 7 characters and "2019-03-04_10-22-ss" is 19, so the label is 26 characters
    // long.
    EXPECT_EQ(r->Label().size(), 26);
    // The header date comes from the first entry in the chosen order, `a`, even though `b` is
    // later.
    EXPECT_EQ(r->Data(), QStringLiteral("01/02/2019"));
    EXPECT_EQ(r->pretrigger(), QString());
    // Channel 2c - 1 is channel c of the first recording and channel 2c is channel c of the
    // second, for each c from 1 to 12.
    for (int16_t c = 1; c <= 12; ++c) {
        EXPECT_EQ(r->Descrizione(2 * c - 1), QStringLiteral("Ch%1").arg(c));
        EXPECT_EQ(r->Descrizione(2 * c), QStringLiteral("B%1").arg(c));
        for (int j = 0; j < 50; ++j) {
            ASSERT_EQ(r->campione(2 * c - 1, j), c * 1000 + j);
            ASSERT_EQ(r->campione(2 * c, j), -c * 1000 - j);
        }
    }
    // A successful run ends with exactly one information box, titled after the command.
    expectOneBox(QStringLiteral("Done."), Dialogs::vbInformation, QStringLiteral("Interlace"));
}

// With kSwapped, `b` comes first: its shot X and date go into the header, and its channels take
// the odd places.
TEST_F(ArrangeCommandsTest, InterlaceSwappedPutsTheLowerEntryFirstWithItsHeader) {
    const QString a = write(
        QStringLiteral("a.orv"), 2, 10, 500, [](int c, int j) { return c + j; },
        [](ClassFileOrvano &r) { r.setShotX(QStringLiteral("-3")); });
    const QString b = write(
        QStringLiteral("b.orv"), 2, 10, 500, [](int c, int j) { return 100 * c + j; },
        [](ClassFileOrvano &r) {
            r.setShotX(QStringLiteral("7"));
            r.setData(QStringLiteral("09/09/2019"));
        });
    // Language 1 here, so the closing box reads "Fatto.".
    const auto r = only(interlace({a, b}, home.path(), 1, answering(kSwapped, false)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->shotX(), QStringLiteral("7"));
    EXPECT_EQ(r->Data(), QStringLiteral("09/09/2019"));
    // Channel 1 is `b`'s channel 1 (100 + 3 = 103) and channel 2 is `a`'s channel 1 (1 + 3 = 4).
    // Channels 3 and 4 repeat the pattern with 200 and 2.
    EXPECT_EQ(r->campione(1, 3), 103);
    EXPECT_EQ(r->campione(2, 3), 4);
    EXPECT_EQ(r->campione(3, 0), 200);
    EXPECT_EQ(r->campione(4, 0), 2);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Fatto.")});
}

TEST_F(ArrangeCommandsTest, InterlaceRecomputeMovesTheSecondRecordingsChannels) {
    const QString a = write(
        QStringLiteral("a.orv"), 4, 10, 1000, [](int, int) { return 0; },
        [](ClassFileOrvano &r) {
            setX(r, {"0", "2", "4", "6"});
        });
    const QString b = write(
        QStringLiteral("b.orv"), 4, 10, 1000, [](int, int) { return 0; },
        [](ClassFileOrvano &r) {
            setX(r, {"90", "91", "92", "93"});
        });
    auto r = only(interlace({a, b}, home.path(), 0, answering(kInOrder, true)));
    ASSERT_TRUE(r);
    // Each whole number is compared as QString::number, so 1 must be written as "1", not "1.0".
    for (int16_t k = 1; k <= 8; ++k)
        EXPECT_EQ(r->CoordinataX(k), QString::number(k - 1)) << k;

    // Boxes from the first run are cleared, so `only` and the box checks see only the second run.
    dialogs.clear();
    r = only(interlace({a, b}, home.path(), 0, answering(kInOrder, false)));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CoordinataX(2), QStringLiteral("90"));
    EXPECT_EQ(r->CoordinataX(8), QStringLiteral("93"));
}

// Every refusal shows one critical box and writes nothing. Count and selection checks come before
// any preview is offered.
TEST_F(ArrangeCommandsTest, InterlaceRefusals) {
    const auto any = [](int c, int j) { return c + j; };
    const QString a = write(QStringLiteral("a.orv"), 2, 10, 1000, any);
    const QString rate = write(QStringLiteral("rate.orv"), 2, 10, 2000, any);
    const QString longer = write(QStringLiteral("long.orv"), 2, 20, 1000, any);
    // 128 + 128 = 256 channels is one more than the 255 allowed.
    const QString big = write(QStringLiteral("big.orv"), 128, 2, 1000, any);
    // Zero samples. Placed first, it is refused as "Data wrong" even though the pair is also over
    // the channel limit.
    const QString empty = write(QStringLiteral("empty.orv"), 2, 0, 1000, any);
    const QString title = QStringLiteral("Interlace not possible.");
    const QString mismatch =
        QStringLiteral("Selected events have not the same SPS, time, total number of channels, "
                       "enabled channels or channels number is over 255.");
    const struct {
        QStringList selected;
        QString text;
        QString title;
    } cases[] = {
        {{a}, QStringLiteral("The selected files must be 2"), QStringLiteral("Orvano")},
        {{a, a, a}, QStringLiteral("The selected files must be 2"), QStringLiteral("Orvano")},
        {{a, rate}, mismatch, title},
        {{a, longer}, mismatch, title},
        {{big, big}, QStringLiteral("The number of the channels has reached the maximum."), title},
        // A first recording without samples is wrong data, whatever else holds.
        {{empty, big}, QStringLiteral("Data wrong"), title},
    };
    const QStringList before = recordingsInFolder();
    bool previewShown = false;
    // A preview that only notes it was called. It must never run for a refused selection.
    const MergeOrderDialog preview = [&](const QString &, const QString &, const QString &, int16_t,
                                         int16_t) {
        previewShown = true;
        return MergeOrder{kInOrder, false};
    };
    for (const auto &c : cases) {
        dialogs.clear();
        EXPECT_TRUE(interlace(c.selected, home.path(), 0, preview).isEmpty());
        expectOneBox(c.text, Dialogs::vbCritical, c.title);
    }
    // No refusal reached the preview.
    EXPECT_FALSE(previewShown);
    EXPECT_EQ(recordingsInFolder(), before);

    // The same mismatch with language 1 gives the Italian text and title.
    dialogs.clear();
    interlace({a, rate}, home.path(), 1, preview);
    EXPECT_EQ(
        dialogs.messageTexts(),
        QStringList{QStringLiteral("Gli eventi selezionati non hanno la stessa frequenza, durata, numero di "
                                   "canali abilitati o il numero di canali totale è superiore a 255.")});
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Interlacciamento non possibile"));
}

// Each way of cancelling returns an empty list and writes nothing. The only dialogs shown are the
// save-file requests; no message box appears.
TEST_F(ArrangeCommandsTest, CancelledPreviewOrNameWritesNothingSilently) {
    const auto any = [](int c, int j) { return c + j; };
    const QString a = write(QStringLiteral("a.orv"), 2, 10, 1000, any);
    const QString b = write(QStringLiteral("b.orv"), 2, 10, 1000, any);
    const QStringList before = recordingsInFolder();
    // An empty order means a cancelled preview, for both interlace and walkaway.
    EXPECT_TRUE(interlace({a, b}, home.path(), 0, answering(QString(), true)).isEmpty());
    EXPECT_TRUE(walkaway({a, b}, home.path(), 0, answering(QString(), true)).isEmpty());
    // With a file name required, each command asks for a save file first. The empty answer queued
    // before each call cancels it.
    RecordingSettings::setFileNameRequired(1);
    dialogs.answerFile(QString());
    EXPECT_TRUE(interlace({a, b}, home.path(), 0, answering(kInOrder, false)).isEmpty());
    dialogs.answerFile(QString());
    EXPECT_TRUE(downholePair(PairOperation::Overlap, {a, b}, home.path(), 0).isEmpty());
    dialogs.answerFile(QString());
    EXPECT_TRUE(downholeArrangement(DownholeMode::TopDown, {a, b}, home.path(), 0).isEmpty());
    EXPECT_EQ(recordingsInFolder(), before);
    // Each dialog shown was a save-file request, so cancelling raised no message box.
    for (const auto &d : dialogs.shown())
        EXPECT_EQ(d.kind, testsupport::ShownDialog::SaveFile);
}

// Every builder, run on two recordings of one shape into `folder`.
std::vector<std::pair<const char *, std::function<QStringList(const QStringList &, const QString &)>>>
everyBuilder() {
    // The six builders with fixed options, each taking the selection and a target folder, so a
    // test can run all of them the same way.
    return {
        {"interlace", [](const QStringList &s,
                         const QString &f) { return interlace(s, f, 0, answering(kInOrder, false)); }},
        {"walkaway", [](const QStringList &s,
                        const QString &f) { return walkaway(s, f, 0, answering(kInOrder, false)); }},
        {"invert and sum",
         [](const QStringList &s, const QString &f) {
             return downholePair(PairOperation::InvertAndSum, s, f, 0);
         }},
        {"overlap", [](const QStringList &s,
                       const QString &f) { return downholePair(PairOperation::Overlap, s, f, 0); }},
        {"downhole arrangement",
         [](const QStringList &s, const QString &f) {
             return downholeArrangement(DownholeMode::TopDown, s, f, 0);
         }},
        {"concat", [](const QStringList &s, const QString &f) { return concat(s, f, 0, false); }},
    };
}

// Sources and target are in folders whose names are outside ASCII. Every written file must read
// back, and the last box must be "Done.".
TEST_F(ArrangeCommandsTest, EveryBuilderWritesIntoAFolderOutsideAscii) {
    const testsupport::WriteTargets targets(home.path());
    const auto any = [](int c, int j) { return c * 100 + j; };
    const QString a = write(QStringLiteral("Università/prima ü.orv"), 2, 10, 1000, any);
    const QString b = write(QStringLiteral("Università/seconda ñ.orv"), 2, 10, 1000, any);
    for (const auto &[command, run] : everyBuilder()) {
        dialogs.clear();
        const QStringList written = run({a, b}, targets.nonAsciiFolder());
        ASSERT_FALSE(written.isEmpty())
            << command << ": " << dialogs.messageTexts().join(QLatin1Char('|')).toStdString();
        for (const QString &name : written)
            EXPECT_TRUE(readBack(targets.nonAsciiFolder() + QLatin1Char('/') + name)) << command;
        // Checked before `back()`, which needs at least one box.
        ASSERT_FALSE(dialogs.messageTexts().isEmpty());
        EXPECT_EQ(dialogs.shown().back().text, QStringLiteral("Done.")) << command;
    }
}

// A folder that cannot be written gives one "Error" box naming it in native separators. The
// snapshot of the write targets must stay the same for every builder.
TEST_F(ArrangeCommandsTest, EveryBuilderNamesTheFolderThatCannotBeWritten) {
    const testsupport::WriteTargets targets(home.path());
    const auto any = [](int c, int j) { return c * 100 + j; };
    const QString a = write(QStringLiteral("a.orv"), 2, 10, 1000, any);
    const QString b = write(QStringLiteral("b.orv"), 2, 10, 1000, any);
    const QString blocked = targets.blockedFolder();
    const QStringList before = targets.snapshot();
    for (const auto &[command, run] : everyBuilder()) {
        dialogs.clear();
        EXPECT_TRUE(run({a, b}, blocked).isEmpty()) << command;
        expectOneBox(QStringLiteral("Can not find the path\r\n") + QDir::toNativeSeparators(blocked),
                     Dialogs::vbCritical, QStringLiteral("Error"));
        EXPECT_EQ(targets.snapshot(), before) << command;
    }
}

// Four bad sources: bytes that are not a recording, a missing file, a recording cut one sample
// short, and an overlapped recording. Each gives the same single "Error" box from all six
// commands, and nothing is written.
TEST_F(ArrangeCommandsTest, SourcesThatCannotBeReadGetTheFileErrorBox) {
    const auto any = [](int c, int j) { return c + j; };
    const QString a = write(QStringLiteral("a.orv"), 2, 10, 1000, any);
    const QString garbage = path(QStringLiteral("garbage.orv"));
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a recording");
    }
    const QString missing = path(QStringLiteral("missing.orv"));
    // Cut short by one sample: it would be arranged with a zero in its place.
    const QString cut = write(QStringLiteral("cut.orv"), 2, 10, 1000, any);
    // Four bytes less is one 32-bit sample fewer than the header states, so the reader must report
    // that the file ends early.
    ASSERT_TRUE(QFile::resize(cut, QFileInfo(cut).size() - 4));
    // Overlapped: its two traces would be mixed sample by sample.
    ClassFileOrvano o;
    // The type is set before initialize and Scrivi, so the file on disk is marked as overlapped.
    o.setTypeAsOverlapped();
    o.setData(QStringLiteral("01/02/2024"));
    o.setOra(QStringLiteral("10:00:00"));
    o.setSps(1000);
    o.initialize(2, 10);
    o.setNome(path(QStringLiteral("overlapped.orv")));
    ASSERT_TRUE(o.crea() && o.Scrivi());
    const QStringList before = recordingsInFolder();
    const struct {
        QStringList selected;
        QString text;
    } cases[] = {
        {{a, garbage}, QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(garbage)},
        {{missing, a}, QStringLiteral("Can not find file\r\n") + QDir::toNativeSeparators(missing)},
        {{a, cut},
         QStringLiteral("File access error\r\n") + QDir::toNativeSeparators(cut) +
             QStringLiteral("\r\nThe file ends before the last sample its header states.")},
        {{o.Nome(), a},
         o.Nome() + QStringLiteral(" is an overlapped recording: its two traces cannot be combined with "
                                   "other recordings.")}};
    for (const auto &c : cases) {
        // Commands 0 to 5 follow the order of everyBuilder, except that case 4 uses DownTop
        // instead of TopDown.
        for (int command = 0; command < 6; ++command) {
            dialogs.clear();
            QStringList written;
            switch (command) {
            case 0:
                written = interlace(c.selected, home.path(), 0, answering(kInOrder, false));
                break;
            case 1:
                written = walkaway(c.selected, home.path(), 0, answering(kInOrder, false));
                break;
            case 2:
                written = downholePair(PairOperation::InvertAndSum, c.selected, home.path(), 0);
                break;
            case 3:
                written = downholePair(PairOperation::Overlap, c.selected, home.path(), 0);
                break;
            case 4:
                written = downholeArrangement(DownholeMode::DownTop, c.selected, home.path(), 0);
                break;
            default:
                written = concat(c.selected, home.path(), 0, false);
                break;
            }
            EXPECT_TRUE(written.isEmpty())
                << command << " " << c.selected.join(QLatin1Char(' ')).toStdString();
            // The box is checked for each command on its own, since `dialogs` is cleared at the
            // top of each pass.
            expectOneBox(c.text, Dialogs::vbCritical, QStringLiteral("Error"));
        }
    }
    EXPECT_EQ(recordingsInFolder(), before);
}

// ---- Walkaway --------------------------------------------------------------------

TEST_F(ArrangeCommandsTest, WalkawayOfTwelveAndTwentyFourPadsByTheRoundedMean) {
    // Channel 1 of the shorter recording alternates 12 and 13 (mean 12.5), channel
    // 2 alternates 13 and 14 (mean 13.5), channel 3 has its zero line in its offset.
    // 1024 samples keep the running mean exact.
    const QString a = write(
        QStringLiteral("a.orv"), 12, 1024, 1000,
        [](int c, int j) { return c == 1   ? 12 + j % 2
                                  : c == 2 ? 13 + j % 2
                                           : c * 10; },
        [](ClassFileOrvano &r) { r.setOffset(3, QStringLiteral("7.5")); });
    // 24 channels and 1500 samples, against `a`'s 12 channels and 1024 samples. The longer length
    // sets the result, and `a`'s channels are padded from sample 1024 on.
    const QString b = write(
        QStringLiteral("b.orv"), 24, 1500, 1000, [](int c, int j) { return -c * 10000 - j; },
        [](ClassFileOrvano &r) { r.setLabel(QStringLiteral("second")); });
    PreviewCall seen;
    const QStringList written = walkaway({a, b}, home.path(), 0, answering(kInOrder, false, &seen));
    // Walkaway sends type "5" and the total 12 + 24 = 36 channels.
    EXPECT_EQ(seen.tipo, QStringLiteral("5"));
    EXPECT_EQ(seen.channels, 36);
    // The length field follows the first recording in the chosen order: 1024 samples give 00102
    // here, and in the swapped test 150 samples give 00015.
    ASSERT_EQ(written.size(), 1);
    // The length field is the first recording's own length.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("_01000_00102_036_WalkAw\\.orv$")).match(written[0]).hasMatch())
        << written[0].toStdString();
    const auto r = only(written);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numerocanali(), 36);
    EXPECT_EQ(r->NumeroCampioni(), 1500);
    EXPECT_EQ(r->tipo(), QStringLiteral("Walkaway      "));
    EXPECT_TRUE(r->Label().startsWith(QStringLiteral("WalkAw_2019-03-04_"))) << r->Label().toStdString();
    // A channel's offset goes through to the result unchanged.
    EXPECT_EQ(r->offset(3), QStringLiteral("7.5"));
    for (int j = 0; j < 1500; ++j) {
        if (j < 1024) {
            ASSERT_EQ(r->campione(1, j), 12 + j % 2);
            ASSERT_EQ(r->campione(2, j), 13 + j % 2);
            ASSERT_EQ(r->campione(12, j), 120);
        } else {
            // Means of 12.5 and 13.5 pad as 12 and 14, so the test expects halves rounded to the
            // even neighbour.
            ASSERT_EQ(r->campione(1, j), 12) << j;
            ASSERT_EQ(r->campione(2, j), 14) << j;
            // Channel 3 is padded with its offset 7.5 rounded to 8, not with its sample value 30.
            ASSERT_EQ(r->campione(3, j), 8) << j;
            ASSERT_EQ(r->campione(12, j), 120) << j;
        }
        // `b`'s channel c becomes channel 12 + c at every sample, including those beyond `a`'s
        // end.
        for (int c = 1; c <= 24; ++c)
            ASSERT_EQ(r->campione(static_cast<int16_t>(12 + c), j), -c * 10000 - j);
    }
    expectOneBox(QStringLiteral("Done."), Dialogs::vbInformation, QStringLiteral("Work Away"));
}

// With kSwapped, `b` comes first: its 24 channels take places 1 to 24, and `a`'s 12 channels
// follow at 25 to 36.
TEST_F(ArrangeCommandsTest, WalkawaySwappedStartsWithTheOtherRecording) {
    const QString a = write(QStringLiteral("a.orv"), 12, 100, 1000, [](int c, int) { return c; });
    const QString b = write(QStringLiteral("b.orv"), 24, 150, 1000, [](int c, int) { return -c; });
    const QStringList written = walkaway({a, b}, home.path(), 0, answering(kSwapped, false));
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("_01000_00015_036_WalkAw.orv")))
        << written[0].toStdString();
    const auto r = readBack(path(written[0]));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->campione(1, 0), -1);
    EXPECT_EQ(r->campione(24, 149), -24);
    EXPECT_EQ(r->campione(25, 0), 1);
    EXPECT_EQ(r->campione(36, 149), 12);
}

// `a`'s 0, 2, 4, 6 give a mean spacing of 2, so channels 5 to 8 are set to 8, 10, 12, 14 in place
// of `b`'s -1. A single first channel has no spacing, so all five stand at 5.
TEST_F(ArrangeCommandsTest, WalkawayRecomputeContinuesTheLine) {
    const QString a = write(
        QStringLiteral("a.orv"), 4, 10, 1000, [](int, int) { return 0; },
        [](ClassFileOrvano &r) {
            setX(r, {"0", "2", "4", "6"});
        });
    const QString b = write(
        QStringLiteral("b.orv"), 4, 10, 1000, [](int, int) { return 0; },
        [](ClassFileOrvano &r) {
            setX(r, {"-1", "-1", "-1", "-1"});
        });
    const QString single = write(
        QStringLiteral("s.orv"), 1, 10, 1000, [](int, int) { return 0; },
        [](ClassFileOrvano &r) { setX(r, {"5"}); });
    auto r = only(walkaway({a, b}, home.path(), 0, answering(kInOrder, true)));
    ASSERT_TRUE(r);
    for (int16_t k = 1; k <= 8; ++k)
        EXPECT_EQ(r->CoordinataX(k), QString::number(2 * (k - 1))) << k;
    dialogs.clear();
    r = only(walkaway({single, b}, home.path(), 0, answering(kInOrder, true)));
    ASSERT_TRUE(r);
    for (int16_t k = 1; k <= 5; ++k)
        EXPECT_EQ(r->CoordinataX(k), QStringLiteral("5")) << k;
}

// Walkaway refuses only a different rate. Channel counts may differ, as the tests above show, and
// anything other than two files gets the usual count box.
TEST_F(ArrangeCommandsTest, WalkawayNeedsOnlyTheSameRate) {
    const QString a = write(QStringLiteral("a.orv"), 2, 10, 1000, [](int, int) { return 0; });
    const QString b = write(QStringLiteral("b.orv"), 2, 10, 2000, [](int, int) { return 0; });
    EXPECT_TRUE(walkaway({a, b}, home.path(), 1, answering(kInOrder, false)).isEmpty());
    expectOneBox(QStringLiteral("Gli eventi selezionati non hanno la stessa frequenza."), Dialogs::vbCritical,
                 QStringLiteral("Errore! Elaborazione non possibile"));
    dialogs.clear();
    EXPECT_TRUE(walkaway({a}, home.path(), 0, answering(kInOrder, false)).isEmpty());
    expectOneBox(QStringLiteral("The selected files must be 2"), Dialogs::vbCritical,
                 QStringLiteral("Orvano"));
}

// ---- Downhole pair -----------------------------------------------------------------

TEST_F(ArrangeCommandsTest, InvertAndSumIsTheFirstMinusTheSecond) {
    // `a` sets pretrigger, an offset and the label, while `b` sets a pretrigger written "10.0",
    // date, time and a disabled channel. The checks below show which header each field is taken
    // from.
    const QString a = write(
        QStringLiteral("a.orv"), 3, 40, 1000, [](int c, int j) { return c * 100 + j; },
        [](ClassFileOrvano &r) {
            r.setPretrigger(QStringLiteral("10"));
            r.setOffset(1, QStringLiteral("3"));
            r.setLabel(QStringLiteral("left"));
        });
    const QString b = write(
        QStringLiteral("b.orv"), 3, 40, 1000, [](int c, int j) { return 3 * j - c; },
        [](ClassFileOrvano &r) {
            r.setPretrigger(QStringLiteral("10.0"));
            r.setData(QStringLiteral("07/08/2019"));
            r.setOra(QStringLiteral("11:12:13"));
            // Disabling a channel of `b` does not stop invert and sum, because its check leaves
            // out the enabled channels.
            r.setAbilitato(2, false);
        });
    const QStringList written = downholePair(PairOperation::InvertAndSum, {a, b}, home.path(), 0);
    ASSERT_EQ(written.size(), 1);
    // 40 samples at 1000 sps give the length field 00004, and the type field "DH_El " keeps its
    // trailing space.
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("_01000_00004_003_DH_El .orv")))
        << written[0].toStdString();
    const auto r = only(written);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tipo().trimmed(), QStringLiteral("Down Hole Elaborate"));
    // Date and time come from the second recording, while the label comes from the first.
    EXPECT_EQ(r->Data(), QStringLiteral("07/08/2019"));
    EXPECT_EQ(r->ora(), QStringLiteral("11:12:13"));
    EXPECT_EQ(r->Label(), QStringLiteral("left"));
    // "10" and "10.0" are the same pretrigger, and the result keeps "10". Overlap, with 10 and 20,
    // keeps none.
    EXPECT_EQ(r->pretrigger(), QStringLiteral("10"));
    // The offset of channel 1 set on `a` is not carried over.
    EXPECT_EQ(r->offset(1), QString());
    // Each sample is the first recording's sample minus the second's, channel by channel.
    for (int16_t c = 1; c <= 3; ++c)
        for (int j = 0; j < 40; ++j)
            ASSERT_EQ(r->campione(c, j), (c * 100 + j) - (3 * j - c));
    expectOneBox(QStringLiteral("Done."), Dialogs::vbInformation, QStringLiteral("DownHole processing"));
}

// Samples alternate, `a` then `b`. The sample count stays 30 while 60 are held, and NumeroCampioni
// reports the length of one source.
TEST_F(ArrangeCommandsTest, OverlapInterleavesTheTwoRecordings) {
    const QString a = write(
        QStringLiteral("a.orv"), 2, 30, 1000, [](int c, int j) { return c * 100 + j; },
        [](ClassFileOrvano &r) { r.setPretrigger(QStringLiteral("10")); });
    const QString b = write(
        QStringLiteral("b.orv"), 2, 30, 1000, [](int c, int j) { return -c * 100 - j; },
        [](ClassFileOrvano &r) { r.setPretrigger(QStringLiteral("20")); });
    // Language 1, so the closing box is in Italian.
    const QStringList written = downholePair(PairOperation::Overlap, {a, b}, home.path(), 1);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral("_002_Overl .orv"))) << written[0].toStdString();
    const auto r = only(written);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->isOverlappedType());
    EXPECT_EQ(r->NumeroCampioni(), 30);
    EXPECT_EQ(r->heldSampleCount(), 60);
    EXPECT_EQ(r->pretrigger(), QString());
    for (int16_t c = 1; c <= 2; ++c)
        for (int s = 0; s < 30; ++s) {
            // Even held positions come from `a` and odd ones from `b`: held sample 2s is `a`'s
            // sample s.
            ASSERT_EQ(r->campione(c, 2 * s), c * 100 + s);
            ASSERT_EQ(r->campione(c, 2 * s + 1), -c * 100 - s);
        }
    expectOneBox(QStringLiteral("Fatto."), Dialogs::vbInformation, QStringLiteral("Sovrapposti"));
}

// Invert and sum and overlap refuse a different rate, length or channel count with different
// texts, because only overlap's text mentions enabled channels. A selection of other than two
// files is checked in Italian here.
TEST_F(ArrangeCommandsTest, DownholePairRefusals) {
    const auto any = [](int c, int j) { return c + j; };
    const QString a = write(QStringLiteral("a.orv"), 2, 10, 1000, any);
    const QString rate = write(QStringLiteral("rate.orv"), 2, 10, 2000, any);
    const QString longer = write(QStringLiteral("long.orv"), 2, 11, 1000, any);
    const QString wider = write(QStringLiteral("wide.orv"), 3, 10, 1000, any);
    const QString invertText =
        QStringLiteral("Selected events have not the same SPS, time, total number of channels.");
    const QString overlapText = QStringLiteral(
        "Selected events have not the same SPS, time, total number of channels or enabled channels.");
    const QString title = QStringLiteral("Error! Stacking not possible.");
    const QStringList before = recordingsInFolder();
    for (const QString &other : {rate, longer, wider}) {
        dialogs.clear();
        EXPECT_TRUE(downholePair(PairOperation::InvertAndSum, {a, other}, home.path(), 0).isEmpty());
        expectOneBox(invertText, Dialogs::vbCritical, title);
        dialogs.clear();
        EXPECT_TRUE(downholePair(PairOperation::Overlap, {a, other}, home.path(), 0).isEmpty());
        expectOneBox(overlapText, Dialogs::vbCritical, title);
    }
    for (const QStringList &selected : {QStringList{a}, QStringList{a, a, a}}) {
        dialogs.clear();
        EXPECT_TRUE(downholePair(PairOperation::Overlap, selected, home.path(), 1).isEmpty());
        expectOneBox(QStringLiteral("I file selezionati devono essere 2"), Dialogs::vbCritical,
                     QStringLiteral("Orvano"));
    }
    EXPECT_EQ(recordingsInFolder(), before);
}

// INT32_MAX - (-1) = 2147483648 is one past the largest 32-bit sample, so invert and sum must
// refuse it rather than store a wrapped value.
TEST_F(ArrangeCommandsTest, ADifferenceBeyondThirtyTwoBitsIsRefusedNotWrapped) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    const QString a =
        write(QStringLiteral("a.orv"), 2, 10, 1000, [=](int c, int j) { return c == 2 && j == 7 ? top : 0; });
    const QString b = write(QStringLiteral("b.orv"), 2, 10, 1000, [](int, int) { return -1; });
    const QStringList before = recordingsInFolder();
    EXPECT_TRUE(downholePair(PairOperation::InvertAndSum, {a, b}, home.path(), 0).isEmpty());
    expectOneBox(QStringLiteral("The difference of the selected events exceeds the range of the samples."),
                 Dialogs::vbCritical, QStringLiteral("DownHole processing"));
    EXPECT_EQ(recordingsInFolder(), before);
    // The same samples overlap without trouble.
    dialogs.clear();
    // Overlap copies the samples without adding them, so the same pair gives one file.
    EXPECT_EQ(downholePair(PairOperation::Overlap, {a, b}, home.path(), 0).size(), 1);
}

// ---- Downhole arrangement -------------------------------------------------------------

class DownholeArrangementTest : public ArrangeCommandsTest {
protected:
    // Ten recordings of three channels, one per depth; sample j of channel c of
    // depth k is k * 1000 + c * 100 + j.
    QStringList depths(int count = 10, int channels = 3) {
        // Each depth k gets day k + 1 in March and shot X k, and its descriptions name the depth
        // and channel, so a result shows which depth it came from.
        QStringList out;
        for (int k = 0; k < count; ++k)
            out << write(
                QStringLiteral("d%1.orv").arg(k), channels, 20, 1000,
                [k](int c, int j) { return k * 1000 + c * 100 + j; },
                [k](ClassFileOrvano &r) {
                    r.setData(QStringLiteral("%1/03/2019").arg(k + 1, 2, 10, QLatin1Char('0')));
                    r.setShotX(QString::number(k));
                    for (int16_t c = 1; c <= r.numerocanali(); ++c)
                        r.setDescrizione(c, QStringLiteral("depth %1 ch %2").arg(k).arg(c));
                });
        return out;
    }
};

// Ten depths of three channels give three recordings. Recording c holds channel c of every depth
// in list order, so its channel j is depth j - 1.
TEST_F(DownholeArrangementTest, TopDownGivesOneRecordingPerChannel) {
    const QStringList selected = depths();
    const QStringList written = downholeArrangement(DownholeMode::TopDown, selected, home.path(), 0);
    ASSERT_EQ(written.size(), 3);
    // The shared part ends in "_00002_010_DD": 20 samples and ten channels, one per depth. Each
    // file then adds its own bracketed time, and the test checks that the shared part is the same
    // in all three.
    const QRegularExpression name(QStringLiteral(
        "^(2019-03-04_10-22-\\d\\d_01000_00002_010_DD)\\[2019-03-04_10-\\d\\d-\\d\\d\\]\\.orv$"));
    QString base;
    for (int c = 1; c <= 3; ++c) {
        const QRegularExpressionMatch m = name.match(written[c - 1]);
        ASSERT_TRUE(m.hasMatch()) << written[c - 1].toStdString();
        if (c == 1)
            base = m.captured(1);
        EXPECT_EQ(m.captured(1), base);
        const auto r = readBack(path(written[c - 1]));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->numerocanali(), 10);
        // The type ends in the channel number padded to three digits, as "Down Hole TD 001".
        EXPECT_EQ(r->tipo(), QStringLiteral("Down Hole TD %1").arg(c, 3, 10, QLatin1Char('0')));
        EXPECT_TRUE(
            r->Label().startsWith(QStringLiteral("DD_%1_2019-03-04_").arg(c, 3, 10, QLatin1Char('0'))))
            << r->Label().toStdString();
        // Date and shot X are those of depth 0, the first entry.
        EXPECT_EQ(r->Data(), QStringLiteral("01/03/2019"));
        EXPECT_EQ(r->shotX(), QStringLiteral("0"));
        for (int j = 1; j <= 10; ++j) {
            EXPECT_EQ(r->Descrizione(static_cast<int16_t>(j)),
                      QStringLiteral("depth %1 ch %2").arg(j - 1).arg(c));
            for (int s = 0; s < 20; ++s)
                ASSERT_EQ(r->campione(static_cast<int16_t>(j), s), (j - 1) * 1000 + c * 100 + s);
        }
    }
    EXPECT_NE(written[0], written[1]);
    EXPECT_NE(written[1], written[2]);
    // Only the bracketed names are written. The shared part alone is never a file.
    EXPECT_FALSE(exists(path(base + QStringLiteral(".orv"))));
    expectOneBox(QStringLiteral("Done."), Dialogs::vbInformation, QStringLiteral("Down Hole"));
}

// The list is taken from the bottom: channel j of each result is depth 10 - j, so channel 1 is
// depth 9.
TEST_F(DownholeArrangementTest, DownTopWalksTheListFromTheBottom) {
    const QStringList selected = depths();
    const QStringList written = downholeArrangement(DownholeMode::DownTop, selected, home.path(), 1);
    ASSERT_EQ(written.size(), 3);
    for (const QString &w : written)
        EXPECT_TRUE(w.contains(QStringLiteral("_010_DT["))) << w.toStdString();
    const auto r = readBack(path(written[0]));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tipo(), QStringLiteral("Down Hole DT 001"));
    EXPECT_TRUE(r->Label().startsWith(QStringLiteral("DT_001_")));
    // Header of the lowest entry, date and time of the highest.
    EXPECT_EQ(r->shotX(), QStringLiteral("9"));
    EXPECT_EQ(r->Data(), QStringLiteral("01/03/2019"));
    for (int j = 1; j <= 10; ++j)
        ASSERT_EQ(r->campione(static_cast<int16_t>(j), 5), (10 - j) * 1000 + 100 + 5);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Fatto."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Down Hole"));
}

// A single recording of twelve channels gives twelve recordings of one channel each. The last
// holds channel 12, so sample 3 is 0 * 1000 + 12 * 100 + 3 = 1203.
TEST_F(DownholeArrangementTest, OneRecordingOfTwelveChannelsGivesTwelveOfOne) {
    const QStringList written = downholeArrangement(DownholeMode::TopDown, depths(1, 12), home.path(), 0);
    ASSERT_EQ(written.size(), 12);
    const auto r = readBack(path(written[11]));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->numerocanali(), 1);
    EXPECT_EQ(r->campione(1, 3), 1200 + 3);
    // Comparing against a set shows that all twelve names are different.
    EXPECT_EQ(written.size(), QSet<QString>(written.begin(), written.end()).size());
}

// A fourth recording of 40 samples among 20-sample ones refuses the whole arrangement. An empty
// selection returns nothing and shows no box.
TEST_F(DownholeArrangementTest, MismatchAndEmptySelection) {
    QStringList selected = depths(3);
    selected << write(QStringLiteral("long.orv"), 3, 40, 1000, [](int, int) { return 0; });
    const QStringList before = recordingsInFolder();
    EXPECT_TRUE(downholeArrangement(DownholeMode::TopDown, selected, home.path(), 0).isEmpty());
    expectOneBox(
        QStringLiteral("Selected events have not the same SPS, time, total number of channels or enabled "
                       "channels."),
        Dialogs::vbCritical, QStringLiteral("DownHole arrange not possible."));
    dialogs.clear();
    EXPECT_TRUE(downholeArrangement(DownholeMode::DownTop, {}, home.path(), 0).isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(recordingsInFolder(), before);

    // Recordings that differ only in their enabled channels pass.
    const QString off = write(
        QStringLiteral("off.orv"), 3, 20, 1000, [](int, int) { return 1; },
        [](ClassFileOrvano &r) { r.setAbilitato(2, false); });
    // `off` differs from depth 0 only in its disabled channel 2, yet the arrangement still gives
    // three recordings, so TopDown does not compare enabled channels although its refusal text
    // names them.
    EXPECT_EQ(downholeArrangement(DownholeMode::TopDown, {selected[0], off}, home.path(), 0).size(), 3);
}
