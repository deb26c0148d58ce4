// Damaged files of the reflection windows go through their readers and the
// commands that use them: survey files (and the shots they name) through "Create
// CMP Gathering", function lists through "Open", the stored NMO picks through
// "Recall" and the correction, and the velocity-spectrum settings through the
// opening of the processing window. None may crash or show the run-time error
// box; each gets a message in the user's language (Italian here), and no file
// is written or changed.

#include "ClassConfiguration.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "CrowdedMidpoint.h"
#include "ModuleError.h"
#include "RecordingSettings.h"
#include "ReflectionAnalysisModel.h"
#include "ReflectionSurvey.h"
#include "TestSupport.h"
#include "Vb.h"
#include "ZulAnalysis.h"
#include "classReflection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// The language index passed to the models; the expected Italian texts below assume it.
constexpr int kItalian = 1;

// Every file under a folder with a hash of its bytes.
std::map<QString, QByteArray> snapshot(const QString &folder) {
    // Paths are the keys and SHA-1 digests of the contents the values, so equal maps mean no file
    // was added, removed or changed.
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// Truncate matters because the same path is rewritten for each case; a longer earlier content
// would otherwise remain after the new bytes.
void writeAll(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // A failed ASSERT here only leaves this helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Bytes of every value, the same on every run.
QByteArray garbage(int size, uint32_t seed) {
    // Each step updates seed with unsigned wraparound and keeps its top 8 bits as the byte, so one
    // seed gives one sequence on every run: garbage(1, 0) is the single byte 60, since 1013904223
    // >> 24 = 60.
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<char>(seed >> 24);
    }
    return out;
}

class DamagedReflectionInput : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleError::resetForTests();
        ModuleError::setAbortAction([] { ADD_FAILURE() << "the run-time error box was answered Abort"; });
        RecordingSettings::setFileNameRequired(0);
    }
    void TearDown() override {
        RecordingSettings::setFileNameRequired(1);
        ModuleError::setAbortAction(nullptr);
        ModuleError::resetForTests();
    }

    // No box was the run-time error box, and at least one was shown.
    void expectMessagesOnly(const std::string &what) {
        EXPECT_FALSE(dialogs.shown().empty()) << what << ": refused without a word";
        for (const auto &box : dialogs.shown())
            EXPECT_FALSE(box.title.contains(QStringLiteral("Runtime error")))
                << what << ": " << box.text.toStdString();
    }

    // A good shot of three channels.
    QString writeShot(const QString &path, double shotX) {
        ClassFileOrvano r;
        r.setTypeAsAcquisition();
        r.setData(QStringLiteral("01/02/2024"));
        r.setOra(QStringLiteral("10:00:00"));
        r.setSps(1000);
        r.setShotX(Vb::str(shotX));
        // Three channels of 4000 samples at 1000 samples per second; channel c lies at X = 20 + c,
        // so 21, 22 and 23.
        r.initialize(3, 4000);
        for (int16_t c = 1; c <= 3; ++c) {
            r.setAbilitato(c, true);
            r.setCoordinataX(c, Vb::str(20.0 + c));
            auto s = r.channelSamples(c);
            for (size_t j = 0; j < s.size(); ++j)
                s[j] = static_cast<int32_t>(c * 1000 + static_cast<int>(j % 97));
        }
        r.setNome(path);
        // EXPECT rather than ASSERT because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(r.crea() && r.Scrivi());
        return path;
    }

    // A gather for the processing window, in the program folder.
    std::unique_ptr<ClassFileOrvano> makeGather() {
        // Six channels of 300 samples at 1000 per second, at X = 10, 20 ... 60; the name is set
        // but the file is never written.
        auto r = std::make_unique<ClassFileOrvano>();
        r->setTypeAsCmpStacking();
        r->setData(QStringLiteral("01/02/2024"));
        r->setOra(QStringLiteral("10:00:00"));
        r->setSps(1000);
        r->setShotX(QStringLiteral("0"));
        r->initialize(6, 300);
        for (int16_t c = 1; c <= 6; ++c) {
            r->setAbilitato(c, true);
            r->setCoordinataX(c, Vb::str(10.0 * c));
            for (int32_t s = 0; s < 300; ++s)
                r->setCampione(c, s, static_cast<int32_t>(1000 * std::sin(0.3 * s + c)));
        }
        r->setNome(home.file(QStringLiteral("gather.orv")));
        r->calcola_riferimenti();
        return r;
    }
    std::unique_ptr<ReflectionAnalysisModel> openModel(ClassFileOrvano &gather, ClassOrvanoGraphic &view) {
        // The view is set up for the gather's channels before the model is built, because the
        // model takes both.
        view.initializeGlobalParameters(true, true, true, false, 0);
        view.initArrays(gather.numerocanali());
        // Building the model is the whole opening of the processing window:
        // VelocitySpectrumSettingsThroughTheWindowsOpening expects its box from this call alone.
        return std::make_unique<ReflectionAnalysisModel>(gather, view, kItalian);
    }

    testsupport::TempProgramFolder home;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(DamagedReflectionInput, SurveyFilesAndTheirShotsThroughTheGathering) {
    struct Case {
        const char *name;
        // Builds the survey file's bytes and may write shot files into the folder first.
        std::function<QByteArray(const QString &folder)> survey;
        QString expected; // the start of the message
    };
    const QString noShot = QStringLiteral("Non ci sono acquisizioni");
    const QString fileError = QStringLiteral("Errore di accesso al file");
    const std::vector<Case> cases = {
        {"binary garbage", [](const QString &) { return garbage(5000, 7); }, noShot},
        {"garbage after the version",
         [](const QString &) { return QByteArray("Version=2\r\n") + garbage(3000, 11); }, noShot},
        {"a missing shot",
         [](const QString &) { return QByteArray("Version=2\r\nFile used=gone.orv\r\nFile resulted="); },
         fileError},
        {"a shot of garbage",
         [](const QString &folder) {
             // An 80000-byte shot of garbage that the survey names.
             writeAll(folder + QStringLiteral("/junk.orv"), garbage(80000, 3));
             return QByteArray("Version=2\r\nFile used=junk.orv\r\nFile resulted=");
         },
         fileError},
        {"a shot cut short, named 40000 times",
         [this](const QString &folder) {
             // A good shot is listed first, then a shot truncated to 60000 bytes listed 40000
             // times, more entries than a signed 16-bit count holds.
             writeShot(folder + QStringLiteral("/good.orv"), 0);
             writeShot(folder + QStringLiteral("/cut.orv"), 1);
             QFile::resize(folder + QStringLiteral("/cut.orv"), 60000);
             QByteArray text = "Version=2\r\nFile used=good.orv";
             for (int i = 0; i < 40000; ++i)
                 text += "\r\nFile used=cut.orv";
             return text + "\r\nFile resulted=";
         },
         fileError},
        {"a line of a megabyte",
         [](const QString &) {
             // One line of 1 << 20 = 1,048,576 letters as the shot name.
             return QByteArray("Version=2\r\nFile used=") + QByteArray(1 << 20, 'x') + "\r\nFile resulted=";
         },
         fileError},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home.file(QStringLiteral("survey%1").arg(++run));
        QDir().mkpath(folder);
        const QString ref = folder + QStringLiteral("/survey.ref");
        writeAll(ref, c.survey(folder));
        // Taken after the survey and its shots are written, so only what the gathering writes is
        // caught.
        const auto before = snapshot(folder);
        dialogs.clear();
        auto survey = std::make_unique<classReflection>();
        // The survey reader accepts even garbage, so the refusal checked below comes from the
        // gathering.
        ASSERT_EQ(survey->initWithFile(ref), 0);
        ReflectionSurvey model;
        ClassConfiguration configuration;
        // The model takes ownership of the survey; survey is empty after the move.
        model.initialize(folder, configuration, kItalian, false, nullptr, nullptr, std::move(survey));
        // The chooser accepts each set of points with the value -1; the gathering must still fail
        // for every case.
        EXPECT_FALSE(model.createCmpGathering(
            [](const CmpPoints &, int) {
                return CmpChoice{true, -1};
            },
            nullptr));
        expectMessagesOnly(c.name);
        ASSERT_FALSE(dialogs.messageTexts().isEmpty());
        // Only the start of the first message is compared, since the rest names files that differ
        // per case.
        EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(c.expected))
            << dialogs.messageTexts()[0].toStdString();
        EXPECT_EQ(snapshot(folder), before) << "a file was written or changed";
        // A failed gathering leaves no gather files listed in the survey.
        EXPECT_TRUE(model.survey().gatheringCmpFiles().isEmpty());
    }
}

