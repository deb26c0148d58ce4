// Version files of N lines: the version and the executable's checksum, then
// what a server may add below them (the changes of the release), which the
// check passes over.

#include "ReaderFiles.h"

namespace {

const QString kChecksum = QStringLiteral("bed48b44066883c10714d14715a668ac482884f8aaf10d84bce58c6b88ffa8a9");

ReaderScaling::File make(int lines) {
    QStringList text{QStringLiteral("1.3.67"), kChecksum};
    for (int k = 3; k <= lines; ++k)
        text << QStringLiteral("- change %1 of release 1.3.67: the picks are kept in order").arg(k - 2);
    return {ReaderScaling::crLfLines(text),
            {{QStringLiteral("version"), QStringLiteral("1.3.67 ") + kChecksum}}};
}

} // namespace

const ReaderScaling::Reader &ReaderScaling::reader() {
    static const Reader r{"update_version", "lines", 500, make, {100000, 1000000}};
    return r;
}
