#pragma once
// One text file of the program, named by its full path: name and folder
// operations, whole-file reading and writing, appending, and the key=value
// lookup used by every settings and text format of the program.
//
// Text is stored as TextFile decides (Windows-1252 whenever every character fits,
// else UTF-8), nothing added or removed on the way (no line end, no byte-order
// mark, no trimming); callers write their own CR LF. Writes never leave a
// half-written file: the new content goes to a temporary file that replaces the
// target only when complete. Every write returns false when it could not be done.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>
#include <vector>

class ClassFile {
public:
    ClassFile() = default;

    // Full path of the file; empty after creation.
    QString nome() const { return m_nome; }
    void setNome(const QString &nome) { m_nome = nome; }
    QString versione() const;

    // Names and folders; none of these touches the disk. "/" and "\" both end a
    // folder; joining adds "/" when the folder does not already end in one.
    void ImpostaNome(const QString &cartella, const QString &nomefile);
    QString getFullFileName(const QString &folder, const QString &fileName) const;
    // The path up to and including its last separator; empty when it has none.
    QString extractFolderFromFullFileName(const QString &fullFileName) const;
    QString extractFolder() const;
    // The part of the name after its last separator (the whole name without one).
    QString extractName() const;
    // The text before the last "." of the file's name (its folder kept); empty
    // when the name has no "." or the text begins with it.
    QString getFileNameWithoutExtension(const QString &fileName) const;

    // Creates the file empty, or empties it. False when it cannot be done.
    bool crea();
    // Replaces the line array by the text split at every CR LF.
    void creaElementi(const QString &text);
    // 0 readable, 1 path not found, 2 bad file name, 3 file not found, -1 other error.
    int accesso() const;
    bool esiste() const;
    // The whole content (empty for a missing file), also split into the line array.
    QString legge();
    // Sets the name and returns the whole content; the line array is not changed.
    QString readFile(const QString &fileName);
    // Fills the array with 32-bit little-endian integers read from the 1-based
    // byte position. False when the file cannot be read. Elements beyond the end
    // of the file are left as they were.
    bool legge2long(qint64 byteIniziale, std::span<int32_t> matriceLong);

    // Sets the name; the file then holds exactly the text.
    bool writeFile(const QString &fileName, const QString &stringToWrite);
    // Writes the text over the start of the existing file without shortening it.
    // False (and nothing created) when the file does not exist. To replace a
    // file's content prefer writeFile: crea followed by Scrivi leaves an empty
    // file behind when the second step fails.
    bool Scrivi(const QString &text);
    // Creates the file when missing, then adds the text after its last byte.
    bool append(const QString &text);
    // The elements one after the other over the start of the existing file.
    bool ScriviArray(const QStringList &elements);

    // The value of the first line with the key in the asked block; empty when none.
    //  - blocco: marker keys (or tag lines) separated by CR LF; empty: no markers.
    //  - indice: block number, -1 any block.
    //  - progressivo: markers number the blocks 1, 2, 3...; otherwise a marker's
    //    value (its leading number) is the block number.
    //  - bloccoIsTag: markers are whole lines without "=".
    QString valore(const QString &voce, const QString &blocco = QString(), int indice = -1,
                   bool progressivo = false, bool bloccoIsTag = false) const;
    // Every block's values in one reading, for files of many blocks: element k-1
    // holds, in the order of `voci`, what valore(voce, tagLine, k, true, true)
    // gives for block k (empty for a key the block lacks).
    std::vector<QStringList> valoriDeiBlocchi(const QStringList &voci, const QString &tagLine) const;
    // The same for blocks numbered by their marker's value: element n-1 holds, in
    // the order of `voci`, what valore(voce, marker, n) gives, for n from 1 to
    // `blocchi`.
    std::vector<QStringList> valoriDeiBlocchiNumerati(const QStringList &voci, const QString &marker,
                                                      int blocchi) const;
    // Number of key=value lines whose key is the given text.
    int voce(const QString &key) const;
    // Number of lines equal to the given text as a whole.
    int tag(const QString &text) const;

    // Key before the first "=", value after it; false (key and value untouched)
    // for a line without "=".
    static bool stringa2vocevalore(const QString &line, QString &key, QString &value);

private:
    QString lRead() const;
    bool scriviFile(bool atEnd, const QStringList &elements);
    void requireLines() const;

    QString m_nome;
    QStringList m_lines;
    bool m_hasLines = false;
};
