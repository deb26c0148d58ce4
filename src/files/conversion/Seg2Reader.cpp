/*
 * Imports a SEG-2 file, held whole in memory, into a new recording. LoadHeader_SEG2 walks the file
 * descriptor, the trace pointer table and every trace descriptor, checking each offset against the
 * file size and the blocks against one another before any string area is parsed. It gathers the
 * date, time, locations, DELAY values and sample interval into a Seg2Header. SEG2ToNode then reads
 * every trace with readSeg2Samples at the first trace's sample count, rescales the floating-point
 * traces with seg2FloatScale, turns the DELAY values into a pretrigger and fills the recording.
 * importSeg2 adds reading and writing the files, and convertFromSeg2 turns a refusal into a
 * message box.
 */
#include "Seg2Reader.h"

#include "ClassFileOrvano.h"
#include "DialogService.h"
#include "ModuleError.h"
#include "ModuleVariable.h"
#include "Seg2Writer.h"
#include "TextFile.h"
#include "Vb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace ModuleConversion {

namespace {

// Size of the fixed part that starts the file and each trace descriptor; the trace pointer table
// starts right after the file's fixed part.
constexpr qint64 kFixed = 32;
// Also keeps the trace count within int16_t when SEG2ToNode casts it.
constexpr int kMaxChannels = 32767; // a recording's channel count is 16-bit

// Every refusal is built in both languages at once, so the caller can pick the user's language
// later without reading the file again.
Seg2Problem problem(const char *english, const char *italian) {
    return {QString::fromUtf8(english), QString::fromUtf8(italian)};
}

// The numbers are put into both texts in the same order, so "%1" and "%2" must mean the same thing
// in each.
Seg2Problem problem(const char *english, const char *italian, int a) {
    return {QString::fromUtf8(english).arg(a), QString::fromUtf8(italian).arg(a)};
}

Seg2Problem problem(const char *english, const char *italian, int a, int b) {
    return {QString::fromUtf8(english).arg(a).arg(b), QString::fromUtf8(italian).arg(a).arg(b)};
}

// No bounds check of its own: every caller first checks that the bytes it reads lie inside the
// file.
uint16_t u16(const QByteArray &f, qint64 at) {
    return qFromLittleEndian<uint16_t>(f.constData() + at);
}
uint32_t u32(const QByteArray &f, qint64 at) {
    return qFromLittleEndian<uint32_t>(f.constData() + at);
}

// Bytes taken by `count` samples of a format; -1 for an unknown format.
int64_t dataBytes(int formatCode, int64_t count) {
    // Sizes per sample: 2 bytes for code 1, 4 for codes 2 and 4, 8 for code 5. The count is at
    // most 2^32 - 1 (read as 32 bits), so even eight bytes per sample fits in int64_t.
    switch (formatCode) {
    case 1:
        return 2 * count;
    case 2:
        return 4 * count;
    case 3:
        // Rounds up to whole groups, e.g. 5 samples take 2 groups, 20 bytes.
        return (count + 3) / 4 * 10; // groups of four samples in ten bytes
    case 4:
        return 4 * count;
    case 5:
        return 8 * count;
    default:
        return -1;
    }
}

// A string area: the keyword's value text runs from the keyword to the next NUL,
// or to the end of the area when no NUL follows.
class StringArea {
public:
    // The area is copied, and an upper-case twin is kept so keyword searches ignore case; both
    // have the same length, so an index found in m_upper is valid in m_text.
    StringArea(const QByteArray &file, qint64 begin, qint64 end)
        : m_text(file.mid(begin, end - begin)), m_upper(m_text.toUpper()) {}
    // Index of the first occurrence of the keyword, -1 when absent.
    qsizetype find(const char *keyword) const { return m_upper.indexOf(keyword); }
    // The same for a keyword that stands as a word of its own (not the end of a
    // longer keyword such as "SKEW_DELAY") and is followed by its value.
    qsizetype findWord(const char *keyword) const {
        const qsizetype length = qsizetype(std::strlen(keyword));
        // Every occurrence is tried, not just the first, so a longer keyword that ends in this one
        // does not hide a real entry further on.
        for (qsizetype at = m_upper.indexOf(keyword); at >= 0; at = m_upper.indexOf(keyword, at + 1)) {
            // Example: in "SKEW_DELAY 0.1" the match of "DELAY" has '_' before it and is skipped;
            // "DELAY 0.002" at the start of the area has nothing before it and is taken.
            const char before = at > 0 ? m_upper[at - 1] : '\0';
            const char after = at + length < m_upper.size() ? m_upper[at + length] : '\0';
            const bool wordBefore = std::isalnum(static_cast<unsigned char>(before)) || before == '_';
            if (!wordBefore && (after == ' ' || after == '\t'))
                return at;
        }
        return -1;
    }
    // Returns the keyword together with its value; callers cut the keyword off by its length.
    QByteArray entryFrom(qsizetype at) const {
        const qsizetype nul = m_text.indexOf('\0', at);
        return m_text.mid(at, (nul < 0 ? m_text.size() : nul) - at);
    }

private:
    QByteArray m_text;
    QByteArray m_upper;
};

// Returns the two-digit month number, e.g. "NOV" gives "11"; a name in neither list gives "00".
QString month(const QByteArray &name, const QStringList &italian, const QStringList &english) {
    const QString upper = QString::fromLatin1(name).toUpper();
    for (int i = 0; i < 12; ++i)
        if (upper == italian[i] || upper == english[i])
            return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
    return QStringLiteral("00");
}

// Expects day/month/year after the keyword, with the month as a number or a three-letter name.
// Example: "ACQUISITION_DATE 05/NOV/2020" has 4 characters between the slashes, so "NOV" becomes
// "11" and the result is "2020/11/05".
QString dateFrom(const StringArea &area) {
    const qsizetype at = area.find("ACQUISITION_DATE");
    if (at < 0)
        return QStringLiteral("0000/00/00");
    const QByteArray text = area.entryFrom(at);
    const qsizetype a = text.indexOf('/');
    // Without two slashes the result is an empty string, unlike the zero date returned when the
    // keyword is absent.
    const qsizetype b = a < 0 ? -1 : text.indexOf('/', a + 1);
    if (a < 0 || b < 0)
        return QString();
    QString date = TextFile::decode(text.mid(b + 1, 4)) + QLatin1Char('/');
    if (b - a > 3)
        date += month(text.mid(a + 1, 3), initItalianMonths(), initEnglishMonths());
    else
        date += TextFile::decode(text.mid(a + 1, 2));
    date += QLatin1Char('/');
    // The day is the two characters before the first slash, fewer when the slash is closer than
    // two characters to the start of the entry.
    date += TextFile::decode(text.mid(std::max<qsizetype>(0, a - 2), std::min<qsizetype>(2, a)));
    return date;
}

// Takes the 8 characters "HH:MM:SS" after the 16-character keyword and its separator, and pads
// them to the recording's " HH:MM:SS.000" form.
QString timeFrom(const StringArea &area) {
    const qsizetype at = area.find("ACQUISITION_TIME");
    if (at < 0)
        return QStringLiteral(" 00:00:00.000");
    // Past the keyword and one separator.
    return QLatin1Char(' ') + TextFile::decode(area.entryFrom(at).mid(17, 8)) + QStringLiteral(".000");
}

// X, Y and Z of a location entry: the parts between single blanks after the keyword.
std::array<QString, 3> locationFrom(const StringArea &area, const char *keyword) {
    std::array<QString, 3> xyz;
    const qsizetype at = area.find(keyword);
    if (at < 0)
        return xyz;
    // parts[0] is the keyword itself. A double blank gives an empty part, which takes a
    // coordinate's place; missing parts leave their coordinates empty.
    const QList<QByteArray> parts = area.entryFrom(at).split(' ');
    for (int i = 1; i <= 3 && i < parts.size(); ++i)
        xyz[static_cast<size_t>(i - 1)] = TextFile::decode(parts[i]);
    return xyz;
}

// value x 10^power, in two steps: a power beyond 308 has no double of its own,
// while the product is still a plain number.
double timesPowerOfTen(double value, int power) {
    // Example: power 320 is applied as 10^160 twice, so 1e-310 becomes 1e10 without passing
    // through an infinite 10^320.
    const int half = power / 2;
    return value * std::pow(10.0, half) * std::pow(10.0, power - half);
}

} // namespace

