/*
 * Converts every older-format recording of a folder into an .orv file. convertFolder lists the
 * .stp headers and runs convertOne for each one inside step i+1 of a ModuleError::Trace.
 * convertOne first takes the date, time, rate, length and channel count from fixed positions of
 * the header name's 34-character stem. It then reads the header's items through ItemReader: five
 * per channel, then a note. Next it fills each channel from its .dat file, writes the result
 * through ModuleFileOrvano::writeRecording, and finally renames the older files to .bck.
 */
#include "LegacyRecordingConverter.h"

#include "ClassFileOrvano.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace LegacyRecordingFormat {

// Reads one item from m_pos and leaves m_pos just past its separator, so successive calls walk the
// text in order. For the text `  12 ,"a,b" x` followed by CR LF and then `7`, the calls give "12",
// "a,b" and "7", and a fourth call throws.
QString ItemReader::next() {
    const qsizetype n = m_text.size();
    // The end check comes before the blanks are skipped. So "a,  " still yields a last empty item,
    // while "a," throws on its second call.
    if (m_pos >= n)
        throw ModuleError::RuntimeError(62, QStringLiteral("Input past end of file"));
    while (m_pos < n && (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t')))
        ++m_pos;
    const auto isEnd = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    QString item;
    if (m_pos < n && m_text.at(m_pos) == QLatin1Char('"')) {
        const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
        // An unclosed quote takes the rest of the text as the item.
        const qsizetype end = close < 0 ? n : close;
        item = m_text.mid(m_pos + 1, end - m_pos - 1);
        m_pos = close < 0 ? n : close + 1;
        // Whatever stands between the closing quote and the separator is dropped.
        while (m_pos < n && !isEnd(m_text.at(m_pos)))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < n && !isEnd(m_text.at(m_pos)))
            ++m_pos;
        item = m_text.mid(start, m_pos - start);
        // Only an unquoted item loses its trailing blanks; a quoted item keeps them.
        while (item.endsWith(QLatin1Char(' ')) || item.endsWith(QLatin1Char('\t')))
            item.chop(1);
    }
    // One separator: a comma, or a line end (CR LF, or a lone CR or LF).
    if (m_pos < n) {
        const QChar c = m_text.at(m_pos++);
        if (c == QLatin1Char('\r') && m_pos < n && m_text.at(m_pos) == QLatin1Char('\n'))
            ++m_pos;
    }
    return item;
}

} // namespace LegacyRecordingFormat

namespace {

// The object name under which convertFolder's trace records its steps.
const QString kObject = QStringLiteral("Form - FrmUpdate");

// A slash is added only when the folder does not already end in '/' or '\'. An empty folder leaves
// the name as it is.
QString join(const QString &folder, const QString &name) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString readWhole(const QString &path) {
    QString text;
    // Every failure that readText reports is raised as runtime error 53, naming the path.
    if (!TextFile::readText(path, text))
        throw ModuleError::RuntimeError(53, QStringLiteral("File not found: %1").arg(path));
    return text;
}

} // namespace

LegacyRecordingConverter::LegacyRecordingConverter(std::function<QString(int16_t)> gainText)
    : m_gainText(std::move(gainText)) {}

QStringList LegacyRecordingConverter::legacyHeaders(const QString &cartella) {
    QDir dir(cartella);
    dir.setNameFilters({QStringLiteral("*.stp")});
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    // A header renamed to ".stp.bck" no longer matches "*.stp", so a converted recording drops out
    // of later lists.
    return dir.entryList();
}

int LegacyRecordingConverter::convertFolder(const QString &cartella) {
    ModuleError::Trace t(kObject, QStringLiteral("Form_Activate"));
    const QStringList files = legacyHeaders(cartella);
    int written = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The count is zero-based and taken before the file: with two files, the first message
        // reads "0 of 2". Language 1 gives the Italian " di ".
        if (m_progress)
            m_progress(Vb::str(static_cast<double>(i)) +
                       (m_language == 1 ? QStringLiteral(" di ") : QStringLiteral(" of ")) +
                       Vb::str(static_cast<double>(files.size())));
        bool ok = false;
        // ok is set only when convertOne returns, so a file that throws or fails to write is not
        // counted in written.
        t.step(static_cast<int>(i + 1), [&] { ok = convertOne(cartella, files.at(i)); });
        if (ok)
            ++written;
    }
    return written;
}

