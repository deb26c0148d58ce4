/*
 * Turns shot recordings into common-midpoint (CMP) points and CMP stacking gathers. addPointsOf
 * reads each recording's header and files every channel under the exact triple of midpoint, shot
 * and receiver, so repeated geometry becomes extra traces of one point. getCmps2 does this for a
 * whole survey with a hash index and then sorts by midpoint and receiver. getCmpsFold and
 * createCMPWaveform3 depend on that order, since each treats a run of equal midpoints as one
 * gather. createCMPWaveform3 reads traces through ShotReader, averages the traces of each point,
 * turns over those on the shot side and writes one recording per midpoint, reporting names that
 * clash, cannot fit or fail to write.
 */
#include "ModuleReflection.h"

#include "ClassElaborationProgress.h"
#include "ClassFileOrvano.h"
#include "ClassString.h"
#include "ModuleError.h"
#include "ModuleFileOrvano.h"
#include "SampleTable.h"
#include "Vb.h"
#include "classReflection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>

namespace ModuleReflection {

namespace {

const QString kObject = QStringLiteral("Module - ModuleReflection");

// Each public entry point holds one of these for its whole body, labelled with this module's name
// and the procedure's.
ModuleError::Trace trace(const char *procedure) {
    return ModuleError::Trace(kObject, QString::fromLatin1(procedure));
}

// The exact triple of a point, as the finder compares it.
struct Key {
    uint64_t coordinate, shot, receiver;
    bool operator==(const Key &) const = default;
};
struct KeyHash {
    size_t operator()(const Key &k) const {
        // Combines the three bit patterns in turn; a collision only costs time, since a lookup
        // still compares whole keys with the defaulted operator==.
        uint64_t h = k.coordinate * 0x9E3779B97F4A7C15ull;
        h ^= k.shot + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        h ^= k.receiver + 0x94D049BB133111EBull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};
// +0 and -0 are one value to the comparison, so to the key as well.
uint64_t bitsOf(double v) {
    return std::bit_cast<uint64_t>(v == 0.0 ? 0.0 : v);
}
Key keyOf(double coordinate, double shot, double receiver) {
    return {bitsOf(coordinate), bitsOf(shot), bitsOf(receiver)};
}
using PointIndex = std::unordered_map<Key, size_t, KeyHash>;

// Adds every channel of one recording to points; position is the recording's 1-based place in the
// survey and is stored 0-based in each trace. A header that cannot be read adds nothing and
// reports nothing. With index, the map holds positions in points, which stay valid because points
// only grows by push_back here; without it, a linear scan compares the same three values, so both
// ways find the same point.
void addPointsOf(const QString &fileName, int position, CmpPoints &points, PointIndex *index) {
    ClassFileOrvano recording;
    recording.setNome(fileName);
    if (!recording.LeggiHeader())
        return;
    const double shotX = Vb::val(recording.shotX());
    for (int c = 1; c <= recording.numerocanali(); ++c) {
        const double receiverX = Vb::val(recording.CoordinataX(c));
        // Example: a shot at 10 and a receiver at 15 give midpoint 12.5, and two recordings with
        // that same shot and receiver share one point with two traces.
        const double coordinate = midpoint(shotX, receiverX);
        ClassCmpPoint *found = nullptr;
        if (index) {
            const auto it = index->find(keyOf(coordinate, shotX, receiverX));
            if (it != index->end())
                found = &points[it->second];
        } else {
            for (ClassCmpPoint &p : points)
                if (p.coordinateX == coordinate && p.shotX == shotX && p.channelCoordinateX == receiverX) {
                    found = &p;
                    break;
                }
        }
        if (found) {
            found->addTrace(position - 1, c);
            continue;
        }
        ClassCmpPoint p;
        p.coordinateX = coordinate;
        p.addTrace(position - 1, c);
        // The distance and positions come from the channel that created the point; later matches
        // only add traces.
        p.distanceFromShot = recording.distanza(c);
        p.shotX = shotX;
        p.channelCoordinateX = receiverX;
        if (index)
            index->emplace(keyOf(coordinate, shotX, receiverX), points.size());
        points.push_back(std::move(p));
    }
}

// a comes after b in the exchange sort's comparison (it is exchanged with b).
bool exchanges(const ClassCmpPoint &a, const ClassCmpPoint &b) {
    // The >= makes points equal in both midpoint and receiver swap with each other, so their final
    // order depends on where they started.
    return a.coordinateX > b.coordinateX ||
           (a.coordinateX == b.coordinateX && a.channelCoordinateX >= b.channelCoordinateX);
}

QString plain(double v) {
    return Vb::str(v);
}

// A 64-bit value kept within the 32-bit range.
int32_t saturate(int64_t v) {
    // Trace sums and means can leave the 32-bit range, for example when a turned trace negates the
    // lowest value; they are clamped instead of wrapped.
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// sum / n, halves to the even integer (n > 0).
int64_t meanHalfEven(int64_t sum, int64_t n) {
    // C++ division truncates toward zero; the adjustment makes q the floor and 0 <= r < n.
    // Example: sum -5, n 2 gives q -2, r -1, then q -3, r 1; 2r equals n and q is odd, so q
    // becomes -2, the even neighbour of -2.5. Sum 7 gives 3.5, q 3 is odd, so it becomes 4.
    int64_t q = sum / n;
    int64_t r = sum % n;
    if (r < 0) {
        --q;
        r += n;
    }
    const int64_t twice = 2 * r;
    if (twice > n || (twice == n && (q & 1) != 0))
        ++q;
    return q;
}

// The recordings of a gathering: headers read when first needed, channels read
// straight from the files (the samples follow the 50000-byte header channel
// after channel). A survey may name one file many times: its header is read
// and its file opened once for all of its positions.
class ShotReader {
public:
    // Example: names a, b, a give m_names a, b and m_slotOf 0, 1, 0, so positions 0 and 2 share
    // one header and one open file.
    explicit ShotReader(const QStringList &names) : m_slotOf(static_cast<size_t>(names.size())) {
        QHash<QString, int> seen;
        for (qsizetype i = 0; i < names.size(); ++i) {
            auto it = seen.find(names.at(i));
            if (it == seen.end()) {
                it = seen.insert(names.at(i), static_cast<int>(m_names.size()));
                m_names << names.at(i);
            }
            m_slotOf[static_cast<size_t>(i)] = it.value();
        }
        m_headers.resize(static_cast<size_t>(m_names.size()));
    }

    // index is a 0-based position in the survey. The header is read on the first request for its
    // file and the same object is returned to every later one.
    const ClassFileOrvano &header(int index) {
        const int slot = m_slotOf.at(static_cast<size_t>(index));
        auto &h = m_headers.at(static_cast<size_t>(slot));
        if (!h) {
            h = std::make_unique<ClassFileOrvano>();
            h->setNome(m_names.at(slot));
            h->LeggiHeader();
        }
        return *h;
    }

    // Samples 0 .. out.size() - 1 of a channel; what the file lacks reads 0.
    void channel(int index, int channelNumber, std::span<int32_t> out) {
        std::fill(out.begin(), out.end(), 0);
        const ClassFileOrvano &h = header(index);
        // Each channel occupies held 32-bit samples, twice the sample count for interleaved
        // recordings, so channel c starts at kHeaderSize + (c - 1) * held * 4; with held 1000,
        // channel 3 starts 8000 bytes past the header.
        const int64_t held = heldOf(h);
        if (channelNumber < 1 || channelNumber > h.numerocanali() || held <= 0)
            return;
        QFile *f = file(m_slotOf.at(static_cast<size_t>(index)));
        if (!f)
            return;
        const qint64 start =
            ClassFileOrvano::kHeaderSize + (static_cast<qint64>(channelNumber) - 1) * held * 4;
        if (!f->seek(start))
            return;
        // At most out.size() samples are read even when the channel holds more; a short read fills
        // only the whole values it got, and a trailing partial value is dropped, leaving zeros.
        const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(out.size()), held);
        m_bytes.resize(static_cast<size_t>(wanted) * 4);
        const qint64 got =
            f->read(reinterpret_cast<char *>(m_bytes.data()), static_cast<qint64>(m_bytes.size()));
        const int64_t values = got > 0 ? got / 4 : 0;
        for (int64_t k = 0; k < values; ++k) {
            const auto *b = &m_bytes[static_cast<size_t>(k) * 4];
            // Samples are little-endian 32-bit integers, assembled byte by byte so the result does
            // not depend on the host's byte order.
            out[static_cast<size_t>(k)] = static_cast<int32_t>(
                static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
        }
    }

private:
    static int64_t heldOf(const ClassFileOrvano &h) {
        const int64_t n = h.NumeroCampioni();
        return h.isInterleaved() ? 2 * n : n;
    }
    // Open files are cached by slot; clearing the cache closes all of them at once, and a later
    // request reopens whichever it needs. A file that fails to open is not cached, so each request
    // tries again.
    QFile *file(int slot) {
        auto it = m_files.find(slot);
        if (it != m_files.end())
            return it->second.get();
        // A long survey must not run out of file handles.
        if (m_files.size() >= 128)
            m_files.clear();
        auto f = std::make_unique<QFile>(m_names.at(slot));
        if (!f->open(QIODevice::ReadOnly))
            return nullptr;
        return m_files.emplace(slot, std::move(f)).first->second.get();
    }

    QStringList m_names;       // each file once
    std::vector<int> m_slotOf; // position in the survey -> its file in m_names
    // Indexed by slot; an entry stays empty until header() first asks for that file.
    std::vector<std::unique_ptr<ClassFileOrvano>> m_headers;
    std::map<int, std::unique_ptr<QFile>> m_files;
    // Scratch bytes for channel(), reused between calls.
    std::vector<unsigned char> m_bytes;
};

// Keeps the trailing separator and accepts both '/' and '\\'; a name with neither gives an empty
// folder, so a gather lands beside a relative name as given.
QString folderOf(const QString &fullName) {
    const qsizetype p =
        std::max(fullName.lastIndexOf(QLatin1Char('/')), fullName.lastIndexOf(QLatin1Char('\\')));
    return p < 0 ? QString() : fullName.left(p + 1);
}

} // namespace

double midpoint(double shotX, double receiverX) {
    return onMidpointGrid((shotX + receiverX) / 2.0);
}

// Rounds to three decimals with Vb::round; midpoints, gather names and the side test in
// createCMPWaveform3 all use this grid.
double onMidpointGrid(double x) {
    return Vb::round(x, 3);
}

// Same as one step of getCmps2, but each channel costs a scan over all points found so far, and no
// sorting follows.
void findCmpPoints3(const QString &fileName, int position, CmpPoints &points) {
    auto t = trace("findCmpPoints3");
    addPointsOf(fileName, position, points, nullptr);
}

// Positions passed on are 1-based, matching the survey's file numbering, and progress counts
// files. The index lives only for this call, so it and points start empty together.
CmpPoints getCmps2(const QStringList &names, ClassElaborationProgress *progress) {
    auto t = trace("getCmps2");
    CmpPoints points;
    PointIndex index;
    const double count = static_cast<double>(names.size());
    if (progress)
        progress->startProcess(0, count);
    for (int i = 1; i <= names.size(); ++i) {
        addPointsOf(names.at(i - 1), i, points, &index);
        if (progress)
            progress->processing(i, 0, count);
    }
    sortCmpPoints2(points);
    if (progress)
        progress->endProcess();
    return points;
}

void exchangeSortCmpPoints(CmpPoints &a) {
    const size_t n = a.size();
    for (size_t i = 0; i + 1 < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (exchanges(a[i], a[j]))
                std::swap(a[i], a[j]);
}

void sortCmpPoints2(CmpPoints &points) {
    auto t = trace("sortCmpPoints2");
    // Without two points of equal midpoint and receiver the exchange sort's
    // order is the one ascending order; with such a pair its order depends on
    // how the points met, and only the exchange sort itself gives it.
    CmpPoints sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ClassCmpPoint &a, const ClassCmpPoint &b) {
        return a.coordinateX < b.coordinateX ||
               (a.coordinateX == b.coordinateX && a.channelCoordinateX < b.channelCoordinateX);
    });
    // Ties on both keys are adjacent after the stable sort, so one pass over neighbours finds any;
    // the unsorted points then go to the exchange sort, which costs O(n²) comparisons.
    for (size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k].coordinateX == sorted[k - 1].coordinateX &&
            sorted[k].channelCoordinateX == sorted[k - 1].channelCoordinateX) {
            exchangeSortCmpPoints(points);
            return;
        }
    points = std::move(sorted);
}

// Points must already be sorted: fold is the length of each run of equal midpoints, not a count
// over the whole list. Example: midpoints 1, 1, 2 give rows (1, fold 2) and (2, fold 1); no points
// give no rows.
std::vector<FoldRow> getCmpsFold(const CmpPoints &points) {
    std::vector<FoldRow> rows;
    int run = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        ++run;
        if (k + 1 == points.size() || points[k + 1].coordinateX != points[k].coordinateX) {
            FoldRow r;
            r.coordinate = points[k].coordinateX;
            r.coordinateText = plain(r.coordinate);
            r.fold = run;
            r.foldText = plain(run);
            rows.push_back(r);
            run = 0;
        }
    }
    return rows;
}

