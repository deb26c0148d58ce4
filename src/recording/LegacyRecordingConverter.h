#pragma once
// Converts the recordings of the older format in a folder into ".orv" files.
//
// An older recording is a text header "<stem>.stp" and one text file of samples
// per channel "<stem>_<ccc>.dat", where the stem (the first 34 characters of the
// header file's name) carries the date, time, sampling rate, length and channel
// count at fixed positions. Each converted recording is written as
// "<stem>_Aggior.orv" beside them, and the older files get ".bck" appended so
// that they are not converted again.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace LegacyRecordingFormat {

// The items of an older text file: separated by commas or line ends, blanks
// before an item skipped, an item in double quotes runs to the closing quote.
class ItemReader {
public:
    explicit ItemReader(QString text) : m_text(std::move(text)) {}
    // The next item; throws ModuleError::RuntimeError 62 past the end of the text.
    QString next();

private:
    QString m_text;
    qsizetype m_pos = 0;
};

} // namespace LegacyRecordingFormat

class LegacyRecordingConverter {
public:
    // gainText gives the text of a gain-table row (dB, then the factor in
    // parentheses); the gain table belongs to the application.
    explicit LegacyRecordingConverter(std::function<QString(int16_t row)> gainText);

    void setLanguage(int16_t language) { m_language = language; }
    // Called before each file with the progress text (" 0 of  2").
    void setProgressHandler(std::function<void(const QString &)> handler) { m_progress = std::move(handler); }

    // The header files of the folder, in the order they are converted.
    static QStringList legacyHeaders(const QString &cartella);
    // Converts every older recording of the folder. A file that fails is reported
    // and left unconverted: an older file that cannot be read through the central
    // error handler, a converted file that cannot be written by the message that
    // names its path. Returns the number
    // of recordings written.
    int convertFolder(const QString &cartella);

private:
    bool convertOne(const QString &cartella, const QString &headerName);

    std::function<QString(int16_t)> m_gainText;
    std::function<void(const QString &)> m_progress;
    int16_t m_language = 0;
};
