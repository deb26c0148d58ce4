/*
 * Drives ModuleConfiguration through its whole file cycle. StructConfiguration records are read
 * from .gcf files in the configurations folder, copied into ClassConfiguration objects and back,
 * turned into text, and saved; the results are checked byte for byte against golden files. Each
 * test gets a fresh temporary program folder, scripted dialog answers, and a ModuleConfiguration
 * whose folder is prepared in SetUp, so tests share no files. loadObject follows the main window's
 * order: it loads the working record, builds the object from it, then copies it into the loaded
 * record, which SaveConfigurazione uses both as the baseline for change detection and as the
 * target name. Further groups cover older format versions, damaged files, name checks that keep
 * every file operation inside the folder, and texts the format cannot carry back.
 */
#include "ModuleConfiguration.h"

#include "ConfigurationTestHelpers.h"
#include "TestSupport.h"
#include "Vb.h"
#include "WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace configtest;

namespace {

const QByteArray kCrLf = "\r\n";

// Fixture shared by the ModuleConfiguration tests. Each test starts from an empty configurations
// folder, and every dialog the code opens is recorded in dialogs instead of being shown.
class ModuleConfigurationTest : public ::testing::Test {
protected:
    // Must run before any configFile call: configurationsPath() is only meaningful after this.
    // FolderIsCreatedInTheProgramFolder shows that it becomes <home>/configs/ and that the folder
    // exists afterwards.
    void SetUp() override { mc.initializeConfigurationsPath(); }

    QString configFile(const QString &name) const {
        // configurationsPath() ends with a slash, so "Default" gives <home>/configs/Default.gcf.
        // An empty name gives the file ".gcf" itself, which
        // NothingOutsideTheFolderIsReadWrittenOrDeleted relies on.
        return mc.configurationsPath() + name + QStringLiteral(".gcf");
    }
    void writeConfig(const QString &name, const QByteArray &bytes) {
        // A failing ASSERT inside a void helper only returns from the helper. The calling test
        // goes on, with the failure already recorded.
        ASSERT_TRUE(writeAll(configFile(name), bytes));
    }

    // Loads a configuration into a fresh object the way the main window does.
    std::unique_ptr<ClassConfiguration> loadObject(const QString &name) {
        // Order matters. The working record is loaded first, then the object is built from it,
        // then the same record becomes the loaded baseline. A later SaveConfigurazione(true, ...)
        // compares the two records, so an object that comes back unchanged yields Unchanged.
        mc.workingConfiguration() = mc.caricaConfigurazione(name);
        auto c = std::make_unique<ClassConfiguration>();
        ModuleConfiguration::copyStructConfiguration2ClassConfiguration(mc.workingConfiguration(), *c);
        mc.loadedConfiguration() = mc.workingConfiguration();
        // The baseline's name is where SaveConfigurazione writes (see
        // SavingWritesToTheReferenceName), so a later save goes back to this same file.
        mc.loadedConfiguration().name = name;
        return c;
    }

    // Members are built in declaration order and destroyed in reverse. The guard, the temporary
    // home and the scripted dialogs therefore exist before mc is constructed, and they outlive it.
    AbortThrows abortGuard;
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    ModuleConfiguration mc;
};

// Builds one shared channel through init. The id and gain are narrowed to int16_t, and the two
// trailing arguments are always 0 and an empty string.
ChannelPtr channel(int id, bool enabled, int gain, const QString &x, const QString &y, const QString &z,
                   const QString &description) {
    auto c = std::make_shared<classChannelOrvano>();
    c->init(static_cast<int16_t>(id), enabled, static_cast<int16_t>(gain), x, y, z, description, 0,
            QString());
    return c;
}

// The 24-channel configuration of the golden file "Survey24.gcf".
void fillSurvey24(ClassConfiguration &c) {
    // Every value here must match the text of Survey24.gcf exactly. Changing one means
    // regenerating that file, or the byte comparison in
    // TwentyFourChannelConfigurationIsWrittenByteForByteAndReadBackEqual fails.
    c.setSps(2000);
    c.setSamplingLen(1.5);
    c.setAutomaticGain(1);
    c.setSamplingNumber(3);
    c.setStartFromPc(true);
    c.setAutomaticOffsetApplied(false);
    c.setDoesFiltersApply(true);
    c.setDoesHighFilterApply(true);
    c.setDoesLowFilterApply(true);
    c.setDoesZeroPhaseFilterApply(true);
    c.setValueOfLowFilter(250.5);
    c.setNumberOfLowFilterPoles(4);
    c.setValueOfHighFilter(4.5);
    c.setNumberOfHighFilterPoles(2);
    c.setNoiseMonitor(true);
    c.setShotCoordinateX(QStringLiteral("-2.5"));
    c.setShotCoordinateY(QStringLiteral("0"));
    c.setShotCoordinateZ(QStringLiteral(".3"));
    c.setQVGeometry(QStringLiteral("Circle"));
    c.setQVOffset(2.5);
    c.setQVRadius1(5);
    c.setQVRadius2(10.25);
    c.setQvSourceType(QStringLiteral("Hammer 8 kg"));
    c.setQvGeophoneType(QStringLiteral("4.5 Hz"));
    c.setTotalRecordingTime(20);
    c.setMemoLabel(QStringLiteral("Line 1, north"));
    // The note carries both a CR LF and a comma, so the written line must escape both;
    // CommaCaretAndNoteLineBreaks shows the escaped forms.
    c.setNote(QStringLiteral("First line\r\nSecond, line"));
    // Per channel i: it is enabled except for 5 and 17, and its gain is i % 19 (channel 19 gets 0,
    // channel 24 gets 5). X is (i-1)*2.5 through Vb::cstr, so channel 2 gets "2.5". Y is "-1.25"
    // only on channel 24. Z is empty on odd channels and "0.1" on even ones. Channel 3's
    // description holds a comma and channel 10's a non-ASCII letter.
    for (int i = 1; i <= 24; ++i) {
        QString description = QStringLiteral("G%1").arg(i);
        if (i == 3)
            description = QStringLiteral("geo, spare");
        if (i == 10)
            description = QStringLiteral("città");
        c.addChannel(channel(i, i != 5 && i != 17, i % 19, Vb::cstr((i - 1) * 2.5),
                             i == 24 ? QStringLiteral("-1.25") : QStringLiteral("0"),
                             i % 2 ? QString() : QStringLiteral("0.1"), description));
    }
}

// The toString check runs first, then every getter, so a failure names the differing field. None
// of the explicit checks covers the name or format version, which lets files of different versions
// and names compare equal.
void expectSameConfiguration(const ClassConfiguration &a, const ClassConfiguration &b) {
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_EQ(a.sps(), b.sps());
    EXPECT_EQ(a.samplingLen(), b.samplingLen());
    EXPECT_EQ(a.automaticGain(), b.automaticGain());
    EXPECT_EQ(a.samplingNumber(), b.samplingNumber());
    EXPECT_EQ(a.startFromPc(), b.startFromPc());
    EXPECT_EQ(a.automaticOffsetApplied(), b.automaticOffsetApplied());
    EXPECT_EQ(a.doesFiltersApply(), b.doesFiltersApply());
    EXPECT_EQ(a.doesHighFilterApply(), b.doesHighFilterApply());
    EXPECT_EQ(a.doesLowFilterApply(), b.doesLowFilterApply());
    EXPECT_EQ(a.doesZeroPhaseFilterApply(), b.doesZeroPhaseFilterApply());
    EXPECT_EQ(a.valueOfLowFilter(), b.valueOfLowFilter());
    EXPECT_EQ(a.numberOfLowFilterPoles(), b.numberOfLowFilterPoles());
    EXPECT_EQ(a.valueOfHighFilter(), b.valueOfHighFilter());
    EXPECT_EQ(a.numberOfHighFilterPoles(), b.numberOfHighFilterPoles());
    EXPECT_EQ(a.noiseMonitor(), b.noiseMonitor());
    EXPECT_EQ(a.QVGeometry(), b.QVGeometry());
    EXPECT_EQ(a.QVOffset(), b.QVOffset());
    EXPECT_EQ(a.QVRadius1(), b.QVRadius1());
    EXPECT_EQ(a.QVRadius2(), b.QVRadius2());
    EXPECT_EQ(a.qvSourceType(), b.qvSourceType());
    EXPECT_EQ(a.qvGeophoneType(), b.qvGeophoneType());
    EXPECT_EQ(a.totalRecordingTime(), b.totalRecordingTime());
    EXPECT_EQ(a.memoLabel(), b.memoLabel());
    EXPECT_EQ(a.note(), b.note());
    // ASSERT stops the helper when the counts differ, so the loop below never asks the shorter
    // object for a channel it lacks.
    ASSERT_EQ(a.getNumberOfChannels(), b.getNumberOfChannels());
    // Channels are numbered from 1 to getNumberOfChannels(), not from 0.
    for (int i = 1; i <= a.getNumberOfChannels(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a.getChannel(i)->toString(), b.getChannel(i)->toString());
        EXPECT_EQ(a.getChannel(i)->description(), b.getChannel(i)->description());
    }
}

// ---------------------------------------------------------------------------
// Golden files

TEST_F(ModuleConfigurationTest, DefaultConfigurationIsWrittenByteForByte) {
    // The fixture folder starts empty, so creating the first configuration must bring the count
    // from 0 to 1.
    EXPECT_EQ(mc.configurationsNumber(), 0);
    ASSERT_TRUE(mc.createNewConfiguration(QStringLiteral("Default")));
    EXPECT_EQ(readAll(configFile(QStringLiteral("Default"))), golden(QStringLiteral("Default.gcf")));
    EXPECT_EQ(mc.configurationsNumber(), 1);
    EXPECT_EQ(mc.getConfigurationList(), QStringList{QStringLiteral("Default")});
    // Existence checks ignore letter case but not length: "default" and "DEFAULT" match the file
    // Default.gcf, while "Defaul" does not.
    EXPECT_TRUE(mc.doesConfigurationExist(QStringLiteral("default")));
    EXPECT_TRUE(mc.doesConfigurationExist(QStringLiteral("DEFAULT")));
    EXPECT_FALSE(mc.doesConfigurationExist(QStringLiteral("Defaul")));
    // The working record holds the defaults.
    EXPECT_EQ(ModuleConfiguration::configurazione2stringa(mc.workingConfiguration()),
              QString::fromLatin1(golden(QStringLiteral("Default.gcf"))));
    // Creating a configuration never asks anything.
    EXPECT_TRUE(dialogs.shown().empty());
}

// Reading the golden Default file must give these values, and writing the record again must
// reproduce the file exactly.
TEST_F(ModuleConfigurationTest, DefaultConfigurationReadsBack) {
    writeConfig(QStringLiteral("Default"), golden(QStringLiteral("Default.gcf")));
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("Default"));
    EXPECT_EQ(r.name, QStringLiteral("Default"));
    EXPECT_EQ(r.version, 3);
    EXPECT_EQ(r.sps, 200);
    EXPECT_EQ(r.len, QStringLiteral("0.1"));
    EXPECT_EQ(r.samplingNumber, 1);
    EXPECT_EQ(r.waveformDisplay, 1);
    EXPECT_EQ(r.autoOffset, 1);
    EXPECT_EQ(r.lpFilterFrequency, 10);
    EXPECT_EQ(r.hpFilterFrequency, 100);
    EXPECT_EQ(r.numberOfChannels, 1);
    // Channels in the record are indexed from 1, like those of the object.
    EXPECT_EQ(r.channels[1].id, QStringLiteral("1"));
    EXPECT_EQ(r.channels[1].enabled, QStringLiteral("X"));
    EXPECT_EQ(r.channels[1].delay, QStringLiteral("0"));
    EXPECT_EQ(ModuleConfiguration::configurazione2stringa(r),
              QString::fromLatin1(golden(QStringLiteral("Default.gcf"))));
}