// Compares against file 1 of the survey only; an empty survey accepts any settings, and an
// unreadable first header rejects them.
bool areCompatibleToReflectSettings(int32_t sps, int32_t numberOfSamples, const classReflection &survey) {
    auto t = trace("areCompatibleToReflectSettings");
    if (survey.getFileNumber() <= 0)
        return true;
    ClassFileOrvano first;
    first.setNome(survey.getFile(1));
    if (!first.LeggiHeader())
        return false;
    return sps == first.sps() && numberOfSamples == first.NumeroCampioni();
}

// leggi reads the whole recording, not only its header. The first readable file sets the reference
// sample rate and sample count, and each later readable file differing in either is listed as
// unlike; unreadable files are listed and never become the reference.
ShotCheck checkShots(const QStringList &names) {
    auto t = trace("checkShots");
    ShotCheck out;
    // A file named many times is read once and judged once.
    QHash<QString, bool> judged;
    bool haveFirst = false;
    int32_t sps = 0, samples = 0;
    for (const QString &name : names) {
        if (judged.contains(name))
            continue;
        ClassFileOrvano r;
        r.setNome(name);
        const bool whole = r.leggi();
        judged.insert(name, whole);
        if (!whole) {
            out.unreadable << name;
            continue;
        }
        if (!haveFirst) {
            haveFirst = true;
            sps = r.sps();
            samples = r.NumeroCampioni();
        } else if (r.sps() != sps || r.NumeroCampioni() != samples) {
            out.unlike << name;
        }
    }
    return out;
}