QStringList initItalianMonths() {
    return {QStringLiteral("GEN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
            QStringLiteral("MAG"), QStringLiteral("GIU"), QStringLiteral("LUG"), QStringLiteral("AGO"),
            QStringLiteral("SET"), QStringLiteral("OTT"), QStringLiteral("NOV"), QStringLiteral("DIC")};
}

QStringList initEnglishMonths() {
    return {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
            QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"),
            QStringLiteral("SEP"), QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};
}

// Every check comes before the read it guards: the table is checked against the size before any
// pointer is read, and a descriptor's 32 bytes before any field in them. The first failure ends
// the call with its reason.
bool LoadHeader_SEG2(const QByteArray &file, Seg2Header &header, Seg2Problem &why) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("LoadHeader_SEG2"));
    // Reset first, so a refused file leaves no values from an earlier call.
    header = Seg2Header();
    const qint64 size = file.size();
    // The two identifier bytes are the ones writeSeg2 produces by storing 0x3A55 little-endian.
    if (size < kFixed || static_cast<uint8_t>(file[0]) != 0x55 || static_cast<uint8_t>(file[1]) != 0x3A) {
        why = problem("it is not a SEG-2 file.", "non è un file SEG-2.");
        return false;
    }
    // The trace count is read at offset 6 of the fixed part.
    const int n = u16(file, 6);
    if (n < 1) {
        why = problem("it holds no traces.", "non contiene tracce.");
        return false;
    }
    if (n > kMaxChannels) {
        why = problem("it holds more traces than a recording can hold.",
                      "contiene più tracce di quante una registrazione ne possa contenere.");
        return false;
    }
    const qint64 tableEnd = kFixed + 4 * qint64(n);
    if (tableEnd > size) {
        why = problem("its trace pointers go beyond the end of the file.",
                      "i puntatori delle tracce vanno oltre la fine del file.");
        return false;
    }

    header.traces.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        Seg2Trace &t = header.traces[static_cast<size_t>(j)];
        const qint64 at = u32(file, kFixed + 4 * qint64(j));
        // A pointer into the fixed part or the table is refused, as is a descriptor that would run
        // past the end.
        if (at < tableEnd || at + kFixed > size) {
            why = problem("the pointer of trace %1 lies outside the file.",
                          "il puntatore della traccia %1 è fuori dal file.", j + 1);
            return false;
        }
        if (static_cast<uint8_t>(file[at]) != 0x22 || static_cast<uint8_t>(file[at + 1]) != 0x44) {
            why = problem("trace %1 does not start with a trace descriptor.",
                          "la traccia %1 non inizia con un descrittore di traccia.", j + 1);
            return false;
        }
        // The descriptor's size (offset 2) covers the fixed 32 bytes plus the trace's string area,
        // so the samples start right after it.
        const qint64 blockSize = u16(file, at + 2);
        if (blockSize < kFixed || at + blockSize > size) {
            why = problem("the descriptor of trace %1 has a size that does not fit the file.",
                          "il descrittore della traccia %1 ha una dimensione non compatibile con il file.",
                          j + 1);
            return false;
        }
        // The sample count is read at offset 8 and the format code at offset 12, both inside the
        // 32 bytes checked above.
        t.sampleCount = u32(file, at + 8);
        t.formatCode = static_cast<uint8_t>(file[at + 12]);
        t.dataOffset = at + blockSize;
        const int64_t bytes = dataBytes(t.formatCode, t.sampleCount);
        if (bytes < 0) {
            why =
                problem("trace %1 has an unknown data format (code %2).",
                        "la traccia %1 ha un formato dei dati sconosciuto (codice %2).", j + 1, t.formatCode);
            return false;
        }
        if (t.dataOffset + bytes > size) {
            why = problem("the samples of trace %1 go beyond the end of the file.",
                          "i campioni della traccia %1 vanno oltre la fine del file.", j + 1);
            return false;
        }
    }

    // Trace blocks may not share bytes: with that, everything read below is bounded
    // by the size of the file, whatever the pointers say.
    std::vector<std::pair<qint64, qint64>> blocks; // begin, end of descriptor and data
    blocks.reserve(header.traces.size());
    for (size_t j = 0; j < header.traces.size(); ++j) {
        const Seg2Trace &t = header.traces[j];
        blocks.emplace_back(u32(file, kFixed + 4 * qint64(j)),
                            t.dataOffset + dataBytes(t.formatCode, t.sampleCount));
    }
    // Sorted by start, each block must begin no earlier than the previous one ends; one pair of
    // neighbours that overlaps is enough to refuse the file.
    std::sort(blocks.begin(), blocks.end());
    for (size_t j = 1; j < blocks.size(); ++j)
        if (blocks[j].first < blocks[j - 1].second) {
            why = problem("two of its traces overlap.", "due delle sue tracce si sovrappongono.");
            return false;
        }

    // The trace strings, read only now that every block is known to lie apart.
    for (size_t j = 0; j < header.traces.size(); ++j) {
        Seg2Trace &t = header.traces[j];
        const qint64 at = u32(file, kFixed + 4 * qint64(j));
        // A trace's strings lie between its fixed 32 bytes and its samples.
        const StringArea area(file, at + kFixed, t.dataOffset);
        t.receiver = locationFrom(area, "RECEIVER_LOCATION");
        const qsizetype delay = area.findWord("DELAY");
        if (delay >= 0) {
            // Skips the 5 letters of "DELAY"; the value is read from the rest of the entry.
            t.delay = Vb::val(TextFile::decode(area.entryFrom(delay).mid(5)));
            // A value that is not finite counts as no DELAY at all, and the delay is reset to 0,
            // which SEG2ToNode relies on when it looks for the earliest one.
            t.hasDelay = std::isfinite(t.delay);
            if (!t.hasDelay)
                t.delay = 0;
        }
        // The source and the sample interval are taken from the first trace only; other traces'
        // values are ignored.
        if (j == 0) {
            header.source = locationFrom(area, "SOURCE_LOCATION");
            const qsizetype si = area.find("SAMPLE_INTERVAL");
            if (si >= 0) {
                // Skips the 15 letters of "SAMPLE_INTERVAL".
                const double interval = Vb::val(TextFile::decode(area.entryFrom(si).mid(15)));
                if (!(interval > 0) || !std::isfinite(interval)) {
                    why = problem("the sample interval is not a positive number.",
                                  "l'intervallo di campionamento non è un numero positivo.");
                    return false;
                }
                // Example: 0.00025 s gives 4000 samples per second; an interval of 3 s gives 0.33,
                // which rounds to 0 and is refused below. The upper bound catches intervals so
                // small that the rate does not fit in int32_t.
                const double rate = std::nearbyint(1.0 / interval);
                if (!(rate >= 1 && rate <= std::numeric_limits<int32_t>::max())) {
                    why = problem(
                        "the sample interval gives no valid sampling rate.",
                        "l'intervallo di campionamento non dà una frequenza di campionamento valida.");
                    return false;
                }
                header.rate = static_cast<int32_t>(rate);
            }
        }
    }

    const Seg2Trace &first = header.traces.front();
    // A file without SAMPLE_INTERVAL is not refused: its rate stays 0.
    if (first.sampleCount < 1) {
        why = problem("the first trace holds no samples.", "la prima traccia non contiene campioni.");
        return false;
    }
    // Every trace is held with the first trace's count; a file whose traces are far
    // shorter than that would make a recording out of all proportion to the file.
    if (first.sampleCount * int64_t(n) > size || first.sampleCount > std::numeric_limits<int32_t>::max()) {
        why = problem("its traces declare more samples than the file holds.",
                      "le sue tracce dichiarano più campioni di quanti il file ne contenga.");
        return false;
    }
    header.sampleCount = static_cast<int32_t>(first.sampleCount);

    // The file strings lie between the pointer table and the first trace.
    const qint64 firstTrace = u32(file, kFixed);
    const StringArea strings(file, tableEnd, std::max(tableEnd, firstTrace));
    header.date = dateFrom(strings);
    header.time = timeFrom(strings);
    return true;
}