// The file holds "0.1", but copying back from the object gives ".1". The test requires the save to
// compare the two as the same number, write nothing and ask nothing.
TEST_F(ModuleConfigurationTest, FreshDefaultIsUnchangedThoughItsLengthIsWrittenOtherwise) {
    ASSERT_TRUE(mc.createNewConfiguration(QStringLiteral("Default")));
    auto c = loadObject(QStringLiteral("Default"));
    EXPECT_EQ(c->sps(), 200);
    EXPECT_DOUBLE_EQ(c->samplingLen(), 0.1);
    ASSERT_EQ(c->getNumberOfChannels(), 1);
    EXPECT_TRUE(c->getChannel(1)->enabling());
    EXPECT_TRUE(c->automaticOffsetApplied());
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*c, mc.workingConfiguration());
    // "0.1" in the file, ".1" from the object: the same length, nothing to ask.
    EXPECT_EQ(mc.workingConfiguration().len, QStringLiteral(".1"));
    // true asks before writing; the last argument picks the language of the box. With 0, the
    // expected texts here are English.
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::Unchanged);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(readAll(configFile(QStringLiteral("Default"))), golden(QStringLiteral("Default.gcf")));

    // A real change asks.
    mc.workingConfiguration().len = QStringLiteral(".2");
    dialogs.answerMessage(Dialogs::vbCancel);
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::Cancelled);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Save"));
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The configuration is changed.\r\nDo you want save it?"));
    // The buttons word is checked in two parts: its low four bits must equal vbYesNoCancel, and
    // its 0x70 bits must equal vbQuestion.
    EXPECT_EQ(dialogs.shown()[0].buttons & 0x0F, Dialogs::vbYesNoCancel);
    EXPECT_EQ(dialogs.shown()[0].buttons & 0x70, Dialogs::vbQuestion);
}

// Number fields stored as text must compare by value, while free texts compare literally. Each
// case changes one field of a reference record and states whether the two records must still count
// as the same.
TEST_F(ModuleConfigurationTest, NumbersKeptAsTextCompareAsNumbers) {
    // No file named "none" exists, so this is the default record (see
    // MissingFileGivesTheDefaultRecord).
    const StructConfiguration base = mc.caricaConfigurazione(QStringLiteral("none"));
    const struct {
        void (*change)(StructConfiguration &);
        bool same;
    } cases[] = {
        {[](StructConfiguration &r) { r.len = QStringLiteral("0.10"); }, true},
        {[](StructConfiguration &r) { r.shotX = QStringLiteral(" 2.50"); }, true},
        {[](StructConfiguration &r) { r.len = QStringLiteral("0.2"); }, false},
        {[](StructConfiguration &r) { r.channels[1].locationX = QStringLiteral("-0"); }, true},
        {[](StructConfiguration &r) { r.channels[1].locationZ = QStringLiteral("abc"); }, false},
        {[](StructConfiguration &r) { r.channels[1].delay = QStringLiteral("0.0"); }, true},
        {[](StructConfiguration &r) { r.channels[1].delay = QStringLiteral("4"); }, false},
        // Free texts are texts, whatever they hold.
        {[](StructConfiguration &r) { r.label = QStringLiteral("1.0"); }, false},
        {[](StructConfiguration &r) { r.channels[1].description = QStringLiteral("1.0"); }, false},
    };
    // The reference holds plain forms, so that each case pits a differently written number against
    // them. For example "0.10" against ".1" is equal, " 2.50" against "2.5" is equal, and "-0"
    // against "0" is equal. "abc" against an empty Z differs, and a label "1.0" against "1"
    // differs because labels and descriptions are plain text.
    StructConfiguration reference = base;
    reference.shotX = QStringLiteral("2.5");
    reference.channels[1].locationX = QStringLiteral("0");
    reference.channels[1].locationZ = QString();
    reference.channels[1].delay = QStringLiteral("0");
    reference.label = QStringLiteral("1");
    reference.channels[1].description = QStringLiteral("1");
    reference.len = QStringLiteral(".1");
    int i = 0;
    for (const auto &c : cases) {
        StructConfiguration changed = reference;
        c.change(changed);
        // Both argument orders are checked, so sameConfiguration must be symmetric.
        EXPECT_EQ(ModuleConfiguration::sameConfiguration(changed, reference), c.same) << "case " << i;
        EXPECT_EQ(ModuleConfiguration::sameConfiguration(reference, changed), c.same) << "case " << i;
        ++i;
    }
    // A record must always equal itself.
    EXPECT_TRUE(ModuleConfiguration::sameConfiguration(reference, reference));
}

TEST_F(ModuleConfigurationTest, TwentyFourChannelConfigurationIsWrittenByteForByteAndReadBackEqual) {
    ClassConfiguration source;
    fillSurvey24(source);
    // Creating Default first fills the working record with defaults. The copy from source then
    // overwrites every field the object carries.
    ASSERT_TRUE(mc.createNewConfiguration(QStringLiteral("Default")));
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(source, mc.workingConfiguration());
    // Only the baseline's name decides the target file, so the save goes to Survey24.gcf even
    // though the working record came from Default.
    mc.loadedConfiguration().name = QStringLiteral("Survey24");
    // false writes without asking. Since the baseline still holds the Default values, this is a
    // real write that returns Saved.
    EXPECT_EQ(mc.SaveConfigurazione(false, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::Saved);
    EXPECT_EQ(readAll(configFile(QStringLiteral("Survey24"))), golden(QStringLiteral("Survey24.gcf")));

    auto loaded = loadObject(QStringLiteral("Survey24"));
    expectSameConfiguration(*loaded, source);
    EXPECT_EQ(loaded->name(), QStringLiteral("Survey24"));
    // A configuration written now carries format version 3.
    EXPECT_EQ(loaded->version2(), 3);
    // Unchanged after loading: the asking save writes nothing and asks nothing.
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*loaded, mc.workingConfiguration());
    // After a fresh load, the object gives back a record equal to the baseline, so the asking save
    // must neither write nor ask.
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::Unchanged);
    EXPECT_TRUE(dialogs.shown().empty());
}

