/*
 * Carries out the survey window's commands over the classReflection document that ReflectionSurvey
 * owns: adding and removing shot files, recording a shot, gathering the CMPs, opening the first
 * gather and asking to save on close. Every dialog, chooser, viewer and the acquisition itself
 * goes through a helper that calls the matching hooks() entry when it is set and the program's own
 * window otherwise. The document counts its files from 1 while the list's rows count from 0, hence
 * the +1 at each lookup. Gathering runs checkShots, getCmps2, an optional narrowing to one
 * midpoint, then createCMPWaveform3, and records only the gathers it made.
 */
#include "ReflectionSurvey.h"

#include "ClassConfiguration.h"
#include "ClassElaborationProgress.h"
#include "ClassFile.h"
#include "ClassFileOrvano.h"
#include "ClassOrvanoGraphic.h"
#include "DialogService.h"
#include "FormProgressBar.h"
#include "FormRemoveFile.h"
#include "ModuleAcquisition.h"
#include "ModuleChannel.h"
#include "ModuleConfiguration.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "ModuleFormSave.h"
#include "ModuleGrafica.h"
#include "ModuleOrvaUtilities.h"
#include "ModuleReflection.h"
#include "ModuleStrings.h"
#include "RecordingSettings.h"
#include "Vb.h"
#include "WaitCursor.h"
#include "WindowOwner.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace ReflectionSurveyHooks {

// A function-local static: one Hooks for the whole program, built on first use; the helpers read
// it at each call, so hooks set after start still take effect.
Hooks &hooks() {
    static Hooks h;
    return h;
}

} // namespace ReflectionSurveyHooks

