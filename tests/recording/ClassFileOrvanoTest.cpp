// The recording object in memory: header fields, record types, events, channels
// and samples.

#include "RecordingFixture.h"

#include "Vb.h"

class ClassFileOrvanoTest : public RecordingFixture {};

TEST_F(ClassFileOrvanoTest, RecordTypeTags) {
    ClassFileOrvano r;
    // Each setter is paired with the exact tag it writes, and the trailing blanks belong to the
    // tag.
    const std::vector<std::pair<std::function<void()>, QString>> cases = {
        {[&] { r.setTypeAsAcquisition(); }, QStringLiteral("Acquisizione  ")},
        {[&] { r.setTypeAsQvAcquisition(); }, QStringLiteral("Acquisizione QV")},
        {[&] { r.setTypeAsImported(); }, QStringLiteral("Imported")},
        {[&] { r.setTypeAsCmpStacking(); }, QStringLiteral("CMP Stacking")},
        {[&] { r.setTypeAsDownholeDownTop(7); }, QStringLiteral("Down Hole DT 007")},
        {[&] { r.setTypeAsDownholeTopDown(12); }, QStringLiteral("Down Hole TD 012")},
        {[&] { r.setTypeAsDownholeTopDown(1234); }, QStringLiteral("Down Hole TD 1234")},
        {[&] { r.setTypeAsDownholeLeft(); }, QStringLiteral("Down Hole Batt S")},
        {[&] { r.setTypeAsDownholeRight(); }, QStringLiteral("Down Hole Batt D")},
        {[&] { r.setTypeAsDownholeP(); }, QStringLiteral("Down Hole Batt P")},
        {[&] { r.setTypeAsDownholeElaboration(); }, QStringLiteral("Down Hole Elaborate")},
        {[&] { r.setTypeAsInterlaced(); }, QStringLiteral("Interlaced    ")},
        {[&] { r.setTypeAsMergedChannels(); }, QStringLiteral("Walkaway      ")},
        {[&] { r.setTypeAsMergedTime(); }, QStringLiteral("Concat        ")},
        {[&] { r.setTypeAsOverlapped(); }, QStringLiteral("Overlapped      ")},
        {[&] { r.setTypeAsProcessed(); }, QStringLiteral("Processed       ")},
        {[&] { r.setTypeAsReassigned(); }, QStringLiteral("Reassigned    ")},
        {[&] { r.setTypeAsStackingAverage(); }, QStringLiteral("Stacking Media")},
        {[&] { r.setTypeAsStackingSum(); }, QStringLiteral("Stacking Somma")},
        {[&] { r.setTypeAsUpdated(); }, QStringLiteral("Aggiornamento ")},
    };
    // One recording is reused, so each setter replaces the tag left by the previous one.
    for (const auto &[set, tag] : cases) {
        set();
        EXPECT_EQ(r.tipo(), tag);
    }
    r.setTypeAsCmpStacking();
    EXPECT_TRUE(r.isCmpStackingType());
    r.setTypeAsQvAcquisition();
    EXPECT_TRUE(r.isQvAcquisitionType());
    r.setTypeAsOverlapped();
    EXPECT_TRUE(r.isOverlappedType());
}

TEST_F(ClassFileOrvanoTest, OverlappedTagWithoutBlanksStillHoldsTwoTraces) {
    ClassFileOrvano r;
    // This tag lacks the trailing blanks of the setter's tag, so isOverlappedType rejects it.
    // inizializzaCampioni still sizes the table for two traces: 1000 nominal samples give 2000
    // held.
    r.setHeader(QStringLiteral("tipo=Overlapped\r\nnumero campioni=1000\r\nnumero canali=3\r\n"));
    EXPECT_FALSE(r.isOverlappedType());
    r.inizializzaCampioni();
    EXPECT_EQ(r.heldSampleCount(), 2000);
}