// ---------------------------------------------------------------------------
// Writing and loading rules

TEST_F(ModuleConfigurationTest, RateLengthAndOneChannel) {
    ClassConfiguration c;
    c.setSps(1000);
    c.setSamplingLen(0.5);
    c.addChannel(channel(1, true, 0, QString(), QString(), QString(), QString()));
    // A default record with no name; the copy then overwrites what the object holds.
    StructConfiguration r = ModuleConfiguration::defaultRecord(QString());
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(c, r);
    const QString text = ModuleConfiguration::configurazione2stringa(r);
    for (const char *line : {"\r\nSps= 1000\r\n", "\r\nLen=.5\r\n", "\r\nChannel= 1\r\n", "\r\nEnabled=X\r\n",
                             "\r\nDelay=0\r\n"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    writeConfig(QStringLiteral("A"), text.toLatin1());
    auto back = loadObject(QStringLiteral("A"));
    EXPECT_EQ(back->sps(), 1000);
    EXPECT_DOUBLE_EQ(back->samplingLen(), 0.5);
    ASSERT_EQ(back->getNumberOfChannels(), 1);
    EXPECT_EQ(back->getChannel(1)->id(), 1);
    EXPECT_TRUE(back->getChannel(1)->enabling());
}

// The object keeps its own channel ids, and the record keeps the first one as text. The file,
// however, numbers its blocks by position, so the ids read back are 1, 2, 3.
TEST_F(ModuleConfigurationTest, ChannelIdsBecomeTheirPositions) {
    ClassConfiguration c;
    c.setSps(1000);
    for (int id : {3, 5, 9})
        c.addChannel(channel(id, true, 2, QStringLiteral("1"), QString(), QString(), QString()));
    StructConfiguration r = ModuleConfiguration::defaultRecord(QString());
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(c, r);
    EXPECT_EQ(r.channels[1].id, QStringLiteral("3"));
    const QString text = ModuleConfiguration::configurazione2stringa(r);
    // Block headers are positions: "Channel= 3" is the third block, and no "Channel= 5" is written
    // for the channel whose id was 5.
    EXPECT_TRUE(text.contains(QStringLiteral("Channel= 3\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Channel= 5\r\n")));
    writeConfig(QStringLiteral("Ids"), text.toLatin1());
    auto back = loadObject(QStringLiteral("Ids"));
    ASSERT_EQ(back->getNumberOfChannels(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(back->getChannel(i)->id(), i);
}

// A comma in descriptions, labels and notes is written as "^", and a note's CR LF as "|". Reading
// reverses both, so the texts come back unchanged.
TEST_F(ModuleConfigurationTest, CommaCaretAndNoteLineBreaks) {
    ClassConfiguration c;
    c.addChannel(channel(1, true, 0, QString(), QString(), QString(), QStringLiteral("a,b")));
    c.setNote(QStringLiteral("line one\r\nline, two"));
    c.setMemoLabel(QStringLiteral("x,y"));
    StructConfiguration r = ModuleConfiguration::defaultRecord(QString());
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(c, r);
    const QString text = ModuleConfiguration::configurazione2stringa(r);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nDescription=a^b\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nLabel=x^y\r\n")));
    // The note is the last entry of the text, with no line end after it.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nNote=line one|line^ two")));
    writeConfig(QStringLiteral("N"), text.toLatin1());
    auto back = loadObject(QStringLiteral("N"));
    EXPECT_EQ(back->getChannel(1)->description(), QStringLiteral("a,b"));
    EXPECT_EQ(back->note(), QStringLiteral("line one\r\nline, two"));
    EXPECT_EQ(back->memoLabel(), QStringLiteral("x,y"));
}

// Prefixes a body with the version 3 header, so that the rules of the current format apply to it.
QByteArray v3(const QByteArray &body) {
    return "Version=3\r\n" + body;
}

// One load case: a label for SCOPED_TRACE, the raw file bytes, and the checks to run on the loaded
// record.
struct LoadCase {
    const char *what;
    QByteArray file;
    std::function<void(const StructConfiguration &)> check;
};

// Each case writes its bytes to the same file, Case.gcf, loads it, and checks what the reader made
// of them.
TEST_F(ModuleConfigurationTest, LoadingRules) {
    const std::vector<LoadCase> cases = {
        {"rate outside the table keeps 200", v3("Sps= 1234\r\n"),
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 200); }},
        {"rate of the table", v3("Sps= 50000\r\n"),
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 50000); }},
        {"missing AutoOffset reads off", v3("Sps= 1000\r\n"),
         [](const StructConfiguration &r) {
             // With only Sps present, a version 3 file leaves these fields at 0 or empty. That
             // differs from the Default file's values (autoOffset 1, samplingNumber 1, len "0.1").
             EXPECT_EQ(r.autoOffset, 0);
             EXPECT_EQ(r.samplingNumber, 0);
             EXPECT_EQ(r.lpFilterFrequency, 0);
             EXPECT_EQ(r.len, QString());
         }},
        {"description with = is cut there", v3("Channel= 1\r\nDescription=a=b\r\n"),
         [](const StructConfiguration &r) { EXPECT_EQ(r.channels[1].description, QStringLiteral("a")); }},
        {"top-level value keeps its =", v3("Shot X=1=2\r\nLabel=a=b\r\n"),
         [](const StructConfiguration &r) {
             // Top-level values split only at the first "=", so "Shot X=1=2" keeps "1=2". Channel
             // descriptions, by contrast, stop at the next "=".
             EXPECT_EQ(r.shotX, QStringLiteral("1=2"));
             EXPECT_EQ(r.label, QStringLiteral("a=b"));
         }},
        {"block numbered beyond the count is ignored",
         v3("Channel= 1\r\nChannel= 2\r\nChannel= 3\r\nChannel= 4\r\nChannel= 5\r\nGain= 4\r\nChannel= 7\r\n"
            "Description=lost\r\nGain= 9\r\n"),
         [](const StructConfiguration &r) {
             // Each of the six headers counts as a block, so there are six channels. Gain 4
             // follows block 5. The block numbered 7 exceeds the count of 6, so its Description
             // and Gain lines are dropped, and "lost" lands in no channel.
             EXPECT_EQ(r.numberOfChannels, 6);
             EXPECT_EQ(r.channels[5].gain, 4);
             for (int i = 1; i <= 6; ++i)
                 EXPECT_NE(r.channels[i].description, QStringLiteral("lost"));
         }},
        {"later line overwrites", v3("Channel= 1\r\nGain= 3\r\nGain= 5\r\n"),
         [](const StructConfiguration &r) { EXPECT_EQ(r.channels[1].gain, 5); }},
        {"description and spacing trimmed", v3("Channel= 1\r\nDescription=  a^b  \r\nSpacing= 2^5 \r\n"),
         [](const StructConfiguration &r) {
             // Descriptions and spacings are trimmed and get "^" turned back into a comma.
             EXPECT_EQ(r.channels[1].description, QStringLiteral("a,b"));
             EXPECT_EQ(r.channels[1].spacing, QStringLiteral("2,5"));
         }},
        {"locations and delay unchanged", v3("Channel= 1\r\nLocation X= 1,5 \r\nDelay=3\r\nEnabled=-\r\n"),
         [](const StructConfiguration &r) {
             // Locations, delay and the enabled mark are taken raw: spaces and a comma in " 1,5 "
             // stay, and "-" is kept as written.
             EXPECT_EQ(r.channels[1].locationX, QStringLiteral(" 1,5 "));
             EXPECT_EQ(r.channels[1].delay, QStringLiteral("3"));
             EXPECT_EQ(r.channels[1].enabled, QStringLiteral("-"));
         }},
        {"keys compared exactly", v3("Channel= 1\r\ngain= 7\r\nGain = 8\r\n"),
         [](const StructConfiguration &r) { EXPECT_EQ(r.channels[1].gain, 0); }},
        {"version 2 length index 10", "Version=2\r\nSps= 1000\r\nLen= 10\r\n",
         [](const StructConfiguration &r) {
             // In version 2, Len is an index into the table that v2ConfigurationLen reads. Index
             // 10 gives "4", while 25 lies outside the table and gives "0.1".
             EXPECT_EQ(r.len, QStringLiteral("4"));
             EXPECT_EQ(r.sps, 1000);
         }},
        {"version 2 length index 25", "Version=2\r\nLen= 25\r\n",
         [](const StructConfiguration &r) { EXPECT_EQ(r.len, QStringLiteral("0.1")); }},
        {"no version: rate position 3", "Sps= 3\r\nLen= 7\r\n",
         [](const StructConfiguration &r) {
             // Without a Version line the version is 0. Sps is read as a table position, where 3
             // gives 200, 7 gives 1000 and 20 gives 50000, and positions 0, 2 and 21 fall back to
             // 200. Len is an index as in version 2, so 7 gives "1".
             EXPECT_EQ(r.version, 0);
             EXPECT_EQ(r.sps, 200);
             EXPECT_EQ(r.len, QStringLiteral("1"));
         }},
        {"no version: rate position 7", "Sps= 7\r\n",
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 1000); }},
        {"no version: rate position 0", "Sps= 0\r\n",
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 200); }},
        {"no version: rate position 2", "Sps= 2\r\n",
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 200); }},
        {"no version: rate position 20", "Sps= 20\r\n",
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 50000); }},
        {"no version: rate beyond the table", "Sps= 21\r\n",
         [](const StructConfiguration &r) { EXPECT_EQ(r.sps, 200); }},
        {"no channel gives one channel", v3("Sps= 1000\r\n"),
         [](const StructConfiguration &r) {
             // A file without any Channel block still yields one enabled channel with id 1.
             EXPECT_EQ(r.numberOfChannels, 1);
             EXPECT_EQ(r.channels[1].enabled, QStringLiteral("X"));
             EXPECT_EQ(r.channels[1].id, QStringLiteral("1"));
         }},
    };
    // Rewriting the same file for each case works because each load only reads what is on disk at
    // that moment.
    for (const LoadCase &k : cases) {
        SCOPED_TRACE(k.what);
        writeConfig(QStringLiteral("Case"), k.file);
        k.check(mc.caricaConfigurazione(QStringLiteral("Case")));
    }
    // No load, however odd its file, may open a box.
    EXPECT_TRUE(dialogs.shown().empty());
}

