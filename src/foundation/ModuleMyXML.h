#pragma once
// The tagged record file: a text file of records, each a "[INIZIO]" line, field
// lines "name=value" and a "[FINE]" line (the older downhole survey file).
// A record is selected by a key line, a whole line of the file compared exactly:
// from the last "[INIZIO]" before the first line equal to it to the first
// "[FINE]" after it. Lines outside records are kept as they are.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace ModuleMyXML {

enum Operation : int {
    AppendRecord = 1, // values: the field lines, CR LF separated
    RemoveRecord = 2, // keyLines: the key line
    ReadRecord = 3,   // keyLines: the key line; values gets the record's lines, each + CR LF
    ReadTable = 4,    // values: the field names, CR LF separated; table[record][field]
    SetField = 5,     // keyLines: key line, CR LF, field name; values: the new value
    ReplaceFile = 6,  // values: the field lines of the only record
};

// Runs one operation on the file; any other operation number does nothing.
// Operations 2 to 5 need the file (RuntimeError 53 when it is missing); a file
// that cannot be written is RuntimeError 75 and is left as it was.
void MyXML(const QString &path, int operation, const QString &keyLines, QString &values,
           std::vector<QStringList> &table);

// The text AppendRecord adds at the end of the file for these values.
QString appendedRecord(const QString &values);

// RemoveRecord for each key line in turn, with the file read and written once:
// it ends byte for byte as those removals one by one leave it (untouched when
// none finds its record), where each of them would read and write it whole.
void removeRecords(const QString &path, const QStringList &keyLines);

// The file as one reading found it, for a pass over many of its records: each
// record read from it costs that record alone, where ReadRecord reads the whole
// file again. RuntimeError 53 when the file is missing.
class Reading {
public:
    explicit Reading(const QString &path);
    // What ReadTable gives for these names.
    std::vector<QStringList> table(const QString &names) const;
    // What ReadRecord gives for this key line.
    QString record(const QString &keyLine) const;

private:
    void index() const;

    QStringList m_lines;
    // Made at the first record asked: the first line of each text, and for every
    // line the nearest "[INIZIO]" before it and "[FINE]" after it (-1 for none).
    mutable bool m_indexed = false;
    mutable QHash<QString, qsizetype> m_first;
    mutable std::vector<qsizetype> m_startBefore, m_endAfter;
};

} // namespace ModuleMyXML