// The trace's own bounds are checked again, since this function can be given a trace that
// LoadHeader_SEG2 did not check.
bool readSeg2Samples(const QByteArray &file, const Seg2Trace &trace, int32_t count, std::vector<double> &out,
                     Seg2Problem &why) {
    // The output always has `count` entries: a shorter trace ends in zeros and a longer one is
    // cut. A count of 0 or less gives an empty vector and true.
    out.assign(static_cast<size_t>(std::max(0, count)), 0.0);
    const int64_t used = std::min<int64_t>(trace.sampleCount, count);
    const int64_t bytes = dataBytes(trace.formatCode, used);
    if (used <= 0)
        return true;
    if (bytes < 0 || trace.dataOffset < 0 || trace.dataOffset + bytes > file.size()) {
        why = problem("the samples of a trace go beyond the end of the file.",
                      "i campioni di una traccia vanno oltre la fine del file.");
        return false;
    }
    const char *p = file.constData() + trace.dataOffset;
    switch (trace.formatCode) {
    case 1:
        for (int64_t k = 0; k < used; ++k)
            out[size_t(k)] = qFromLittleEndian<int16_t>(p + 2 * k);
        break;
    case 2:
        for (int64_t k = 0; k < used; ++k)
            out[size_t(k)] = qFromLittleEndian<int32_t>(p + 4 * k);
        break;
    case 3:
        // Groups of five 16-bit words: the four 4-bit exponents (first sample in the
        // lowest bits), then four mantissas, negative ones in one's complement.
        for (int64_t k = 0; k < used; ++k) {
            // Each group of four samples takes ten bytes, so sample k is slot k % 4 of group k /
            // 4.
            const char *group = p + (k / 4) * 10;
            const int slot = static_cast<int>(k % 4);
            // The exponent word starts the group; slot 0 uses bits 0-3, slot 1 bits 4-7 and so on.
            const int exponent = (qFromLittleEndian<uint16_t>(group) >> (4 * slot)) & 0x0F;
            int32_t mantissa = qFromLittleEndian<int16_t>(group + 2 + 2 * slot);
            // Adding 1 turns a negative one's-complement mantissa into its value: 0xFFFF, read as
            // -1, becomes 0, and -101 becomes -100.
            if (mantissa < 0)
                ++mantissa;
            // Example: exponent 3 and mantissa 100 give 100 x 2^3 = 800.
            out[size_t(k)] = std::ldexp(static_cast<double>(mantissa), exponent);
        }
        break;
    case 4:
        for (int64_t k = 0; k < used; ++k)
            out[size_t(k)] = qFromLittleEndian<float>(p + 4 * k);
        break;
    case 5:
        for (int64_t k = 0; k < used; ++k)
            out[size_t(k)] = qFromLittleEndian<double>(p + 8 * k);
        break;
    default:
        why =
            problem("a trace has an unknown data format.", "una traccia ha un formato dei dati sconosciuto.");
        return false;
    }
    // Only the values read are checked; the zeros past the trace's end are finite by construction.
    for (int64_t k = 0; k < used; ++k)
        if (!std::isfinite(out[size_t(k)])) {
            why = problem("a trace holds values that are not numbers.",
                          "una traccia contiene valori che non sono numeri.");
            return false;
        }
    return true;
}