// A missing file yields the default record carrying the requested name, with one enabled channel.
TEST_F(ModuleConfigurationTest, MissingFileGivesTheDefaultRecord) {
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("Nowhere"));
    EXPECT_EQ(r.name, QStringLiteral("Nowhere"));
    EXPECT_EQ(r.version, 3);
    EXPECT_EQ(r.sps, 200);
    EXPECT_EQ(r.len, QStringLiteral("0.1"));
    EXPECT_EQ(r.numberOfChannels, 1);
    EXPECT_EQ(ModuleConfiguration::getNumberOfEnabledChannels(r), 1);
}

// ---------------------------------------------------------------------------
// Older format versions

// The same configuration in the four format versions.
const QByteArray kVersion3 =
    "Version=3\r\nSps= 1000\r\nLen=2\r\nAutomaticGain= 0\r\nSamplingNumber= 1\r\nStartFromPc= 1\r\n"
    "AutoOffset= 1\r\nChannel= 1\r\nDescription=Geo, 1\r\nGain= 12\r\nEnabled=X\r\nSpacing=5\r\n"
    "Channel= 2\r\nDescription=Geo2\r\nGain= 3\r\nEnabled=-\r\nSpacing=5\r\n"
    "Label=L\r\nNote=N";
// Version 2 uses the same keyed blocks as version 3, but Len 9 is a table index giving "2",
// matching Len=2 above. The description uses "^" for its comma.
const QByteArray kVersion2 =
    "Version=2\r\nSps= 1000\r\nLen= 9\r\nAutomaticGain= 0\r\nSamplingNumber= 1\r\nStartFromPc= 1\r\n"
    "AutoOffset= 1\r\nChannel= 1\r\nDescription=Geo^ 1\r\nGain= 12\r\nEnabled=X\r\nSpacing=5\r\n"
    "Channel= 2\r\nDescription=Geo2\r\nGain= 3\r\nEnabled=-\r\nSpacing=5\r\n"
    "Label=L\r\nNote=N";
// Version 1 and the unversioned files: one packed line per channel (description
// in 10 characters, gain in 2, the enabled mark, spacing in 3), the rate as its
// table position plus 3, the length as an index.
const QByteArray kVersion1 =
    "Version=1\r\nSps= 7\r\nLen= 9\r\nAutomaticGain= 0\r\nSamplingNumber= 1\r\nStartFromPc= 1\r\n"
    "AutoOffset= 1\r\nChannel=Geo^ 1    12X5  \r\nChannel=Geo2       3-  5\r\n"
    "Label=L\r\nNote=N";
// Version 1 without the Version line, so it loads as version 0. Sps 7 gives 1000, Len 9 gives "2",
// and the packed channel lines decode as in version 1.
const QByteArray kVersion0 =
    "Sps= 7\r\nLen= 9\r\nAutomaticGain= 0\r\nSamplingNumber= 1\r\nStartFromPc= 1\r\n"
    "AutoOffset= 1\r\nChannel=Geo^ 1    12X5  \r\nChannel=Geo2       3-  5\r\nLabel=L\r\nNote=N";

// Every older version must yield an object equal to the one from the version 3 file, while
// version2() still reports the version the file was read from.
TEST_F(ModuleConfigurationTest, OlderFormatVersionsLoadIntoTheSameObject) {
    writeConfig(QStringLiteral("V3"), kVersion3);
    auto reference = loadObject(QStringLiteral("V3"));
    EXPECT_EQ(reference->getChannel(1)->description(), QStringLiteral("Geo, 1"));
    EXPECT_EQ(reference->getChannel(1)->gain(), 12);
    EXPECT_FALSE(reference->getChannel(2)->enabling());
    struct Old {
        const char *name;
        QByteArray bytes;
        int version;
    };
    for (const Old &old : {Old{"V2", kVersion2, 2}, Old{"V1", kVersion1, 1}, Old{"V0", kVersion0, 0}}) {
        SCOPED_TRACE(old.name);
        writeConfig(QString::fromLatin1(old.name), old.bytes);
        auto c = loadObject(QString::fromLatin1(old.name));
        EXPECT_EQ(c->version2(), old.version);
        // The V3 object is the reference. Its channel 1 reads "Geo, 1" with gain 12, and its
        // channel 2 is disabled.
        expectSameConfiguration(*c, *reference);
        // The spacing lives only in the record and is written back.
        EXPECT_EQ(mc.workingConfiguration().channels[1].spacing, QStringLiteral("5"));
        EXPECT_EQ(mc.workingConfiguration().channels[2].spacing, QStringLiteral("5"));
        EXPECT_EQ(mc.workingConfiguration().channels[1].delay, QStringLiteral("0"));
    }
}

// In version 2, a Channel header starts a fresh group: any key it lacks becomes empty rather than
// a default. Channel 1 therefore has an empty enabled mark, and only channel 2 counts as enabled.
// The delay is the exception and still reads "0".
TEST_F(ModuleConfigurationTest, VersionTwoGroupReplacesEveryValueAndMissingKeysGiveEmpty) {
    writeConfig(QStringLiteral("G"), "Version=2\r\nSps= 1000\r\nChannel= 1\r\nGain= 4\r\nChannel= 2\r\n"
                                     "Description=B\r\nEnabled=X\r\nDelay=7\r\n");
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("G"));
    ASSERT_EQ(r.numberOfChannels, 2);
    EXPECT_EQ(r.channels[1].gain, 4);
    EXPECT_EQ(r.channels[1].enabled, QString());
    EXPECT_EQ(r.channels[1].description, QString());
    EXPECT_EQ(r.channels[1].delay, QStringLiteral("0"));
    EXPECT_EQ(r.channels[2].description, QStringLiteral("B"));
    EXPECT_EQ(r.channels[2].enabled, QStringLiteral("X"));
    EXPECT_EQ(r.channels[2].delay, QStringLiteral("7"));
    EXPECT_EQ(ModuleConfiguration::getNumberOfEnabledChannels(r), 1);
}

// "Channel=99999" does not fit 16 bits, yet it still counts as a channel, and the next packed line
// decodes normally to Geo, gain 12, enabled.
TEST_F(ModuleConfigurationTest, GroupNumberBeyondSixteenBitsKeepsThePackedValuesWithoutABox) {
    writeConfig(QStringLiteral("P"), "Version=1\r\nChannel=99999\r\nChannel=Geo       12X\r\n");
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("P"));
    EXPECT_TRUE(dialogs.shown().empty());
    ASSERT_EQ(r.numberOfChannels, 2);
    EXPECT_EQ(r.channels[2].description, QStringLiteral("Geo"));
    EXPECT_EQ(r.channels[2].gain, 12);
    EXPECT_EQ(r.channels[2].enabled, QStringLiteral("X"));

    // The same when the group that does not fit comes after a readable one:
    // the first channel's look-up must not stop before reaching it.
    writeConfig(QStringLiteral("Q"), "Version=1\r\nChannel=1\r\nChannel=99999\r\nChannel=Geo       12X\r\n");
    const StructConfiguration q = mc.caricaConfigurazione(QStringLiteral("Q"));
    EXPECT_TRUE(dialogs.shown().empty());
    ASSERT_EQ(q.numberOfChannels, 3);
    EXPECT_EQ(q.channels[3].description, QStringLiteral("Geo"));
    EXPECT_EQ(q.channels[3].gain, 12);
}

