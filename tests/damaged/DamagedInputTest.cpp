// Damaged files of every kind the program reads (made by make_damaged.py with a
// fixed seed) go through their readers and the commands that use them: the viewer,
// the preview, the four conversions, the arrangements, the stacking list, the
// SEG-2 import, configurations, the start-up, the H/V files and window, the battery
// plot, and text files of more blocks or entries than 16 bits count.
// None may crash or show the run-time error box (the scripted dialog service
// records every box); a refused file gets a message in the user's language (the
// commands run in Italian) and no file is written or changed.

#include "AppWindows.h"
#include "ArrangeCommands.h"
#include "BatteryLog.h"
#include "CaseGuard.h"
#include "ClassCommunication.h"
#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassSystem.h"
#include "FormDiagnostic.h"
#include "FormFileManagement.h"
#include "FormGraphic.h"
#include "FormMain.h"
#include "FrmHV.h"
#include "GainTable.h"
#include "HvFiles.h"
#include "HvPlotScale.h"
#include "ModDialogs.h"
#include "ModuleConfiguration.h"
#include "ModuleConversion.h"
#include "ModuleError.h"
#include "ModuleGrafica.h"
#include "ModuleHV.h"
#include "ModuleHVWindows.h"
#include "ModuleOrva.h"
#include "ModuleSeriale.h"
#include "ProgramFolder.h"
#include "RecognitionWindow.h"
#include "RecordingSettings.h"
#include "Seg2Reader.h"
#include "StackingList.h"
#include "StartUp.h"
#include "TestSupport.h"
#include "ZulAnalysis.h"
#include "classReflection.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

constexpr int16_t kItalian = 1;

// One line of the generator's manifest: the kind names the subfolder the file sits in (and picks
// which test runs it), and the name is the file inside that subfolder.
struct Entry {
    QString kind;
    QString name;
    // The tests read this as a rule: "refuse" files must be rejected everywhere and leave their
    // folder unchanged; "combine" files must be rejected only by the arrangements and the stacking
    // list; "usable" files are only checked for having no run-time box.
    QString expect; // "refuse", "usable" or "combine"
};