namespace {

using namespace ReflectionSurveyHooks;

// The object name every command's ModuleError::Trace carries, next to the window handler name each
// command stands for.
const QString kObject = QStringLiteral("Form - FormReflection");
// Separates the names a chooser returns and the lines of every message box.
const QString kCrLf = QStringLiteral("\r\n");

void showMessageNoCompatibility(int language) {
    Dialogs::msgBox(
        ModuleStrings::getString3("The settings are not compatible.\r\nSPS or time are different.",
                                  "I parametri non sono compatibili.\r\nFrequenza o durata sono differenti.",
                                  ModuleStrings::italianWhenOne(language)),
        Dialogs::vbOKOnly | Dialogs::vbCritical, QStringLiteral("PLOV"));
}

// The file-error message, each path on a line of its own: one box for every
// file of a command that could not be read or written.
void showFileErrors(const QStringList &paths, int language) {
    // The heading comes first and each path follows on its own line, with the platform's
    // separators.
    QString text = ModuleStrings::getString3("File access error", "Errore di accesso al file",
                                             ModuleStrings::italianWhenOne(language));
    for (const QString &path : paths)
        text += kCrLf + QDir::toNativeSeparators(path);
    Dialogs::msgBox(text, Dialogs::vbOKOnly | Dialogs::vbCritical,
                    ModuleStrings::getString3("Error", "Errore", ModuleStrings::italianWhenOne(language)));
}

ModuleAcquisition::Acquisition acquisition() {
    if (hooks().acquisition)
        return hooks().acquisition;
    return &ModuleAcquisition::callAcquisition;
}

// The chosen recordings come back joined by CR LF; an empty string means nothing was chosen, and
// addFiles then does nothing.
QString chooseFiles(const QString &folder, int language) {
    if (hooks().fileChooser)
        return hooks().fileChooser(folder, language);
    QString chosen;
    ModuleOrva::openFrmFileManagement(false, folder, chosen, language);
    return chosen;
}

// The repeat value the dialog returns is handed to the next call, so a choice made for one file
// can carry over to the rest of the selection.
int16_t removedFileDialog(const QString &fileName, int language, int16_t numberOfFiles, int16_t repeat) {
    if (hooks().removedFileDialog)
        return hooks().removedFileDialog(fileName, language, numberOfFiles, repeat);
    FormRemoveFile dialog(WindowOwner::current());
    dialog.initialize(fileName, static_cast<int16_t>(language), numberOfFiles, repeat);
    dialog.exec();
    return dialog.applyToAll();
}

void showRecording(const QString &fileName, const QString &workFolder, int language) {
    if (hooks().viewer) {
        hooks().viewer(fileName, workFolder, language);
        return;
    }
    ModuleGrafica::openWaveformInNormalForm(fileName, true, 0, false, false, false, false, false, false,
                                            false, false, workFolder, std::nullopt, language, true);
}

// A progress window over a computation of the command, without Break.
class Progress {
public:
    // m_progress is declared before m_window, so it is built before the window is given its
    // address and outlives the window on destruction.
    Progress(QWidget *owner, const QString &text, int language) : m_window(owner) {
        m_window.initialize(owner, text, static_cast<int16_t>(language), &m_progress, false);
        m_window.show();
    }
    // The window is closed here only if nothing closed it earlier.
    ~Progress() {
        if (m_window.isVisible())
            m_window.close();
    }
    ClassElaborationProgress *progress() { return &m_progress; }

private:
    ClassElaborationProgress m_progress;
    FormProgressBar m_window;
};

// The automatic name moved on, second by second, until no file has it.
QString freeAutomaticName(const QString &name) {
    // A name that no file has is returned unchanged.
    if (!QFileInfo::exists(name))
        return name;
    const QFileInfo info(name);
    const QString file = info.fileName();
    const QString stamp = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
    // The file name must begin with a stamp in this format; any other name is returned as it is,
    // even when a file has it.
    QDateTime moment = QDateTime::fromString(file.left(stamp.size()), stamp);
    if (!moment.isValid())
        return name;
    QString candidate = name;
    // Each step adds one second: with files stamped 12-00-05 and 12-00-06, the loop tries
    // 12-00-06, then 12-00-07, and returns that. After 3600 steps the last candidate is returned
    // whatever it is.
    for (int k = 0; k < 3600 && QFileInfo::exists(candidate); ++k) {
        moment = moment.addSecs(1);
        // The folder and whatever follows the stamp in the name are kept; only the stamp changes.
        candidate = info.dir().filePath(moment.toString(stamp) + file.mid(stamp.size()));
    }
    return candidate;
}

} // namespace

// A new object starts with an empty survey, so m_survey is never null.
ReflectionSurvey::ReflectionSurvey() : m_survey(std::make_unique<classReflection>()) {}
ReflectionSurvey::~ReflectionSurvey() = default;

void ReflectionSurvey::initialize(const QString &workFolder, const ClassConfiguration &configuration,
                                  int language, bool areBoostersEnabled, ClassCommunication *communication,
                                  ClassSystem *system, std::unique_ptr<classReflection> survey) {
    m_workFolder = workFolder;
    m_language = language;
    m_areBoostersEnabled = areBoostersEnabled;
    m_communication = communication;
    m_system = system;
    // A null survey is replaced with an empty one, keeping m_survey non-null for every command.
    m_survey = survey ? std::move(survey) : std::make_unique<classReflection>();
    m_geometry.initialize(configuration, language);
}

QString ReflectionSurvey::surveyFolder() const {
    // Shots and copied files land in the folder this returns.
    const QString folder = m_survey->folder();
    return folder.isEmpty() ? m_workFolder : folder;
}

QStringList ReflectionSurvey::listedFiles() const {
    QStringList out;
    for (const QString &name : m_survey->filesUsed())
        out << ModuleOrva::EstraiNomefile(name);
    return out;
}

// The first gather is at index 1; with no gathers the name is empty.
QString ReflectionSurvey::firstGatherName() const {
    if (m_survey->getFileNumberOfGatheringCmp() < 1)
        return QString();
    return ModuleOrva::EstraiNomefile(m_survey->getFileNameOfGatheringCmp(1));
}

