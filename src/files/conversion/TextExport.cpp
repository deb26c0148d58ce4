/*
 * Writes a recording as CSV or SAF text. Each writer builds its whole header as one QString,
 * encodes it once through TextFile::encode, then streams the sample rows through a BulkWriter,
 * where appendInt writes integers straight into reserved space. After every row the writer's state
 * is checked, and false is returned at the first refused write. flush gives the final result. The
 * create functions build an ExportView and run the writer inside TextFile::writeAtomically.
 */
#include "TextExport.h"

#include "ExportFile.h"
#include "ExportRecording.h"
#include "ModuleError.h"
#include "RecordingDateTime.h"
#include "TextFile.h"
#include "Vb.h"

#include <QIODevice>
#include <charconv>
#include <cmath>

namespace ModuleConversion {

namespace {

// CR LF ends every header line and also splits the note into lines, so both exports use Windows
// line ends.
const QString kCrLf = QStringLiteral("\r\n");

// A 64-bit integer needs at most 20 characters with its sign, so the 24 reserved bytes always
// suffice; for -5 two are used and 22 are given back.
void appendInt(BulkWriter &w, int64_t v) {
    char *p = w.reserve(24);
    const auto res = std::to_chars(p, p + 24, v);
    // Give back what the number did not use.
    w.unreserve(24 - (res.ptr - p));
}

// Builds "label;v1;v2;..." ending in CR LF, passing each channel with its 1-based number; with no
// channels the row is just the label.
QString channelRow(const QString &label, const ExportRecording &r,
                   QString (*value)(const ExportRecording &, const ExportChannel &, int)) {
    QString row = label;
    int k = 1;
    for (const ExportChannel &c : r.channels) {
        row += QLatin1Char(';');
        row += value(r, c, k++);
    }
    return row + kCrLf;
}

} // namespace

// Only a zero rate is caught before dividing. Example: pick "1" at 3 samples per second gives 1 /
// 3 x 1000000 = 333333.33, floored to 333333 microseconds, then 333.333 ms.
double csvPickMilliseconds(const QString &peak, int32_t samplesPerSecond) {
    if (samplesPerSecond == 0)
        return 0;
    const double position = Vb::clng(Vb::val(peak));
    return std::floor(position / samplesPerSecond * 1000000.0) / 1000.0;
}

QString safStartTime(const QString &data, const QString &ora) {
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    QString date;
    RecordingDateTime::Date d;
    // Without a parseable date the text is cut at the positions of dd/mm/yyyy: year from the last
    // four characters, then month, then day.
    if (RecordingDateTime::parseDate(data, d))
        date = QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + two(d.month) +
               QLatin1Char(' ') + two(d.day);
    else
        date = Vb::right(data, 4) + QLatin1Char(' ') + Vb::mid(data, 4, 2) + QLatin1Char(' ') +
               Vb::left(data, 2);
    QString time;
    RecordingDateTime::Time t;
    if (RecordingDateTime::parseTime(ora, t)) {
        // Only milliseconds count as a fraction: other lengths say something else
        // (a processed recording writes its window start there).
        time = two(t.hour) + QLatin1Char(' ') + two(t.minute) + QLatin1Char(' ') + two(t.second) +
               QLatin1Char('.') + (t.fraction.size() == 3 ? t.fraction : QStringLiteral("000"));
    } else {
        // Only a 12-character time such as "10:20:30.456" gives its last three characters as
        // milliseconds; "10:20:30" gets "000", and the fields are cut at the positions of
        // hh:mm:ss.
        const QString millis = ora.size() == 12 ? Vb::right(ora, 3) : QStringLiteral("000");
        time = Vb::left(ora, 2) + QLatin1Char(' ') + Vb::mid(ora, 4, 2) + QLatin1Char(' ') +
               Vb::mid(ora, 7, 2) + QLatin1Char('.') + millis;
    }
    return date + QLatin1Char(' ') + time;
}

bool writeCsv(QIODevice &out, const ExportRecording &r) {
    QString head;
    head += QStringLiteral("tipo=") + r.tipo + kCrLf;
    head += QStringLiteral("data=") + r.data + kCrLf;
    head += QStringLiteral("ora=") + r.ora + kCrLf;
    head += QStringLiteral("sps=") + QString::number(r.sps) + kCrLf;
    head += QStringLiteral("etichetta=") + r.label + kCrLf;
    QString note = r.note;
    // Each further line of a multi-line note gets its own key: "a" CR LF "b" becomes "note=a" and
    // "note=b".
    note.replace(kCrLf, kCrLf + QStringLiteral("note="));
    head += QStringLiteral("note=") + note + kCrLf;
    head += QStringLiteral("numero canali=") + QString::number(r.channels.size()) + kCrLf;
    head += QStringLiteral("shot x=") + r.shotX + kCrLf;
    head += QStringLiteral("shot y=") + r.shotY + kCrLf;
    head += QStringLiteral("shot z=") + r.shotZ + kCrLf;
    using R = const ExportRecording &;
    using C = const ExportChannel &;
    head += channelRow(QStringLiteral("canale"), r, [](R, C, int k) { return QString::number(k); });
    head += channelRow(QStringLiteral("descrizione"), r, [](R, C c, int) { return c.descrizione; });
    head += channelRow(QStringLiteral("guadagno"), r, [](R, C c, int) { return c.guadagno; });
    head += channelRow(QStringLiteral("intervallo"), r, [](R, C c, int) { return c.intervallo; });
    head += channelRow(QStringLiteral("pick"), r,
                       [](R rec, C c, int) { return Vb::cstr(csvPickMilliseconds(c.peak, rec.sps)); });
    head += channelRow(QStringLiteral("abilitato"), r, [](R, C c, int) { return c.enabledString; });
    head += channelRow(QStringLiteral("invertito"), r, [](R, C c, int) { return c.invertito; });
    head += channelRow(QStringLiteral("offset"), r, [](R, C c, int) { return Vb::cstr(c.valoreMedio); });
    head += channelRow(QStringLiteral("coordinata x"), r, [](R, C c, int) { return c.coordinataX; });
    head += channelRow(QStringLiteral("coordinata y"), r, [](R, C c, int) { return c.coordinataY; });
    head += channelRow(QStringLiteral("coordinata z"), r, [](R, C c, int) { return c.coordinataZ; });
    head += QStringLiteral("numero campioni=") + QString::number(r.sampleCount) + kCrLf;

    BulkWriter w(out);
    w.append(TextFile::encode(head));
    // Each row is a space, the 1-based sample number, then every channel's raw sample after ";",
    // e.g. " 1;12;-3".
    for (int32_t k = 0; k < r.sampleCount; ++k) {
        w.append(' ');
        appendInt(w, int64_t(k) + 1);
        for (const ExportChannel &c : r.channels) {
            w.append(';');
            appendInt(w, r.sample(c, k));
        }
        w.append("\r\n", 2);
        // Stops at the first refused write instead of producing the rest of the file.
        if (!w.ok())
            return false;
    }
    return w.flush();
}

bool writeSaf(QIODevice &out, const ExportRecording &r) {
    const auto n = static_cast<int>(r.channels.size());
    QString head;
    head += QStringLiteral("SESAME ASCII data format (saf) v. 1    (this line must not be modified)") + kCrLf;
    head += QStringLiteral("SAMP_FREQ = ") + QString::number(r.sps) + kCrLf;
    head += QStringLiteral("NDAT = ") + QString::number(r.sampleCount) + kCrLf;
    head += QStringLiteral("START_TIME = ") + safStartTime(r.data, r.ora) + kCrLf;
    head += QStringLiteral("SENSOR_TYPE = ") + kCrLf;
    head += QStringLiteral("SENSOR_ID = ") + kCrLf;
    // Only the last channel's gain is written; with no channels the key stays empty.
    head += QStringLiteral("GAIN = ") + (n > 0 ? r.channels.back().guadagno : QString()) + kCrLf;
    head += QStringLiteral("SENS_DAMPING = ") + kCrLf;
    head += QStringLiteral("STA_CODE = ") + kCrLf;
    head += QStringLiteral("UNITS = ") + kCrLf;
    head += QStringLiteral("OFFSET (m) = ") + Vb::cstr(r.qvOffset) + kCrLf;
    if (!r.note.isEmpty()) {
        for (const QString &line : r.note.split(kCrLf))
            head += QStringLiteral("# ") + line + kCrLf;
    }
    // At most three channel ID keys, numbered from 0, are written, however many channels there
    // are.
    for (int k = 0; k < std::min(n, 3); ++k)
        head += QStringLiteral("CH%1_ID = ").arg(k) + kCrLf;
    head += QStringLiteral("####--------------------------------") + kCrLf;

    // Each channel's zero line once; a sample is written rounded half to even.
    std::vector<double> zero;
    // Collected in channel order, so zero[c] matches r.channels[c] in the loop below.
    zero.reserve(static_cast<size_t>(n));
    for (const ExportChannel &c : r.channels)
        zero.push_back(c.valoreMedio);

    BulkWriter w(out);
    w.append(TextFile::encode(head));
    for (int32_t k = 0; k < r.sampleCount; ++k) {
        for (int c = 0; c < n; ++c) {
            const ExportChannel &ch = r.channels[static_cast<size_t>(c)];
            w.append(' ');
            appendInt(w, static_cast<int64_t>(std::nearbyint(static_cast<double>(r.sample(ch, k)) -
                                                             zero[static_cast<size_t>(c)])));
            w.append(' ');
        }
        w.append("\r\n", 2);
        if (!w.ok())
            return false;
    }
    return w.flush();
}

// The view is captured by reference and read only inside the writeAtomically call, while the Trace
// lasts for the whole function.
bool createCsvFile(ClassFileOrvano &recording, const QString &fileName) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("createCsvFile"));
    const ExportView view(recording);
    return TextFile::writeAtomically(fileName,
                                     [&](QIODevice &out) { return writeCsv(out, view.recording()); });
}

bool createSafFile(ClassFileOrvano &recording, const QString &fileName) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("createSafFile"));
    const ExportView view(recording);
    return TextFile::writeAtomically(fileName,
                                     [&](QIODevice &out) { return writeSaf(out, view.recording()); });
}

} // namespace ModuleConversion