// Only formats 4 and 5 take part; integer traces are left as they are. Each lost value is at most
// 0.5 away from a whole number, so a scale is only chosen when the largest magnitude is below 500.
int seg2FloatScale(const Seg2Header &header, const std::vector<std::vector<double>> &values) {
    // 2^23 - 1, the largest positive 24-bit value.
    constexpr double kLargest24 = 8388607.0;
    double largest = 0.0, lost = 0.0;
    for (size_t t = 0; t < header.traces.size() && t < values.size(); ++t) {
        const int code = header.traces[t].formatCode;
        if (code != 4 && code != 5)
            continue;
        for (const double v : values[t]) {
            largest = std::max(largest, std::abs(v));
            lost = std::max(lost, std::abs(v - std::nearbyint(v)));
        }
    }
    // Zero for an all-zero file, and for rounding that loses at most a thousandth of the largest
    // magnitude; e.g. a largest value of 1000 tolerates fractions up to 1.
    if (!(largest > 0.0) || lost <= 0.001 * largest)
        return 0;
    // From the logarithms: the quotient itself overflows for the smallest
    // magnitudes a double holds, whose power reaches past 300.
    int power = static_cast<int>(std::floor(std::log10(kLargest24) - std::log10(largest)));
    // The two loops correct any rounding of the logarithms, so the result is exactly the largest
    // power whose product still fits.
    while (power > 0 && timesPowerOfTen(largest, power) > kLargest24)
        --power;
    while (timesPowerOfTen(largest, power + 1) <= kLargest24)
        ++power;
    return power;
}

