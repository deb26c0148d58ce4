/*
 * Carries out the classic downhole survey window's commands: recording a shot at a depth, showing
 * a stored shot, and building the result files from the survey. Each command opens a
 * ModuleError::Trace under the survey window's name and runs its file-changing steps through
 * numbered t.step calls. The window's side comes in through Services: acquire can replace the
 * acquisition, surveyChanged reports that the survey file was rewritten, and view shows a
 * recording and returns the channel chosen. process runs in order: name the output, sum repeated
 * shots, choose horizontal channels for shear shots, build P, right and left results, then combine
 * right and left.
 */
#include "ClassicProcessing.h"

#include "AcquisitionSettings.h"
#include "ClassConfiguration.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassicSurvey.h"
#include "ClassicSurveyCommands.h"
#include "Clock.h"
#include "DialogService.h"
#include "DownholeResults.h"
#include "ModuleError.h"
#include "ModuleFormSave.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleSeriale.h"
#include "ModuleStrings.h"
#include "RecordingSettings.h"
#include "Vb.h"

#include <QDateTime>
#include <memory>
#include <vector>

namespace {

// Run-time errors are reported as the survey window's, whose commands these are.
const QString kObject = QStringLiteral("Form - FormDownhole");
const QString kTitle = QStringLiteral("DownHole");

// D and S are the right and left shots, the ones process builds with type codes 1 and -1.
bool isShear(const QString &shot) {
    return shot == QLatin1String("D") || shot == QLatin1String("S");
}

} // namespace

// Lists only the P and combined result files, skipping empty names; the right and left files are
// never listed.
QStringList ClassicProcessing::Results::shown() const {
    QStringList names;
    for (const QString &name : {p, combined})
        if (!name.isEmpty())
            names << name;
    return names;
}

ClassicProcessing::ClassicProcessing(QString surveyFile, int language, Services services)
    : m_surveyFile(std::move(surveyFile)), m_language(language), m_services(std::move(services)) {}

QString ClassicProcessing::recordShot(ClassConfiguration &configuration, ClassSystem *system,
                                      ClassCommunication *communication, bool areBoostersEnabled,
                                      const QString &depthText, const QString &shot) {
    ModuleError::Trace t(kObject, QStringLiteral("CommandContinua_Click"));
    // Every channel gets Z equal to the negated depth, e.g. depth text 12.5 gives the text of
    // -12.5; this happens even when the call then returns early.
    const QString z = Vb::str(0.0 - Vb::val(depthText));
    for (int i = 1; i <= configuration.getNumberOfChannels(); ++i)
        if (auto channel = configuration.getChannel(i))
            channel->setCoordinateZ(z);
    // Without a system or a link, or when acquisition fails or yields no recording, the result is
    // an empty name.
    if (!system || !communication)
        return {};
    // The shot goes beside the survey file, where every reader looks for it.
    const QString folder = ClassicSurvey::surveyFolder(m_surveyFile);
    std::unique_ptr<ClassFileOrvano> recording;
    const ModuleAcquisition::Acquisition acquire =
        m_services.acquire ? m_services.acquire
                           : ModuleAcquisition::Acquisition(ModuleAcquisition::callAcquisition);
    const int32_t code = acquire(*system, configuration, *communication, folder, m_language, false, -1, -1,
                                 true, areBoostersEnabled, QString(), recording, false, nullptr, true);
    if (code != 0 || !recording)
        return {};
    const QString name = recording->Nome();
    // Only the file name without its folder goes into the survey record, since the recording lies
    // beside the survey file.
    t.step(8, [&] {
        ClassicSurvey::appendRecord(
            m_surveyFile, ClassicSurvey::shotRecordLines(depthText, shot, ModuleOrva::EstraiNomefile(name)));
    });
    if (m_services.surveyChanged)
        m_services.surveyChanged();
    recording.reset();
    if (m_services.view)
        m_services.view(name, 0, isShear(shot));
    return name;
}

void ClassicProcessing::showRecord(const QString &keyLine) {
    ModuleError::Trace t(kObject, QStringLiteral("CommandVisualizza_Click"));
    ShotRecord record;
    for (const QString &line :
         ClassicSurvey::recordText(m_surveyFile, keyLine).split(QStringLiteral("\r\n"))) {
        // Lines without '=' are skipped; a repeated key overwrites the earlier value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq), value = line.mid(eq + 1);
        if (name == QLatin1String("File"))
            record.file = value;
        else if (name == QLatin1String("Canale"))
            record.channel = value;
        else if (name == QLatin1String("Battuta"))
            record.shot = value;
    }
    const QString path = ClassicSurvey::recordingPath(m_surveyFile, record.file);
    // With no file or no view, nothing is shown and the record is left unchanged.
    if (path.isEmpty() || !m_services.view)
        return;
    const int preset = ClassicSurveyCommands::channelOf(record.channel);
    const int chosen = m_services.view(path, preset, isShear(record.shot));
    // The channel is written back only when the view returned a different one from the stored
    // preset.
    if (chosen != preset)
        t.step(5, [&] {
            ClassicSurvey::setField(m_surveyFile, keyLine, QStringLiteral("Canale"), QString::number(chosen));
        });
}