// A packed line shorter than its fixed layout gives empty text or a zero gain for the parts it
// lacks.
TEST_F(ModuleConfigurationTest, ShortPackedLineGivesEmptyParts) {
    writeConfig(QStringLiteral("P"), "Version=1\r\nChannel=Geo\r\n");
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("P"));
    ASSERT_EQ(r.numberOfChannels, 1);
    EXPECT_EQ(r.channels[1].description, QStringLiteral("Geo"));
    EXPECT_EQ(r.channels[1].gain, 0);
    EXPECT_EQ(r.channels[1].enabled, QString());
    EXPECT_EQ(r.channels[1].spacing, QString());
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(ModuleConfigurationTest, AskingSaveWritesOnlyAfterYes) {
    writeConfig(QStringLiteral("S"), golden(QStringLiteral("Survey24.gcf")));
    auto c = loadObject(QStringLiteral("S"));
    // Channel 4's gain in Survey24 is 4 % 19 = 4, so setting it to 0 is a real change.
    c->getChannel(4)->setGain(0);
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*c, mc.workingConfiguration());

    dialogs.answerMessage(Dialogs::vbCancel);
    // Language 1 gives the Italian title and question. Cancel returns Cancelled.
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 1),
              ModuleConfiguration::SaveResult::Cancelled);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Salva"));
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("La configurazione è cambiata.\r\nVuoi salvarla?"));
    // No returns NotSaved and leaves the file byte for byte as it was.
    dialogs.answerMessage(Dialogs::vbNo);
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::NotSaved);
    EXPECT_EQ(readAll(configFile(QStringLiteral("S"))), golden(QStringLiteral("Survey24.gcf")));

    // Yes writes the file, and channel 4's block now carries "Gain= 0".
    dialogs.answerMessage(Dialogs::vbYes);
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::Saved);
    EXPECT_TRUE(
        readAll(configFile(QStringLiteral("S"))).contains("Channel= 4\r\nDescription=G4\r\nGain= 0\r\n"));
}

TEST_F(ModuleConfigurationTest, FileWrittenOtherwiseAsksOnlyForChangedValues) {
    // A length written "1.50" comes back from the object as "1.5": the same number.
    QByteArray bytes = golden(QStringLiteral("Survey24.gcf"));
    // "1.50" in the file and "1.5" from the object are the same number, so nothing is asked.
    bytes.replace("Len=1.5\r\n", "Len=1.50\r\n");
    writeConfig(QStringLiteral("W"), bytes);
    auto c = loadObject(QStringLiteral("W"));
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*c, mc.workingConfiguration());
    EXPECT_EQ(mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
              ModuleConfiguration::SaveResult::Unchanged);
    EXPECT_TRUE(dialogs.shown().empty());

    // A channel delay is not kept by the object: it comes back as 0, a change.
    bytes = golden(QStringLiteral("Survey24.gcf"));
    // Channel 2's delay becomes 4. The object does not keep delays, so the record copied back from
    // it has 0. That differs from the baseline's 4, and the asking save must ask once.
    bytes.replace("Channel= 2\r\nDescription=G2\r\nGain= 2\r\nEnabled=X\r\nSpacing=\r\nLocation X=2.5\r\n"
                  "Location Y=0\r\nLocation Z=0.1\r\nDelay=0\r\n",
                  "Channel= 2\r\nDescription=G2\r\nGain= 2\r\nEnabled=X\r\nSpacing=\r\nLocation X=2.5\r\n"
                  "Location Y=0\r\nLocation Z=0.1\r\nDelay=4\r\n");
    writeConfig(QStringLiteral("D"), bytes);
    c = loadObject(QStringLiteral("D"));
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*c, mc.workingConfiguration());
    dialogs.answerMessage(Dialogs::vbCancel);
    // Only the number of questions matters here; the Cancel answer merely keeps the file as it
    // was.
    mc.SaveConfigurazione(true, mc.workingConfiguration(), mc.loadedConfiguration(), 0);
    EXPECT_EQ(dialogs.shown().size(), 1u);
}

// The file is named after the reference, not after the record being written.
TEST_F(ModuleConfigurationTest, SavingWritesToTheReferenceName) {
    StructConfiguration record = mc.caricaConfigurazione(QStringLiteral("Working"));
    StructConfiguration reference = record;
    reference.name = QStringLiteral("Target");
    EXPECT_EQ(mc.SaveConfigurazione(false, record, reference, 0), ModuleConfiguration::SaveResult::Saved);
    EXPECT_TRUE(QFileInfo::exists(configFile(QStringLiteral("Target"))));
    EXPECT_FALSE(QFileInfo::exists(configFile(QStringLiteral("Working"))));
}

// A default-constructed reference means there is nothing to save. Both save modes return
// Unchanged, ask nothing and create no file, not even one under an empty name.
TEST_F(ModuleConfigurationTest, NothingPendingWritesNothing) {
    StructConfiguration record = mc.caricaConfigurazione(QStringLiteral("x"));
    record.sps = 1000;
    const StructConfiguration nothing;
    EXPECT_EQ(mc.SaveConfigurazione(true, record, nothing, 0), ModuleConfiguration::SaveResult::Unchanged);
    EXPECT_EQ(mc.SaveConfigurazione(false, record, nothing, 0), ModuleConfiguration::SaveResult::Unchanged);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(mc.configurationsNumber(), 0);
    EXPECT_FALSE(QFileInfo::exists(configFile(QString())));
}

TEST_F(ModuleConfigurationTest, WriteFailureIsReportedAndLeavesNoFile) {
    // A directory where the file should be makes the write fail. The save must report it once and
    // leave the directory in place.
    ASSERT_TRUE(QDir().mkpath(configFile(QStringLiteral("Busy"))));
    StructConfiguration record = mc.caricaConfigurazione(QStringLiteral("Busy"));
    EXPECT_EQ(mc.SaveConfigurazione(false, record, record, 0), ModuleConfiguration::SaveResult::Failed);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(QStringLiteral("The configuration could not be saved:")));
    EXPECT_TRUE(QFileInfo(configFile(QStringLiteral("Busy"))).isDir());
}

// The first save creates the file; after it is made read-only, a changed save must fail and leave
// the bytes unchanged.
TEST_F(ModuleConfigurationTest, AReadOnlyConfigurationIsNotReplaced) {
    StructConfiguration record = mc.caricaConfigurazione(QStringLiteral("Locked"));
    ASSERT_EQ(mc.SaveConfigurazione(false, record, record, 0), ModuleConfiguration::SaveResult::Saved);
    const QString file = configFile(QStringLiteral("Locked"));
    ASSERT_TRUE(testsupport::WriteTargets::makeReadOnly(file));
    const QByteArray before = readAll(file);
    record.sps = 250;
    EXPECT_EQ(mc.SaveConfigurazione(false, record, record, 0), ModuleConfiguration::SaveResult::Failed);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The error box names the file with the platform's native separators.
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The configuration could not be saved:\r\n") + QDir::toNativeSeparators(file));
    EXPECT_EQ(readAll(file), before);
}

// ORVANO_HOME decides the program folder. A second ModuleConfiguration reads it when initializing
// its path, so the configuration folder and the file name both hold non-ASCII characters.
TEST_F(ModuleConfigurationTest, ConfigurationsLiveInAProgramFolderOutsideAscii) {
    const testsupport::WriteTargets targets(home.path());
    const QByteArray previous = qgetenv("ORVANO_HOME");
    qputenv("ORVANO_HOME", QFile::encodeName(targets.nonAsciiFolder()));
    ModuleConfiguration other;
    other.initializeConfigurationsPath();
    StructConfiguration record = other.caricaConfigurazione(QStringLiteral("tiro ü 2 ñ"));
    record.sps = 500;
    EXPECT_EQ(other.SaveConfigurazione(false, record, record, 0), ModuleConfiguration::SaveResult::Saved);
    EXPECT_EQ(other.caricaConfigurazione(QStringLiteral("tiro ü 2 ñ")).sps, 500);
    EXPECT_TRUE(other.configurationsPath().startsWith(targets.nonAsciiFolder()));
    // Only EXPECT checks come before this line, so the variable is restored even when one of them
    // fails.
    qputenv("ORVANO_HOME", previous);
    EXPECT_TRUE(dialogs.shown().empty());
}