// A midpoint of more traces than one recording can describe: that gather is
// named with the reason and not written, the other is written and listed.
TEST_F(DamagedReflectionInput, AMidpointTooCrowdedForOneRecordingThroughTheGathering) {
    struct Case {
        const char *name;
        // The number of traces in the crowded midpoint; recorded is passed on to the helper that
        // writes the shots.
        int traces;
        bool recorded;
        int language;
        QString expected; // the start of the message
    };
    const QString english = QStringLiteral("These recordings were not written, too many traces for one "
                                           "recording file");
    const QString italian =
        QStringLiteral("Queste registrazioni non sono state scritte, troppe tracce per un "
                       "solo file di registrazione");
    // 270 traces in both languages, then 32770, past the signed 16-bit limit of 32767.
    const Case cases[] = {
        {"270 traces, English", 270, true, 0, english},
        {"270 traces, Italian", 270, true, kItalian, italian},
        {"32770 traces, Italian", 32770, false, kItalian, italian},
    };
    int run = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = home.file(QStringLiteral("crowded%1").arg(++run));
        QDir().mkpath(folder);
        QByteArray text = "Version=2";
        // Only the shot file names go into the survey, so they are found relative to the survey's
        // folder.
        for (const QString &shot : testsupport::writeCrowdedMidpoint(folder, c.traces, c.recorded))
            text += "\r\nFile used=" + QFileInfo(shot).fileName().toUtf8();
        const QString ref = folder + QStringLiteral("/survey.ref");
        writeAll(ref, text + "\r\nFile resulted=");
        dialogs.clear();
        auto survey = std::make_unique<classReflection>();
        ASSERT_EQ(survey->initWithFile(ref), 0);
        ReflectionSurvey model;
        ClassConfiguration configuration;
        model.initialize(folder, configuration, c.language, false, nullptr, nullptr, std::move(survey));
        // The gathering as a whole succeeds even though one gather is refused.
        EXPECT_TRUE(model.createCmpGathering(
            [](const CmpPoints &, int) {
                return CmpChoice{true, -1};
            },
            nullptr));
        expectMessagesOnly(c.name);
        const QString crowd = folder + QStringLiteral("/CMPStacking_000.000.orv");
        const QString apart = folder + QStringLiteral("/CMPStacking_101.000.orv");
        // Exactly one message: it starts with the reason and ends with the name of the gather that
        // was not written.
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(c.expected))
            << dialogs.messageTexts()[0].toStdString();
        EXPECT_TRUE(dialogs.messageTexts()[0].endsWith(QStringLiteral("CMPStacking_000.000.orv")))
            << dialogs.messageTexts()[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(crowd));
        ASSERT_EQ(model.survey().gatheringCmpFiles().size(), 1);
        // Canonical paths are compared so a difference in the form of the path does not matter.
        EXPECT_EQ(QFileInfo(model.survey().gatheringCmpFiles()[0]).canonicalFilePath(),
                  QFileInfo(apart).canonicalFilePath());
    }
}

