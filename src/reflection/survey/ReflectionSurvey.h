#pragma once
// What the reflection survey window works on, without the window: the survey
// document, the live geometry, and the commands of the window's buttons: add
// and remove shot files, record a shot, gather the CMPs, open the first gather
// in the reflection analysis, and the save question on closing. The window
// draws what this holds; tests drive it directly.
//
// Shots and added files go into the survey's own folder (that of its ".ref";
// for a survey not saved yet, the work folder), so that a survey opened from
// elsewhere finds its recordings when it is opened again.
//
// The program wires, at start, what lies above this library:
//  - hooks().openAnalysis: the reflection analysis window (until it exists,
//    "Open" says that the window is not available);
// and the program's own windows are the defaults of the rest of hooks(): the
// file-management window for "Add file", the file-removal dialog, the
// stand-alone seismogram viewer, the acquisition sequence. Tests replace them.

#include "ClassCmpPoint.h"
#include "ModuleAcquisition.h"
#include "StreamerGeometry.h"
#include "classReflection.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ClassCommunication;
class ClassConfiguration;
class ClassFileOrvano;
class ClassOrvanoGraphic;
class ClassSystem;
class QWidget;

namespace ReflectionSurveyHooks {

// The display settings of the program a gather is shown with.
struct DisplaySettings {
    bool rangeByChannel = true; // "Draw" is not 0
    bool cutMode = false;
    int16_t blackArea = 0;
};

// The recordings to add (full names joined by CR LF) chosen over a folder.
using FileChooser = std::function<QString(const QString &folder, int language)>;
// What to do with a file taken off the list: (file, language, files selected,
// repeat choice) -> the repeat choice for the next file.
using RemovedFileDialog =
    std::function<int16_t(const QString &fileName, int language, int16_t numberOfFiles, int16_t repeat)>;
// The stand-alone seismogram viewer, modal, with its header-setup menu only.
using Viewer = std::function<void(const QString &fileName, const QString &workFolder, int language)>;

struct Hooks {
    // The reflection analysis window, modal, on the gather (channels on X); the
    // hook also gives the program a new report object.
    std::function<void(QWidget *owner, std::unique_ptr<ClassFileOrvano> gather, ClassOrvanoGraphic &view,
                       int language)>
        openAnalysis;
    // The program's display settings, as they stand.
    std::function<DisplaySettings()> displaySettings;
    // "File name required".
    std::function<bool()> fileNameRequired;
    // Dropping the report object when the survey window closes.
    std::function<void()> releaseReport;
    // Left empty, the program's own: the acquisition sequence, the
    // file-management window, the file-removal dialog, the stand-alone viewer.
    ModuleAcquisition::Acquisition acquisition;
    FileChooser fileChooser;
    RemovedFileDialog removedFileDialog;
    Viewer viewer;
};
Hooks &hooks();

} // namespace ReflectionSurveyHooks

// The choice made in the CMP list.
struct CmpChoice {
    bool all = false; // "Select all"
    int row = -1;     // the fold table's row, from 0; -1 nothing chosen
};

class ReflectionSurvey {
public:
    ReflectionSurvey();
    ~ReflectionSurvey();

    void initialize(const QString &workFolder, const ClassConfiguration &configuration, int language,
                    bool areBoostersEnabled, ClassCommunication *communication, ClassSystem *system,
                    std::unique_ptr<classReflection> survey);

    classReflection &survey() { return *m_survey; }
    const classReflection &survey() const { return *m_survey; }
    StreamerGeometry &geometry() { return m_geometry; }
    const StreamerGeometry &geometry() const { return m_geometry; }
    int language() const { return m_language; }
    QString workFolder() const { return m_workFolder; }
    ClassSystem *system() const { return m_system; }
    // The folder of the survey's ".ref", or the work folder while it has none.
    QString surveyFolder() const;

    // The names without folder of the used files (the file list).
    QStringList listedFiles() const;
    // "CMP Gathering file name": the first gather's name without folder.
    QString firstGatherName() const;
    // The first file to stack, without folder ("" without one).
    QString getFileNameOfCmpStacking() const;

    // "Add file": the chooser over the survey folder; each chosen recording that
    // fits the survey is copied into the survey folder (when it lies elsewhere)
    // and added; one box per refused file, one per failed copy.
    void addFiles();
    void addFiles(const QString &names);
    // "Remove file": the rows (from 0) selected in the list. False when nothing
    // was removed.
    bool removeFiles(const std::vector<int> &rows);
    // The geometry of used file `row` (from 0), or none when its header cannot be read.
    void selectFile(int row);
    // Double click: the viewer on used file `row`.
    void showFile(int row);

    // "Shot": records with the live geometry, puts the channels in order of
    // distance from the shot, writes the recording (safely, flushed), shows it
    // and adds it. The result code of the acquisition, -1 when refused or when
    // the recording could not be written.
    int32_t shot();
    // The channel order a recording's order table asks for, done by swaps.
    static void reorderChannels(ClassFileOrvano &recording, std::vector<int16_t> order);

    // "Create CMP Gathering": `choose` shows the CMP list over the fold table.
    // Every shot is read whole first; shots that cannot be are named in the
    // file-error box and nothing is gathered. Gathers that could not be written
    // are named in the same box, and only those written are listed. False when
    // nothing was written (the gather list then stays as it was).
    using CmpChooser = std::function<CmpChoice(const CmpPoints &points, int language)>;
    bool createCmpGathering(const CmpChooser &choose, QWidget *progressOwner);

    // "Open": the first gather to the analysis hook. False when nothing opened.
    bool openFirstGather(QWidget *owner);

    // Closing: the save question and the save loop. False keeps the window open.
    bool queryClose();

private:
    int32_t samplesOfGeometry() const;

    std::unique_ptr<classReflection> m_survey;
    StreamerGeometry m_geometry;
    QString m_workFolder;
    int m_language = 0;
    bool m_areBoostersEnabled = false;
    ClassCommunication *m_communication = nullptr;
    ClassSystem *m_system = nullptr;
};