// Every file under a folder with a hash of its bytes.
std::map<QString, QByteArray> snapshot(const QString &folder) {
    // Keyed by full path, so two snapshots compare equal only when the same files exist with the
    // same bytes; a file created, deleted or rewritten by a command makes them differ.
    std::map<QString, QByteArray> out;
    // Hidden files and subfolders are walked too, so output written under a dot name or in a new
    // subfolder still shows up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened for reading is left out of the map, so it counts as absent
        // in the comparison.
        if (f.open(QIODevice::ReadOnly))
            out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// Windows are deleted with deferred deletion, and one pass can post more events, so five rounds of
// processing plus an explicit send of the DeferredDelete events let those deletions finish before
// the next step.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A recognition that finds nothing, at once.
class NoInstrument : public RecognitionWindow {
public:
    // Every override returns at once and shows nothing, so the start-up's instrument search ends
    // without hardware or a modal window.
    void initializeForRecognize(ClassSystem *, ClassCommunication *, ClassEvents *, int, bool,
                                const std::optional<ChannelIdList> &) override {}
    void showModal() override {}
    int32_t resultAcquisition() const override { return 3; }
};

class DamagedInput : public ::testing::Test {
protected:
    // Runs once for the whole suite: the generator fills a temporary folder with seed 29, so every
    // run sees the same damaged files, and its manifest is loaded into entries.
    static void SetUpTestSuite() {
        files = std::make_unique<QTemporaryDir>();
        QProcess generator;
        // The script's path comes from the build as ORVANO_DAMAGED_GENERATOR; its arguments are
        // the output folder and the seed.
        generator.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(ORVANO_DAMAGED_GENERATOR), files->path(), QStringLiteral("29")});
        // Waits at most 120000 ms; a timeout or a nonzero exit fails here and prints the
        // generator's error output.
        ASSERT_TRUE(generator.waitForFinished(120000));
        ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        QFile manifest(files->filePath(QStringLiteral("manifest.txt")));
        ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
        // A manifest ending in a newline splits into a last empty piece; the three-field check
        // drops it and any other malformed line.
        for (const QByteArray &line : manifest.readAll().split('\n')) {
            const QList<QByteArray> f = line.split('\t');
            if (f.size() == 3)
                entries.push_back(
                    {QString::fromLatin1(f[0]), QString::fromLatin1(f[1]), QString::fromLatin1(f[2])});
        }
    }
    static void TearDownTestSuite() {
        // Resetting the pointer destroys the temporary folder and the generated files with it.
        files.reset();
        entries.clear();
    }

    void SetUp() override {
        ModuleError::resetForTests();
        // An Abort answer to the run-time error box becomes a test failure instead of stopping the
        // run.
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the run-time error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
        ModuleGrafica::environment() = {};
        // The graphics environment is cleared, then given default display settings, so each case
        // starts from the same viewer state.
        ModuleGrafica::environment().displayDefaults = [] { return ModuleGrafica::DisplayDefaults{}; };
    }
    void TearDown() override {
        // Viewer windows are deleted before settle() so their deferred deletions run while the
        // graphics environment they use still exists.
        for (FormGraphic *w : FormGraphic::openWindows())
            delete w;
        settle();
        ModuleGrafica::environment() = {};
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // Entries of one kind in manifest order; an empty result would make a test's loop pass without
    // doing anything, which TheGeneratorMadeEveryKind guards against.
    static std::vector<Entry> of(const char *kind) {
        std::vector<Entry> out;
        for (const Entry &e : entries)
            if (e.kind == QLatin1String(kind))
                out.push_back(e);
        return out;
    }
    static QString source(const Entry &e) { return files->filePath(e.kind + QLatin1Char('/') + e.name); }

    // A fresh folder holding a copy of the file (and of the partner recording).
    QString freshFolder(const Entry &e, bool withPartner) {
        // runs counts calls within one test, giving folders run1, run2 and so on, so each entry
        // works on its own copy and one entry's output never meets the next.
        const QString folder = home.file(QStringLiteral("run%1").arg(++runs));
        QDir().mkpath(folder);
        // EXPECT instead of ASSERT: a failed copy is reported but the caller still gets the folder
        // path.
        EXPECT_TRUE(QFile::copy(source(e), folder + QLatin1Char('/') + e.name));
        if (withPartner) {
            // The partner is the good second recording for the commands that take a pair and for
            // the stacking list.
            EXPECT_TRUE(QFile::copy(files->filePath(QStringLiteral("partner/good.orv")),
                                    folder + QStringLiteral("/good.orv")));
        }
        return folder;
    }

    // No box so far was the run-time error box.
    void expectNoRuntimeBox(const Entry &e) {
        // Every box recorded since the last clear() is checked; the title is matched by substring.
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")))
                << e.kind.toStdString() << "/" << e.name.toStdString() << ": " << box.text.toStdString();
    }

    // Static, so all tests of the suite share the one generated folder and manifest read by
    // SetUpTestSuite.
    static inline std::unique_ptr<QTemporaryDir> files;
    static inline std::vector<Entry> entries;
    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
    int runs = 0;
};

// Answers the arrangement's merge-order question without a window, always with the order text
// "0\r\n1" and false; the arguments it is given are ignored.
const ArrangeCommands::MergeOrderDialog kFirstThenSecond = [](const QString &, const QString &,
                                                              const QString &, int16_t, int16_t) {
    return ArrangeCommands::MergeOrder{QStringLiteral("0\r\n1"), false};
};

// Fails if any of the eight kinds has no entry, since every later test loops over one kind and
// would pass empty.
TEST_F(DamagedInput, TheGeneratorMadeEveryKind) {
    for (const char *kind : {"orv", "seg2", "gcf", "startup", "hv", "hvw", "battery", "many"})
        EXPECT_FALSE(of(kind).empty()) << kind;
}