QString ReflectionSurvey::getFileNameOfCmpStacking() const {
    if (m_survey->getFileNumberToStacking() < 1)
        return QString();
    return ModuleOrva::EstraiNomefile(m_survey->getFileNameToStacking(1));
}

void ReflectionSurvey::addFiles() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdAdd_Click"));
    const QString chosen = chooseFiles(surveyFolder(), m_language);
    if (!chosen.isEmpty())
        addFiles(chosen);
}

// Each name's header must read and match the rate and number of samples of the survey's first
// shot; once the first file is added, later ones are compared with it. A refused file gets a box
// and is skipped.
void ReflectionSurvey::addFiles(const QString &names) {
    const QString folder = surveyFolder();
    for (const QString &name : names.split(kCrLf, Qt::SkipEmptyParts)) {
        ClassFileOrvano recording;
        recording.setNome(name);
        if (!recording.LeggiHeader() || !ModuleReflection::areCompatibleToReflectSettings(
                                            recording.sps(), recording.NumeroCampioni(), *m_survey)) {
            showMessageNoCompatibility(m_language);
            continue;
        }
        // An empty result means the copy failed: the file gets its own box and is not added.
        const QString copied = ModuleOrva::copyFile(name, folder);
        if (copied.isEmpty()) {
            Dialogs::msgBox(ModuleStrings::getString3(
                                "The file could not be copied into the folder of the survey:",
                                "Non è stato possibile copiare il file nella cartella dell'indagine:",
                                ModuleStrings::italianWhenOne(m_language)) +
                                kCrLf + name + kCrLf + folder,
                            Dialogs::vbOKOnly | Dialogs::vbCritical, QStringLiteral("PLOV"));
            continue;
        }
        // The copy in the survey folder is added, not the name that was chosen.
        m_survey->addFileToUse(copied);
    }
}

bool ReflectionSurvey::removeFiles(const std::vector<int> &rows) {
    ModuleError::Trace t(kObject, QStringLiteral("cmdRemove_Click"));
    if (rows.empty())
        return false;
    if (Dialogs::msgBox(ModuleStrings::getString3("Are you sure?", "Sei sicuro?",
                                                  ModuleStrings::italianWhenOne(m_language)),
                        Dialogs::vbYesNo | Dialogs::vbQuestion,
                        ModuleStrings::getString3("Remove shot", "Elimina battuta",
                                                  ModuleStrings::italianWhenOne(m_language))) !=
        Dialogs::vbYes)
        return false;
    // Rows are taken from the highest down, with repeats dropped: rows {1, 3, 1} become {3, 1}, so
    // file 4 goes before file 2 and the first removal shifts no row still to be removed.
    std::vector<int> sorted = rows;
    std::sort(sorted.rbegin(), sorted.rend());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    int16_t repeat = 0;
    // The dialog is told how many distinct rows were selected.
    const auto count = static_cast<int16_t>(sorted.size());
    for (int k : sorted) {
        const QString name = m_survey->getFile(k + 1);
        // A row with no file behind it is skipped without a dialog.
        if (name.isEmpty())
            continue;
        // The file is taken off the survey whatever the dialog answers; only its repeat choice is
        // kept for the next file.
        repeat = removedFileDialog(name, m_language, count, repeat);
        m_survey->removeFile(k + 1);
    }
    return true;
}

void ReflectionSurvey::selectFile(int row) {
    ModuleError::Trace t(kObject, QStringLiteral("lstFile_Click"));
    ClassFileOrvano recording;
    recording.setNome(m_survey->getFile(row + 1));
    // The name is checked before the header is read; a file that cannot be read clears the file
    // geometry.
    if (!m_survey->getFile(row + 1).isEmpty() && recording.LeggiHeader())
        m_geometry.setFileConfiguration(ModuleConfiguration::getConfigurationFromFileOrvano(recording));
    else
        m_geometry.setFileConfiguration(nullptr);
}

