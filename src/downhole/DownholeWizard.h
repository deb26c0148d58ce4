#pragma once
// The downhole wizard's step machine: one modal step window at a time, from the
// survey's configuration to its results. Each step answers with its escValue
// (1 Next, -1 Backward, 0 Cancel or close), which the machine adds to the step.
// The machine never writes the survey file: the steps that change the survey
// save it themselves.
//
// The step windows live in the windows library above this one; it fills
// downholeWizardSteps() at start-up, and tests fill it with scripted steps.

#include "DownholeSurvey.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The four display settings of the main settings file that only the selection
// step's view uses.
struct DownholeViewSettings {
    int16_t channelsOnXAxis = 0;
    bool rangeByChannel = false;
    bool cutMode = false;
    int16_t blackArea = 0;
};

// One entry per step window. Each shows its window modally on the survey, takes
// back what its step may change into `survey`, and returns its escValue.
struct DownholeWizardSteps {
    using Step = std::function<int16_t(DownholeSurvey &survey, int language)>;
    Step configuration; // 0
    Step file;          // 1: takes back the survey file's name and folder
    Step parameters;    // 2: takes back the maximum depth, step and order
    Step shot;          // 3: takes back the recording list
    std::function<int16_t(DownholeSurvey &survey, int language, const DownholeViewSettings &view)>
        selection;   // 4: takes back the recording list
    Step processing; // 5: takes back the result names and both processing flags
    // Opens the results (full names, the vertical one first) in the workspace,
    // with the wizard as their opener.
    std::function<void(const QStringList &files, const QString &folder, int language)> showResults;
};
DownholeWizardSteps &downholeWizardSteps();

namespace ModuleDownhole {

enum WizardStep : int16_t {
    kStepEnd = -1,
    kStepConfiguration = 0,
    kStepFile = 1,
    kStepParameters = 2,
    kStepShot = 3,
    kStepSelection = 4,
    kStepProcessing = 5,
    kStepResults = 6,
};

// The step after `step` for the answer: 0 ends; otherwise step + answer, and
// beyond the result display the wizard ends.
int16_t nextStep(int16_t step, int16_t escValue);

// Runs the steps from `startStep` until the end.
void downholeWizard(int16_t startStep, int language, DownholeSurvey &survey,
                    const DownholeViewSettings &view);

// Where a survey just read goes on: the shot step while shots are missing, the
// selection step while an S recording has no horizontal channel, then the
// processing step or, when processing was done and the user asks for it, the
// results. Recording entries that could not be read are named first (the
// survey goes on without them). A damaged survey, or one whose depth sequence cannot be enumerated,
// is said so and starts at the parameters step. kStepEnd for a file that is no
// wizard survey (said so too).
int16_t startStepOf(const DownholeSurvey &survey, SurveyLoad load, const QString &problem, int language);

// Names the survey's recording entries that could not be read (the lines
// where they start and the recordings they name), which are kept as they are.
void showMessageUnreadLines(const DownholeSurvey &survey, int language);

// Reads the survey and runs the wizard from the step its state allows.
void downholeOpen(const QString &surveyFile, int language, bool channelsOnXAxis, bool rangeByChannel,
                  bool cutMode, int16_t blackArea);

// A result name stored in the survey or typed: a bare file name (no folder, not
// "..", not empty).
bool isResultFileName(const QString &name);
// "Write the name of the result file, without a folder." in a box titled "Downhole".
void showMessageResultNameRequired(int language);
// Opens the results that exist; says which are missing or have no usable name.
void showResults(const DownholeSurvey &survey, int language);

} // namespace ModuleDownhole