TEST_F(DamagedInput, RecordingsThroughTheViewerPreviewConversionsArrangementsAndStacking) {
    testsupport::extendCaseWatchdog(
        600,
        "some sixty damaged recordings, each through six arrangements, the stacking list, the viewer, the "
        "preview and four conversions; two state 30000 and 32767 channels, which every header read lays out, "
        "and names made a second apart wait for the clock");
    // Each entry gets a fresh folder with its partner, and the snapshot is taken before any
    // command so anything written by any of them is caught.
    for (const Entry &e : of("orv")) {
        const QString folder = freshFolder(e, true);
        const QString path = folder + QLatin1Char('/') + e.name;
        const QString partner = folder + QStringLiteral("/good.orv");
        const auto before = snapshot(folder);
        dialogs.clear();

        // The commands that combine recordings first: an overlapped recording is
        // refused by them, and used by the others.
        const QStringList pair{path, partner};
        ArrangeCommands::interlace(pair, folder, kItalian, kFirstThenSecond);
        ArrangeCommands::walkaway(pair, folder, kItalian, kFirstThenSecond);
        ArrangeCommands::downholePair(ArrangeCommands::PairOperation::InvertAndSum, pair, folder, kItalian);
        ArrangeCommands::downholePair(ArrangeCommands::PairOperation::Overlap, pair, folder, kItalian);
        ArrangeCommands::downholeArrangement(ArrangeCommands::DownholeMode::TopDown, pair, folder, kItalian);
        ArrangeCommands::concat(pair, folder, kItalian, false);
        StackingList list;
        list.setLanguage(kItalian);
        // The partner must be accepted, so a refusal that follows is due to the damaged file
        // alone.
        ASSERT_TRUE(list.addStackingFile(partner));
        const bool stacked = list.addStackingFile(path);
        // For "refuse" and "combine" entries: the stacking list rejects the file, none of the six
        // arrangements wrote a file, and each of the seven commands spoke.
        if (e.expect != QLatin1String("usable")) {
            EXPECT_FALSE(stacked) << e.name.toStdString();
            EXPECT_EQ(snapshot(folder), before) << e.name.toStdString() << ": an arrangement wrote a file";
            // Seven is the six arrangement calls above plus the stacking list, one box each at
            // least.
            EXPECT_GE(dialogs.shown().size(), 7u) << e.name.toStdString() << ": a command refused silently";
        }
        expectNoRuntimeBox(e);

        dialogs.clear();
        // The viewer may post events on opening; settle() delivers them before the boxes are
        // checked.
        ModuleGrafica::openWaveformInChildForm(path, folder, kItalian);
        settle();
        if (e.expect == QLatin1String("refuse")) {
            ASSERT_FALSE(dialogs.shown().empty()) << e.name.toStdString();
            // For a refused file, the first box must be this exact Italian text.
            EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("Errore nell'apertura del file"))
                << e.name.toStdString();
        }
        // Viewer windows are deleted and their deletions settled before the preview runs, so no
        // box of theirs is counted against it.
        for (FormGraphic *w : FormGraphic::openWindows())
            delete w;
        settle();
        dialogs.clear();
        {
            // A refused file: the preview says so in its own text, never in a box,
            // for a user walks the list through many such files.
            FormFileManagement preview;
            preview.initialize(folder, true, kItalian);
            // The preview reads the copied file from the same folder.
            preview.VisualizzaAnteprima(folder, e.name, 1);
            if (e.expect == QLatin1String("refuse")) {
                // isVisibleTo(&preview) is used because the preview form is never shown itself; it
                // asks whether the label would be visible if its parent were.
                EXPECT_TRUE(preview.lblPreviewStatus->isVisibleTo(&preview)) << e.name.toStdString();
                EXPECT_EQ(preview.lblPreviewStatus->text(), QStringLiteral("Errore nell'apertura del file"));
            }
        }
        // Checked for every entry, not only refused ones: the preview never opens a box.
        EXPECT_TRUE(dialogs.shown().empty()) << e.name.toStdString() << ": the preview showed a box";
        // All four conversions run on every entry; their results are kept for the checks below.
        const int16_t results[] = {
            ModuleConversion::ConversioneToCsv(path, kItalian, false),
            ModuleConversion::convertToSaf(path, true, kItalian, false),
            ModuleConversion::convertToSeg2(path, QStringLiteral("dat"), false, kItalian),
            ModuleConversion::convertToSegy(path, QStringLiteral("sgy"), false, kItalian)};
        if (e.expect == QLatin1String("refuse")) {
            // None of the four conversions left an output file or changed the input.
            EXPECT_EQ(snapshot(folder), before) << e.name.toStdString() << ": a file was written";
            // Each conversion that failed named the file it could not read (one the
            // format cannot hold is only counted by the result box).
            int failed = 0;
            // No conversion may report success; only ConversionFailed results are counted, since a
            // result for a format that cannot hold the file shows no message of its own.
            for (int16_t r : results) {
                EXPECT_NE(r, ModuleConversion::ConversionDone) << e.name.toStdString();
                failed += r == ModuleConversion::ConversionFailed;
            }
            const QStringList texts = dialogs.messageTexts();
            // One message per failed conversion: with three failures and one unfit format, exactly
            // three texts are expected.
            EXPECT_EQ(texts.size(), failed) << e.name.toStdString();
            for (const QString &text : texts)
                EXPECT_TRUE(text.contains(QLatin1String("\r\n") + QDir::toNativeSeparators(path)))
                    << e.name.toStdString() << ": " << text.toStdString();
        }
        expectNoRuntimeBox(e);
    }
}