TEST_F(DamagedReflectionInput, FunctionListsThroughOpen) {
    const QByteArray lines[] = {
        "Deconvolution;1e300;1e300;1e300;100",
        "Deconvolution;1e12;5;1.001;100",
        "Deconvolution;50;5;0.1;1e10",
        "Filters;1;0;0;100;40000;5;2",
        "Filters;1;0;0;100;4;5;1e12",
        "IAGC;1e300",
        "IAGC;9223372036854775808",
        "IAGC;-" + garbage(200, 5).replace('\r', 'r').replace('\n', 'n').replace(';', ','),
        "NMOs;.1;1e-320",
        "NMOs;.1;-1500;nan;2000",
        "NMOs;1e-300;1500",
        "Muting;" + QByteArray("1e300;") + QByteArray("-7"),
        "Detrending;1e300",
        "StaticCorrection;1e999;350;1500;0;0;0;0;0",
        "StaticCorrection;-1e10;350;1500;0;0;0;0;0",
    };
    // The model first gets IAGC 100 applied, so "IAGC; 100\r\n" is the known chain a refused list
    // must leave as it is.
    auto gather = makeGather();
    ClassOrvanoGraphic view;
    auto model = openModel(*gather, view);
    ASSERT_TRUE(model->applyIagc(100));
    const QString list = home.file(QStringLiteral("damaged.PLOVfun"));
    for (const QByteArray &line : lines) {
        // Only the first 60 bytes name the case, because some lines carry long garbage.
        SCOPED_TRACE(line.left(60).toStdString());
        writeAll(list, line + "\r\n");
        const auto before = snapshot(home.path());
        // The processed samples are copied before the open so they can be compared after it.
        const SampleTable samples = model->processedFile().campioni();
        dialogs.clear();
        // The list's path answers the open dialog that openFunctionsList shows.
        dialogs.answerFile(list);
        EXPECT_FALSE(model->openFunctionsList());
        expectMessagesOnly(line.left(60).toStdString());
        ASSERT_EQ(dialogs.messageTexts().size(), 1);
        EXPECT_TRUE(
            dialogs.messageTexts()[0].startsWith(QStringLiteral("Queste righe della lista funzioni")));
        // A refused list applies none of its steps: the chain and the samples are those from
        // before.
        EXPECT_EQ(model->appliedFunctions(), QStringLiteral("IAGC; 100\r\n")) << "the chain stays";
        EXPECT_EQ(model->processedFile().campioni(), samples);
        EXPECT_EQ(snapshot(home.path()), before) << "a file was written or changed";
    }
}

