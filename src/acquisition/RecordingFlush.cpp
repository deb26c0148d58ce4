/*
 * Forces a just-written recording onto storage, first the file and then, on Unix, the folder that
 * holds its name.
 */
#include "RecordingFlush.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace RecordingFlush {

bool flushToDisk(const QString &fileName) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(QFileInfo(fileName).absoluteFilePath());
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The file is synced through a read-only descriptor. Only this result decides the return
    // value; the folder sync below is best effort.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    // The rename that put the file in place lives in the folder's entry.
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return ok;
#else
    // On other systems, the result comes from opening the file for reading and writing and then
    // from QFile::flush.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return f.flush();
#endif
}

} // namespace RecordingFlush