ClassicProcessing::Results ClassicProcessing::process(Combination combination) {
    ModuleError::Trace t(kObject, QStringLiteral("CommandElabora_Click"));
    const QDateTime date = Clock::now();
    const ClassFile files;
    const QString proposed = files.getFileNameWithoutExtension(m_surveyFile) + QStringLiteral(".orv");
    const QString baseName = ModuleFormSave::selectFileNameToSave(
        proposed, QStringLiteral("*.orv"), QStringLiteral(".orv"), false, static_cast<int16_t>(m_language),
        RecordingSettings::fileNameRequired() != 0);
    // An empty name ends processing with empty results before the survey file is touched.
    if (baseName.isEmpty())
        return {};
    const auto surveyChanged = [this] {
        if (m_services.surveyChanged)
            m_services.surveyChanged();
    };
    bool summed = false;
    // The window is told the survey changed whether summing succeeded or not; a failed step or a
    // false result ends processing.
    if (!t.step(5, [&] { summed = ClassicSurveyCommands::sumRepeatedShots(m_surveyFile, m_language); }) ||
        !summed) {
        surveyChanged();
        return {};
    }
    surveyChanged();
    std::vector<ShotRecord> records = ClassicSurvey::readRecords(m_surveyFile);
    bool asked = false;
    for (ShotRecord &r : records) {
        // Disabled shots and P shots need no horizontal channel.
        if (!r.isEnabled() || r.shot == QLatin1String("P"))
            continue;
        // The information box appears once, before the first shot that needs a channel.
        if (!asked) {
            Dialogs::msgBox(ModuleStrings::getString3(QStringLiteral("Select the orizontal channels"),
                                                      QStringLiteral("Seleziona i canali orizzontali"),
                                                      m_language),
                            Dialogs::vbInformation, kTitle);
            asked = true;
        }
        const int preset = ClassicSurveyCommands::channelOf(r.channel);
        const int chosen =
            m_services.view
                ? m_services.view(ClassicSurvey::recordingPath(m_surveyFile, r.file), preset, true)
                : 0;
        // A changed choice is written even when it is 0, so that 0 is stored before processing
        // stops below; without a view the choice is always 0.
        if (chosen != preset)
            t.step(7, [&] {
                ClassicSurvey::setField(m_surveyFile, r.keyLine(), QStringLiteral("Canale"),
                                        QString::number(chosen));
            });
        if (chosen == 0)
            return {};
        // The in-memory record takes the choice too, so itemsOf builds from the chosen channels.
        r.channel = QString::number(chosen);
    }
    // What the builders could not do and have not said in a box of their own:
    // named together once every result that can be built is written.
    QStringList faults;
    // Type code 0 builds P, 1 the right (D) shots and -1 the left (S) shots; each builder adds the
    // problems it has not reported itself to faults.
    const auto build = [&](const QString &shot, const QString &prefix, int typeCode) {
        return DownholeResults::elaborazione_DownHole(
            ClassicSurveyCommands::itemsOf(records, shot, m_surveyFile), date, prefix, typeCode, baseName,
            m_language, &faults);
    };
    Results results;
    t.step(9, [&] {
        results.p = build(QStringLiteral("P"), DownholeResults::kPrefixP, 0);
        // Automatic conversion runs on the P result and on the invert-and-sum result, not on the
        // overlap one.
        if (!results.p.isEmpty())
            ModuleSeriale::conversioneAutomatica(results.p, AcquisitionSettings::automaticConversion());
    });
    t.step(10, [&] {
        results.right = build(QStringLiteral("D"), DownholeResults::kPrefixRight, 1);
        results.left = build(QStringLiteral("S"), DownholeResults::kPrefixLeft, -1);
    });
    // Combining needs both right and left results; otherwise a fault names the file the chosen
    // combination would have produced.
    if (!results.right.isEmpty() && !results.left.isEmpty())
        t.step(11, [&] {
            if (combination == Combination::overlap) {
                results.combined = DownholeResults::ElaborazioneSovrappone(
                    results.right, results.left, baseName, date, m_language, &faults);
            } else {
                results.combined = DownholeResults::ElaborazioneInverteSomma(
                    results.right, results.left, baseName, date, m_language, &faults);
                if (!results.combined.isEmpty())
                    ModuleSeriale::conversioneAutomatica(results.combined,
                                                         AcquisitionSettings::automaticConversion());
            }
        });
    else
        faults << DownholeResults::faultLeftOrRightHasAFault(
            DownholeResults::creaNomeNuovoFileDownhole(baseName, combination == Combination::overlap
                                                                     ? DownholeResults::kPrefixOverlap
                                                                     : DownholeResults::kPrefixInvertAndSum),
            m_language);
    // Success needs all four files; the outcome box gets the fault list either way, and the
    // partial results are still returned.
    const bool done = !results.p.isEmpty() && !results.right.isEmpty() && !results.left.isEmpty() &&
                      !results.combined.isEmpty();
    DownholeResults::showOutcome(done, faults, m_language);
    return results;
}
