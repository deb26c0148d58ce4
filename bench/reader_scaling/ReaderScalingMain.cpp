// How a reader's time grows with its file: the reader's fuzz target (its
// LLVMFuzzerTestOneInput, linked into this program) is fed a valid file of N
// units and one of 10 N, each warm and the best of several runs, and every run
// must read what the file holds (the target's observations against the answer
// the file's content implies). Prints both times and last the ratio
// time(10 N) / (10 time(N)): 1 for a reader whose cost follows its file, less
// where a fixed cost (the window the target opens) weighs on the small file,
// more for a reader that slows down as its file grows. The goal is at most 2.
//
//   reader_scaling_<target> [--n N]
//   reader_scaling_<target> --seeds <folder>
//   reader_scaling_<target> --once <count>
//
// The second form writes the reader's large seeds into <folder> (its corpus,
// fuzz/corpus/<target>): for each size of the reader, the file of the most
// units within that many bytes, named seed-large-<size>, each first read
// through the target and checked like the benchmark's files.
// The third reads one file of that many units once, in a process of its own,
// for a reader too slow to be timed both ways.

#include "BenchRatio.h"
#include "FuzzHarness.h"
#include "ReaderFiles.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace ReaderScaling {

QString madeFolder() {
    const QString folder = QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("made"));
    QDir().mkpath(folder);
    return folder;
}

QByteArray takeMadeFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the generator's file %s was not written\n", qPrintable(path));
        std::exit(1);
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QFile::remove(path);
    return bytes;
}

QByteArray crLfLines(const QStringList &lines) {
    return TextFile::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

} // namespace ReaderScaling