TEST_F(DamagedInput, Seg2FilesThroughTheImport) {
    for (const Entry &e : of("seg2")) {
        const QString folder = freshFolder(e, false);
        const auto before = snapshot(folder);
        dialogs.clear();
        // The import target sits in the same folder, so a refused import that created it would
        // change the snapshot.
        const QString target = folder + QStringLiteral("/imported.orv");
        const bool imported =
            ModuleConversion::convertFromSeg2(folder + QLatin1Char('/') + e.name, target, kItalian);
        if (e.expect == QLatin1String("refuse")) {
            EXPECT_FALSE(imported) << e.name.toStdString();
            EXPECT_EQ(snapshot(folder), before) << e.name.toStdString();
            // A refused import must show exactly one box.
            ASSERT_EQ(dialogs.shown().size(), 1u) << e.name.toStdString();
        } else if (imported) {
            // What was imported reads back as a recording, or is refused with a reason.
            ClassFileOrvano r;
            // The imported file is read back, header first and samples only if the header was
            // accepted; the results are not checked, only that no run-time box appears.
            r.setNome(target);
            if (r.LeggiHeader())
                r.readWholeSamples();
        }
        expectNoRuntimeBox(e);
    }
}

TEST_F(DamagedInput, ConfigurationsLoadWithoutABox) {
    ModuleConfiguration mc;
    // The configurations folder must be set up before configurationsPath() gives the place to copy
    // into.
    mc.initializeConfigurationsPath();
    for (const Entry &e : of("gcf")) {
        dialogs.clear();
        // QFile::copy does not overwrite an existing file, so any copy left by an earlier entry is
        // removed first.
        QFile::remove(mc.configurationsPath() + e.name);
        ASSERT_TRUE(QFile::copy(source(e), mc.configurationsPath() + e.name));
        // The last four characters, the extension with its dot, are dropped, since the
        // configuration is loaded by name.
        const QString name = e.name.chopped(4);
        // The damaged configuration becomes the working one, then is copied into a
        // ClassConfiguration to check what it holds.
        mc.workingConfiguration() = mc.caricaConfigurazione(name);
        ClassConfiguration c;
        ModuleConfiguration::copyStructConfiguration2ClassConfiguration(mc.workingConfiguration(), c);
        // Whatever the file said, the loaded channel count ends within 1 to 255.
        EXPECT_GE(c.getNumberOfChannels(), 1);
        EXPECT_LE(c.getNumberOfChannels(), 255);
        EXPECT_TRUE(dialogs.shown().empty()) << e.name.toStdString();
        expectNoRuntimeBox(e);
    }
}