// The function returns the scripted answer unchanged for each of Cancel, Yes and No, in either
// language.
TEST_F(ModuleConfigurationTest, SaveQuestionClosedCountsAsCancel) {
    dialogs.answerMessage(Dialogs::vbCancel);
    EXPECT_EQ(ModuleConfiguration::doYouWantSaveTheConfiguration(0), Dialogs::vbCancel);
    dialogs.answerMessage(Dialogs::vbYes);
    EXPECT_EQ(ModuleConfiguration::doYouWantSaveTheConfiguration(0), Dialogs::vbYes);
    dialogs.answerMessage(Dialogs::vbNo);
    EXPECT_EQ(ModuleConfiguration::doYouWantSaveTheConfiguration(1), Dialogs::vbNo);
}

// ---------------------------------------------------------------------------
// Folder operations

TEST_F(ModuleConfigurationTest, FolderIsCreatedInTheProgramFolder) {
    // SetUp already created the folder, named configs/ under the program folder.
    EXPECT_EQ(mc.configurationsPath(), home.path() + QStringLiteral("/configs/"));
    EXPECT_TRUE(QFileInfo(mc.configurationsPath()).isDir());
}

// The list holds only regular .gcf files with valid names. notes.txt, the folder.gcf directory and
// a:b.gcf are all left out, and "x.y" stays in, since only the final extension is dropped.
TEST_F(ModuleConfigurationTest, ListHoldsOnlyConfigurationFiles) {
    writeConfig(QStringLiteral("b"), "Version=3\r\n");
    writeConfig(QStringLiteral("A"), "Version=3\r\n");
    writeConfig(QStringLiteral("x.y"), "Version=3\r\n");
    ASSERT_TRUE(writeAll(mc.configurationsPath() + QStringLiteral("notes.txt"), "x"));
    ASSERT_TRUE(QDir().mkpath(mc.configurationsPath() + QStringLiteral("folder.gcf")));
    ASSERT_TRUE(writeAll(mc.configurationsPath() + QStringLiteral("a:b.gcf"), "x"));
    EXPECT_EQ(mc.getConfigurationList(), (QStringList{"A", "b", "x.y"}));
    EXPECT_EQ(mc.configurationsNumber(), 3);
}

// Renames and deletes take full file paths and return whether they did anything.
TEST_F(ModuleConfigurationTest, RenameAndDelete) {
    writeConfig(QStringLiteral("One"), "Version=3\r\nSps= 1000\r\n");
    writeConfig(QStringLiteral("Two"), "Version=3\r\nSps= 2000\r\n");
    // Onto an existing name: both files stay as they are.
    EXPECT_FALSE(
        mc.renameConfiguration(configFile(QStringLiteral("One")), configFile(QStringLiteral("Two"))));
    // A rename onto an existing file fails, and neither file changes.
    EXPECT_EQ(readAll(configFile(QStringLiteral("One"))), QByteArray("Version=3\r\nSps= 1000\r\n"));
    EXPECT_EQ(readAll(configFile(QStringLiteral("Two"))), QByteArray("Version=3\r\nSps= 2000\r\n"));
    EXPECT_TRUE(
        mc.renameConfiguration(configFile(QStringLiteral("One")), configFile(QStringLiteral("Three"))));
    EXPECT_FALSE(QFileInfo::exists(configFile(QStringLiteral("One"))));
    EXPECT_EQ(mc.caricaConfigurazione(QStringLiteral("Three")).sps, 1000);
    // Missing old file: nothing happens, nothing is said.
    EXPECT_FALSE(
        mc.renameConfiguration(configFile(QStringLiteral("Gone")), configFile(QStringLiteral("New"))));
    // The second delete finds no file and returns false.
    EXPECT_TRUE(mc.deleteConfiguration(configFile(QStringLiteral("Three"))));
    EXPECT_FALSE(mc.deleteConfiguration(configFile(QStringLiteral("Three"))));
    EXPECT_EQ(mc.getConfigurationList(), QStringList{QStringLiteral("Two")});
    EXPECT_TRUE(dialogs.shown().empty());
}

// ---------------------------------------------------------------------------
// Names that would reach outside the folder

TEST_F(ModuleConfigurationTest, NamesThatAreNotPlainFileNamesAreRefused) {
    for (const char *bad : {"", "  ", "..", "../up", "a/b", "a\\b", "c:x", "a*", "a?", "q\"", "<a>", "a|b",
                            "dot.", "blank ", "x\ny"})
        EXPECT_FALSE(ModuleConfiguration::isValidConfigurationName(QString::fromLatin1(bad))) << bad;
    for (const char *good : {"Default", "Site A", "x.y", "2026-12-13 line 1", "città"})
        EXPECT_TRUE(ModuleConfiguration::isValidConfigurationName(QString::fromUtf8(good))) << good;

    // checkConfigurationName shows the refusal in a box; with language 1, its title and text are
    // Italian.
    EXPECT_FALSE(ModuleConfiguration::checkConfigurationName(QStringLiteral("../up"), 1));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Configurazione"));
    EXPECT_TRUE(
        dialogs.shown()[0].text.startsWith(QStringLiteral("Il nome della configurazione non è valido.")));
}

// None of the operations may touch a file outside the configurations folder. The outside file
// up.gcf holds Sps 1000, so a load that returns 200 proves it was not read.
TEST_F(ModuleConfigurationTest, NothingOutsideTheFolderIsReadWrittenOrDeleted) {
    const QByteArray outside = "Version=3\r\nSps= 1000\r\n";
    ASSERT_TRUE(writeAll(home.file(QStringLiteral("up.gcf")), outside));
    // Read: a name with a path loads as a configuration without a file.
    EXPECT_EQ(mc.caricaConfigurazione(QStringLiteral("../up")).sps, 200);
    // Empty name: the file ".gcf" is never read either.
    writeConfig(QString(), outside);
    // The file ".gcf" just written also holds Sps 1000, and an empty name still loads the default
    // 200.
    EXPECT_EQ(mc.caricaConfigurazione(QString()).sps, 200);
    // Write.
    EXPECT_FALSE(mc.createNewConfiguration(QStringLiteral("../up")));
    StructConfiguration record = mc.caricaConfigurazione(QStringLiteral("x"));
    StructConfiguration reference = record;
    reference.name = QStringLiteral("../up");
    EXPECT_EQ(mc.SaveConfigurazione(false, record, reference, 0), ModuleConfiguration::SaveResult::Failed);
    EXPECT_EQ(readAll(home.file(QStringLiteral("up.gcf"))), outside);
    // Two boxes have been shown by this point, and the outside file is unchanged.
    EXPECT_EQ(dialogs.shown().size(), 2u);
    // Delete and rename.
    EXPECT_FALSE(mc.deleteConfiguration(home.file(QStringLiteral("up.gcf"))));
    // A path that climbs out through ".." is refused like a plain outside path.
    EXPECT_FALSE(mc.deleteConfiguration(mc.configurationsPath() + QStringLiteral("../up.gcf")));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("up.gcf"))));
    writeConfig(QStringLiteral("In"), outside);
    EXPECT_FALSE(
        mc.renameConfiguration(configFile(QStringLiteral("In")), home.file(QStringLiteral("out.gcf"))));
    EXPECT_FALSE(
        mc.renameConfiguration(home.file(QStringLiteral("up.gcf")), configFile(QStringLiteral("Got"))));
    EXPECT_TRUE(QFileInfo::exists(configFile(QStringLiteral("In"))));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("out.gcf"))));
    // A target name with ":" is refused with the invalid-name box.
    EXPECT_FALSE(mc.renameConfiguration(configFile(QStringLiteral("In")), configFile(QStringLiteral("a:b"))));
    EXPECT_TRUE(dialogs.shown().back().text.startsWith(
        QStringLiteral("The name of the configuration is not valid.")));
    // Other files of the folder are not configurations.
    ASSERT_TRUE(writeAll(mc.configurationsPath() + QStringLiteral("keep.txt"), "x"));
    // Only .gcf files can be deleted, even inside the folder.
    EXPECT_FALSE(mc.deleteConfiguration(mc.configurationsPath() + QStringLiteral("keep.txt")));
}

// One text check: the field, the typed text, and whether the file format can hold it and give it
// back.
struct FieldCase {
    ModuleConfiguration::TextField field;
    const char *text;
    bool storable;
};