TEST_F(ClassFileOrvanoTest, InitializeAndDisegna) {
    ClassFileOrvano r;
    QList<int> ratios;
    // qOverload picks the disegna signal that carries a qint16 among the overloads of that name.
    QObject::connect(&r, qOverload<qint16>(&ClassFileOrvano::disegna), [&](qint16 v) { ratios << v; });
    // With no sample table yet, disegna emits nothing.
    r.disegna();
    EXPECT_TRUE(ratios.isEmpty());
    r.initialize(3, 1000);
    EXPECT_EQ(r.numerocanali(), 3);
    EXPECT_EQ(r.NumeroCampioni(), 1000);
    EXPECT_EQ(r.heldSampleCount(), 1000);
    // The emitted value matches the held count over the nominal count: 1000/1000 gives 1 here, and
    // 2000/1000 gives 2 after the overlapped resize.
    r.disegna();
    r.setTypeAsOverlapped();
    // Changing the type does not resize anything by itself; inizializzaCampioni rebuilds the table
    // for the new type.
    r.inizializzaCampioni();
    EXPECT_EQ(r.heldSampleCount(), 2000);
    EXPECT_EQ(r.NumeroCampioni(), 1000);
    r.disegna();
    EXPECT_EQ(ratios, (QList<int>{1, 2}));
}

TEST_F(ClassFileOrvanoTest, NumericHeaderFields) {
    ClassFileOrvano r;
    EXPECT_EQ(r.sps(), 0);
    r.setSps(500);
    EXPECT_EQ(r.sps(), 500);
    r.setMode24Bit(false);
    EXPECT_EQ(r.mode24BitText(), QStringLiteral("0"));
    r.setQvOffset(5);
    // The header text follows each setter. A positive value gets a leading blank, and a negative
    // fraction is written without its leading zero.
    EXPECT_TRUE(r.header().contains(QStringLiteral("QVOffset= 5\r\n")));
    r.setQvOffset(-0.25);
    EXPECT_DOUBLE_EQ(r.getQvOffset(), -0.25);
    EXPECT_TRUE(r.header().contains(QStringLiteral("QVOffset=-.25\r\n")));
    r.setData(QDateTime(QDate(2014, 3, 5), QTime(1, 2, 3)));
    // Data gives the date as day/month/year.
    EXPECT_EQ(r.Data(), QStringLiteral("05/03/2014"));
}

TEST_F(ClassFileOrvanoTest, SetHeaderLabel) {
    const QDateTime t(QDate(2014, 3, 5), QTime(14, 7, 9));
    // The tag is cut or padded to six characters and then followed by an underscore and
    // yyyy-MM-dd_hh-mm-ss. So the label is 26 characters long: "LongerTag" becomes "Longer", and
    // an empty tag becomes six blanks.
    EXPECT_EQ(ClassFileOrvano::SetHeaderLabel(QStringLiteral("Proces"), t),
              QStringLiteral("Proces_2014-03-05_14-07-09"));
    EXPECT_EQ(ClassFileOrvano::SetHeaderLabel(QString(), t), QStringLiteral("      _2014-03-05_14-07-09"));
    EXPECT_EQ(ClassFileOrvano::SetHeaderLabel(QStringLiteral("LongerTag"), t),
              QStringLiteral("Longer_2014-03-05_14-07-09"));
    EXPECT_EQ(ClassFileOrvano::SetHeaderLabel(QStringLiteral("DT_007"), t).size(), 26);
}

TEST_F(ClassFileOrvanoTest, SettingTheChannelCountEmptiesEveryChannel) {
    ClassFileOrvano r;
    int raised = 0;
    QObject::connect(&r, &ClassFileOrvano::impostaNumeroCanali, [&] { ++raised; });
    r.setNumerocanali(2);
    r.setDescrizione(1, QStringLiteral("x"));
    r.setAbilitato(2, true);
    r.setOffset(2, QStringLiteral("3"));
    // Setting the same count again still emits the signal and empties every per-channel field.
    r.setNumerocanali(2);
    EXPECT_EQ(raised, 2);
    EXPECT_EQ(r.Descrizione(1), QString());
    EXPECT_FALSE(r.abilitato(2));
    EXPECT_EQ(r.offset(2), QString());
}

