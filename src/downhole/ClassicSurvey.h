#pragma once
// The classic downhole survey file (".cdh"): a text file of shot records, each
// a "[INIZIO]" line, field lines "name=value" and a "[FINE]" line, appended one
// by one and kept in file order. A record is found by its "File=" line; every
// access goes through the tagged record file (ModuleMyXML).
//
// Fields: "Profondita" the depth in metres ("????" until known), "Battuta" the
// shot ("P", "D" S struck to the right, "S" S struck to the left, "????????"
// until known), "File" the recording's name in the survey's folder,
// "Abilitato" "Si" or "No", "Canale" the horizontal channel chosen ("0" none)
// and, in older files, "Cartella" the folder the recording lay in.
//
// The survey's values are outside input: a "File" value that holds a folder
// part or ".." names no recording of the survey (recordingPath gives empty
// text), so nothing outside the survey folder is ever read, copied or stacked.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ModuleMyXML {
class Reading;
}

struct ShotRecord {
    QString depth;   // "Profondita"
    QString shot;    // "Battuta"
    QString file;    // "File"
    QString enabled; // "Abilitato"
    QString channel; // "Canale"
    QString folder;  // "Cartella"
    bool isEnabled() const { return enabled == QLatin1String("Si"); }
    // The line that finds the record.
    QString keyLine() const { return QStringLiteral("File=") + file; }
};

// One trace to gather: the recording's full name and the channel to take.
struct ProcessingItem {
    QString depthText; // as recorded
    int channel = 1;
    QString fileName; // full name
};

namespace ClassicSurvey {

inline const QString kUnknownDepth = QStringLiteral("????");
inline const QString kUnknownShot = QStringLiteral("????????");

// Every record in file order; none when the file does not exist or holds no
// record.
std::vector<ShotRecord> readRecords(const QString &surveyFile);

// Appends a record of the given field lines (name=value), creating the file.
void appendRecord(const QString &surveyFile, const QStringList &lines);
// The lines "Add" writes for a recording made earlier.
QStringList addedRecordLines(const QString &fileName);
// The lines a recorded shot writes: depth text, shot code, file name.
QStringList shotRecordLines(const QString &depthText, const QString &shot, const QString &fileName);
// The lines of a summed group of repeated shots.
QStringList summedRecordLines(const QString &shot, const QString &depthText, const QString &fileName);

// Deletes the first record that holds the key line.
void removeRecord(const QString &surveyFile, const QString &keyLine);
// removeRecord for each key line in turn, the file read and written once.
void removeRecords(const QString &surveyFile, const QStringList &keyLines);
// The lines of the first record that holds the key line, each followed by CR
// LF; empty when none does.
QString recordText(const QString &surveyFile, const QString &keyLine);
// Sets a field of the first record that holds the key line.
void setField(const QString &surveyFile, const QString &keyLine, const QString &name, const QString &value);
// Sets "Abilitato" to "No" in every record that holds the key line.
void disableAll(const QString &surveyFile, const QString &keyLine);

// disableAll and appendRecord one after another on one survey file, as the
// summing of repeated shots makes them: the file is read at the first and
// written once, by write(), and then holds byte for byte what those operations
// one by one would have left, where each of them reads and writes it whole. A
// file that cannot be read or written is refused at the first operation that
// would read or change it, with that operation's error.
class Changes {
public:
    explicit Changes(const QString &surveyFile);
    ~Changes();
    Changes(const Changes &) = delete;
    Changes &operator=(const Changes &) = delete;

    void disableAll(const QString &keyLine);
    void appendRecord(const QStringList &lines);
    // Writes what changed (nothing when nothing did); the next operation reads
    // the file again.
    void write();

private:
    struct State;
    std::unique_ptr<State> m;
};

// One reading of the survey file, for a pass over many of its records: each
// record's text from it costs that record alone, where recordText reads the
// whole file again. Nothing of a file that does not exist.
class Reading {
public:
    explicit Reading(const QString &surveyFile);
    ~Reading();
    // What readRecords gives.
    const std::vector<ShotRecord> &records() const { return m_records; }
    // What recordText gives.
    QString recordText(const QString &keyLine) const;

private:
    std::unique_ptr<ModuleMyXML::Reading> m_file;
    std::vector<ShotRecord> m_records;
};

// The survey's folder and a record's recording in it; empty text for a value
// with a folder part or "..".
QString surveyFolder(const QString &surveyFile);
bool isPlainFileName(const QString &fileName);
QString recordingPath(const QString &surveyFile, const QString &fileName);

// ---- The record list ---------------------------------------------------------
// The list's header line and one record's item (enabled, shot, depth, name).
QString listHeader(int language);
QString listItem(const ShotRecord &record, int language);

// A depth as the recording step writes it ("00.0").
QString depthText(int tenths);

// ---- Processing ------------------------------------------------------------------
// Sorts by depth to 0.1 m, then channel, then name (numerically: a depth of
// 100 m or more still comes after 99.9 m).
void sortItems(std::vector<ProcessingItem> &items);

} // namespace ClassicSurvey
