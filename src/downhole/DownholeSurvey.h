#pragma once
// The wizard's survey in memory: what its survey file holds, plus where that
// file lies. The step machine keeps one and hands its values to the steps;
// the steps that change the list or the processing values save it whole.

#include "ClassFileDownhole.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ClassConfiguration;

// Lines of the survey file that hold recording entries the reader could not
// take apart (a damaged section line ran them into the block before it, or the
// file ends inside its last entry before the entry names its recording), as
// the file held them.
struct UnreadSurveyLines {
    // The first of them, counted from 1.
    int line = 0;
    QStringList lines;
    // False when the file ended inside the last of them (a file cut short):
    // they are written back without a line break after it, as they were.
    bool endsWithLineBreak = true;
};

struct DownholeSurvey {
    // The survey's own acquisition configuration (not the program's current
    // one); the same object through the whole run, so a shot's Z coordinates
    // reach the file written after it.
    std::shared_ptr<ClassConfiguration> configuration;
    // The survey's folder, ending with "/", and the survey file's name in it.
    QString workFolder;
    QString fileName;
    double maximumDepth = 0.0;
    double step = 0.0;
    // True shoots from the maximum depth up to 0.
    bool orderDownTop = false;
    DownholeList listFiles;
    // True builds the horizontal result by inverting and summing, false by
    // overlapping the left and right traces.
    bool elaborationInvertAndSum = false;
    bool elaborationDone = false;
    // Result recordings, bare names in the survey's folder.
    QString fileNameV;
    QString fileNameH;
    // Written back after the entries, unchanged: a recording the file listed
    // never drops out of it because its block could not be read.
    std::vector<UnreadSurveyLines> unreadLines;

    QString fullFileName() const { return workFolder + fileName; }
};

// How reading a survey file went.
enum class SurveyLoad {
    Ok,
    NotWizard, // no file, or no "File cdh" section with a version above 0
    Damaged,   // a number too large for its field; the other values were read
};
