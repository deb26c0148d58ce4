#pragma once
// What the reader scaling benchmark knows of one reader: the fuzz target that
// reaches it (linked into the same executable, so that the benchmark feeds the
// reader through the target's own road), the unit its files grow by, and valid
// files of any number of units, each with the answer its content implies: what
// the target must observe (fuzzsupport::observe) when it reads the file whole.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

namespace ReaderScaling {

// Observation name -> value, as fuzzsupport::observe writes it.
using Answer = std::map<QString, QString>;

struct File {
    QByteArray bytes;
    Answer answer;
};

struct Reader {
    const char *target; // the fuzz target's name (fuzz/corpus/<target>)
    const char *unit;   // what the count counts: "picks", "records", ...
    int n;              // N of the benchmark, which also reads a file of 10 N
    File (*make)(int count);
    // The large seeds' sizes: the largest file of at most that many bytes each.
    std::vector<int64_t> seedBytes;
};

// Defined beside each reader's fuzz target.
const Reader &reader();

// A number as fuzzsupport::observe(name, double) writes it.
inline QString number(double value) {
    return QString::number(value, 'g', 17);
}

// A folder of this process for the files a generator has the program's own
// writers write (apart from the folder the target reads its inputs in).
QString madeFolder();
// The bytes of a file a writer wrote there, the file then removed.
QByteArray takeMadeFile(const QString &path);

// Text lines joined with CR LF, each ended by one, encoded as the program
// writes its text files.
QByteArray crLfLines(const QStringList &lines);

} // namespace ReaderScaling