// The name depends only on the midpoint, written through getFormatInUsa with the "000.000"
// pattern, so runs whose midpoints format alike get one name.
QString gatherFileName(double coordinate) {
    return QStringLiteral("CMPStacking_") +
           ClassString().getFormatInUsa(coordinate, QStringLiteral("000.000")) + QStringLiteral(".orv");
}

// points must be sorted by midpoint: each run of equal coordinateX becomes one gather whose
// channels are the run's points in order. Progress counts points and moves past each run whether
// it is written, skipped or a duplicate. With write false, every gather is built and its name
// reported, but nothing reaches disk.
GatherResult createCMPWaveform3(const QStringList &recordings, const CmpPoints &points, bool write,
                                ClassElaborationProgress *progress) {
    auto t = trace("createCMPWaveform3");
    GatherResult result;
    ShotReader reader(recordings);
    QSet<QString> made;
    const double count = static_cast<double>(points.size());
    if (progress)
        progress->startProcess(0, count);
    std::vector<int32_t> buffer;
    std::vector<int64_t> sum;
    size_t k = 0;
    while (k < points.size()) {
        size_t end = k + 1;
        while (end < points.size() && points[end].coordinateX == points[k].coordinateX)
            ++end;
        const ClassCmpPoint &firstPoint = points[k];
        // The header fields and the output folder come from the recording of the run's first
        // point.
        const ClassFileOrvano &source = reader.header(firstPoint.fileIndex());
        const QString name = gatherFileName(firstPoint.coordinateX);
        const QString fullName = QDir::cleanPath(folderOf(source.Nome()) + name);
        // The check uses the cleaned path. A name is marked made before the size checks, so a
        // later run with the same name is reported as a duplicate even when the first was too
        // large.
        if (made.contains(fullName)) {
            result.duplicates << fullName;
            k = end;
            if (progress)
                progress->processing(static_cast<double>(k), 0, count);
            continue;
        }
        made.insert(fullName);
        const auto skip = [&] {
            k = end;
            if (progress)
                progress->processing(static_cast<double>(k), 0, count);
        };

        // A midpoint of more traces than one recording can describe is named
        // instead of written; the other gathers are still made.
        const int fold = static_cast<int>(end - k);
        const QString gatherName = folderOf(source.Nome()) + name;
        if (!ModuleFileOrvano::channelCountFits(fold)) {
            result.tooLarge << gatherName;
            skip();
            continue;
        }
        ClassFileOrvano gather;
        gather.setNome(gatherName);
        gather.setData(source.Data());
        gather.setLabel(source.Label());
        gather.setNote(source.note());
        gather.setNumeroCampioni(source.NumeroCampioni());
        gather.setNumerocanali(static_cast<int16_t>(fold));
        gather.setOra(source.ora());
        // The gather's shot position is the midpoint itself.
        gather.setShotX(plain(firstPoint.coordinateX));
        gather.setShotY(QStringLiteral("0"));
        gather.setShotZ(QStringLiteral("0"));
        gather.setSps(source.sps());
        gather.setTypeAsCmpStacking();

        // The header whole first: whether the file can hold it is known before
        // any trace is read.
        std::vector<char> turned(static_cast<size_t>(fold) + 1, 0);
        for (int ch = 1; ch <= fold; ++ch) {
            const ClassCmpPoint &p = points[k + static_cast<size_t>(ch - 1)];
            const ClassFileOrvano &r = reader.header(p.fileIndex());
            // Per-channel settings are copied from the trace at fileIndex() and channelIndex(); a
            // point's traces share shot and receiver, but their other settings may differ, and
            // only that trace's are kept.
            const auto c = static_cast<int16_t>(p.channelIndex());
            const auto to = static_cast<int16_t>(ch);
            gather.setAbilitato(to, r.abilitato(c));
            gather.setCoordinataX(to, r.CoordinataX(c));
            gather.setCoordinataY(to, QStringLiteral("0"));
            gather.setCoordinataZ(to, r.CoordinataZ(c));
            gather.setDescrizione(to, r.Descrizione(c));
            gather.setGuadagno(to, r.Guadagno(c));
            gather.setIntervallo(to, r.intervallo(c));
            gather.setOffset(to, r.offset(c));
            gather.setPeak(to, r.peak(c));
            gather.setRitardo(to, r.ritardo(c));
            gather.setChannelShotX(to, r.shotX());
            gather.setChannelShotY(to, r.shotY());
            gather.setChannelShotZ(to, r.shotZ());
            // Traces whose receiver lies at or before the midpoint are turned
            // over. The side is judged on the grid the midpoint lies on, so a
            // receiver at the shot is at it even with sub-millimetre coordinates.
            const bool right = onMidpointGrid(p.channelCoordinateX) > p.coordinateX;
            // Example: shot and receiver at 10 give midpoint 10; the receiver is not right of it,
            // so the trace is turned over, its inverted flag swapped between "Si" and "No" and its
            // samples subtracted below.
            turned[static_cast<size_t>(ch)] = right ? 0 : 1;
            QString inverted = r.invertito(c);
            if (!right)
                inverted = inverted == QStringLiteral("Si") ? QStringLiteral("No") : QStringLiteral("Si");
            gather.setInvertito(to, inverted);
        }
        // Checked once the header is complete and before any sample is read, so a gather that
        // would not fit costs no trace reads.
        if (!ModuleFileOrvano::fitsOneRecording(gather)) {
            result.tooLarge << gatherName;
            skip();
            continue;
        }

        // A negative sample count is taken as zero. buffer has n entries, so each trace read takes
        // at most n samples, even from interleaved files.
        const int32_t n = std::max<int32_t>(0, source.NumeroCampioni());
        SampleTable samples(fold, n);
        buffer.assign(static_cast<size_t>(n), 0);
        sum.assign(static_cast<size_t>(n), 0);
        for (int ch = 1; ch <= fold; ++ch) {
            const ClassCmpPoint &p = points[k + static_cast<size_t>(ch - 1)];
            const bool right = turned[static_cast<size_t>(ch)] == 0;
            std::fill(sum.begin(), sum.end(), 0);
            // All traces of a point are summed in 64 bits; a single trace is copied as is, negated
            // when turned, and several are averaged with halves going to even. Example: traces 3
            // and 4 give 3.5, written as 4; if turned, -7 / 2 gives -4.
            const int traces = p.getNumberOfChannels();
            for (int j = 1; j <= traces; ++j) {
                reader.channel(p.getFileIndex(j), p.getChannelIndex(j), buffer);
                if (right)
                    for (size_t s = 0; s < buffer.size(); ++s)
                        sum[s] += buffer[s];
                else
                    for (size_t s = 0; s < buffer.size(); ++s)
                        sum[s] -= buffer[s];
            }
            std::span<int32_t> out = samples.channel(ch);
            if (traces == 1)
                for (size_t s = 0; s < out.size(); ++s)
                    out[s] = saturate(sum[s]);
            else
                for (size_t s = 0; s < out.size(); ++s)
                    out[s] = saturate(meanHalfEven(sum[s], traces));
        }
        // The samples move into the gather, so the next run builds a new SampleTable.
        gather.adoptSamples(std::move(samples));
        // crea runs first and Scrivi only if it succeeded; either failing lists the name as failed
        // instead of made.
        if (write && !(gather.crea() && gather.Scrivi()))
            result.failed << gather.Nome();
        else
            result.names << gather.Nome();
        skip();
    }
    if (progress)
        progress->endProcess();
    return result;
}

} // namespace ModuleReflection