// The single-recording analysis opens its lists on the same road: the lines
// judged first, the refused ones named, steps and picks kept.
TEST_F(DamagedReflectionInput, ZulFunctionListsThroughOpen) {
    const QByteArray lines[] = {"IAGC;1e300", "Filters;1;0;0;100;40000;5;2", "Filters;1;0;0;100;4;5;1e12"};
    // One recording serves both languages; each language gets a new view and analysis.
    auto recording = makeGather();
    for (int language : {0, kItalian}) {
        ClassOrvanoGraphic view;
        view.initializeGlobalParameters(true, true, true, false, 0);
        view.initArrays(recording->numerocanali());
        ZulAnalysis zul(*recording, view, language);
        ASSERT_TRUE(zul.applyIagc(100));
        // One pick is added so the check below can see that a refused list keeps the picks.
        zul.addNewPick(0.1, QStringLiteral("1500"), true, zul.recordingLength());
        const QString list = home.file(QStringLiteral("damaged.ZULfun"));
        for (const QByteArray &line : lines) {
            SCOPED_TRACE(line.toStdString() + (language == kItalian ? " (Italian)" : " (English)"));
            writeAll(list, line + "\r\n");
            const auto before = snapshot(home.path());
            const SampleTable samples = zul.workingFile().campioni();
            dialogs.clear();
            dialogs.answerFile(list);
            EXPECT_FALSE(zul.openFunctionsList());
            expectMessagesOnly(line.toStdString());
            ASSERT_EQ(dialogs.messageTexts().size(), 1);
            EXPECT_TRUE(dialogs.messageTexts()[0].startsWith(
                language == kItalian ? QStringLiteral("Queste righe della lista funzioni")
                                     : QStringLiteral("These lines of the functions list")));
            // The message ends with the refused line itself, read as Latin-1.
            EXPECT_TRUE(dialogs.messageTexts()[0].endsWith(QString::fromLatin1(line)));
            EXPECT_EQ(zul.appliedFunctions(), QStringLiteral("IAGC; 100\r\n")) << "the chain stays";
            EXPECT_EQ(zul.workingFile().campioni(), samples);
            EXPECT_EQ(zul.picks().size(), 1u) << "the picks stay";
            EXPECT_EQ(snapshot(home.path()), before) << "a file was written or changed";
        }
    }
}