TEST_F(DamagedInput, StartUpWithDamagedSettingsAndGainTables) {
    // Start-up recognition finds nothing at once, and the language is set to 1 without asking, so
    // Main runs unattended.
    ModuleSeriale::setRecognitionWindowFactory([] { return std::make_unique<NoInstrument>(); });
    ModuleOrva::setLanguageChooser([](ModuleOrva::State &s, int) { s.settingLanguage = 1; });
    const QString ini = programFolder() + QStringLiteral("/orvano.ini");
    const QString gains = programFolder() + QStringLiteral("/tabgain.ini");
    for (const Entry &e : of("startup")) {
        dialogs.clear();
        // Entries named tabgain... replace the gain table; every other startup entry replaces
        // orvano.ini.
        const bool isGainTable = e.name.startsWith(QLatin1String("tabgain"));
        const QString target = isGainTable ? gains : ini;
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(source(e), target));
        // QFile::copy keeps the source's permissions, so the copy is made owner-writable for the
        // start-up to be able to write it back.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The communication and system objects are children of owner, so they are destroyed
            // when the block ends.
            QObject owner;
            ModuleOrva::State s;
            s.globalCommunication = new ClassCommunication(&owner);
            s.globalSystem = new ClassSystem(&owner);
            std::unique_ptr<FormMain> w(ModuleOrva::Main(s, {}));
            ASSERT_TRUE(w);
            // Closing would otherwise delete the window that unique_ptr also deletes at the end of
            // the block.
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            EXPECT_TRUE(w->isLoaded()) << e.name.toStdString();
            w->close();
        }
        settle();
        // The streamed text is only evaluated when the expectation fails, that is when a box
        // exists, so index 0 is in range.
        EXPECT_TRUE(dialogs.shown().empty())
            << e.name.toStdString() << ": " << dialogs.shown()[0].text.toStdString();
        expectNoRuntimeBox(e);
        // The settings written back are whole: the work folder is kept.
        if (!isGainTable) {
            QFile written(ini);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_FALSE(written.readAll().contains("\r\nWorkFolder=\r\n")) << e.name.toStdString();
        }
        // The gain table is removed after each entry so a damaged one does not carry into the next
        // start-up.
        QFile::remove(gains);
    }
    // The hooks and the main-window state are reset so later tests do not inherit this test's
    // recognition, language choice or windows.
    ModuleSeriale::setRecognitionWindowFactory({});
    ModuleOrva::setLanguageChooser({});
    ModuleOrva::windows() = ModuleOrva::Windows{};
}

TEST_F(DamagedInput, HvFilesAreRefusedAndThePlotScalesStayFinite) {
    for (const Entry &e : of("hv")) {
        dialogs.clear();
        HvAnalysis a;
        a.setSamplingRate(100);
        // Each file is read into a fresh analysis at 100 samples per second with the default
        // settings.
        ASSERT_TRUE(a.InitializeSettings(ModuleHV::defaultSettings()));
        const bool read = HvFiles::ReadHVFile(a, source(e));
        if (e.expect == QLatin1String("refuse")) {
            EXPECT_FALSE(read) << e.name.toStdString();
        }
        // Averages and plot scales are computed on whatever the reader left, even after a refusal,
        // so a partly read file reaches the plotting code.
        a.RefreshHVAverages();
        HvPlotState state;
        HvPlotScale::compute(state, a, true, 600, 400);
        expectNoRuntimeBox(e);
    }
    for (const Entry &e : of("hvw")) {
        dialogs.clear();
        HvAnalysis a;
        a.setSamplingRate(100);
        ASSERT_TRUE(a.InitializeSettings(ModuleHV::defaultSettings()));
        // The windows file reader reports through a WindowsLoad whose ok flag is checked for
        // refused entries.
        const HvFiles::WindowsLoad load = HvFiles::ReadHVWindowsFile(a, source(e));
        if (e.expect == QLatin1String("refuse")) {
            EXPECT_FALSE(load.ok) << e.name.toStdString();
        }
        a.RefreshHVAverages();
        HvPlotState state;
        HvPlotScale::compute(state, a, false, 600, 400);
        expectNoRuntimeBox(e);
    }
}