TEST_F(ClassFileOrvanoTest, ChannelsAboveTheCountAndTheSpareEntry) {
    ClassFileOrvano r;
    r.setNumerocanali(3);
    QList<int> picks;
    QObject::connect(&r, &ClassFileOrvano::primoArrivo, [&](qint16 c) { picks << c; });
    // Reads above the count give empty, false or zero defaults, and no dialog.
    EXPECT_EQ(r.Descrizione(4), QString());
    EXPECT_FALSE(r.abilitato(4));
    EXPECT_EQ(r.enabledString(4), QStringLiteral("Falso"));
    EXPECT_EQ(r.Banda(4), 0.0);
    EXPECT_EQ(r.ValoreMedio(4), 0.0);
    // Writes above the count are dropped. The pick signal fires only for the in-range write to
    // channel 2.
    r.setPeak(4, QStringLiteral("10"));
    EXPECT_EQ(r.peak(4), QString());
    r.setPeak(2, QStringLiteral("10"));
    EXPECT_EQ(r.peak(2), QStringLiteral("10"));
    EXPECT_EQ(picks, (QList<int>{2}));
    r.setAbilitato(1, true);
    EXPECT_EQ(r.enabledString(1), QStringLiteral("Vero"));

    // Channel 0 holds a value of its own, but the header text leaves it out.
    r.setDescrizione(0, QStringLiteral("spare"));
    EXPECT_EQ(r.Descrizione(0), QStringLiteral("spare"));
    EXPECT_FALSE(r.header().contains(QStringLiteral("spare")));
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ClassFileOrvanoTest, NegativeChannelIsASubscriptError) {
    ClassFileOrvano r;
    r.setNumerocanali(2);
    dialogs.answerMessage(Dialogs::vbIgnore);
    // A negative channel shows a run-time "Subscript out of range" dialog naming the class. After
    // Ignore, the read returns an empty string.
    EXPECT_EQ(r.Descrizione(-1), QString());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Subscript out of range")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Class - ClassFileOrvano")));
    dialogs.answerMessage(Dialogs::vbIgnore);
    // A write to a negative channel reports the same error, making a second dialog.
    r.setDescrizione(-1, QStringLiteral("x"));
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

TEST_F(ClassFileOrvanoTest, SampleTableAccess) {
    ClassFileOrvano r;
    r.initialize(2, 5);
    // campione throws instead of showing a dialog. Channels run from 1 to the count and sample
    // indices from 0 to count - 1, so channel 3, index 5 and channel 0 all fail.
    EXPECT_THROW(r.campione(3, 0), ModuleError::RuntimeError);
    EXPECT_THROW(r.campione(1, 5), ModuleError::RuntimeError);
    EXPECT_THROW(r.campione(0, 0), ModuleError::RuntimeError);
    r.setCampione(2, 4, 77);
    // campioni returns a copy; changes reach the recording only through setCampioni.
    SampleTable t = r.campioni();
    EXPECT_EQ(t.channelCount(), 2);
    EXPECT_EQ(t.sampleCount(), 5);
    EXPECT_EQ(t.at(2, 4), 77);
    t.set(1, 0, -9);
    EXPECT_EQ(r.campione(1, 0), 0) << "campioni gives a copy";
    r.setCampioni(t);
    EXPECT_EQ(r.campione(1, 0), -9);

    const std::vector<int32_t> tooLong(6, 1), right(5, 3);
    // setChannelSamples drops, with no dialog, a vector of the wrong length or a channel outside
    // 1..count. So channel 1 still has 0 at index 1.
    r.setChannelSamples(1, tooLong);
    r.setChannelSamples(0, right);
    r.setChannelSamples(3, right);
    EXPECT_EQ(r.campione(1, 1), 0);
    r.setChannelSamples(1, right);
    EXPECT_EQ(r.getChannelSamples(1), right);
    EXPECT_EQ(r.getChannelSamplesAsDouble(2), (std::vector<double>{0, 0, 0, 0, 77}));
    EXPECT_TRUE(dialogs.shown().empty());

    // The originals are those left by initialize, all zero, so the 77 written since is gone.
    r.restoreOriginalSamples();
    EXPECT_EQ(r.campione(2, 4), 0);
}