// The recording is built only once the header has passed all checks, and nothing is returned for a
// file refused part way through reading samples.
std::unique_ptr<ClassFileOrvano> SEG2ToNode(const QByteArray &file, Seg2Problem &why) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("SEG2ToNode"));
    Seg2Header header;
    if (!LoadHeader_SEG2(file, header, why))
        return nullptr;

    auto recording = std::make_unique<ClassFileOrvano>();
    recording->setData(header.date);
    recording->setOra(header.time);
    recording->setSps(header.rate);
    recording->setTypeAsImported();
    const auto n = static_cast<int16_t>(header.traces.size());
    // The first trace's sample count is used for every channel.
    recording->initialize(n, header.sampleCount);
    recording->setShotX(header.source[0]);
    recording->setShotY(header.source[1]);
    recording->setShotZ(header.source[2]);

    std::vector<std::vector<double>> values(static_cast<size_t>(n));
    for (int t = 1; t <= n; ++t) {
        if (!readSeg2Samples(file, header.traces[static_cast<size_t>(t - 1)], header.sampleCount,
                             values[static_cast<size_t>(t - 1)], why)) {
            // The trace number is put in front of the reason, because readSeg2Samples does not
            // know which trace it was given.
            why.english = QStringLiteral("trace %1: ").arg(t) + why.english;
            why.italian = QStringLiteral("traccia %1: ").arg(t) + why.italian;
            return nullptr;
        }
    }
    // One factor for every floating-point trace, so that they keep their sizes
    // relative to one another; the note tells the way back.
    if (const int power = seg2FloatScale(header, values); power != 0) {
        for (size_t t = 0; t < values.size(); ++t) {
            const int code = header.traces[t].formatCode;
            if (code == 4 || code == 5)
                for (double &v : values[t])
                    v = timesPowerOfTen(v, power);
        }
        recording->setNote(QStringLiteral("Samples x 1e%1 on import").arg(power));
    }

    bool anyDelay = false;
    // Starting from 0 means only negative DELAY values can give a pretrigger.
    double earliest = 0.0;
    for (const Seg2Trace &t : header.traces) {
        anyDelay = anyDelay || t.hasDelay;
        earliest = std::min(earliest, t.delay);
    }
    // Example: DELAY values of -0.01, 0 and 0.005 give a pretrigger of 0.01 and channel delays of
    // 0 (not written), 0.01 and 0.015.
    const double pretrigger = -earliest;
    if (pretrigger > 0)
        recording->setPretrigger(seg2Seconds(pretrigger));

    for (int t = 1; t <= n; ++t) {
        const Seg2Trace &trace = header.traces[static_cast<size_t>(t - 1)];
        recording->setCoordinataX(t, trace.receiver[0]);
        recording->setCoordinataY(t, trace.receiver[1]);
        recording->setCoordinataZ(t, trace.receiver[2]);
        // A trace without DELAY among traces with one starts at the shot.
        if (anyDelay && trace.delay + pretrigger != 0)
            recording->setRitardo(t, seg2Seconds(trace.delay + pretrigger));
        recording->setChannelSamples(t, ModuleVariable::scalingToLong(values[static_cast<size_t>(t - 1)]));
    }
    return recording;
}

