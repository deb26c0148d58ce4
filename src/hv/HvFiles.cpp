/*
 * Reads and writes the two files of an H/V analysis: a tab-separated text file of the average
 * curve with its deviation curves, and a little-endian binary file of the selected windows with
 * their samples, spectra and ratios. Writer and Reader are byte cursors over a QByteArray, and
 * Reader checks each read against the bytes left. encodeWindowsFile and decodeWindowsFile convert
 * between the analysis and bytes without touching the disk. The Write and Read functions add file
 * names stamped with the current time and the file input and output, turning any exception into
 * failure. Reading the text file replaces the reference curve, while reading the windows file
 * appends windows, after a yes/no question and a clearing of the buffers when the file's rate or
 * axis differs from the settings.
 */
#include "HvFiles.h"

#include "Clock.h"
#include "DialogService.h"
#include "ModuleHV.h"
#include "TextFile.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace HvFiles {

namespace {

// Written lines end in CR LF, and ReadHVFile splits its lines on the CR.
const QString kCrLf = QStringLiteral("\r\n");
// Beyond this no frequency of a measurement goes; the other bounds are those
// of what a window holds (HvLimits).
constexpr double kLargestFrequency = 1e4;

// Date then time, so names sort by creation time; two files written within the same second get the
// same name.
QString stamp(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

// A slash is added only when the folder lacks one, so "out" and "out/" give the same path.
QString joinPath(const QString &folder, const QString &name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// --- Little-endian writing ----------------------------------------------------

class Writer {
public:
    // Appends to the caller's array, which must outlive the Writer.
    explicit Writer(QByteArray &out) : m_out(out) {}
    void int16(int16_t v) { put(qToLittleEndian(v)); }
    void int32(int32_t v) { put(qToLittleEndian(v)); }
    // The double's bit pattern is swapped as one 64-bit integer, so the file holds its IEEE bytes
    // in little-endian order on any host.
    void float64(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void bytes(const QByteArray &b) { m_out.append(b); }
    // One-dimensional array: dimensions, element count, lower bound, elements.
    void array(const std::vector<double> &values) {
        // The header takes 2 + 4 + 4 = 10 bytes; three values then add 24 bytes, 34 in all.
        int16(1);
        int32(static_cast<int32_t>(values.size()));
        int32(0);
        for (double v : values)
            float64(v);
    }

private:
    template <typename T> void put(T v) { m_out.append(reinterpret_cast<const char *>(&v), sizeof v); }
    QByteArray &m_out;
};

// --- Little-endian reading with bounds ------------------------------------------

class Reader {
public:
    // Points into the array's data, which must stay alive and unchanged while reading.
    explicit Reader(const QByteArray &in) : m_data(in.constData()), m_left(in.size()) {}
    qint64 left() const { return m_left; }
    bool int16(int16_t &v) { return get(v); }
    bool int32(int32_t &v) { return get(v); }
    bool float64(double &v) {
        uint64_t bits = 0;
        if (!get(bits))
            return false;
        std::memcpy(&v, &bits, sizeof v);
        return true;
    }
    bool bytes(qint64 count, QByteArray &out) {
        // A negative count or one beyond what is left fails without moving the position.
        if (count < 0 || count > m_left)
            return false;
        out = QByteArray(m_data, static_cast<qsizetype>(count));
        advance(count);
        return true;
    }
    // An array of exactly `expected` elements, checked before it is allocated.
    bool array(int32_t expected, std::vector<double> &out) {
        int16_t dimensions = 0;
        int32_t count = 0, lowerBound = 0;
        if (!int16(dimensions) || !int32(count) || !int32(lowerBound))
            return false;
        // Any other shape of header fails, so a record can only hold arrays of the expected
        // length.
        if (dimensions != 1 || lowerBound != 0 || count != expected || count < 0)
            return false;
        // Each element takes 8 bytes: 1000 elements need 8000 bytes left, checked before resize so
        // the vector is never sized beyond what the bytes can fill.
        if (static_cast<qint64>(count) * 8 > m_left)
            return false;
        out.resize(static_cast<size_t>(count));
        for (double &v : out)
            if (!float64(v))
                return false;
        return true;
    }

private:
    template <typename T> bool get(T &v) {
        // On too few bytes neither v nor the position changes; memcpy reads bytes at any
        // alignment.
        if (static_cast<qint64>(sizeof v) > m_left)
            return false;
        T raw;
        std::memcpy(&raw, m_data, sizeof raw);
        v = qFromLittleEndian(raw);
        advance(sizeof v);
        return true;
    }
    void advance(qint64 n) {
        m_data += n;
        m_left -= n;
    }
    const char *m_data;
    qint64 m_left;
};

// The smallest record: header fields and eight array headers, no elements.
constexpr qint64 kRecordOverhead = 4 + 4 + 2 + 8 * 10 + 2;

// The rate field holds the low 16 bits; a negative value is a rate above 32767.
int32_t rateFromField(int16_t field) {
    // A rate of 44100 is stored as -21436, and adding 65536 gives 44100 back; rates of 65536 or
    // more lose their high bits.
    return field < 0 ? field + 65536 : field;
}

} // namespace

QString averageFileName(const QString &folder, const QDateTime &moment) {
    return joinPath(folder, QStringLiteral("HV_") + stamp(moment) + QStringLiteral(".hv"));
}

QString windowsFileName(const QString &folder, const QDateTime &moment) {
    return joinPath(folder, QStringLiteral("HVWD_") + stamp(moment) + QStringLiteral(".hvw"));
}

// One line: frequency, average, lower and upper deviation, six digits each; at() throws for an
// index beyond any of the four curves.
QString averageLine(const HvAnalysis &analysis, int32_t i) {
    const size_t k = static_cast<size_t>(i);
    const auto text = [](double v) { return ModuleHV::DoubleToString(v, 6, false); };
    return text(analysis.HVFrequencies().at(k)) + QLatin1Char('\t') + text(analysis.HVAverage().at(k)) +
           QLatin1Char('\t') + text(analysis.HVDeviationM().at(k)) + QLatin1Char('\t') +
           text(analysis.HVDeviationP().at(k));
}

// One data line per Settings().Points; an exception, such as a curve shorter than Points, makes
// the result false.
bool WriteHVFile(const HvAnalysis &analysis, const QString &folder) {
    try {
        QString text = QStringLiteral("# GEOPSY output version") + kCrLf;
        for (int32_t i = 0; i < analysis.Settings().Points; ++i)
            text += averageLine(analysis, i) + kCrLf;
        return TextFile::writeText(averageFileName(folder, Clock::now()), text);
    } catch (...) {
        return false;
    }
}

bool ReadHVFile(HvAnalysis &analysis, const QString &path) {
    try {
        QByteArray bytes;
        if (!TextFile::readBytes(path, bytes))
            return false;
        const QString text = TextFile::decode(bytes);
        std::vector<double> frequencies, values;
        // A line ends at CR LF or at a CR alone; a line feed alone ends nothing.
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf(QLatin1Char('\r'), start);
            if (end < 0)
                end = text.size();
            const QString line = text.mid(start, end - start);
            start = end + 1;
            // A line feed right after the CR is skipped, so "a\r\nb" yields "a" and "b"; a lone
            // line feed stays inside its line.
            if (start < text.size() && text.at(start) == QLatin1Char('\n') && end < text.size())
                ++start;
            // The header line and lines without a tab are skipped.
            if (line.startsWith(QLatin1Char('#')) || !line.contains(QLatin1Char('\t')))
                continue;
            // The tab guarantees a second field; fields after the second are ignored.
            const QStringList fields = line.split(QLatin1Char('\t'));
            const std::optional<double> f = ModuleHV::StringToDoubleChecked(fields.at(0));
            const std::optional<double> hv = ModuleHV::StringToDoubleChecked(fields.at(1));
            // An unreadable number in either field rejects the whole file, not just the line.
            if (!f || !hv)
                return false;
            // Values no H/V curve holds (infinite, or beyond any measurable
            // frequency or ratio) make the file unusable: the plot's scales would
            // overflow on them.
            if (!std::isfinite(*f) || !std::isfinite(*hv) || *f > kLargestFrequency ||
                *hv > HvLimits::kLargestRatio)
                return false;
            // NaN was refused above; points whose frequency or ratio is not above zero are
            // dropped, since the logarithm of the frequency is taken below.
            if (!(*f > 0.0) || !(*hv > 0.0))
                continue;
            frequencies.push_back(ModuleHV::StringToDouble(fields.at(0)));
            values.push_back(ModuleHV::StringToDouble(fields.at(1)));
        }
        if (frequencies.empty())
            return false;
        // The reference is stored against the logarithms of its frequencies, with its values
        // unchanged.
        std::vector<double> logs(frequencies.size());
        Dsp::log10(logs, frequencies);
        analysis.setReference(std::move(logs), std::move(values));
        return true;
    } catch (...) {
        return false;
    }
}

// Layout: the rate field, FreqMin and FreqMax, Points, the count of selected windows, then each
// selected window's sample count, then one record per selected window. Unselected windows are not
// written.
QByteArray encodeWindowsFile(const HvAnalysis &analysis) {
    QByteArray out;
    Writer w(out);
    const HVSettings &s = analysis.Settings();
    // Only the low 16 bits fit; rateFromField restores rates up to 65535.
    w.int16(static_cast<int16_t>(static_cast<uint16_t>(analysis.SamplingRate() & 0xFFFF)));
    w.float64(s.FreqMin);
    w.float64(s.FreqMax);
    w.int32(s.Points);
    int32_t selected = 0;
    for (const SignalWindow &win : analysis.Windows())
        selected += win.Selected ? 1 : 0;
    w.int32(selected);
    for (const SignalWindow &win : analysis.Windows())
        if (win.Selected)
            w.int32(win.SamplesCount);
    for (const SignalWindow &win : analysis.Windows()) {
        if (!win.Selected)
            continue;
        w.int32(win.SamplesCount);
        w.int32(win.Sps);
        const QByteArray start = TextFile::encode(win.StartTime);
        // The encoded start time's length is stored in 16 bits.
        w.int16(static_cast<int16_t>(start.size()));
        w.bytes(start);
        // Each component of the signal, then the five curves on the output axis, each as a header
        // plus its elements.
        for (const std::vector<double> &component : win.Signal)
            w.array(component);
        w.array(win.SpectrumH);
        w.array(win.SpectrumH1);
        w.array(win.SpectrumH2);
        w.array(win.SpectrumV);
        w.array(win.HVRatio);
        // Always -1 here since only selected windows reach this point; the reader takes any
        // non-zero value as selected.
        w.int16(win.Selected ? -1 : 0);
    }
    return out;
}

namespace {
// What no recording or spectrum holds: the averages and the plot's scales of
// such a window would overflow.
bool usableValues(const SignalWindow &w) {
    const auto within = [](const std::vector<double> &values, double limit) {
        // A NaN fails this test because every comparison with it is false.
        return std::all_of(values.begin(), values.end(), [&](double v) { return std::abs(v) <= limit; });
    };
    // Amplitudes and ratios are 0 or positive, neither tiny nor huge.
    const auto measured = [](const std::vector<double> &values, double smallest, double largest) {
        // Zero passes; NaN, negatives and values outside the limits fail.
        return std::all_of(values.begin(), values.end(),
                           [&](double v) { return v == 0.0 || (v >= smallest && v <= largest); });
    };
    for (const std::vector<double> &component : w.Signal)
        if (!within(component, HvLimits::kLargestSample))
            return false;
    for (const std::vector<double> *spectrum : {&w.SpectrumH, &w.SpectrumH1, &w.SpectrumH2, &w.SpectrumV})
        if (!measured(*spectrum, HvLimits::kSmallestAmplitude, HvLimits::kLargestAmplitude))
            return false;
    return measured(w.HVRatio, HvLimits::kSmallestRatio, HvLimits::kLargestRatio);
}
} // namespace

bool decodeWindowsFile(const QByteArray &bytes, WindowsFile &out) {
    Reader r(bytes);
    int16_t rate = 0;
    int32_t count = 0;
    if (!r.int16(rate) || !r.float64(out.freqMin) || !r.float64(out.freqMax) || !r.int32(out.points) ||
        !r.int32(count))
        return false;
    // The rate, point count and frequency range are then range-checked before any window is read.
    out.samplingRate = rateFromField(rate);
    // Values the window itself can never hold make the file unusable: they
    // would build an axis without points or running backwards.
    if (out.samplingRate < 1 || out.points < 10 || out.points > 10000 || !std::isfinite(out.freqMin) ||
        !std::isfinite(out.freqMax) || out.freqMin < 0.01 || out.freqMax > 10000 ||
        !(out.freqMin < out.freqMax))
        return false;
    // Each record needs at least its 4-byte count plus kRecordOverhead (92 bytes): three windows
    // need 288 bytes left, checked before the counts are stored.
    if (count < 1 || static_cast<qint64>(count) * (4 + kRecordOverhead) > r.left())
        return false;
    // Every sample count is read and must be at least 1; each record must then repeat its own.
    std::vector<int32_t> counts(static_cast<size_t>(count));
    for (int32_t &c : counts)
        if (!r.int32(c) || c < 1)
            return false;
    out.windows.clear();
    out.windows.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        SignalWindow w;
        int16_t textLength = 0;
        if (!r.int32(w.SamplesCount) || !r.int32(w.Sps) || !r.int16(textLength))
            return false;
        if (w.SamplesCount != counts[static_cast<size_t>(i)] || w.Sps < 1 || textLength < 0)
            return false;
        // The whole record must fit in what is left before its arrays are made.
        const qint64 need = kRecordOverhead - 10 + textLength + 24LL * w.SamplesCount + 40LL * out.points;
        // The 10 bytes just read are taken off the overhead: with a 19-byte start time, 1000
        // samples and 100 points, 82 + 19 + 24000 + 4000 = 28101 bytes must remain.
        if (need > r.left())
            return false;
        QByteArray start;
        if (!r.bytes(textLength, start))
            return false;
        w.StartTime = TextFile::decode(start);
        for (std::vector<double> &component : w.Signal)
            if (!r.array(w.SamplesCount, component))
                return false;
        for (std::vector<double> *spectrum :
             {&w.SpectrumH, &w.SpectrumH1, &w.SpectrumH2, &w.SpectrumV, &w.HVRatio})
            if (!r.array(out.points, *spectrum))
                return false;
        // One window with unusable values rejects the whole file.
        if (!usableValues(w))
            return false;
        int16_t selected = 0;
        if (!r.int16(selected))
            return false;
        w.Selected = selected != 0;
        out.windows.push_back(std::move(w));
    }
    // Bytes left after the last record make the file unusable too.
    return r.left() == 0;
}

bool WriteHVWindowsFile(const HvAnalysis &analysis, const QString &folder) {
    try {
        return TextFile::writeBytes(windowsFileName(folder, Clock::now()), encodeWindowsFile(analysis));
    } catch (...) {
        return false;
    }
}

QString parametersQuestion(const HvAnalysis &analysis, const WindowsFile &file) {
    const HVSettings &s = analysis.Settings();
    const auto frequency = [](double v) { return ModuleHV::DoubleToString(v, 15, false); };
    QString q =
        QStringLiteral("The collection and calculation parameters of the loaded windows are different "
                       "than the current ones.") +
        kCrLf + kCrLf;
    // When no window was collected ReadHVWindowsFile has already taken the file's rate, so this
    // paragraph appears only while windows exist.
    if (file.samplingRate != analysis.SamplingRate())
        q += QStringLiteral("The sps values is different.") + kCrLf + QStringLiteral("- SPS: from ") +
             QString::number(analysis.SamplingRate()) + QStringLiteral(" to ") +
             QString::number(file.samplingRate) + kCrLf + kCrLf;
    // Frequencies are printed with 15 digits so that even small differences show.
    if (file.freqMin != s.FreqMin || file.freqMax != s.FreqMax || file.points != s.Points) {
        q += QStringLiteral("The following parameters will be changed:") + kCrLf;
        if (file.freqMin != s.FreqMin)
            q += QStringLiteral("- Min frequency: from ") + frequency(s.FreqMin) + QStringLiteral(" to ") +
                 frequency(file.freqMin) + kCrLf;
        if (file.freqMax != s.FreqMax)
            q += QStringLiteral("- Max frequency: from ") + frequency(s.FreqMax) + QStringLiteral(" to ") +
                 frequency(file.freqMax) + kCrLf;
        if (file.points != s.Points)
            q += QStringLiteral("- Number of points: from ") + QString::number(s.Points) +
                 QStringLiteral(" to ") + QString::number(file.points) + kCrLf;
        q += kCrLf;
    }
    if (analysis.WindowsCount() > 0)
        q += QStringLiteral("All the ") + QString::number(analysis.WindowsCount()) +
             QStringLiteral(" previously collected windows will be discarded.") + kCrLf;
    q += kCrLf + QStringLiteral("Do you want to continue?");
    return q;
}

WindowsLoad ReadHVWindowsFile(HvAnalysis &analysis, const QString &path) {
    WindowsLoad result;
    try {
        QByteArray bytes;
        if (!TextFile::readBytes(path, bytes))
            return result;
        WindowsFile file;
        if (!decodeWindowsFile(bytes, file))
            return result;
        // Kept so that a refusal leaves the rate as it was.
        const int32_t previousRate = analysis.SamplingRate();
        // With no windows collected the file's rate is taken without asking, so only a different
        // axis raises the question.
        if (analysis.WindowsCount() == 0)
            analysis.setSamplingRate(file.samplingRate);
        const HVSettings &s = analysis.Settings();
        // Exact comparison: any difference in a double asks the question.
        if (file.samplingRate != analysis.SamplingRate() || file.freqMin != s.FreqMin ||
            file.freqMax != s.FreqMax || file.points != s.Points) {
            const int answer =
                Dialogs::msgBox(parametersQuestion(analysis, file), Dialogs::vbYesNo | Dialogs::vbQuestion);
            if (answer != Dialogs::vbYes) {
                analysis.setSamplingRate(previousRate);
                return result;
            }
            // The settings are set directly, not through InitializeSettings; decodeWindowsFile has
            // already checked their ranges.
            analysis.setSamplingRate(file.samplingRate);
            analysis.Settings().FreqMin = file.freqMin;
            analysis.Settings().FreqMax = file.freqMax;
            analysis.Settings().Points = file.points;
            // Drops every window and result and rebuilds the axis from the file's settings, with
            // FreqMax kept within half the new rate, before the file's windows are added.
            analysis.ClearHVBuffers();
            result.parametersChanged = true;
        }
        // Index of the first window appended from the file.
        result.firstAdded = analysis.WindowsCount();
        analysis.appendWindows(std::move(file.windows));
        result.ok = true;
    } catch (...) {
        // An exception after the question leaves any changed settings as they are.
        result.ok = false;
    }
    return result;
}

} // namespace HvFiles