bool LegacyRecordingConverter::convertOne(const QString &cartella, const QString &headerName) {
    const QString stem = headerName.left(34);
    // Vb::mid positions are 1-based. For the stem "2018-03-07_10-22-33_01000_0050_024" this gives
    // the date "07/03/2018", the time "10:22:33", sps 1000, 50 * 1000 / 100 = 500 samples and 24
    // channels.
    const auto field = [&stem](int start, int length) { return Vb::mid(stem, start, length); };

    ClassFileOrvano r;
    r.setNome(join(cartella, stem + QStringLiteral("_Aggior.orv")));
    LegacyRecordingFormat::ItemReader header(readWhole(join(cartella, headerName)));
    r.setTypeAsUpdated();
    r.setData(field(9, 2) + QLatin1Char('/') + field(6, 2) + QLatin1Char('/') + field(1, 4));
    r.setOra(field(12, 2) + QLatin1Char(':') + field(15, 2) + QLatin1Char(':') + field(18, 2));
    // The label carries the recording's own date and time, as the stem spells them
    // (what the header label of an empty tag gives for that moment).
    r.setLabel(QStringLiteral("      _") + field(1, 4) + QLatin1Char('-') + field(6, 2) + QLatin1Char('-') +
               field(9, 2) + QLatin1Char('_') + field(12, 2) + QLatin1Char('-') + field(15, 2) +
               QLatin1Char('-') + field(18, 2));
    const int32_t sps = Vb::clng(Vb::val(field(21, 5)));
    const int16_t samples = Vb::cint(Vb::val(field(27, 4)) * sps / 100.0);
    const int16_t channels = Vb::cint(Vb::val(field(32, 3)));
    r.setSps(sps);
    r.setNumeroCampioni(samples);
    r.setNumerocanali(channels);

    const auto sampleFile = [&](int c) {
        return join(cartella,
                    stem + QLatin1Char('_') + Vb::format(c, QStringLiteral("000")) + QStringLiteral(".dat"));
    };
    for (int c = 1; c <= channels; ++c) {
        // The first of each channel's five header items is skipped. A header with fewer items
        // throws error 62 from next().
        header.next();
        r.setDescrizione(c, header.next());
        int16_t row = Vb::cint(Vb::val(header.next()));
        // Rows outside 0..18 fall back to row 0 before gainText is asked.
        if (row < 0 || row > 18)
            row = 0;
        r.setGuadagno(c, m_gainText ? m_gainText(row) : QString());
        r.setIntervallo(c, Vb::cstr(Vb::val(header.next())));
        r.setPeak(c, Vb::cstr(Vb::val(header.next())));
        // A channel is enabled only when its .dat file exists at the time of conversion.
        r.setAbilitato(c, QFileInfo::exists(sampleFile(c)));
        r.setInvertito(c, QStringLiteral("No"));
        r.setOffset(c, QString());
        r.setCoordinataX(c, QString());
        r.setCoordinataY(c, QString());
        r.setCoordinataZ(c, QString());
    }
    r.setNote(header.next());

    // The samples are dimensioned from the counts set above, so this must follow setNumeroCampioni
    // and setNumerocanali.
    r.inizializzaCampioni();
    if (!r.samplesDimensioned())
        throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
    for (int c = 1; c <= channels; ++c) {
        if (!QFileInfo::exists(sampleFile(c)))
            continue; // the channel stays at 0
        LegacyRecordingFormat::ItemReader items(readWhole(sampleFile(c)));
        // The first two items of each .dat file are skipped. Exactly dest.size() items are then
        // read, so a shorter file throws error 62 and any extra items are ignored.
        items.next();
        items.next();
        auto dest = r.channelSamples(c);
        for (size_t k = 0; k < dest.size(); ++k)
            dest[k] = Vb::clng(Vb::val(items.next()));
    }
    // A folder that takes no files, or a read-only converted file, is the user's
    // to mend: the message names the path, and the older files keep their names.
    if (!ModuleFileOrvano::writeRecording(r, r.Nome(), m_language))
        return false;

    // Renames that fail are passed over: the older recording is then converted again.
    for (int c = 1; c <= channels; ++c)
        QFile::rename(sampleFile(c), sampleFile(c) + QStringLiteral(".bck"));
    QFile::rename(join(cartella, stem + QStringLiteral(".stp")),
                  join(cartella, stem + QStringLiteral(".stp.bck")));
    return true;
}