// Each field refuses the characters its line uses as markers. "=" ends a channel value, "^" stands
// for a comma and "|" stands for a note's line break, while shot coordinates refuse only line
// breaks. As the cases show, a location may hold "^", a label may hold "=", and a note may hold CR
// LF.
TEST_F(ModuleConfigurationTest, TypedTextsThatTheFileCannotGiveBackAreRefused) {
    using F = ModuleConfiguration::TextField;
    const FieldCase cases[] = {
        {F::ChannelDescription, "geo, 4.5 Hz", true},
        {F::ChannelDescription, "a=b", false},
        {F::ChannelDescription, "a^b", false},
        {F::ChannelDescription, "a\r\nChannel= 9", false},
        {F::ChannelSpacing, "2,5", true},
        {F::ChannelSpacing, "2=5", false},
        {F::ChannelLocation, "1.5", true},
        {F::ChannelLocation, "1=5", false},
        {F::ChannelLocation, "1^5", true},
        {F::Label, "a=b, c", true},
        {F::Label, "a^b", false},
        {F::Label, "a\nb", false},
        {F::Note, "one\r\ntwo, = three", true},
        {F::Note, "a|b", false},
        {F::Note, "a^b", false},
        {F::ShotCoordinate, "1=2^|", true},
        {F::ShotCoordinate, "1\r", false},
        {F::QuarvelText, "Circle", true},
        {F::QuarvelText, "a\nb", false},
    };
    for (const FieldCase &k : cases)
        EXPECT_EQ(ModuleConfiguration::isStorableText(k.field, QString::fromLatin1(k.text)), k.storable)
            << k.text;

    // Every storable text comes back from the file as typed.
    for (const FieldCase &k : cases) {
        if (!k.storable)
            continue;
        SCOPED_TRACE(k.text);
        const QString text = QString::fromLatin1(k.text);
        ClassConfiguration c;
        c.setName(QStringLiteral("T"));
        auto ch = std::make_shared<classChannelOrvano>();
        c.addChannel(ch);
        switch (k.field) {
        case F::ChannelDescription:
            ch->setDescription(text);
            break;
        case F::ChannelLocation:
            ch->setCoordinateY(text);
            break;
        case F::Label:
            c.setMemoLabel(text);
            break;
        case F::Note:
            c.setNote(text);
            break;
        case F::ShotCoordinate:
            c.setShotCoordinateZ(text);
            break;
        case F::QuarvelText:
            c.setQvSourceType(text);
            break;
        case F::ChannelSpacing:
            // Spacing lives only in the record, so there is nothing on the object to set. continue
            // here moves on to the next case of the for loop.
            continue;
        }
        StructConfiguration r = ModuleConfiguration::defaultRecord(QStringLiteral("T"));
        ModuleConfiguration::copyClassConfiguration2StructConfiguration(c, r);
        // The same record serves as data and reference, so the file written is T.gcf.
        EXPECT_EQ(mc.SaveConfigurazione(false, r, r, 0), ModuleConfiguration::SaveResult::Saved);
        auto back = loadObject(QStringLiteral("T"));
        EXPECT_EQ(back->getChannel(1)->description(), ch->description());
        EXPECT_EQ(back->getChannel(1)->coordinateY(), ch->coordinateY());
        EXPECT_EQ(back->memoLabel(), c.memoLabel());
        EXPECT_EQ(back->note(), c.note());
        EXPECT_EQ(back->shotCoordinateZ(), c.shotCoordinateZ());
        EXPECT_EQ(back->qvSourceType(), c.qvSourceType());
    }

    // Each refusal shows one box whose text lists that field's forbidden characters, in the
    // language given by the last argument. An accepted text shows nothing, so the count stays at
    // three.
    EXPECT_FALSE(ModuleConfiguration::checkFieldText(F::ChannelDescription, QStringLiteral("x=1"), 0));
    EXPECT_FALSE(ModuleConfiguration::checkFieldText(F::ShotCoordinate, QStringLiteral("x\r\n"), 1));
    EXPECT_FALSE(ModuleConfiguration::checkFieldText(F::Note, QStringLiteral("a|b"), 0));
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].text,
              QStringLiteral("The text cannot hold the characters \"=\" \"^\" or a line break."));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Configuration"));
    EXPECT_EQ(dialogs.shown()[1].text, QStringLiteral("Il testo non può contenere un a capo."));
    EXPECT_EQ(dialogs.shown()[2].text, QStringLiteral("The text cannot hold the characters \"^\" \"|\"."));
    EXPECT_TRUE(ModuleConfiguration::checkFieldText(F::ChannelDescription, QStringLiteral("ok"), 0));
    EXPECT_EQ(dialogs.shown().size(), 3u);
}

// ---------------------------------------------------------------------------
// Bad files

TEST_F(ModuleConfigurationTest, EmptyFileLoadsLikeAnUnversionedOne) {
    // An empty file has no Version line, so it loads as version 0 with the defaults.
    writeConfig(QStringLiteral("Empty"), QByteArray());
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("Empty"));
    EXPECT_EQ(r.version, 0);
    EXPECT_EQ(r.sps, 200);
    EXPECT_EQ(r.len, QStringLiteral("0.1"));
    EXPECT_EQ(r.numberOfChannels, 1);
    EXPECT_TRUE(dialogs.shown().empty());
}

// Non-numeric values read as 0, except for Sps, which falls back to 200. "Channel=one" still
// counts as a block, giving two channels. The bytes 0x01 and 0xFF are read as Latin-1, so 0xFF
// becomes U+00FF.
TEST_F(ModuleConfigurationTest, GarbageValuesReadAsZero) {
    writeConfig(QStringLiteral("G"),
                v3("Sps=fast\r\nAutomaticGain=x\r\nLP Filter Frequency=high\r\nChannel=one\r\n"
                   "Gain=loud\r\nChannel= 1\r\nGain=?\r\nNote=\x01\xff"));
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("G"));
    EXPECT_EQ(r.sps, 200);
    EXPECT_EQ(r.automaticGain, 0);
    EXPECT_EQ(r.lpFilterFrequency, 0);
    EXPECT_EQ(r.numberOfChannels, 2);
    EXPECT_EQ(r.channels[1].gain, 0);
    EXPECT_EQ(r.note, QString::fromLatin1("\x01") + QChar(0x00FF));
    auto c = std::make_unique<ClassConfiguration>();
    ModuleConfiguration::copyStructConfiguration2ClassConfiguration(r, *c);
    EXPECT_EQ(c->getNumberOfChannels(), 2);
    EXPECT_TRUE(dialogs.shown().empty());
}

// A damaged line must not ask at every start: a number no field can hold keeps
// the field's default, without a box.
TEST_F(ModuleConfigurationTest, NumbersBeyondSixteenBitsKeepTheirDefaultsWithoutABox) {
    // SamplingNumber 70000 does not fit 16 bits and leaves the default 1, whereas a missing key
    // gave 0 in LoadingRules. The header 99999 counts as the second block, but its Gain and
    // Description land nowhere.
    writeConfig(QStringLiteral("O"), v3("SamplingNumber= 70000\r\nChannel= 1\r\nGain= 5\r\nChannel= 99999\r\n"
                                        "Gain= 40000\r\nDescription=lost\r\n"));
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("O"));
    EXPECT_EQ(r.samplingNumber, 1);
    ASSERT_EQ(r.numberOfChannels, 2);
    EXPECT_EQ(r.channels[1].gain, 5);
    EXPECT_EQ(r.channels[1].description, QString());
    EXPECT_EQ(r.channels[2].description, QString());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ModuleConfigurationTest, TruncatedChannelBlockLoads) {
    QByteArray bytes = golden(QStringLiteral("Survey24.gcf"));
    // The cut falls 18 bytes into "Channel= 3\r\nDescription=geo": 12 bytes for the header line
    // plus 6 of the key. The third block therefore has only its header, with an empty description
    // and the enabled default, and the note after it is lost.
    bytes.truncate(bytes.indexOf("Channel= 3\r\nDescription=geo") + 18);
    writeConfig(QStringLiteral("T"), bytes);
    auto c = loadObject(QStringLiteral("T"));
    ASSERT_EQ(c->getNumberOfChannels(), 3);
    EXPECT_EQ(c->getChannel(2)->coordinateX(), QStringLiteral("2.5"));
    EXPECT_EQ(c->getChannel(3)->description(), QString());
    EXPECT_TRUE(c->getChannel(3)->enabling());
    EXPECT_EQ(c->sps(), 2000);
    EXPECT_EQ(c->note(), QString());
    EXPECT_TRUE(dialogs.shown().empty());
}