TEST_F(ClassFileOrvanoTest, BadChannelInWholeChannelReadsIsReported) {
    ClassFileOrvano r;
    r.initialize(2, 5);
    dialogs.answerMessage(Dialogs::vbIgnore);
    // A whole-channel read with a bad channel shows a dialog and, after Ignore, returns an empty
    // vector.
    EXPECT_TRUE(r.getChannelSamples(0).empty());
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

TEST_F(ClassFileOrvanoTest, Extremes) {
    ClassFileOrvano r;
    r.initialize(2, 3);
    const std::vector<int32_t> high = {9000000, 8388353, 9999999};
    r.setChannelSamples(1, high);
    EXPECT_EQ(r.getLowestSampleOfChannel(1), 8388352.0);
    EXPECT_EQ(r.getHighestSampleOfChannel(1), 9999999.0);
    const std::vector<int32_t> low = {-9000000, -5, 3};
    r.setChannelSamples(2, low);
    // For these values the lowest and highest are the plain minimum and maximum of the channel.
    EXPECT_EQ(r.getLowestSampleOfChannel(2), -9000000.0);
    EXPECT_EQ(r.getHighestSampleOfChannel(2), 3.0);
}

TEST_F(ClassFileOrvanoTest, TimeAndPosition) {
    ClassFileOrvano r;
    r.setSps(2000);
    // getSample multiplies seconds by sps (0.25 × 2000 = 500), and getSampleTime divides back.
    EXPECT_DOUBLE_EQ(r.getSample(0.25), 500.0);
    EXPECT_DOUBLE_EQ(r.getSampleTime(500), 0.25);
    r.setTypeAsOverlapped();
    r.initialize(1, 1000);
    r.setSps(1000);
    // The overlapped channel holds both traces, 2000 values. getTimeLen uses the nominal 1000
    // samples at 1000 per second, giving 1 s.
    EXPECT_EQ(r.getChannelSamples(1).size(), 2000u);
    EXPECT_DOUBLE_EQ(r.getTimeLen(), 1.0);
    r.setSps(0);
    // With sps 0, getSampleTime gives 0 and no dialog, while getTimeLen shows "Division by zero"
    // and returns 0 after Ignore.
    EXPECT_EQ(r.getSampleTime(500), 0.0);
    dialogs.answerMessage(Dialogs::vbIgnore);
    EXPECT_EQ(r.getTimeLen(), 0.0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(QStringLiteral("Division by zero")));
}

TEST_F(ClassFileOrvanoTest, HeaderSetReplacesEverythingButNameAndSamples) {
    ClassFileOrvano r;
    r.setNome(QStringLiteral("/x/y.orv"));
    r.initialize(2, 4);
    r.setCampione(1, 1, 5);
    // setHeader parses every field again from the text but keeps the file name and the sample
    // table. So sample 5 survives even though the channel count drops to 1.
    r.setHeader(QStringLiteral("tipo=Imported\r\nnumero campioni=4\r\nnumero canali=1\r\ncanale=1\r\n"
                               "descrizione=d\r\n"));
    EXPECT_EQ(r.tipo(), QStringLiteral("Imported"));
    EXPECT_EQ(r.numerocanali(), 1);
    EXPECT_EQ(r.Descrizione(1), QStringLiteral("d"));
    EXPECT_EQ(r.Nome(), QStringLiteral("/x/y.orv"));
    EXPECT_EQ(r.campione(1, 1), 5);
    EXPECT_FALSE(r.HeaderOk());
}

TEST_F(ClassFileOrvanoTest, UnshiftedSamplesSurviveChangesThroughTheChannelSpan) {
    ClassFileOrvano w;
    fillRecording(w, 2, 8);
    w.setNome(path(QStringLiteral("u.orv")));
    // Writes the file so that leggi can fill both the current and the unshifted samples of a fresh
    // recording.
    w.crea();
    ASSERT_TRUE(w.Scrivi());
    ClassFileOrvano r;
    r.setNome(w.Nome());
    ASSERT_TRUE(r.leggi());
    const std::vector<int32_t> read = r.getChannelSamples(2);
    // channelSamples is a writable view over the current samples. Filling it with 5 leaves
    // originalChannelSamples as read.
    auto span = r.channelSamples(2);
    std::fill(span.begin(), span.end(), 5);
    EXPECT_EQ(std::vector<int32_t>(r.originalChannelSamples(2).begin(), r.originalChannelSamples(2).end()),
              read);
    r.restoreOriginalSamples();
    EXPECT_EQ(r.getChannelSamples(2), read);
    // Muting also changes only the current samples, so restoreOriginalSamples undoes it as well.
    r.applyMuting(2, 7);
    r.restoreOriginalSamples();
    EXPECT_EQ(r.getChannelSamples(2), read);
}