void ReflectionSurvey::showFile(int row) {
    ModuleError::Trace t(kObject, QStringLiteral("lstFile_DblClick"));
    const QString name = m_survey->getFile(row + 1);
    if (!name.isEmpty())
        showRecording(name, m_workFolder, m_language);
}

int32_t ReflectionSurvey::samplesOfGeometry() const {
    const ClassConfiguration &c = m_geometry.current();
    // Samples are the rate times the length, rounded with Vb::clng: for example rate 2000 and
    // length 0.25 give 500. shot compares this count with the survey's.
    return Vb::clng(static_cast<double>(c.sps()) * c.samplingLen());
}

// order[i] names the channel that must end at position i; index 0 is unused, and a table shorter
// than n + 1 leaves the recording as it is. After swapping i with target, the entry that pointed
// at i is sent to target, where that channel now lies. With order [_, 2, 3, 1] the swaps (1,2)
// then (2,3) turn channels A B C into B C A.
void ReflectionSurvey::reorderChannels(ClassFileOrvano &recording, std::vector<int16_t> order) {
    const int16_t n = recording.numerocanali();
    if (static_cast<int>(order.size()) < n + 1)
        return;
    for (int i = 1; i <= n; ++i) {
        const int16_t target = order[static_cast<size_t>(i)];
        ModuleChannel::switchChannels(recording, i, target);
        for (int j = 1; j <= n; ++j)
            if (order[static_cast<size_t>(j)] == i) {
                order[static_cast<size_t>(j)] = target;
                break;
            }
        order[static_cast<size_t>(i)] = i;
    }
}

int32_t ReflectionSurvey::shot() {
    ModuleError::Trace t(kObject, QStringLiteral("cmdShot_Click"));
    ClassConfiguration &configuration = m_geometry.current();
    // The live geometry must match the survey's first shot before any recording is made.
    if (!ModuleReflection::areCompatibleToReflectSettings(configuration.sps(), samplesOfGeometry(),
                                                          *m_survey)) {
        showMessageNoCompatibility(m_language);
        return -1;
    }
    // Without a system and a communication link nothing is recorded, and no message is shown.
    if (!m_system || !m_communication)
        return -1;
    std::unique_ptr<ClassFileOrvano> recording;
    const int32_t code =
        acquisition()(*m_system, configuration, *m_communication, surveyFolder(), m_language, true, -1, -1,
                      false, m_areBoostersEnabled, QString(), recording, false, nullptr, true);
    // A non-zero acquisition code, or no recording, is passed back to the caller unchanged.
    if (code != 0 || !recording)
        return code;
    // The channels are reordered before the file is created, so the file on disk already has the
    // sorted order.
    reorderChannels(*recording, recording->orderChannelsByCoordinates());
    // Automatic names go by the second: a shot taken within the second of the
    // last one must not replace it. It takes the next second that is free.
    if (RecordingSettings::fileNameRequired() == 0)
        recording->setNome(freeAutomaticName(recording->Nome()));
    // The shot exists nowhere else: it reaches the disk before it is shown.
    recording->setFlushOnWrite(true);
    if (!recording->crea()) {
        Dialogs::msgBox(ModuleStrings::getString3(
                            "The recording could not be saved:", "Impossibile salvare la registrazione:",
                            ModuleStrings::italianWhenOne(m_language)) +
                            kCrLf + recording->Nome(),
                        Dialogs::vbOKOnly | Dialogs::vbCritical, QStringLiteral("PLOV"));
        return -1;
    }
    // A write failure returns -1 with no box of its own.
    if (!recording->Scrivi())
        return -1;
    const QString name = recording->Nome();
    // Only the name is kept: the viewer and the survey both take the recording by name from the
    // disk.
    recording.reset();
    showRecording(name, m_workFolder, m_language);
    // The shot is added to the survey only after it has been shown.
    m_survey->addFileToUse(name);
    return code;
}