bool importSeg2(const QString &seg2Path, const QString &recordingPath, Seg2Problem &why) {
    QByteArray file;
    // The whole file is read into memory, and every offset check above is made against its size.
    if (!TextFile::readBytes(seg2Path, file)) {
        why = problem("the file cannot be read.", "il file non può essere letto.");
        return false;
    }
    std::unique_ptr<ClassFileOrvano> recording = SEG2ToNode(file, why);
    if (!recording)
        return false;

    // So many traces that no recording header can describe them: told here, in
    // the user's language, rather than as a failed write.
    if (!recording->headerFits()) {
        why = problem("it holds more traces than a recording can describe.",
                      "contiene più tracce di quante una registrazione ne possa descrivere.");
        return false;
    }
    // The recording writes itself through a temporary file: a failed write leaves
    // an existing file as it was and creates none.
    recording->setNome(recordingPath);
    // Scrivi is reached only when crea succeeded.
    if (!recording->crea() || !recording->Scrivi()) {
        why = problem("the recording file cannot be written.",
                      "il file della registrazione non può essere scritto.");
        // The recording's own reason (a header too long for so many traces, a full
        // disk) exists in English only.
        if (!recording->lastError().isEmpty()) {
            why.english += QLatin1Char(' ') + recording->lastError();
            why.italian += QLatin1Char(' ') + recording->lastError();
        }
        return false;
    }
    return true;
}

// Language 1 selects Italian, any other value English, as in Seg2Problem::text.
bool convertFromSeg2(const QString &seg2Path, const QString &recordingPath, int16_t language) {
    ModuleError::Trace trace(QStringLiteral("Module - ModuleConversion"), QStringLiteral("convertFromSeg2"));
    Seg2Problem why;
    if (importSeg2(seg2Path, recordingPath, why))
        return true;
    const QString intro = language == 1 ? QStringLiteral("Il file SEG2 non può essere importato:")
                                        : QStringLiteral("The SEG2 file cannot be imported:");
    const QString title =
        language == 1 ? QStringLiteral("Importazione da SEG2") : QStringLiteral("Import from SEG2");
    // The message names the file in the platform's own separators, followed by the reason in the
    // user's language.
    Dialogs::msgBox(intro + QStringLiteral("\r\n") + QDir::toNativeSeparators(seg2Path) +
                        QStringLiteral("\r\n") + why.text(language),
                    Dialogs::vbOKOnly | Dialogs::vbCritical, title);
    return false;
}

} // namespace ModuleConversion
