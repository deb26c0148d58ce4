#pragma once
// The tagged record file: a text file of records, each a "[INIZIO]" line, field
// lines "name=value" and a "[FINE]" line (the older downhole survey file).
// A record is selected by a key line, a whole line of the file compared exactly:
// from the last "[INIZIO]" before the first line equal to it to the first
// "[FINE]" after it. Lines outside records are kept as they are.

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

} // namespace ModuleMyXML