bool ReflectionSurvey::createCmpGathering(const CmpChooser &choose, QWidget *progressOwner) {
    ModuleError::Trace t(kObject, QStringLiteral("cmdCreateCmpGathering_Click"));
    const QStringList used = m_survey->filesUsed();
    if (used.isEmpty()) {
        Dialogs::msgBox(ModuleStrings::getString3("There is no shot", "Non ci sono acquisizioni",
                                                  ModuleStrings::italianWhenOne(m_language)),
                        Dialogs::vbOKOnly | Dialogs::vbCritical, QStringLiteral("CMP Stacking"));
        return false;
    }
    // Every shot is read whole first: a shot missing, damaged or cut short
    // would otherwise give gathers with traces of nothing.
    const ModuleReflection::ShotCheck check = ModuleReflection::checkShots(used);
    if (!check.unreadable.isEmpty()) {
        showFileErrors(check.unreadable, m_language);
        return false;
    }
    // A shot of another rate or length would mix into the gathers: none is written.
    if (!check.unlike.isEmpty()) {
        QStringList names;
        for (const QString &n : check.unlike)
            names << ModuleOrva::EstraiNomefile(n);
        Dialogs::msgBox(
            ModuleStrings::getString3("These shots have another sampling rate or length than the first one; "
                                      "no CMP gather is written:",
                                      "Queste acquisizioni hanno frequenza o durata diverse dalla prima; "
                                      "nessun CMP gather è stato scritto:",
                                      ModuleStrings::italianWhenOne(m_language)) +
                kCrLf + names.join(kCrLf),
            Dialogs::vbOKOnly | Dialogs::vbCritical, QStringLiteral("CMP Stacking"));
        return false;
    }
    CmpPoints points;
    {
        // The progress window closes when this block ends, before the CMP list is shown.
        Progress progress(progressOwner,
                          ModuleStrings::getString3("Find and Sort the CMPs", "Trova e ordina i CMP",
                                                    ModuleStrings::italianWhenOne(m_language)),
                          m_language);
        points = ModuleReflection::getCmps2(used, progress.progress());
    }
    // Without a chooser, the default choice selects neither all nor a row, so the check below
    // returns false and nothing is gathered.
    const CmpChoice choice = choose ? choose(points, m_language) : CmpChoice{};
    if (!choice.all) {
        const std::vector<ModuleReflection::FoldRow> rows = ModuleReflection::getCmpsFold(points);
        if (choice.row < 0 || choice.row >= static_cast<int>(rows.size()))
            return false;
        const double coordinate = rows[static_cast<size_t>(choice.row)].coordinate;
        // Only the points whose coordinateX equals the chosen row's coordinate stay, so only that
        // midpoint's gather is written.
        std::erase_if(points, [coordinate](const ClassCmpPoint &p) { return p.coordinateX != coordinate; });
    }
    ModuleReflection::GatherResult result;
    {
        Progress progress(progressOwner,
                          ModuleStrings::getString3("Create the CMP waveforms", "Crea la forma d'onda CMP",
                                                    ModuleStrings::italianWhenOne(m_language)),
                          m_language);
        // Writing is asked for, and the gathers go into the folder of the first recording of each
        // midpoint's points.
        result = ModuleReflection::createCMPWaveform3(used, points, true, progress.progress());
    }
    if (!result.duplicates.isEmpty())
        Dialogs::msgBox(
            ModuleStrings::getString3("Two CMPs give the same file name; only the first was written:",
                                      "Due CMP danno lo stesso nome di file; è stato scritto solo il primo:",
                                      ModuleStrings::italianWhenOne(m_language)) +
                kCrLf + result.duplicates.join(kCrLf),
            Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("CMP Stacking"));
    // The gathers that could not be written are named; the survey lists only
    // those that were.
    ModuleFileOrvano::showTooManyTraces(result.tooLarge, m_language == 1 ? 1 : 0,
                                        QStringLiteral("CMP Stacking"));
    if (!result.failed.isEmpty())
        showFileErrors(result.failed, m_language);
    // With nothing written, the survey's gather list stays as it was.
    if (result.names.isEmpty())
        return false;
    // The gather list is built from the names written in this run, in midpoint order.
    m_survey->initCollectionOfGatheringCmp(result.names);
    return true;
}