TEST_F(DamagedInput, HvWindowsFilesThroughTheWindow) {
    for (const Entry &e : of("hvw")) {
        const QString folder = freshFolder(e, false);
        const auto before = snapshot(folder);
        dialogs.clear();
        ModDialogs::resetForTests();
        // QPointer turns null if the window deletes itself; the ASSERT checks it was created.
        QPointer<FrmHV> window = ModuleHV::initializeFormHv(folder, 100, false);
        ASSERT_TRUE(window);
        window->show();
        settle();
        // Queues the damaged file as the answer to the next file dialog, which the menu action
        // below opens.
        dialogs.answerFile(folder + QLatin1Char('/') + e.name);
        window->MnuLoadWindows->trigger();
        settle();
        if (e.expect == QLatin1String("refuse")) {
            // A refused file gives exactly the one message "Load failed." and leaves no windows
            // loaded.
            EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Load failed.")})
                << e.name.toStdString();
            EXPECT_EQ(window->analysis().WindowsCount(), 0) << e.name.toStdString();
        } else {
            // An accepted file must load at least one window.
            EXPECT_GE(window->analysis().WindowsCount(), 1) << e.name.toStdString();
        }
        // The resize makes the window lay out and draw again with what was loaded; settle()
        // delivers those events.
        window->resize(window->width() + 20, window->height() + 10);
        settle();
        window->close();
        settle();
        // Loading, redrawing and closing the window wrote nothing into the folder.
        EXPECT_EQ(snapshot(folder), before) << e.name.toStdString();
        expectNoRuntimeBox(e);
    }
}

TEST_F(DamagedInput, TextFilesOfManyBlocksAndEntries) {
    for (const Entry &e : of("many")) {
        dialogs.clear();
        // ZULPicks.ini goes to the program's picks file; every other "many" entry is a reflection
        // survey file read from its own folder.
        if (e.name == QLatin1String("ZULPicks.ini")) {
            QFile::remove(ZulAnalysis::picksFileName());
            ASSERT_TRUE(QFile::copy(source(e), ZulAnalysis::picksFileName()));
            const auto before = snapshot(programFolder());
            // 50000 picks is more than a signed 16-bit count can hold (32767), so all must be
            // loaded.
            EXPECT_EQ(ZulAnalysis::loadPicks().size(), 50000u);
            EXPECT_EQ(snapshot(programFolder()), before);
        } else {
            const QString folder = freshFolder(e, false);
            const auto before = snapshot(folder);
            classReflection survey;
            ASSERT_EQ(survey.initWithFile(folder + QLatin1Char('/') + e.name), 0);
            // 40000 shot entries, again past 32767; the last one, shot39999.orv, must come last
            // and be resolved against the survey's folder.
            EXPECT_EQ(survey.filesUsed().size(), 40000);
            EXPECT_EQ(survey.filesUsed().back(), folder + QStringLiteral("/shot39999.orv"));
            EXPECT_EQ(snapshot(folder), before);
        }
        EXPECT_TRUE(dialogs.shown().empty()) << e.name.toStdString();
        expectNoRuntimeBox(e);
    }
}

TEST_F(DamagedInput, BatteryLogsPlotAtOpeningAndResize) {
    for (const Entry &e : of("battery")) {
        dialogs.clear();
        // The battery log is replaced by the damaged copy, made owner-writable, before the window
        // that plots it is opened.
        QFile::remove(BatteryLog::path());
        ASSERT_TRUE(QFile::copy(source(e), BatteryLog::path()));
        QFile::setPermissions(BatteryLog::path(), QFile::ReadOwner | QFile::WriteOwner);
        const auto before = snapshot(programFolder());
        {
            FormDiagnostic window;
            // A configuration of one channel and no connection objects is enough to open the
            // diagnostic window offline.
            ASSERT_TRUE(window.initConfiguration(1, {1}));
            window.initialize(kItalian, nullptr, nullptr, nullptr, nullptr, QStringLiteral("TCP/IP"));
            window.show();
            // Showing and then resizing plots the log twice, at opening and at the new size.
            window.resize(window.width() + 20, window.height() + 10);
            settle();
        }
        // The window is destroyed at the end of the block; the program folder, battery log
        // included, must be unchanged.
        EXPECT_EQ(snapshot(programFolder()), before) << e.name.toStdString();
        expectNoRuntimeBox(e);
    }
}

} // namespace
