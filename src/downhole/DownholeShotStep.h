#pragma once
// What the wizard's shot step does, without its window: the shots still to do,
// the next shot of the sequence, a shot at a depth and type chosen by hand
// (with the question about a second recording of the same shot), removing a
// recording, and which buttons the step offers.
//
// It works on the very survey the step machine holds, so every change of the
// list is the machine's too. The survey file is saved after every attempt to
// record, failed ones included, and after every removal; a save that fails is
// said with the path.
//
// The acquisition, the viewer, the duplicate question and the stacking are
// services handed in, so tests drive the step without an instrument.

#include "DownholeSurvey.h"

#include <QString>
#include <functional>
#include <vector>

class DownholeShotStep {
public:
    // The answers of the duplicate question.
    enum Duplicate { NotAdd = 0, KeepBoth = 1, Replace = -1 };

    struct Services {
        // One acquisition with the survey's configuration into its folder: the
        // new recording's full name, or empty text when it failed (the
        // acquisition has said why).
        std::function<QString(ClassConfiguration &configuration, const QString &folder, int language)>
            acquire;
        // Shows a recording just made (or chosen with "Show"), modally.
        std::function<void(const QString &fullName, const QString &folder, int language)> showRecording;
        // The duplicate question: NotAdd, KeepBoth or Replace.
        std::function<int()> askDuplicate;
        // Averages the recordings (full names joined by CR LF) into a new one in
        // the folder: its name without folder, or empty text (already told).
        std::function<QString(const QString &fileNames, const QString &folder, int language)> stack;
    };

    DownholeShotStep(DownholeSurvey &survey, int language, Services services);

    const DownholeList &missingShots() const { return m_missing; }
    const DownholeList &recordings() const { return m_survey.listFiles; }

    // Buttons: Backward and Cancel only while nothing is recorded (Exit
    // otherwise); "Start new recording" while a shot is to do; Next once none
    // is, with its frame while an S recording still has no horizontal channel.
    bool canGoBackward() const { return m_survey.listFiles.empty(); }
    bool canShoot() const { return !m_missing.empty(); }
    bool canGoNext() const { return m_missing.empty(); }
    bool isNextHighlighted() const;

    // Records the first shot to do. True when it was recorded.
    bool recordNext();
    // The depths offered by hand: 0 up to the maximum depth by the step,
    // whatever the order (none for a sequence that cannot be listed).
    std::vector<double> manualDepths() const;
    // Records a shot at the depth that `depthText` reads as (the text in the
    // list) and the type. A second recording of a shot asks first whether to go
    // on, then what to do with the two. True when the list changed.
    bool recordManual(const QString &depthText, int16_t shotType);
    // Removes recording `index` (0-based, in list order) after asking; its file
    // stays on disk. True when removed.
    bool removeRecording(int index);

    // The text of the box shown before a shot: "Depth:  5\r\nType: P".
    QString shotMessage(const ClassFileDownhole &entry) const;
    // The name the shot step was last saved with failed on, or empty.
    const QString &lastSaveError() const { return m_saveError; }

private:
    bool shot(ClassFileDownhole &entry);
    void afterAttempt();
    bool save();

    DownholeSurvey &m_survey;
    int m_language;
    Services m_services;
    DownholeList m_missing;
    QString m_saveError;
};