// 300 blocks are cut to 255 without a box, and the text written from the record stops at block
// 255.
TEST_F(ModuleConfigurationTest, MoreThan255ChannelBlocksAreCut) {
    QByteArray bytes = "Version=3\r\n";
    for (int i = 1; i <= 300; ++i)
        bytes += "Channel= " + QByteArray::number(i) + "\r\nGain= 1\r\n";
    writeConfig(QStringLiteral("Many"), bytes);
    const StructConfiguration r = mc.caricaConfigurazione(QStringLiteral("Many"));
    EXPECT_EQ(r.numberOfChannels, 255);
    EXPECT_EQ(r.channels[255].gain, 1);
    EXPECT_TRUE(dialogs.shown().empty());
    const QString text = ModuleConfiguration::configurazione2stringa(r);
    EXPECT_TRUE(text.contains(QStringLiteral("Channel= 255\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("Channel= 256\r\n")));
}

TEST_F(ModuleConfigurationTest, ObjectWithMoreThan255ChannelsIsReportedAndCut) {
    ClassConfiguration c;
    for (int i = 1; i <= 257; ++i)
        c.addChannel(channel(i, true, 0, QString(), QString(), QString(), QString()));
    // The object holds 257 channels, so the copy shows one box, answered here with Ignore, and
    // keeps 255.
    dialogs.answerMessage(Dialogs::vbIgnore);
    StructConfiguration r = ModuleConfiguration::defaultRecord(QString());
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(c, r);
    EXPECT_EQ(r.numberOfChannels, 255);
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
}

// Damaged files of every kind load without a crash and without a box; numbers that
// do not fit keep their defaults; the loaded configuration can be written and read
// again.
TEST_F(ModuleConfigurationTest, DamagedFilesNeverCrash) {
    const QByteArray keys[] = {
        "Version=",         "Sps=",         "Len=",        "AutomaticGain=", "Channel=", "Gain=",
        "Enabled=",         "Description=", "Location X=", "Delay=",         "Note=",    "Label=",
        "HP Filter Order=", "QV Radius1=",  "Spacing="};
    const QByteArray values[] = {"",    " 1",   "99999999", "-7", "1e308", "abc", "=",   "X",
                                 "^,|", " 3.5", "\xff\xfe", "-",  "1e-9",  "255", "256", " 0.1"};
    uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run builds the same 150 files.
    // Its upper bits are taken before the modulo.
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int file = 0; file < 150; ++file) {
        QByteArray bytes;
        const uint32_t lines = next(60);
        for (uint32_t i = 0; i < lines; ++i) {
            switch (next(4)) {
            case 0: {
                const QByteArray &key = keys[next(15)];
                bytes += key + values[next(16)];
                break;
            }
            case 1:
                // Channel numbers span 0 to 299, so headers of 0 and beyond 255 are covered.
                bytes += "Channel= " + QByteArray::number(next(300));
                break;
            case 2: {
                const int length = static_cast<int>(next(8));
                bytes += QByteArray(length, static_cast<char>(next(256)));
                break;
            }
            default: {
                // One draw after the other, whatever order the compiler gives operands.
                const QByteArray &key = keys[next(15)];
                const QByteArray &first = values[next(16)];
                bytes += key + first + "=" + values[next(16)];
                break;
            }
            }
            bytes += next(5) == 0 ? "\n" : "\r\n";
        }
        if (next(3) == 0)
            bytes.truncate(static_cast<int>(next(static_cast<uint32_t>(bytes.size()) + 1)));
        writeConfig(QStringLiteral("Bad"), bytes);
        auto c = loadObject(QStringLiteral("Bad"));
        ASSERT_GE(c->getNumberOfChannels(), 1);
        ASSERT_LE(c->getNumberOfChannels(), 255);
        ModuleConfiguration::copyClassConfiguration2StructConfiguration(*c, mc.workingConfiguration());
        EXPECT_EQ(mc.SaveConfigurazione(false, mc.workingConfiguration(), mc.loadedConfiguration(), 0),
                  ModuleConfiguration::SaveResult::Saved);
        auto again = loadObject(QStringLiteral("Bad"));
        EXPECT_EQ(again->getNumberOfChannels(), c->getNumberOfChannels());
        // gtest evaluates the streamed message only on failure, so shown()[0] is read only when a
        // box was recorded.
        EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown()[0].text.toStdString();
        // Cleared for each file, so the check above sees only that file's boxes.
        dialogs.clear();
    }
}

// Copying a record into an object raises the change events: spsChanged once, filtersChanged three
// times, and numberOfChangesChanged 25 times for the 24 channels of Survey24.
TEST_F(ModuleConfigurationTest, RecordToObjectRaisesTheChangeEvents) {
    ClassConfiguration c;
    int sps = 0, channels = 0, filters = 0;
    QObject::connect(&c, &ClassConfiguration::spsChanged, [&] { ++sps; });
    QObject::connect(&c, &ClassConfiguration::numberOfChannelsChanged, [&] { ++channels; });
    QObject::connect(&c, &ClassConfiguration::filtersChanged, [&] { ++filters; });
    writeConfig(QStringLiteral("E"), golden(QStringLiteral("Survey24.gcf")));
    ModuleConfiguration::copyStructConfiguration2ClassConfiguration(
        mc.caricaConfigurazione(QStringLiteral("E")), c);
    EXPECT_EQ(sps, 1);
    EXPECT_EQ(filters, 3);
    // 25 = one for clearing the channels plus 24 for adding them.
    EXPECT_EQ(channels, 25); // the clearing and one per channel
}

// The copy from object to record updates only what the object carries. The record's
// waveformDisplay and channel spacing stay, and a channel slot beyond the new count is left as it
// was.
TEST_F(ModuleConfigurationTest, ObjectToRecordKeepsWaveformDisplayAndSpacing) {
    writeConfig(QStringLiteral("K"), "Version=3\r\nWaveformDisplay= 4\r\nChannel= 1\r\nSpacing=2^5\r\n"
                                     "Channel= 2\r\nSpacing=3\r\n");
    auto c = loadObject(QStringLiteral("K"));
    c->removeChannel(2);
    c->getChannel(1)->setChannelVersion(QStringLiteral("03.00"));
    ModuleConfiguration::copyClassConfiguration2StructConfiguration(*c, mc.workingConfiguration());
    const StructConfiguration &r = mc.workingConfiguration();
    EXPECT_EQ(r.waveformDisplay, 4);
    EXPECT_EQ(r.numberOfChannels, 1);
    EXPECT_EQ(r.channels[1].spacing, QStringLiteral("2,5"));
    EXPECT_EQ(r.channels[1].version, QStringLiteral("03.00"));
    EXPECT_EQ(r.channels[2].spacing, QStringLiteral("3")); // beyond the count, left as it was
    const QString text = ModuleConfiguration::configurazione2stringa(r);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nSpacing=2^5\r\n")));
    // The record keeps the channel version, but the written text does not include it.
    EXPECT_FALSE(text.contains(QStringLiteral("03.00")));
}

// The version 2 length table has 19 entries, and any index outside 0..18 gives "0.1".
TEST(ModuleConfigurationLengths, OlderLengthTable) {
    const char *expected[19] = {"0.1", "0.15", "0.2", "0.25", "0.3", "0.4", "0.5", "1",   "1.5", "2",
                                "4",   "5",    "10",  "20",   "30",  "60",  "90",  "120", "150"};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(ModuleConfiguration::v2ConfigurationLen(static_cast<int16_t>(i)),
                  QString::fromLatin1(expected[i]));
    EXPECT_EQ(ModuleConfiguration::v2ConfigurationLen(-1), QStringLiteral("0.1"));
    EXPECT_EQ(ModuleConfiguration::v2ConfigurationLen(19), QStringLiteral("0.1"));
}

} // namespace

#include "ClassFileOrvano.h"

namespace {

// Building a configuration from a recording takes only the shot X, and each channel's enabled
// flag, X coordinate and description. Shot Y, rate, gains and Y coordinates stay empty or 0,
// automatic offset reads true, and ids are positions.
TEST(ModuleConfigurationFromRecording, TakesShotXAndChannelsOnly) {
    ClassFileOrvano r;
    r.initialize(12, 10);
    r.setShotX(QStringLiteral("-3"));
    r.setShotY(QStringLiteral("4"));
    r.setSps(1000);
    for (int16_t c = 1; c <= 12; ++c) {
        r.setAbilitato(c, c != 7);
        r.setCoordinataX(c, QString::number(c * 2));
        r.setCoordinataY(c, QStringLiteral("9"));
        r.setDescrizione(c, QStringLiteral("ch%1").arg(c));
        r.setGuadagno(c, QStringLiteral("36"));
    }
    auto c = ModuleConfiguration::getConfigurationFromFileOrvano(r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->shotCoordinateX(), QStringLiteral("-3"));
    EXPECT_EQ(c->shotCoordinateY(), QString());
    EXPECT_EQ(c->sps(), 0);
    EXPECT_TRUE(c->automaticOffsetApplied());
    ASSERT_EQ(c->getNumberOfChannels(), 12);
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const ChannelPtr ch = c->getChannel(i);
        EXPECT_EQ(ch->id(), i);
        EXPECT_EQ(ch->enabling(), i != 7);
        EXPECT_EQ(ch->gain(), 0);
        EXPECT_EQ(ch->coordinateX(), QString::number(i * 2));
        EXPECT_EQ(ch->coordinateY(), QString());
        EXPECT_EQ(ch->description(), QStringLiteral("ch%1").arg(i));
    }
    ClassFileOrvano empty;
    // An empty recording gives zero channels, unlike loading a file, which always gives at least
    // one.
    EXPECT_EQ(ModuleConfiguration::getConfigurationFromFileOrvano(empty)->getNumberOfChannels(), 0);
}

} // namespace
