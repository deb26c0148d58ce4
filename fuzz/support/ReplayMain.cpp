// The main() of a fuzz target in the test build: it feeds the target every file
// of the folders (and the files) it is given, once each in name order, under the
// test build's sanitizers. Without libFuzzer's search this is quick and the same
// on every run, so the test suite replays each corpus: the seeds and every input
// that once was a finding.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);

int main(int argc, char **argv) {
    QStringList inputs;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QFile::decodeName(argv[i]);
        if (QFileInfo(arg).isDir()) {
            QStringList found;
            QDirIterator it(arg, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << it.next();
            found.sort();
            inputs << found;
        } else {
            inputs << arg;
        }
    }
    // A replay that fed nothing checked nothing: it fails.
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const QString &path : inputs) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        std::fprintf(stderr, "%s (%lld bytes)\n", qPrintable(QDir::current().relativeFilePath(path)),
                     static_cast<long long>(bytes.size()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
    }
    std::fprintf(stderr, "replayed %lld inputs\n", static_cast<long long>(inputs.size()));
    return 0;
}
