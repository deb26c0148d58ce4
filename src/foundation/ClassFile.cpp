/*
 * Keeps one text file's full name, reads and writes it through TextFile, and looks up key=value
 * settings in its lines. accesso sorts the name into a readable file, a missing one or a bad one.
 * The readers and scriviFile act only on a readable file, while crea, writeFile and append can
 * make one. legge or creaElementi splits a text on CR LF into m_lines; valore, voce, tag and the
 * two block readers need those lines and raise error 9 until they exist. Blocks are runs of lines
 * that begin at a marker, numbered either in order or by the marker's value.
 */
#include "ClassFile.h"

#include "ModuleError.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QString kObject = QStringLiteral("Class - ClassFile");
const QString kCrLf = QStringLiteral("\r\n");

bool isSeparator(QChar c) {
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// Index of the last / or \, or -1 when there is none.
qsizetype lastSeparator(const QString &path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return i;
    return -1;
}

QStringList splitCrLf(const QString &text) {
    // Empty text gives no lines at all, not the one empty line that split would give.
    if (text.isEmpty())
        return {};
    return text.split(kCrLf);
}

// Counts of lines are ints: a settings file of a hundred thousand blocks is a
// long file, not an error. No list in memory holds more lines than an int counts.
int countOf(qsizetype n) {
    return static_cast<int>(std::min<qsizetype>(n, std::numeric_limits<int>::max()));
}

// The block number a marker's value names: its leading number rounded half to
// even. A value no int holds names no block at all (a lookup by number never
// matches it) rather than stopping the reading.
int blockNumberOf(const QString &value) {
    // Rounds half to even: "2.5" names block 2 and "3.5" block 4. The lower bound leaves out int's
    // minimum itself, so that value is free to mean no block.
    const double v = Vb::round(Vb::val(value));
    if (!(v >= std::numeric_limits<int>::min() + 1.0 && v <= std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

QString ClassFile::versione() const {
    return QStringLiteral("classFile v.01.05 (07-01-2013)");
}

void ClassFile::ImpostaNome(const QString &cartella, const QString &nomefile) {
    ModuleError::Trace t(kObject, QStringLiteral("ImpostaNome"));
    m_nome = getFullFileName(cartella, nomefile);
}

QString ClassFile::getFullFileName(const QString &folder, const QString &fileName) const {
    ModuleError::Trace t(kObject, QStringLiteral("getFullFileName"));
    // A folder that already ends in a separator gets none added: "data/" and "data" both give
    // "data/a.txt", and an empty folder gives "/a.txt".
    if (!folder.isEmpty() && isSeparator(folder.back()))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

QString ClassFile::extractFolderFromFullFileName(const QString &fullFileName) const {
    ModuleError::Trace t(kObject, QStringLiteral("extractFolderFromFullFileName"));
    const qsizetype p = lastSeparator(fullFileName);
    // The folder keeps its trailing separator: "a/b/c.txt" gives "a/b/", and a bare name gives "".
    return p < 0 ? QString() : fullFileName.left(p + 1);
}

QString ClassFile::extractFolder() const {
    ModuleError::Trace t(kObject, QStringLiteral("extractFolder"));
    return extractFolderFromFullFileName(m_nome);
}

QString ClassFile::extractName() const {
    ModuleError::Trace t(kObject, QStringLiteral("extractName"));
    const qsizetype p = lastSeparator(m_nome);
    return p < 0 ? m_nome : m_nome.mid(p + 1);
}

QString ClassFile::getFileNameWithoutExtension(const QString &fileName) const {
    ModuleError::Trace t(kObject, QStringLiteral("getFileNameWithoutExtension"));
    const qsizetype p = fileName.lastIndexOf(QLatin1Char('.'));
    // A "." in a folder's name is no extension of the file.
    const qsizetype nameStart =
        std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1;
    // "dir.v2/file" gives "" because its dot lies before the name; "file.txt" gives "file";
    // "noext" and ".hidden" give "", not the name.
    return p <= 0 || p < nameStart ? QString() : fileName.left(p);
}

bool ClassFile::crea() {
    ModuleError::Trace t(kObject, QStringLiteral("crea"));
    // With no name, crea gives false before touching the disk.
    if (m_nome.isEmpty())
        return false;
    // Emptying is itself the whole new content, so it can go through the same
    // replace-when-complete write as everything else.
    return TextFile::writeBytes(m_nome, QByteArray());
}

void ClassFile::creaElementi(const QString &text) {
    ModuleError::Trace t(kObject, QStringLiteral("creaElementi"));
    m_lines = splitCrLf(text);
    // Set even for empty text, so later look-ups search no lines instead of raising error 9.
    m_hasLines = true;
}

int ClassFile::accesso() const {
    ModuleError::Trace t(kObject, QStringLiteral("accesso"));
    // Codes: 0 is an existing file that opens for reading; 2 is an empty name, one with a NUL or
    // one ending in a separator; 3 is missing in an existing folder; 1 is missing with its folder
    // missing too; -1 is a folder or a file that won't open. The folder of "x" is "." and that of
    // "/x" is "/".
    if (m_nome.isEmpty() || m_nome.contains(QChar(0)))
        return 2;
    const qsizetype p = lastSeparator(m_nome);
    if (p == m_nome.size() - 1)
        return 2; // a folder, not a file name
    const QFileInfo info(m_nome);
    if (!info.exists()) {
        const QString folder = p < 0 ? QStringLiteral(".") : (p == 0 ? m_nome.left(1) : m_nome.left(p));
        return QFileInfo(folder).isDir() ? 3 : 1;
    }
    if (info.isDir())
        return -1;
    QFile f(m_nome);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return 0;
}

bool ClassFile::esiste() const {
    ModuleError::Trace t(kObject, QStringLiteral("esiste"));
    return accesso() == 0;
}

QString ClassFile::lRead() const {
    ModuleError::Trace t(kObject, QStringLiteral("lRead"));
    // A missing file, a failed read and an empty file all give "".
    if (!esiste())
        return QString();
    QString text;
    if (!TextFile::readText(m_nome, text))
        return QString();
    return text;
}

QString ClassFile::legge() {
    ModuleError::Trace t(kObject, QStringLiteral("legge"));
    const QString text = lRead();
    // The lines are replaced even when the read gives "", which leaves none.
    creaElementi(text);
    return text;
}

QString ClassFile::readFile(const QString &fileName) {
    ModuleError::Trace t(kObject, QStringLiteral("readFile"));
    // Changes the name for later calls but leaves m_lines as they were.
    m_nome = fileName;
    return lRead();
}

bool ClassFile::legge2long(qint64 byteIniziale, std::span<int32_t> matriceLong) {
    ModuleError::Trace t(kObject, QStringLiteral("legge2long"));
    // byteIniziale is 1-based: the first byte of the file is 1.
    if (byteIniziale < 1)
        throw ModuleError::RuntimeError(63, QStringLiteral("Bad record number"));
    if (!esiste())
        return false;
    QFile f(m_nome);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (!f.seek(byteIniziale - 1))
        return true; // beyond the end: nothing to read
    const qint64 wanted = static_cast<qint64>(matriceLong.size()) * 4;
    const QByteArray bytes = f.read(wanted);
    // Only whole 4-byte values are decoded, low byte first, and a short read leaves the rest of
    // the span as it was. With a 10-byte file, byteIniziale 1 and a span of 3, two values are
    // filled and the third is untouched.
    const size_t n = static_cast<size_t>(bytes.size() / 4);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t u = uint32_t(p[4 * i]) | (uint32_t(p[4 * i + 1]) << 8) |
                           (uint32_t(p[4 * i + 2]) << 16) | (uint32_t(p[4 * i + 3]) << 24);
        matriceLong[i] = static_cast<int32_t>(u);
    }
    return true;
}

bool ClassFile::scriviFile(bool atEnd, const QStringList &elements) {
    ModuleError::Trace t(kObject, QStringLiteral("scriviFile"));
    // Overwriting and appending both need the file to exist already; append creates it first.
    if (!esiste())
        return false;
    QByteArray content;
    if (!TextFile::readBytes(m_nome, content))
        return false;
    QString added;
    for (const QString &e : elements)
        added += e;
    if (atEnd) {
        content = TextFile::appended(content, added);
    } else {
        // Over the start of the file; characters beyond the written ones stay.
        QString text = TextFile::decode(content);
        // "XY" over "abcdef" gives "XYcdef"; a text longer than the file replaces all of it.
        text.replace(0, std::min(text.size(), added.size()), added);
        content = TextFile::encode(text);
    }
    return TextFile::writeBytes(m_nome, content);
}

bool ClassFile::writeFile(const QString &fileName, const QString &stringToWrite) {
    ModuleError::Trace t(kObject, QStringLiteral("writeFile"));
    m_nome = fileName;
    // The name is kept even when empty, though nothing is then written.
    if (m_nome.isEmpty())
        return false;
    return TextFile::writeText(m_nome, stringToWrite);
}

bool ClassFile::Scrivi(const QString &text) {
    ModuleError::Trace t(kObject, QStringLiteral("Scrivi"));
    return scriviFile(false, QStringList{text});
}

bool ClassFile::append(const QString &text) {
    ModuleError::Trace t(kObject, QStringLiteral("append"));
    // A missing file is first created empty, so append also starts new files.
    if (!esiste() && !crea())
        return false;
    return scriviFile(true, QStringList{text});
}

bool ClassFile::ScriviArray(const QStringList &elements) {
    ModuleError::Trace t(kObject, QStringLiteral("ScriviArray"));
    return scriviFile(false, elements);
}

bool ClassFile::stringa2vocevalore(const QString &line, QString &key, QString &value) {
    // Splits at the first "=": "a=b=c" gives key "a" and value "b=c", and "=x" gives an empty key.
    const qsizetype p = line.indexOf(QLatin1Char('='));
    if (p < 0)
        return false;
    key = line.left(p);
    value = line.mid(p + 1);
    return true;
}

void ClassFile::requireLines() const {
    if (!m_hasLines)
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// Returns the value of the first line whose key is voce in the block numbered indice, where -1
// means any block and 0 means the lines before the first marker. blocco may hold several markers
// separated by CR LF. With lines "[S]", "Name=a", "[S]", "Name=b", blocco "[S]", progressivo and
// bloccoIsTag true and indice 2, the second "[S]" starts block 2 and "b" is returned.
QString ClassFile::valore(const QString &voce, const QString &blocco, int indice, bool progressivo,
                          bool bloccoIsTag) const {
    ModuleError::Trace t(kObject, QStringLiteral("valore"));
    requireLines();
    const QStringList markers = splitCrLf(blocco);
    int markerCount = 0;
    int block = 0;
    // Views into the lines: a look-up reads many lines and copies only what it
    // returns, so that settings files of many blocks are read in good time.
    QStringView value;
    auto startBlock = [&] {
        ++markerCount;
        block = progressivo ? markerCount : blockNumberOf(value.toString());
    };
    for (const QString &line : m_lines) {
        // A line without "=" keeps the value of the line before it.
        if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals >= 0) {
            const QStringView key = QStringView(line).left(equals);
            value = QStringView(line).mid(equals + 1);
            for (const QString &m : markers)
                if (m == key)
                    startBlock();
            // A marker line can itself be the one returned, since its block starts before its key
            // is compared.
            if (key == voce && (indice == -1 || indice == block))
                return value.toString();
        } else if (bloccoIsTag) {
            for (const QString &m : markers)
                if (m == line)
                    startBlock();
        }
    }
    return QString();
}

int ClassFile::voce(const QString &key) const {
    ModuleError::Trace t(kObject, QStringLiteral("voce"));
    requireLines();
    qsizetype n = 0;
    QString k, v;
    for (const QString &line : m_lines)
        if (stringa2vocevalore(line, k, v) && k == key)
            ++n;
    return countOf(n);
}

int ClassFile::tag(const QString &text) const {
    ModuleError::Trace t(kObject, QStringLiteral("tag"));
    requireLines();
    // Only whole lines equal to text are counted.
    return countOf(m_lines.count(text));
}

// Gives one list per block, in file order, with the values of voci in voci's order. A block starts
// at a line equal to tagLine or at a line whose key is tagLine. Lines before the first block are
// skipped, the first value of each key in a block wins, and missing keys stay "". With lines "T",
// "a=1", "a=2", "T", "b=3" and voci a and b, the result is ("1", "") and ("", "3").
std::vector<QStringList> ClassFile::valoriDeiBlocchi(const QStringList &voci, const QString &tagLine) const {
    ModuleError::Trace t(kObject, QStringLiteral("valoriDeiBlocchi"));
    requireLines();
    std::vector<QStringList> blocks;
    std::vector<std::vector<bool>> found;
    QString key, value;
    const auto startBlock = [&] {
        blocks.emplace_back(voci.size(), QString());
        found.emplace_back(static_cast<size_t>(voci.size()), false);
    };
    for (const QString &line : m_lines) {
        // The same block boundaries as valore with numbered tag-line markers.
        if (stringa2vocevalore(line, key, value)) {
            if (key == tagLine)
                startBlock();
            if (blocks.empty())
                continue;
            const qsizetype at = voci.indexOf(key);
            if (at >= 0 && !found.back()[static_cast<size_t>(at)]) {
                blocks.back()[at] = value;
                found.back()[static_cast<size_t>(at)] = true;
            }
        } else if (line == tagLine) {
            startBlock();
        }
    }
    return blocks;
}

std::vector<QStringList> ClassFile::valoriDeiBlocchiNumerati(const QStringList &voci, const QString &marker,
                                                             int blocchi) const {
    ModuleError::Trace t(kObject, QStringLiteral("valoriDeiBlocchiNumerati"));
    requireLines();
    // A negative count gives no blocks.
    const size_t count = static_cast<size_t>(std::max(blocchi, 0));
    std::vector<QStringList> blocks(count, QStringList(voci.size(), QString()));
    std::vector<std::vector<bool>> found(count, std::vector<bool>(static_cast<size_t>(voci.size()), false));
    int block = 0;
    QString key, value;
    for (const QString &line : m_lines) {
        // The same block numbers as valore with a marker key: a block is named
        // by its marker's value, and the first line of a key in it counts.
        if (!stringa2vocevalore(line, key, value))
            continue;
        if (key == marker)
            block = blockNumberOf(value);
        // Lines before the first marker have block 0 and are skipped, as are lines in blocks
        // numbered past blocchi. With blocchi 2, marker N, voci a and lines "N=2", "a=x", "N=1",
        // "a=y", "N=2", "a=z", the result is ("y") and ("x"): the second block 2 adds nothing,
        // since its a was already found.
        if (block < 1 || block > blocchi)
            continue;
        const qsizetype at = voci.indexOf(key);
        const size_t b = static_cast<size_t>(block - 1);
        if (at >= 0 && !found[b][static_cast<size_t>(at)]) {
            blocks[b][at] = value;
            found[b][static_cast<size_t>(at)] = true;
        }
    }
    return blocks;
}