namespace {

using ReaderScaling::File;
using ReaderScaling::Reader;

// A few runs of each file at least, more while they are quick; a reader that
// needs over a minute for the large file reads it once.
constexpr long long kFewestRuns = 4, kMostRuns = 20;
constexpr double kEnoughSeconds = 3, kLongestSeconds = 60;

double readOnce(const File &file) {
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(file.bytes.constData()),
                           static_cast<size_t>(file.bytes.size()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ends the benchmark when the target read anything but what the file holds.
void checkAnswer(const File &file, const char *what) {
    const ReaderScaling::Answer seen = fuzzsupport::takeObservations();
    std::set<QString> names;
    for (const auto &[name, value] : file.answer)
        names.insert(name);
    for (const auto &[name, value] : seen)
        names.insert(name);
    int wrong = 0;
    for (const QString &name : names) {
        const auto expected = file.answer.find(name), read = seen.find(name);
        if (expected != file.answer.end() && read != seen.end() && expected->second == read->second)
            continue;
        ++wrong;
        std::printf("  %s: read \"%s\", the file holds \"%s\"\n", qPrintable(name),
                    read == seen.end() ? "(nothing)" : qPrintable(read->second),
                    expected == file.answer.end() ? "(nothing)" : qPrintable(expected->second));
    }
    if (wrong > 0 || file.answer.empty())
        BenchRatio::fail(qPrintable(QStringLiteral("the reader did not read %1 whole").arg(what)));
}

void printAnswer(const File &file) {
    for (const auto &[name, value] : file.answer) {
        QString shown = value;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
        std::printf("    %s = %s\n", qPrintable(name), qPrintable(shown));
    }
}

struct Side {
    const char *label;
    int count;
    File file;
    QString what;
    BenchRatio::Best best;
    double first = 0;
    double total = 0;

    void run() {
        const double t = readOnce(file);
        checkAnswer(file, qPrintable(what));
        if (best.runs() == 0)
            first = t;
        best.add(t);
        total += t;
        // A reader that takes minutes says how far it got.
        if (t > 10)
            std::fprintf(stderr, "%s: a run took %.1f s\n", qPrintable(what), t);
    }
    // A file too slow to read twice has its one run.
    double time() const { return best.runs() > 1 ? best.value() : first; }
};

void printSide(const Side &s) {
    std::printf("%s: %lld bytes, %.6f s (%s), read whole:\n", qPrintable(s.what),
                static_cast<long long>(s.file.bytes.size()), s.time(),
                s.best.runs() > 1
                    ? qPrintable(QStringLiteral("best of %1 runs after a warm-up").arg(s.best.runs() - 1))
                    : "one run, without a warm-up");
    printAnswer(s.file);
}

// The two files in turn, so that whatever warms up or slows down over a run
// of the program (caches, the allocator's pools, the machine's other work)
// weighs on both alike; each twice in a row, since a target whose window
// serves every input clears what the last input left when the next one comes
// (the first of the two pays for the other file, the second for its own).
void measure(Side &small, Side &large) {
    for (Side *s : {&small, &large}) {
        s->file = ReaderScaling::reader().make(s->count);
        if (s->file.bytes.isEmpty())
            BenchRatio::fail("no file of that many units could be written");
        s->what = QStringLiteral("%1 = %2 %3")
                      .arg(QLatin1String(s->label))
                      .arg(s->count)
                      .arg(QLatin1String(ReaderScaling::reader().unit));
    }
    while (true) {
        small.run();
        small.run();
        large.run();
        // Minutes for the large file: that one run stands, the small file
        // still gets its warm runs.
        if (large.best.runs() == 1 && large.first > kLongestSeconds) {
            small.run();
            small.run();
            break;
        }
        large.run();
        const long long runs = large.best.runs();
        const double total = small.total + large.total;
        if (runs >= kMostRuns || (runs >= kFewestRuns && total >= kEnoughSeconds) ||
            (runs >= 2 && total >= kLongestSeconds))
            break;
    }
    printSide(small);
    printSide(large);
}

QString sizeLabel(int64_t bytes) {
    return bytes % 1000000 == 0 ? QStringLiteral("%1m").arg(bytes / 1000000)
                                : QStringLiteral("%1k").arg(bytes / 1000);
}

// The most units whose file stays within `limit` bytes. Files grow about
// linearly with their units, past a part of fixed size: a few estimates
// through the sizes found, then a step at a time to the edge.
int largestCountWithin(const Reader &r, int64_t limit) {
    const auto fits = [&](int count) { return r.make(count).bytes.size() <= limit; };
    int count = r.n;
    for (int i = 0; i < 6; ++i) {
        const double size = static_cast<double>(r.make(count).bytes.size());
        const int next = std::max(1, static_cast<int>(count * (static_cast<double>(limit) / size)));
        if (next == count)
            break;
        count = next;
    }
    while (count > 1 && !fits(count))
        count -= std::max(1, count / 1000);
    while (fits(count + 1))
        ++count;
    return count;
}

int writeSeeds(const Reader &r, const QString &folder) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(folder));
        return 1;
    }
    for (int64_t limit : r.seedBytes) {
        const int count = largestCountWithin(r, limit);
        const File file = r.make(count);
        if (file.bytes.isEmpty()) {
            std::fprintf(stderr, "no file of %d %s could be written\n", count, r.unit);
            return 1;
        }
        const QString name = QStringLiteral("seed-large-") + sizeLabel(limit);
        const double t = readOnce(file);
        checkAnswer(file, qPrintable(name));
        QFile out(QDir(folder).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(file.bytes) != file.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
        std::printf("%s: %d %s, %lld bytes, %s\n", qPrintable(out.fileName()), count, r.unit,
                    static_cast<long long>(file.bytes.size()),
                    qPrintable(QStringLiteral("read whole in %1 s").arg(t, 0, 'f', 3)));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const Reader &r = ReaderScaling::reader();
    int n = r.n;
    QString seeds;
    int once = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--n") == 0 && i + 1 < argc) {
            n = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
            seeds = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--once") == 0 && i + 1 < argc) {
            once = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--n N] | --seeds <folder> | --once <count>\n", argv[0]);
            return 2;
        }
    }
    if (n < 1) {
        std::fprintf(stderr, "N must be 1 or more\n");
        return 2;
    }
    // Warm runs: the memory a run frees stays with the process for the next.
    // Left to itself, the allocator hands blocks above a threshold that moves
    // with what the process did before back to the system, so that every run
    // of a large file pays again for each of its pages (in a virtual machine
    // several times what reading them costs) and a small file's runs do not:
    // the ratio measured that, not the reader.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    // As in a fuzz run: the readers' safe writes flush their files to disk, which
    // on a memory file system costs nothing and leaves the times to the reader.
    if (qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
        qputenv("TMPDIR", "/dev/shm");
    // The application keeps a reference to its argument count for its whole life.
    static int applicationArgc = 1;
    char **applicationArgv = argv;
    LLVMFuzzerInitialize(&applicationArgc, &applicationArgv);
    if (!seeds.isEmpty())
        return writeSeeds(r, seeds);
    if (once > 0) {
        Side side{"once", once};
        side.file = r.make(once);
        side.what = QStringLiteral("%1 %2").arg(once).arg(QLatin1String(r.unit));
        side.run();
        printSide(side);
        return 0;
    }

    std::printf("reader: %s, files of N and 10 N %s\n", r.target, r.unit);
    Side small{"N", n}, large{"10 N", 10 * n};
    measure(small, large);
    const double ratio = BenchRatio::of(large.time(), 10 * small.time());
    // One line for the table of every reader (bench/reader_scaling/reader-scaling.sh).
    std::printf("row: %s\t%s\t%d\t%.6f\t%.6f\t%.3f\n", r.target, r.unit, n, small.time(), large.time(),
                ratio);
    BenchRatio::print(ratio);
    return 0;
}
