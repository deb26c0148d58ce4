#pragma once
// A settings file the program keeps in its program folder, made of the fuzz
// input for as long as the object lives and removed afterwards, so that the
// next input finds the folder as the program does on a first start. The
// readers of such files take no path: the input must sit where they look.

#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

class ProgramFolderFile {
public:
    ProgramFolderFile(const uint8_t *data, size_t size, const QString &path) : m_path(path) {
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size)) {
            std::fprintf(stderr, "==fuzz== cannot write %s\n", qPrintable(m_path));
            std::exit(2);
        }
    }
    ~ProgramFolderFile() { QFile::remove(m_path); }
    ProgramFolderFile(const ProgramFolderFile &) = delete;
    ProgramFolderFile &operator=(const ProgramFolderFile &) = delete;

    const QString &path() const { return m_path; }

private:
    QString m_path;
};

} // namespace fuzzsupport
