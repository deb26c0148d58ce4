#pragma once
// What the classic downhole survey window's shot commands do, without the
// window: recording one shot at the current depth ("Start Work"), showing a
// record's recording ("Show" and a double click), and processing the survey
// ("Process") into its P, S-right, S-left and combined shear recordings.
//
// The window keeps its controls, the survey check and the showing of the
// results; what lies outside the survey file (the acquisition, the seismogram
// viewer, the window's list) is handed in, so tests drive the commands with
// doubles. Like the record commands, each writes its change to the survey file
// at once.

#include "ModuleAcquisition.h"

#include <QString>
#include <QStringList>
#include <functional>

class ClassCommunication;
class ClassConfiguration;
class ClassSystem;

class ClassicProcessing {
public:
    struct Services {
        // One acquisition with the arguments of the acquisition sequence.
        ModuleAcquisition::Acquisition acquire;
        // Shows a recording modally, with the horizontal-channel choice for a
        // shear shot, starting from `horizontalChannel`; gives back the channel
        // chosen (0 none).
        std::function<int(const QString &fullName, int horizontalChannel, bool chooseChannel)> view;
        // The survey file has records the window's list does not show yet.
        std::function<void()> surveyChanged;
    };

    // How the two shear recordings become one ("Processing S shots").
    enum class Combination { invertAndSum, overlap };

    // The full names of the result recordings; empty text for one not written.
    struct Results {
        QString p, right, left, combined;
        bool isEmpty() const {
            return p.isEmpty() && right.isEmpty() && left.isEmpty() && combined.isEmpty();
        }
        // What the workspace shows: the P and the combined recording, those written.
        QStringList shown() const;
    };

    ClassicProcessing(QString surveyFile, int language, Services services);

    // "Start Work" at the depth (as typed, "07.5") with the shot code ("P", "D",
    // "S"): every channel's Z coordinate becomes minus the depth; without an
    // instrument and its link nothing more. Otherwise one shot is recorded into
    // the survey folder, its record appended and the recording shown (channel
    // choice for a shear shot). The recording's full name, or empty text when
    // nothing was recorded (the acquisition has said why).
    QString recordShot(ClassConfiguration &configuration, ClassSystem *system,
                       ClassCommunication *communication, bool areBoostersEnabled, const QString &depthText,
                       const QString &shot);

    // "Show" on the record that holds the key line: its recording in the viewer,
    // starting from the record's "Canale", with the channel choice for a shear
    // shot; a different channel chosen is stored in the record. Nothing for a
    // record whose recording is not in the survey folder.
    void showRecord(const QString &keyLine);

    // "Process", once the survey check has passed: the base name asked, the
    // repeated shots summed, the horizontal channel of every enabled shear shot
    // chosen in the viewer (stored when changed), the three trace recordings and
    // their combination built. Every result that can be built is written;
    // "Done." is said only when all four were. Otherwise one box names the
    // faults the builders have not said in boxes of their own: a combination not
    // built because a difference of right and left is beyond 32 bits or because
    // the right or left recording was not built, a file that cannot be written.
    // Ends early, with no results, when the base name is cancelled, a stacking
    // is refused or a shear shot is left without a channel; what was stored in
    // the survey file by then stays.
    Results process(Combination combination);

private:
    QString m_surveyFile;
    int m_language;
    Services m_services;
};