bool ReflectionSurvey::openFirstGather(QWidget *owner) {
    ModuleError::Trace t(kObject, QStringLiteral("cmdOpen_Click"));
    if (m_survey->getFileNumberOfGatheringCmp() < 1)
        return false;
    auto gather = std::make_unique<ClassFileOrvano>();
    gather->setNome(m_survey->getFileNameOfGatheringCmp(1));
    // The whole gather is read before the hook is checked; a gather that cannot be read gets the
    // damaged-file message.
    if (!gather->leggi()) {
        ModuleFileOrvano::messaggioFiledanneggiato(m_language);
        return false;
    }
    const Hooks &h = hooks();
    // Without the analysis hook, the gather read above is dropped with this function.
    if (!h.openAnalysis) {
        Dialogs::msgBox(ModuleStrings::getString3("The reflection analysis window is not available.",
                                                  "La finestra delle elaborazioni non è disponibile.",
                                                  ModuleStrings::italianWhenOne(m_language)),
                        Dialogs::vbOKOnly | Dialogs::vbExclamation, QStringLiteral("PLOV"));
        return false;
    }
    ClassOrvanoGraphic view;
    {
        // The wait cursor lasts only while the view's parameters are set.
        WaitCursor wait;
        // Without the display hook, DisplaySettings' defaults apply.
        const DisplaySettings d = h.displaySettings ? h.displaySettings() : DisplaySettings{};
        view.initializeGlobalParameters(true, true, d.rangeByChannel, d.cutMode, d.blackArea);
    }
    // The gather's ownership passes to the hook, which opens the analysis on it.
    h.openAnalysis(owner, std::move(gather), view, m_language);
    return true;
}

bool ReflectionSurvey::queryClose() {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Unload"));
    // The save question comes only when the survey has files and has changed; otherwise the window
    // simply closes.
    if (m_survey->getFileNumber() > 0 && m_survey->changed()) {
        const int answer = ModuleStrings::doSave(
            ModuleStrings::getString3("The PLOV data set is changed.\r\nDo you want save it?",
                                      "Il set dei dati PLOV è cambiato.\r\nVuoi salvarlo?",
                                      ModuleStrings::italianWhenOne(m_language)),
            m_language);
        if (answer == Dialogs::vbCancel)
            return false;
        if (answer == Dialogs::vbYes) {
            QString proposed = m_survey->name();
            // The name dialog is shown when the hook, or else the setting, asks for a name;
            // otherwise the proposed name may be taken without asking.
            bool showDialog = hooks().fileNameRequired ? hooks().fileNameRequired()
                                                       : RecordingSettings::fileNameRequired() != 0;
            for (;;) {
                const QString name = ModuleFormSave::selectFileNameToSave(
                    proposed, QStringLiteral("*.ref"), QStringLiteral(".ref"), false,
                    static_cast<int16_t>(m_language), showDialog);
                // An empty name means the user cancelled, and the window stays open.
                if (name.isEmpty())
                    return false;
                // Save code 0 is success; any other code gets its message, and the loop asks
                // again.
                const int16_t code = m_survey->save(name);
                if (code == 0)
                    break;
                ModuleOrva::showMessageErrorOfClassFile(code, m_language);
                // After a failure the user may choose another name or leave with Cancel.
                proposed = name;
                // After a failure the dialog is always shown, starting from the name that failed.
                showDialog = true;
            }
        }
    }
    // The report is released only when the window really closes, after a save, a No, or when there
    // was nothing to save.
    if (hooks().releaseReport)
        hooks().releaseReport();
    return true;
}