TEST_F(DamagedReflectionInput, StoredNmoPicksThroughRecallAndTheCorrection) {
    const QByteArray files[] = {
        "Version=1\r\n[NMO]\r\nTime0=.1\r\nVelocity=1e-320\r\n",
        "Version=1\r\n[NMO]\r\nTime0=1e-300\r\nVelocity=1500\r\n",
        "Version=1\r\n[NMO]\r\nTime0=.1\r\nVelocity=0\r\n[NMO]\r\nTime0=-1\r\nVelocity=1500\r\n",
        "[NMO]\r\nTime0=1e300\r\nVelocity=1e300\r\n[NMO]\r\nTime0=.1\r\nVelocity=-5\r\n",
        "[NMO]\r\n" + garbage(4000, 13) + "\r\n[NMO]\r\nVelocity=1500\r\n[NMO]\r\nTime0=.2\r\n",
    };
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.left(40).toStdString());
        // A new gather and model for each file, so picks recalled from one file never carry into
        // the next.
        auto gather = makeGather();
        ClassOrvanoGraphic view;
        auto model = openModel(*gather, view);
        // The damaged picks are written as NMOs.ini in the program folder, where recall reads
        // them.
        writeAll(home.file(QStringLiteral("NMOs.ini")), file);
        const auto before = snapshot(home.path());
        dialogs.clear();
        model->recallNmos();
        expectMessagesOnly("recall");
        ASSERT_FALSE(dialogs.shown().empty());
        // The first box comes from recall and is titled in Italian.
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Impostazione NMO"));
        // Every pick recall kept must be one the model would accept as a pick.
        for (const ClassNormalMoveOut &pick : model->nmoCollection())
            EXPECT_TRUE(model->isNmoPickable(pick.time0(), pick.velocity()));
        model->applyNmoCorrection();
        // dialogs is not cleared after recall, so this check still finds recall's boxes; the
        // correction itself need not show one, but must not show the run-time box.
        expectMessagesOnly("correction");
        EXPECT_EQ(snapshot(home.path()), before) << "a file was written or changed";
    }
}

TEST_F(DamagedReflectionInput, VelocitySpectrumSettingsThroughTheWindowsOpening) {
    const QByteArray files[] = {
        "Highest=1e300\r\nLowest=-5\r\n",
        "Velocity step=0\r\nTime step=nan\r\nWindow time=-1\r\n",
        "Lowest=4000\r\nHighest=300\r\nMode=1e20\r\n",
        "Version=1\r\nHighest=" + garbage(300, 17).replace('\r', ' ').replace('\n', ' ') +
            "\r\nVelocity step=-1",
    };
    for (const QByteArray &file : files) {
        SCOPED_TRACE(file.left(40).toStdString());
        // The settings file lives at spectrumParametersFileName(); it is written before the model
        // is opened.
        const QString path = ReflectionAnalysisModel::spectrumParametersFileName();
        writeAll(path, file);
        // Taken after the damaged settings are written, so rewriting them on opening would fail
        // the last check.
        const auto before = snapshot(home.path());
        dialogs.clear();
        auto gather = makeGather();
        ClassOrvanoGraphic view;
        auto model = openModel(*gather, view);
        expectMessagesOnly("settings");
        // Opening shows exactly one box, titled in Italian and ending with the settings file's
        // native path.
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Impostazione velocità"));
        EXPECT_TRUE(dialogs.shown()[0].text.endsWith(QDir::toNativeSeparators(path)));
        const ClassVelocitySpectraParameters &p = model->spectrumParameters();
        // Whatever the file held, the loaded values are usable: a velocity step of at least 1 and
        // lowest below highest, so for example Lowest=4000 with Highest=300 must not survive as
        // read.
        EXPECT_GE(p.velocityStepRange(), 1);
        EXPECT_LT(p.velocityLowestRange(), p.velocityHighestRange());
        EXPECT_EQ(snapshot(home.path()), before) << "a file was written or changed";
    }
}

} // namespace
