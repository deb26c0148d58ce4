/*
 * Holds one recording. Header fields are kept as text as read or set, each channel keeps its texts
 * and computed figures in m_channels (indexed from 1, slot 0 unused), and the samples sit in a
 * channels × samples table. Reading runs readHeader → parseHeaderText, which checks values in
 * unusableValue before applyChannelCount announces the count, then readSamplesFromFile, one bulk
 * read from the end of the fixed-size header. Writing composes the header text, pads it to
 * kHeaderSize and hands header plus samples, or header plus the file's old tail, to
 * TextFile::writeAtomically. Every sample edit first calls detachOriginal, which copies the table
 * into m_original once, so time shifts and restoreOriginalSamples can work from the unshifted
 * values. Most public methods run their work inside guarded, so a thrown RuntimeError goes to the
 * trace's handler and the method returns the value it started with.
 */
#include "ClassFileOrvano.h"

#include "ModuleError.h"
#include "ModuleOrvaUtilities.h"
#include "RoundToWhole.h"
#include "TextFile.h"
#include "Vb.h"
#include "WaitCursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <tuple>

namespace {

const QString kObject = QStringLiteral("Class - ClassFileOrvano");
const QString kCrLf = QStringLiteral("\r\n");
// isOverlappedType compares this exact padded text, while isInterleaved compares it trimmed. A
// type with other padding therefore counts only for the second.
const QString kOverlappedTag = QStringLiteral("Overlapped      ");
const QString kQvTag = QStringLiteral("Acquisizione QV");

// The largest sample table the program agrees to hold: 2^28 values (1 GiB), and
// the unshifted copy beside it.
constexpr qint64 kMaxHeldValues = qint64(1) << 28;

// No real recording holds a coordinate, a distance or a delay beyond this (metres,
// seconds), nor a sampling rate beyond a megahertz: such a value comes from a
// damaged file, and would overflow the arithmetic of every command that uses it.
constexpr double kLargestValue = 1e9;
constexpr double kHighestRate = 1e6;

bool usable(QStringView text) {
    // Compared by magnitude: -1e9 and 1e9 pass, 1.5e9 fails. A missing field reads as an empty
    // text.
    return std::abs(Vb::val(text)) <= kLargestValue;
}

// A pick is a sample position: it must be a 32-bit number.
bool usablePick(const QString &text) {
    const double v = Vb::val(text);
    // The bounds lie half a unit outside the 32-bit limits, so 2147483647.4 passes and
    // 2147483647.5 fails.
    return v > -2147483648.5 && v < 2147483647.5;
}

[[noreturn]] void subscriptError() {
    // The error number matches the subscript error raised wherever an index is out of range.
    throw ModuleError::RuntimeError(9, QStringLiteral("Subscript out of range"));
}

// Runs a body under the procedure trace; a failure asks the central handler.
bool guarded(const char *procedure, const std::function<void()> &body) {
    // The trace carries this object's name and the procedure's. Callers read a false return as the
    // body having failed.
    ModuleError::Trace t(kObject, QString::fromLatin1(procedure));
    return t.step(0, body);
}

// Numeric test of the enabled text: the whole text (blanks around allowed) is a number.
bool isNumericText(QStringView text, double &value) {
    // Blanks are trimmed first, so " 0 " is numeric and an all-blank text is not.
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // The whole trimmed text must convert: "1e3" is numeric, "12abc" is not.
    value = t.toDouble(&ok);
    return ok;
}

bool decodeEnabled(QStringView text) {
    // The two words every recording writes, neither of them a number.
    if (text == QLatin1String("Vero"))
        return true;
    if (text == QLatin1String("Falso"))
        return false;
    double v = 0;
    // Any non-zero number means enabled: "2" is enabled, " 0.0 " is disabled.
    if (isNumericText(text, v))
        return v != 0.0;
    const QStringView t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Anything else, including the empty text of a missing key, counts as enabled.
    return true;
}

int signOf(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Half-to-even rounding of a value known to be in the 32-bit range of its use.
double roundEven(double v) {
    return Vb::round(v);
}

} // namespace

// m_channels starts with slot 0 alone. Channels are numbered from 1 once applyChannelCount sizes
// it.
ClassFileOrvano::ClassFileOrvano(QObject *parent)
    : QObject(parent), m_versione(QStringLiteral("classFileOrvano v.01.09 (13-10-2014)")), m_channels(1) {}

ClassFileOrvano::~ClassFileOrvano() = default;

// ---- Header fields ---------------------------------------------------------

void ClassFileOrvano::setData(const QDateTime &dateTime) {
    // Only the date part of the value is stored, in the day/month/year pattern.
    m_data = dateTime.date().toString(QStringLiteral("dd/MM/yyyy"));
}

int32_t ClassFileOrvano::sps() const {
    // Read from the stored text on each call, so a header's value is used as it was read.
    return Vb::clng(Vb::val(m_sps));
}

void ClassFileOrvano::setSps(int32_t value) {
    m_sps = QString::number(value);
}

int32_t ClassFileOrvano::NumeroCampioni() const {
    return Vb::clng(Vb::val(m_numeroCampioni));
}

void ClassFileOrvano::setNumeroCampioni(int32_t value) {
    m_numeroCampioni = QString::number(value);
}

void ClassFileOrvano::setNumerocanali(int16_t n) {
    // Guarded, so a negative count goes to the handler rather than escaping to the caller.
    guarded("numerocanali", [&] { applyChannelCount(n); });
}

void ClassFileOrvano::applyChannelCount(int16_t n) {
    // A count of 0 is accepted and leaves slot 0 alone.
    if (n < 0)
        throw ModuleError::RuntimeError(
            9, QStringLiteral("The recording states a negative number of channels (%1).").arg(n));
    m_numeroCanaliText = QString::number(n);
    m_numerocanali = n;
    // Every channel is replaced by an empty Channel. Texts, shifts, error codes and figures of the
    // old channels are all dropped.
    m_channels.assign(static_cast<size_t>(n) + 1, Channel{});
    // Emitted after the resize, so listeners see the new channel slots.
    emit impostaNumeroCanali();
}

void ClassFileOrvano::setQvOffset(double value) {
    m_qvOffset = Vb::str(value);
}

double ClassFileOrvano::getQvOffset() const {
    return Vb::val(m_qvOffset);
}

QString ClassFileOrvano::SetHeaderLabel(const QString &label, const QDateTime &dateTime) {
    // fit pads or cuts to exactly n characters. "AB" becomes "AB" with four spaces, "LONGLABEL"
    // becomes "LONGLA", and the whole label is 6 + 1 + 10 + 1 + 8 = 26 characters.
    const auto fit = [](QString s, int n) { return s.leftJustified(n, QLatin1Char(' '), true); };
    return fit(label + QStringLiteral("      "), 6) + QLatin1Char('_') +
           fit(dateTime.date().toString(QStringLiteral("yyyy-MM-dd")), 10) + QLatin1Char('_') +
           fit(dateTime.time().toString(QStringLiteral("HH-mm-ss")), 8);
}

// ---- Record types ----------------------------------------------------------

void ClassFileOrvano::setTypeAsAcquisition() {
    // Trailing blanks are part of each tag, and the is... tests compare the stored text exactly.
    m_tipo = QStringLiteral("Acquisizione  ");
}
void ClassFileOrvano::setTypeAsQvAcquisition() {
    m_tipo = kQvTag;
}
void ClassFileOrvano::setTypeAsImported() {
    m_tipo = QStringLiteral("Imported");
}
void ClassFileOrvano::setTypeAsCmpStacking() {
    m_tipo = QStringLiteral("CMP Stacking");
}
void ClassFileOrvano::setTypeAsDownholeDownTop(int n) {
    const QString pattern = QStringLiteral("Down Hole DT 000");
    // Drops the pattern's last three characters and appends n in three digits: n = 7 ends the tag
    // with "007".
    m_tipo = pattern.left(pattern.size() - 3) + Vb::format(n, QStringLiteral("000"));
}
void ClassFileOrvano::setTypeAsDownholeTopDown(int n) {
    const QString pattern = QStringLiteral("Down Hole TD 000");
    m_tipo = pattern.left(pattern.size() - 3) + Vb::format(n, QStringLiteral("000"));
}
void ClassFileOrvano::setTypeAsDownholeLeft() {
    m_tipo = QStringLiteral("Down Hole Batt S");
}
void ClassFileOrvano::setTypeAsDownholeRight() {
    m_tipo = QStringLiteral("Down Hole Batt D");
}
void ClassFileOrvano::setTypeAsDownholeP() {
    m_tipo = QStringLiteral("Down Hole Batt P");
}
void ClassFileOrvano::setTypeAsDownholeElaboration() {
    m_tipo = QStringLiteral("Down Hole Elaborate");
}
void ClassFileOrvano::setTypeAsInterlaced() {
    m_tipo = QStringLiteral("Interlaced    ");
}
void ClassFileOrvano::setTypeAsMergedChannels() {
    m_tipo = QStringLiteral("Walkaway      ");
}
void ClassFileOrvano::setTypeAsMergedTime() {
    m_tipo = QStringLiteral("Concat        ");
}
void ClassFileOrvano::setTypeAsOverlapped() {
    m_tipo = kOverlappedTag;
}
void ClassFileOrvano::setTypeAsProcessed() {
    m_tipo = QStringLiteral("Processed       ");
}
void ClassFileOrvano::setTypeAsReassigned() {
    m_tipo = QStringLiteral("Reassigned    ");
}
void ClassFileOrvano::setTypeAsStackingAverage() {
    m_tipo = QStringLiteral("Stacking Media");
}
void ClassFileOrvano::setTypeAsStackingSum() {
    m_tipo = QStringLiteral("Stacking Somma");
}
void ClassFileOrvano::setTypeAsUpdated() {
    m_tipo = QStringLiteral("Aggiornamento ");
}
bool ClassFileOrvano::isCmpStackingType() const {
    return m_tipo == QLatin1String("CMP Stacking");
}
bool ClassFileOrvano::isQvAcquisitionType() const {
    return m_tipo == kQvTag;
}
bool ClassFileOrvano::isOverlappedType() const {
    return m_tipo == kOverlappedTag;
}

bool ClassFileOrvano::isInterleaved() const {
    // Trimmed, unlike isOverlappedType, so the padding of the stored tag does not matter here.
    return m_tipo.trimmed() == QLatin1String("Overlapped");
}

// ---- Header text -----------------------------------------------------------

QString ClassFileOrvano::header() const {
    return composeHeader(false);
}

// One list of lines feeds both the measuring pass and the writing pass of composeHeader, so the
// two always agree on size and order: recording keys, the note, then each channel's block.
template <class Line> void ClassFileOrvano::forEachHeaderLine(bool compact, Line &&line) const {
    line(u"tipo", m_tipo);
    line(u"data", m_data);
    line(u"ora", m_ora);
    line(u"sps", m_sps);
    line(u"numero campioni", m_numeroCampioni);
    line(u"etichetta", m_label);
    line(u"Shot X", m_shotX);
    line(u"Shot Y", m_shotY);
    line(u"Shot Z", m_shotZ);
    line(u"Advanced Mode", m_mode24Bit);
    line(u"QVOffset", m_qvOffset);
    line(u"Pretrigger", m_pretrigger);
    line(u"numero canali", m_numeroCanaliText);
    // Each CR LF inside the note starts a new "note=" line, so "a", CR LF, "b" is written as two
    // note lines. parseHeaderText joins the note lines back with CR LF.
    if (m_note.contains(kCrLf)) {
        QString note = m_note;
        note.replace(kCrLf, QStringLiteral("\r\nnote="));
        line(u"note", note);
    } else {
        line(u"note", m_note);
    }

    // In the compact form a channel line with an empty value is left out: a missing
    // key reads as empty text, so the header reads back the same.
    const auto channelLine = [&](QStringView key, const QString &value) {
        if (!compact || !value.isEmpty())
            line(key, value);
    };
    // Bounded by the channel slots actually held, in case the count and the vector disagree.
    const int count = std::min<int>(m_numerocanali, static_cast<int>(m_channels.size()) - 1);
    for (int n = 1; n <= count; ++n) {
        const Channel &c = m_channels[static_cast<size_t>(n)];
        // The channel number's digits, without a text of its own for each channel.
        char16_t digits[12];
        char16_t *first = std::end(digits);
        // Writes the digits right to left into the buffer: n = 12 puts '2' and then '1'. The first
        // test makes the loop run at least once, so 0 would still give one digit.
        for (unsigned v = static_cast<unsigned>(n); first == std::end(digits) || v != 0; v /= 10)
            *--first = static_cast<char16_t>(u'0' + v % 10);
        line(u"canale", QStringView(first, std::end(digits)));
        channelLine(u"coordinata x", c.coordinataX);
        channelLine(u"coordinata y", c.coordinataY);
        channelLine(u"coordinata z", c.coordinataZ);
        channelLine(u"ritardo", c.ritardo);
        channelLine(u"descrizione", c.descrizione);
        channelLine(u"guadagno", c.guadagno);
        channelLine(u"intervallo", c.intervallo);
        channelLine(u"pick", c.peak);
        // Written even in the compact form, because a missing line reads back as enabled and a
        // disabled channel would turn enabled.
        line(u"abilitato", c.abilitato ? QStringView(u"Vero") : QStringView(u"Falso"));
        channelLine(u"invertito", c.invertito);
        // Left out when empty in both forms: parseHeaderText reads a missing offset as empty text,
        // and ValoreMedio then uses the computed mean.
        if (!c.offset.isEmpty())
            line(u"offset x", c.offset);
        channelLine(u"Channel shot X", c.channelShotX);
        channelLine(u"Channel shot Y", c.channelShotY);
        channelLine(u"Channel shot Z", c.channelShotZ);
    }
}

QString ClassFileOrvano::composeHeader(bool compact) const {
    // Measured first, then written in place: one allocation for the whole text.
    qsizetype size = 0;
    forEachHeaderLine(compact, [&size](QStringView key, QStringView value) {
        // Exact size, since the second pass writes the same keys and values.
        size += key.size() + value.size() + 3; // "=" and CR LF
    });
    // Left uninitialised; the second pass writes every character.
    QString h(size, Qt::Uninitialized);
    QChar *out = h.data();
    const auto put = [&out](QStringView text) {
        // An empty view may have no buffer at all, so nothing is copied from it.
        if (!text.isEmpty())
            std::memcpy(static_cast<void *>(out), text.data(),
                        static_cast<size_t>(text.size()) * sizeof(QChar));
        out += text.size();
    };
    forEachHeaderLine(compact, [&](QStringView key, QStringView value) {
        put(key);
        *out++ = QLatin1Char('=');
        put(value);
        *out++ = QLatin1Char('\r');
        *out++ = QLatin1Char('\n');
    });
    return h;
}

bool ClassFileOrvano::headerFits() const {
    // Fits when either form fits, the same rule composeHeaderBytes applies.
    return TextFile::encode(composeHeader(false)).size() <= kHeaderSize ||
           TextFile::encode(composeHeader(true)).size() <= kHeaderSize;
}

QByteArray ClassFileOrvano::composeHeaderBytes(QString &composed) const {
    // `composed` keeps the full form even when the compact one is written. header() returns the
    // full form too, so after a write headerModificato compares equal.
    composed = composeHeader(false);
    QByteArray bytes = TextFile::encode(composed);
    // Falls back to the compact form, which drops empty channel lines.
    if (bytes.size() > kHeaderSize) {
        bytes = TextFile::encode(composeHeader(true));
        if (bytes.size() > kHeaderSize)
            throw ModuleError::RuntimeError(
                75, QStringLiteral("The header of the recording needs %1 bytes and does not fit in the %2 "
                                   "bytes of the file; the recording was not saved.")
                        .arg(bytes.size())
                        .arg(kHeaderSize));
    }
    // Zero bytes up to exactly kHeaderSize, so the samples always start at the same offset.
    bytes.append(QByteArray(kHeaderSize - bytes.size(), '\0'));
    return bytes;
}

void ClassFileOrvano::setHeader(const QString &text) {
    guarded("header", [&] { parseHeaderText(text); });
}

// The keys a header is read for: those of the recording, and those of each
// channel block (a block starts at each "canale" line and holds the channel
// its value names). Other keys are passed over.
enum TopKey {
    // Each value doubles as a bit position in Values::found, so every key count must stay below
    // 32; both enums have fewer than 16.
    kTipo,
    kData,
    kOra,
    kSps,
    kNumeroCampioni,
    kEtichetta,
    kShotX,
    kShotY,
    kShotZ,
    kAdvancedMode,
    kQvOffset,
    kPretrigger,
    kNumeroCanali,
    kTopKeys
};
enum ChannelKey {
    kCoordinataX,
    kCoordinataY,
    kCoordinataZ,
    kRitardo,
    kDescrizione,
    kGuadagno,
    kIntervallo,
    kPick,
    kPeak,
    kAbilitato,
    kInvertito,
    kOffsetX,
    kChannelShotX,
    kChannelShotY,
    kChannelShotZ,
    kChannelKeys
};

// The lines of a header text as read: for each key, where the first line with it
// holds its value (views into the text, which outlives them).
struct ClassFileOrvano::HeaderLines {
    struct Values {
        // Bit k is set once key k has been offered.
        uint32_t found = 0;
        QStringView value[kChannelKeys];
        bool has(int key) const { return found & (1u << key); }
        // Empty text for a key not found, as a look-up of a missing key gives.
        QString text(int key) const { return has(key) ? value[key].toString() : QString(); }
        // Only the first occurrence counts; later lines with the same key are ignored.
        void offer(int key, QStringView v) {
            if (!has(key)) {
                found |= 1u << key;
                value[key] = v;
            }
        }
    };
    // The recording's keys are kept in the same store as a channel's.
    static_assert(int(kTopKeys) <= int(kChannelKeys));
    Values top;
    std::vector<QStringView> notes;
    // The blocks of the channels a recording can have (1 .. 32767), in the order
    // they first appear, and for each channel number the position of its block
    // plus 1 (0: none). Blocks of other numbers are never read.
    std::vector<Values> blocks;
    // Indexed by channel number and grown only as far as the highest number met; for example a
    // block for channel 500 grows it to 501 entries.
    std::vector<int32_t> blockOf;
    const Values *block(int channel) const {
        if (channel < 1 || channel >= static_cast<int>(blockOf.size()) || blockOf[channel] == 0)
            return nullptr;
        return &blocks[static_cast<size_t>(blockOf[channel] - 1)];
    }
};

namespace {

enum class KeyKind { other, top, channel, note, channelMarker };
struct KnownKey {
    QStringView name;
    KeyKind kind;
    int index;
};

// Exact, case-sensitive key spellings. "peak" is stored apart from "pick" and read only when pick
// is empty. Both "canale" and "note" carry no index.
constexpr KnownKey kKnownKeys[] = {
    {u"canale", KeyKind::channelMarker, 0},
    {u"coordinata x", KeyKind::channel, kCoordinataX},
    {u"coordinata y", KeyKind::channel, kCoordinataY},
    {u"coordinata z", KeyKind::channel, kCoordinataZ},
    {u"ritardo", KeyKind::channel, kRitardo},
    {u"descrizione", KeyKind::channel, kDescrizione},
    {u"guadagno", KeyKind::channel, kGuadagno},
    {u"intervallo", KeyKind::channel, kIntervallo},
    {u"pick", KeyKind::channel, kPick},
    {u"abilitato", KeyKind::channel, kAbilitato},
    {u"invertito", KeyKind::channel, kInvertito},
    {u"offset x", KeyKind::channel, kOffsetX},
    {u"Channel shot X", KeyKind::channel, kChannelShotX},
    {u"Channel shot Y", KeyKind::channel, kChannelShotY},
    {u"Channel shot Z", KeyKind::channel, kChannelShotZ},
    {u"peak", KeyKind::channel, kPeak},
    {u"tipo", KeyKind::top, kTipo},
    {u"data", KeyKind::top, kData},
    {u"ora", KeyKind::top, kOra},
    {u"sps", KeyKind::top, kSps},
    {u"numero campioni", KeyKind::top, kNumeroCampioni},
    {u"etichetta", KeyKind::top, kEtichetta},
    {u"Shot X", KeyKind::top, kShotX},
    {u"Shot Y", KeyKind::top, kShotY},
    {u"Shot Z", KeyKind::top, kShotZ},
    {u"Advanced Mode", KeyKind::top, kAdvancedMode},
    {u"QVOffset", KeyKind::top, kQvOffset},
    {u"Pretrigger", KeyKind::top, kPretrigger},
    {u"numero canali", KeyKind::top, kNumeroCanali},
    {u"note", KeyKind::note, 0},
};

// Returns null for any key not in the table, including a differently cased or padded spelling.
const KnownKey *knownKey(QStringView key) {
    // The keys by length, so that a line is compared with a few of them at most.
    constexpr qsizetype kLongest = [] {
        qsizetype n = 0;
        for (const KnownKey &k : kKnownKeys)
            n = std::max(n, k.name.size());
        return n;
    }();
    // Built on first use and kept: one list of keys for each length.
    static const auto byLength = [] {
        std::array<std::vector<const KnownKey *>, kLongest + 1> table;
        for (const KnownKey &k : kKnownKeys)
            table[static_cast<size_t>(k.name.size())].push_back(&k);
        return table;
    }();
    // A key longer than every known key cannot match.
    if (key.size() > kLongest)
        return nullptr;
    // Keys of one length mostly differ in their last letter ("coordinata x", "y").
    for (const KnownKey *k : byLength[static_cast<size_t>(key.size())])
        if (key.back() == k->name.back() &&
            std::memcmp(key.data(), k->name.data(), static_cast<size_t>(key.size()) * sizeof(QChar)) == 0)
            return k;
    return nullptr;
}

} // namespace

bool ClassFileOrvano::parseHeaderText(const QString &text) {
    // Top-level keys: the first line with the key anywhere. Channel keys: the
    // first line with the key in any block of that channel number. Lines end
    // at CR LF; a line without "=" is passed over.
    HeaderLines lines;
    HeaderLines::Values *group = nullptr;
    // Top-level and note keys are taken wherever they appear, even inside a channel block. Channel
    // keys go only to the current block.
    const auto take = [&](QStringView key, QStringView value) {
        const KnownKey *known = knownKey(key);
        const KeyKind kind = known ? known->kind : KeyKind::other;
        if (kind == KeyKind::top)
            lines.top.offer(known->index, value);
        else if (kind == KeyKind::note)
            lines.notes.push_back(value);
        // A "canale" line starts a block. A number met again reuses its first block, where offer
        // keeps the earlier values.
        if (kind == KeyKind::channelMarker) {
            // A block of a number no recording's channel has is never read:
            // what follows it up to the next block goes nowhere.
            const double v = roundEven(Vb::val(value));
            // Cleared first, so an out-of-range marker sends the channel keys after it nowhere
            // until the next valid marker.
            group = nullptr;
            // Only 1 … 32767 open a block; "0" or "40000" do not.
            if (v >= 1 && v <= std::numeric_limits<int16_t>::max()) {
                const auto n = static_cast<size_t>(v);
                if (lines.blockOf.size() <= n)
                    lines.blockOf.resize(n + 1, 0);
                if (lines.blockOf[n] == 0) {
                    lines.blocks.emplace_back();
                    lines.blockOf[n] = static_cast<int32_t>(lines.blocks.size());
                }
                group = &lines.blocks[static_cast<size_t>(lines.blockOf[n] - 1)];
            }
            return;
        }
        // Channel keys before the first marker, or after an invalid one, are passed over.
        if (group && kind == KeyKind::channel)
            group->offer(known->index, value);
    };
    // Positions are counted, not pointed at: an empty text has no buffer at all,
    // and no position ever goes past the text's end.
    const QStringView all(text);
    const qsizetype size = all.size();
    // Only CR LF ends a line; a lone CR or LF is part of the text.
    const auto lineEnd = [&all, size](qsizetype i) {
        return all[i] == u'\r' && i + 1 < size && all[i + 1] == u'\n';
    };
    for (qsizetype i = 0;;) {
        // The line up to the next CR LF (or the end), and its first "=".
        const qsizetype start = i;
        // Stops at the first '=' or at the line end, whichever comes first.
        while (i < size && all[i] != u'=' && !lineEnd(i))
            ++i;
        // -1 marks a line without '='.
        const qsizetype eq = i < size && all[i] == u'=' ? i : -1;
        // Any later '=' belongs to the value: "a=b=c" gives key "a" and value "b=c".
        while (i < size && !lineEnd(i))
            ++i;
        // The key is taken as it stands, untrimmed, so " sps" is not recognised.
        if (eq >= 0)
            take(all.sliced(start, eq - start), all.sliced(eq + 1, i - eq - 1));
        // A text ending in CR LF runs one more empty pass, which finds nothing and stops here.
        if (i >= size)
            break;
        // lineEnd has confirmed two characters, so this cannot pass the end.
        i += 2; // past the CR LF
    }

    const HeaderLines::Values &top = lines.top;
    m_tipo = top.text(kTipo);
    m_data = top.text(kData);
    m_ora = top.text(kOra);
    m_sps = top.text(kSps);
    m_numeroCampioni = top.text(kNumeroCampioni);
    m_label = top.text(kEtichetta);
    m_shotX = top.text(kShotX);
    m_shotY = top.text(kShotY);
    m_shotZ = top.text(kShotZ);
    // A missing Advanced Mode line reads as "0". A present but empty one stays empty, which
    // checkChannelsError treats like any value other than "1".
    m_mode24Bit = top.has(kAdvancedMode) ? top.text(kAdvancedMode) : QStringLiteral("0");
    m_qvOffset = top.text(kQvOffset);
    m_pretrigger = top.text(kPretrigger);
    // Several note lines join with CR LF, reversing what forEachHeaderLine writes.
    if (lines.notes.empty()) {
        m_note = QString();
    } else {
        m_note = lines.notes.front().toString();
        for (size_t i = 1; i < lines.notes.size(); ++i) {
            m_note += kCrLf;
            m_note += lines.notes[i];
        }
    }

    // The count must be present and non-empty too; a missing key's view is empty.
    const bool valid = !m_tipo.isEmpty() && !m_data.isEmpty() && !m_ora.isEmpty() && !m_sps.isEmpty() &&
                       !m_numeroCampioni.isEmpty() && !top.value[kNumeroCanali].isEmpty();

    // A count that is not a 16-bit number, or a negative one, cannot describe a
    // recording: the header is refused and the channels stay empty.
    m_headerProblem.clear();
    int16_t count = 0;
    if (top.has(kNumeroCanali)) {
        const QString stated = top.text(kNumeroCanali);
        const double v = Vb::val(stated);
        // Half-unit bounds around the 16-bit range: 32767.4 passes and 32767.5 fails.
        if (!(v > -32768.5 && v < 32767.5))
            m_headerProblem =
                QStringLiteral("The recording states %1 channels: Overflow.").arg(stated.trimmed());
        else if ((count = Vb::cint(v)) < 0)
            m_headerProblem =
                QStringLiteral("The recording states a negative number of channels (%1).").arg(count);
        // Either problem leaves no channels.
        if (!m_headerProblem.isEmpty())
            count = 0;
    }
    // Checked before anything is announced: the listeners of a header that will be
    // refused never see its values.
    if (m_headerProblem.isEmpty())
        m_headerProblem = unusableValue(count, lines);
    // While a refused header is applied, this object's signals are blocked (impostaNumeroCanali
    // and every primoArrivo from setPeak). The blocker ends with the function.
    std::optional<QSignalBlocker> quiet;
    if (!m_headerProblem.isEmpty())
        quiet.emplace(this);
    // Runs even for a refused header, with a count of 0, so no channel of the previous recording
    // remains.
    applyChannelCount(count);

    // A channel without a block gets every key as empty text and is therefore enabled.
    static const HeaderLines::Values none;
    for (int n = 1; n <= count; ++n) {
        const HeaderLines::Values *found = lines.block(n);
        const HeaderLines::Values &b = found ? *found : none;
        Channel &c = m_channels[static_cast<size_t>(n)];
        c.coordinataX = b.text(kCoordinataX);
        c.coordinataY = b.text(kCoordinataY);
        c.coordinataZ = b.text(kCoordinataZ);
        c.ritardo = b.text(kRitardo);
        c.descrizione = b.text(kDescrizione);
        c.guadagno = b.text(kGuadagno);
        c.intervallo = b.text(kIntervallo);
        // "pick" wins; "peak" is used only when pick is empty or missing.
        QString pick = b.text(kPick);
        if (pick.isEmpty())
            pick = b.text(kPeak);
        // A pick no recording can hold reads as no pick.
        if (!usablePick(pick))
            pick.clear();
        // Through setPeak, so primoArrivo is emitted for each channel unless signals are blocked.
        setPeak(static_cast<int16_t>(n), pick);
        // The empty view of a missing key goes straight to decodeEnabled.
        c.abilitato = decodeEnabled(b.value[kAbilitato]); // a missing key reads as empty text
        c.invertito = b.text(kInvertito);
        c.offset = b.text(kOffsetX);
        c.channelShotX = b.text(kChannelShotX);
        c.channelShotY = b.text(kChannelShotY);
        c.channelShotZ = b.text(kChannelShotZ);
    }
    // Validity of the required fields and m_headerProblem are separate results; readHeader tests
    // both.
    return valid;
}

QString ClassFileOrvano::unusableValue(int16_t count, const HeaderLines &lines) {
    const double samples = Vb::val(m_numeroCampioni);
    // Below -0.5, so "-0.4", which rounds to 0, passes.
    if (samples < -0.5)
        return QStringLiteral("The recording states a negative number of samples (%1).")
            .arg(m_numeroCampioni.trimmed());
    // An interleaved recording holds twice the stated samples, so 1073741824 stated would need
    // 2147483648 held values and is refused.
    if (!(samples < 2147483647.5) || (isInterleaved() && samples >= 1073741823.5))
        return QStringLiteral("The recording states %1 samples: Overflow.").arg(m_numeroCampioni.trimmed());
    // Held values per channel: twice the stated count when interleaved.
    const qint64 held = qint64(Vb::clng(samples)) * (isInterleaved() ? 2 : 1);
    // 64-bit product. For example 16 channels × 2^24 = 2^28 passes, and 17 such channels are
    // refused.
    if (count * held > kMaxHeldValues)
        return QStringLiteral(
                   "The recording states %1 channels of %2 samples: more than the program can hold.")
            .arg(count)
            .arg(held);
    // Channels stated beyond both the channel blocks of the header and the sample
    // blocks of the file (tens of thousands stated over three): refused here, before
    // anything is made for each of them. A header read alone, of a file whose
    // samples are cut or not yet written, still reads.
    if (m_sizeBeingRead >= 0 && held > 0) {
        // m_sizeBeingRead is at least 0 only while readHeader runs, so a header set as text skips
        // this file test.
        qint64 described = 0;
        for (int n = 1; n <= count; ++n)
            described += lines.block(n) != nullptr;
        const qint64 sampleBytes = std::max<qint64>(0, m_sizeBeingRead - kHeaderSize);
        const qint64 channelBytes = 4 * held;
        // The channels the file's sample bytes reach, rounded up. With 1000 held samples a channel
        // is 4000 bytes, and 4004 sample bytes give 2.
        const qint64 present = (sampleBytes + channelBytes - 1) / channelBytes;
        // Refused only when the count exceeds both the blocks in the header and the channels the
        // file reaches.
        if (count > described && count > present)
            return QStringLiteral("The recording %1 ends before its last sample.").arg(m_file.nome());
    }
    const double rate = Vb::val(m_sps);
    // Besides the range, a rate that Vb::clng turns into 0 is refused, as sps() would read it.
    if (!(rate >= 0.5 && rate <= kHighestRate) || Vb::clng(rate) < 1)
        return QStringLiteral("The recording states a sampling rate of %1.").arg(m_sps.trimmed());
    // Empty fields read as 0 and pass.
    for (const QString *field : {&m_shotX, &m_shotY, &m_shotZ, &m_pretrigger, &m_qvOffset})
        if (!usable(*field))
            return QStringLiteral("The recording states a value of %1.").arg(field->trimmed());
    static constexpr ChannelKey channelKeys[] = {kCoordinataX, kCoordinataY,  kCoordinataZ,  kRitardo,
                                                 kOffsetX,     kChannelShotX, kChannelShotY, kChannelShotZ,
                                                 kGuadagno,    kIntervallo};
    for (int n = 1; n <= count; ++n) {
        const HeaderLines::Values *b = lines.block(n);
        if (!b)
            continue;
        // Gain and interval are checked along with the coordinates and delays.
        for (const ChannelKey key : channelKeys) {
            // A key the block lacks reads as empty text, 0.
            if (b->has(key) && !usable(b->value[key]))
                return QStringLiteral("Channel %1 states a value of %2.")
                    .arg(n)
                    .arg(b->value[key].trimmed().toString());
        }
        // The delay is also counted in samples, a 32-bit number.
        const QStringView delay = b->has(kRitardo) ? b->value[kRitardo] : QStringView();
        // The delay in samples must stay below 2^31: 3000 s at 1e6 samples per second is 3e9 and
        // is refused.
        if (!(std::abs(Vb::val(delay) * rate) < 2147483647.0))
            return QStringLiteral("Channel %1 states a delay of %2.").arg(n).arg(delay.trimmed().toString());
    }
    return {};
}

bool ClassFileOrvano::fileHoldsStatedSamples() {
    const int32_t m = heldCountFromHeader();
    // 64-bit arithmetic, so a large count times samples cannot wrap.
    const qint64 needed = kHeaderSize + qint64(4) * m_numerocanali * m;
    // Only the size is compared; a longer file is accepted.
    if (QFileInfo(m_file.nome()).size() >= needed)
        return true;
    m_lastError = QStringLiteral("The recording %1 ends before its last sample.").arg(m_file.nome());
    return false;
}

bool ClassFileOrvano::readWholeSamples() {
    m_samplesWhole = false;
    m_lastError.clear();
    // Both a header that was never read successfully and a header without channels end here.
    if (!m_headerOk || m_numerocanali <= 0) {
        m_lastError = QStringLiteral("The recording %1 has no channels.").arg(m_file.nome());
        return false;
    }
    // The file's size is looked at before anything is dimensioned: a header may
    // state far more samples than its file holds.
    if (!fileHoldsStatedSamples())
        return false;
    // A fresh table sized from the header, before LeggiCampioni fills it.
    inizializzaCampioni();
    // LeggiCampioni returns true for a short file too, so the completeness test below is still
    // needed.
    if (!samplesDimensioned() || !LeggiCampioni())
        return false;
    if (!m_samplesWhole) {
        m_lastError = QStringLiteral("The recording %1 ends before its last sample.").arg(m_file.nome());
        return false;
    }
    return true;
}

bool ClassFileOrvano::headerModificato() const {
    // A recording whose header was never read or written counts as modified.
    return m_lastHeader.isEmpty() || header() != m_lastHeader;
}

void ClassFileOrvano::initialize(int16_t numberOfChannels, int32_t numberOfSamples) {
    guarded("initialize", [&] {
        // The count is applied first, since it resets every channel, and then the stated samples.
        applyChannelCount(numberOfChannels);
        setNumeroCampioni(numberOfSamples);
    });
    inizializzaCampioni();
}

void ClassFileOrvano::disegna() {
    guarded("disegna", [&] {
        const int32_t n = NumeroCampioni();
        const int32_t m = heldSampleCount();
        // The held-to-stated ratio goes to the drawing listeners, e.g. 2000 held over 1000 stated
        // sends 2. Nothing is sent when either count is 0.
        if (n != 0 && m != 0)
            emit disegna(static_cast<qint16>(Vb::cint(static_cast<double>(m) / n)));
    });
}

void ClassFileOrvano::disegnaPrimoArrivo() {
    guarded("disegnaPrimoArrivo", [&] {
        // Taken from the count's text, not from m_numerocanali.
        const int16_t count = Vb::cint(Vb::val(m_numeroCanaliText));
        for (int c = 1; c <= count; ++c)
            emit primoArrivo(c);
    });
}

// ---- File ------------------------------------------------------------------

void ClassFileOrvano::setNome(const QString &fullPath) {
    m_nome = fullPath;
    m_file.setNome(fullPath);
    // A new name cancels a creation that crea had prepared for the old one.
    m_createPending = false;
}

void ClassFileOrvano::ImpostaNome(const QString &cartella, const QString &nomefile) {
    m_file.ImpostaNome(cartella, nomefile);
    m_nome = m_file.nome();
    m_createPending = false;
}

bool ClassFileOrvano::esiste() const {
    // An empty name never counts as an existing file.
    return !m_file.nome().isEmpty() && m_file.esiste();
}

bool ClassFileOrvano::crea() {
    // Nothing is emptied or created on the disk here: the following write puts
    // the whole new file in place through a temporary file, so that a failed
    // write leaves an old file as it was and no empty new one behind.
    bool ok = false;
    // Reset so a failure shown by an earlier write does not carry over to this one.
    m_failureShown = false;
    guarded("crea", [&] {
        m_createPending = false;
        m_lastError.clear();
        // A file that could be written: a name, a folder that takes files, and no
        // read-only file of that name.
        if (const TextFile::Refusal refusal = TextFile::refusalOf(m_file.nome());
            refusal != TextFile::Refusal::None) {
            m_lastError = QStringLiteral("The recording %1 cannot be created: %2")
                              .arg(m_file.nome(), TextFile::refusalText(refusal, m_file.nome()));
            return;
        }
        // Pending only when no file has the name yet. writeFile accepts a target that exists or is
        // pending.
        m_createPending = !QFileInfo::exists(m_file.nome());
        ok = true;
    });
    return ok;
}

int32_t ClassFileOrvano::heldCountFromHeader() const {
    const int32_t n = Vb::clng(Vb::val(m_numeroCampioni));
    // Rounds like sps(): Vb::clng of the stated text.
    if (n < 0)
        throw ModuleError::RuntimeError(
            9, QStringLiteral("The recording states a negative number of samples (%1).").arg(n));
    if (!isInterleaved())
        return n;
    // 2n must fit 32 bits: 1073741824 stated overflows.
    if (n > std::numeric_limits<int32_t>::max() / 2)
        throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
    return 2 * n;
}

void ClassFileOrvano::checkHeldSize(int channels, qint64 samples) const {
    // The same limit unusableValue applies, here raised as an error.
    if (static_cast<qint64>(channels) * samples > kMaxHeldValues)
        throw ModuleError::RuntimeError(
            7, QStringLiteral("The recording states %1 channels of %2 samples: more than the program can "
                              "hold.")
                   .arg(channels)
                   .arg(samples));
}

void ClassFileOrvano::inizializzaCampioni() {
    guarded("inizializzaCampioni", [&] {
        // The old table and its original are released first, so they are not held together with
        // the new one.
        m_samples = SampleTable();
        takeOriginal();
        const int32_t m = heldCountFromHeader();
        if (m_numerocanali <= 0)
            throw ModuleError::RuntimeError(
                9, QStringLiteral("A recording without channels cannot hold samples."));
        checkHeldSize(m_numerocanali, m);
        // Both counts come from the header text, not from any earlier table.
        m_samples = SampleTable(m_numerocanali, m);
        takeOriginal();
    });
}

void ClassFileOrvano::takeOriginal() {
    // An empty original flagged as shared: the current table stands as the original until the
    // first edit.
    m_original = SampleTable();
    m_originalShared = true;
}

void ClassFileOrvano::detachOriginal() {
    // Copy on first edit: the first change after takeOriginal copies the whole table, and later
    // edits copy nothing.
    if (m_originalShared) {
        m_original = m_samples;
        m_originalShared = false;
    }
}

std::span<int32_t> ClassFileOrvano::channelSamples(int16_t canale) {
    // The span is writable, so the original is secured first. The span stays valid until the table
    // is replaced.
    detachOriginal();
    return m_samples.channel(canale);
}

bool ClassFileOrvano::readHeader() {
    // Reset first, so any failure below leaves the header marked unread.
    m_headerOk = false;
    QFile f(m_file.nome());
    if (m_file.nome().isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("The file %1 cannot be opened.").arg(m_file.nome());
        return false;
    }
    return readHeader(f);
}

bool ClassFileOrvano::readHeader(QFile &f) {
    m_headerOk = false;
    // Seeking to 0 lets a file that has already been read from be used again.
    if (!f.isReadable() || !f.seek(0)) {
        m_lastError = QStringLiteral("The file %1 cannot be opened.").arg(m_file.nome());
        return false;
    }
    // At most kHeaderSize bytes; a shorter file yields fewer.
    QByteArray bytes = f.read(kHeaderSize);
    if (f.error() != QFileDevice::NoError)
        throw ModuleError::RuntimeError(75,
                                        QStringLiteral("Path/File access error: %1").arg(f.errorString()));
    // The text is followed by zero bytes up to the header's end: only the text
    // is decoded and parsed. Bytes that follow a zero byte and are not all zero
    // are kept, whatever they hold.
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0) {
        // The header is cut at its first zero byte only when every byte from there on is zero;
        // otherwise the whole block is decoded.
        static const QByteArray zeros(kHeaderSize, '\0');
        if (std::memcmp(bytes.constData() + end, zeros.constData(),
                        static_cast<size_t>(bytes.size() - end)) == 0)
            bytes.truncate(end);
    }
    bool valid = false;
    // Lets unusableValue compare the stated channels with the file's real size. It is reset to -1
    // on every path out, the thrown one included.
    m_sizeBeingRead = f.size();
    try {
        valid = parseHeaderText(TextFile::decode(bytes));
    } catch (...) {
        // m_lastHeader is taken from whatever the parse had stored before it threw.
        m_sizeBeingRead = -1;
        m_lastHeader = header();
        throw;
    }
    m_sizeBeingRead = -1;
    m_lastHeader = header();
    // A missing required field is reported before a refused value.
    if (!valid) {
        m_lastError =
            QStringLiteral("The file %1 does not hold a valid recording header.").arg(m_file.nome());
        return false;
    }
    if (!m_headerProblem.isEmpty()) {
        m_lastError = m_headerProblem;
        return false;
    }
    m_headerOk = true;
    return true;
}

bool ClassFileOrvano::LeggiHeader() {
    bool ok = false;
    m_lastError.clear();
    m_headerOk = false;
    // readHeader's own message is kept; the generic one is used only when the handler took an
    // error that left none.
    if (!guarded("LeggiHeader", [&] { ok = readHeader(); }) && m_lastError.isEmpty())
        m_lastError = QStringLiteral("The header of %1 could not be read.").arg(m_file.nome());
    return ok;
}

bool ClassFileOrvano::LeggiHeader(QFile &file) {
    bool ok = false;
    m_lastError.clear();
    m_headerOk = false;
    if (!guarded("LeggiHeader", [&] { ok = readHeader(file); }) && m_lastError.isEmpty())
        m_lastError = QStringLiteral("The header of %1 could not be read.").arg(m_file.nome());
    return ok;
}

bool ClassFileOrvano::leggi() {
    bool ok = false;
    m_lastError.clear();
    m_headerOk = false;
    const bool done = guarded("leggi", [&] {
        ok = false;
        if (!readHeader())
            return;
        if (m_numerocanali <= 0) {
            m_lastError = QStringLiteral("The recording %1 has no channels.").arg(m_file.nome());
            return;
        }
        // The old table goes before the new one is dimensioned.
        m_samples = SampleTable();
        takeOriginal();
        const int32_t m = heldCountFromHeader();
        checkHeldSize(m_numerocanali, m);
        // The file size is checked before the table is allocated, so a header stating huge sizes
        // for a short file allocates nothing.
        if (!fileHoldsStatedSamples())
            return;
        // Every value is set by the read below.
        m_samples = SampleTable::uninitialized(m_numerocanali, m);
        // readSamplesFromFile writes every value, reading what the file has and zero-filling the
        // rest, which is why the uninitialised table is enough.
        ok = readSamplesFromFile();
    });
    if (!done) {
        ok = false;
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("The recording %1 could not be read.").arg(m_file.nome());
    }
    return ok;
}

bool ClassFileOrvano::LeggiCampioni() {
    bool ok = false;
    m_lastError.clear();
    guarded("LeggiCampioni", [&] {
        ok = false;
        // No channels returns false without a message.
        if (m_numerocanali <= 0)
            return;
        ok = readSamplesFromFile();
    });
    return ok;
}

bool ClassFileOrvano::readChannel(QFile &file, int channel, std::span<int32_t> values) {
    const qint64 bytes = qint64(4) * static_cast<qint64>(values.size());
    // Channel c starts at kHeaderSize + 4 × size × (c - 1). With 1000 values, channel 3 starts at
    // kHeaderSize + 8000. values must hold the recording's sample count for the offsets to match.
    const qint64 start = kHeaderSize + bytes * (channel - 1);
    // Any seek failure or short read returns false, and values may then be partly written.
    if (channel < 1 || !file.seek(start) ||
        file.read(reinterpret_cast<char *>(values.data()), bytes) != bytes)
        return false;
    // The file is little-endian; only big-endian hosts need the swap.
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (int32_t &v : values)
            v = qFromLittleEndian(v);
    }
    return true;
}

bool ClassFileOrvano::readChannelSamples(int16_t channel, std::span<int32_t> values) const {
    // Each call opens the file again, so it reads what is on disk, not the table.
    if (channel < 1 || channel > m_numerocanali || m_file.nome().isEmpty())
        return false;
    QFile f(m_file.nome());
    return f.open(QIODevice::ReadOnly) && readChannel(f, channel, values);
}

bool ClassFileOrvano::readSamplesFromFile() {
    // The sample block is written channel after channel (channel c starts at
    // 50000 + 4 * M * (c - 1)), as the table holds it: one bulk read fills every
    // channel the file holds; a file that ends early leaves the rest at 0.
    m_samplesWhole = false;
    QFile f(m_file.nome());
    if (m_file.nome().isEmpty() || !f.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("The file %1 cannot be opened.").arg(m_file.nome());
        return false;
    }
    // An undimensioned table is a subscript error, raised to the caller's guard.
    if (m_samples.isEmpty())
        subscriptError();
    // Reads no more channels than both the count and the table have.
    const int channels = std::min<int>(m_numerocanali, m_samples.channelCount());
    const std::span<int32_t> dest = m_samples.values().first(static_cast<size_t>(channels) *
                                                             static_cast<size_t>(m_samples.sampleCount()));
    const qint64 wanted = qint64(4) * static_cast<qint64>(dest.size());
    // A partial value at the very end of the file is not a sample.
    const qint64 present = std::min(wanted, std::max<qint64>(0, f.size() - kHeaderSize)) & ~qint64(3);
    // `present` is rounded down to whole values: 4003 available bytes read 4000, that is 1000
    // samples.
    qint64 got = 0;
    if (present > 0) {
        if (!f.seek(kHeaderSize))
            throw ModuleError::RuntimeError(
                75, QStringLiteral("Path/File access error: %1").arg(f.errorString()));
        got = f.read(reinterpret_cast<char *>(dest.data()), present);
        if (got < 0)
            throw ModuleError::RuntimeError(
                75, QStringLiteral("Path/File access error: %1").arg(f.errorString()));
    }
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (qint64 i = 0; i < got / 4; ++i)
            dest[static_cast<size_t>(i)] = qFromLittleEndian(dest[static_cast<size_t>(i)]);
    }
    // Whatever the file did not supply is zero.
    std::fill(dest.begin() + got / 4, dest.end(), 0);
    // The values just read become the new original.
    takeOriginal();
    // Whole only when the table covers every channel and every wanted byte arrived.
    m_samplesWhole = m_samples.channelCount() >= m_numerocanali && got == wanted;
    return true;
}

bool ClassFileOrvano::Scrivi() {
    bool ok = false;
    m_lastError.clear();
    // True when the guard reports a failure, that is when the handler took an exception. A plain
    // false from writeFile leaves it false.
    m_failureShown = !guarded("Scrivi", [&] { ok = writeFile(true); });
    return ok;
}

bool ClassFileOrvano::ScriviHeader() {
    bool ok = false;
    m_lastError.clear();
    m_failureShown = !guarded("ScriviHeader", [&] { ok = writeFile(false); });
    return ok;
}

bool ClassFileOrvano::writeFile(bool withSamples) {
    m_lastError.clear();
    // Nothing is written unless the file exists or crea has marked it pending; no message is set.
    if (!esiste() && !m_createPending)
        return false;
    // A target that cannot be written is the user's matter, not a fault of the
    // program: the caller tells which path, and nothing is touched.
    if (const TextFile::Refusal refusal = TextFile::refusalOf(m_nome); refusal != TextFile::Refusal::None) {
        m_lastError = QStringLiteral("The recording %1 could not be saved: %2")
                          .arg(m_nome, TextFile::refusalText(refusal, m_nome));
        return false;
    }
    QString composed;
    QByteArray head;
    try {
        // The message is kept for the caller, and the error still goes on to the handler.
        head = composeHeaderBytes(composed);
    } catch (const ModuleError::RuntimeError &e) {
        m_lastError = e.description();
        throw;
    }
    const int channels = m_numerocanali;
    // A whole-file write needs a table covering every channel.
    if (withSamples && channels > 0 && m_samples.channelCount() < channels) {
        m_lastError = QStringLiteral("The samples of the recording are not dimensioned for its %1 channels; "
                                     "the recording was not saved.")
                          .arg(channels);
        throw ModuleError::RuntimeError(9, m_lastError);
    }
    // fail throws, so every failure after this point reaches the handler with m_lastError set.
    const auto fail = [&](const QString &why) {
        m_lastError = QStringLiteral("The recording %1 could not be saved: %2").arg(m_nome, why);
        throw ModuleError::RuntimeError(75, m_lastError);
    };

    // A header-only write keeps everything that follows the header in the file:
    // only a whole-file write replaces the samples. An old file that cannot be
    // read whole is not replaced by its header alone.
    QByteArray rest;
    // The old tail is read whole before anything is written. A short read aborts while the file is
    // still untouched.
    if (!withSamples && QFileInfo::exists(m_nome)) {
        QFile old(m_nome);
        if (!old.open(QIODevice::ReadOnly))
            fail(old.errorString());
        const qint64 size = old.size();
        if (size > kHeaderSize) {
            if (!old.seek(kHeaderSize))
                fail(old.errorString());
            rest = old.readAll();
            if (rest.size() != size - kHeaderSize)
                fail(old.errorString());
        }
    }

    // Writes to the device writeAtomically supplies; any short write returns false.
    const auto body = [&](QIODevice &out) {
        if (out.write(head) != head.size())
            return false;
        // Header-only: the old tail follows the new header unchanged, or nothing when there was
        // none.
        if (!withSamples)
            return rest.isEmpty() || out.write(rest) == rest.size();
        if (channels <= 0)
            return true;
        // The table holds the channels one after the other, as the file does:
        // the first `channels` of them go out in one write.
        const std::span<const int32_t> data = std::as_const(m_samples).values().first(
            static_cast<size_t>(channels) * static_cast<size_t>(m_samples.sampleCount()));
        // The table holds channel after channel, so the first `channels` blocks are contiguous.
        const qint64 bytes = qint64(data.size()) * 4;
        // A converted copy is made only on big-endian hosts; otherwise the table's memory is
        // written directly.
        if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
            std::vector<int32_t> le(data.begin(), data.end());
            for (auto &v : le)
                v = qToLittleEndian(v);
            return out.write(reinterpret_cast<const char *>(le.data()), bytes) == bytes;
        }
        return out.write(reinterpret_cast<const char *>(data.data()), bytes) == bytes;
    };
    QString why;
    // `why` receives the reason on failure, which fail turns into the saved message.
    if (!TextFile::writeAtomically(m_nome, body, m_flushOnWrite, &why))
        fail(why);
    m_createPending = false;
    // The full form, matching header(), so headerModificato reads false until something changes.
    m_lastHeader = composed;
    return true;
}

// ---- Per-channel values ----------------------------------------------------

const ClassFileOrvano::Channel *ClassFileOrvano::channelForGet(int16_t canale, const char *procedure) const {
    // A negative channel raises a subscript error through the handler. A number past the slots
    // returns null silently: getters give empty text or 0, and setters do nothing.
    if (canale < 0) {
        guarded(procedure, [] { subscriptError(); });
        return nullptr;
    }
    // Slot 0 is a valid answer here, though no channel is numbered 0.
    if (static_cast<size_t>(canale) >= m_channels.size())
        return nullptr;
    return &m_channels[static_cast<size_t>(canale)];
}

ClassFileOrvano::Channel *ClassFileOrvano::channelForSet(int16_t canale, const char *procedure) {
    // Safe to cast back, since this object is non-const here.
    return const_cast<Channel *>(channelForGet(canale, procedure));
}

// The getter's name is the procedure named in the trace for both the getter and the setter.
#define ORVANO_CHANNEL_TEXT(Getter, Setter, member)                                                          \
    QString ClassFileOrvano::Getter(int16_t canale) const {                                                  \
        const Channel *c = channelForGet(canale, #Getter);                                                   \
        return c ? c->member : QString();                                                                    \
    }                                                                                                        \
    void ClassFileOrvano::Setter(int16_t canale, const QString &value) {                                     \
        if (Channel *c = channelForSet(canale, #Getter))                                                     \
            c->member = value;                                                                               \
    }

ORVANO_CHANNEL_TEXT(Descrizione, setDescrizione, descrizione)
ORVANO_CHANNEL_TEXT(Guadagno, setGuadagno, guadagno)
ORVANO_CHANNEL_TEXT(intervallo, setIntervallo, intervallo)
ORVANO_CHANNEL_TEXT(invertito, setInvertito, invertito)
ORVANO_CHANNEL_TEXT(offset, setOffset, offset)
ORVANO_CHANNEL_TEXT(CoordinataX, setCoordinataX, coordinataX)
ORVANO_CHANNEL_TEXT(CoordinataY, setCoordinataY, coordinataY)
ORVANO_CHANNEL_TEXT(CoordinataZ, setCoordinataZ, coordinataZ)
ORVANO_CHANNEL_TEXT(ritardo, setRitardo, ritardo)
ORVANO_CHANNEL_TEXT(channelShotX, setChannelShotX, channelShotX)
ORVANO_CHANNEL_TEXT(channelShotY, setChannelShotY, channelShotY)
ORVANO_CHANNEL_TEXT(channelShotZ, setChannelShotZ, channelShotZ)
#undef ORVANO_CHANNEL_TEXT

QString ClassFileOrvano::peak(int16_t canale) const {
    const Channel *c = channelForGet(canale, "peak");
    return c ? c->peak : QString();
}

void ClassFileOrvano::setPeak(int16_t canale, const QString &value) {
    if (Channel *c = channelForSet(canale, "peak")) {
        // Every change emits primoArrivo, including those made while a header is parsed.
        c->peak = value;
        emit primoArrivo(canale);
    }
}

bool ClassFileOrvano::abilitato(int16_t canale) const {
    const Channel *c = channelForGet(canale, "abilitato");
    return c ? c->abilitato : false;
}

void ClassFileOrvano::setAbilitato(int16_t canale, bool value) {
    if (Channel *c = channelForSet(canale, "abilitato"))
        c->abilitato = value;
}

QString ClassFileOrvano::enabledString(int16_t canale) const {
    return abilitato(canale) ? QStringLiteral("Vero") : QStringLiteral("Falso");
}

double ClassFileOrvano::Banda(int16_t canale) const {
    const Channel *c = channelForGet(canale, "Banda");
    return c ? c->banda : 0.0;
}

double ClassFileOrvano::picco(int16_t canale) const {
    const Channel *c = channelForGet(canale, "picco");
    return c ? c->picco : 0.0;
}

double ClassFileOrvano::ValoreMedio(int16_t canale) const {
    const Channel *c = channelForGet(canale, "ValoreMedio");
    if (!c)
        return 0.0;
    // A stated offset wins over the computed mean: offset "12.5" gives 12.5 whatever channelMean
    // holds.
    return c->offset.isEmpty() ? c->channelMean : Vb::val(c->offset);
}

double ClassFileOrvano::distanza(int16_t canale) const {
    double d = 0;
    guarded("distanza", [&] { d = getDistance(canale); });
    return d;
}

double ClassFileOrvano::moveoutDistance(int16_t channel) const {
    double d = 0;
    guarded("moveoutDistance", [&] {
        const QString sx = channelShotX(channel), sy = channelShotY(channel), sz = channelShotZ(channel);
        // The channel's own shot is used as soon as any of its three coordinates is given; the
        // others read as empty text.
        if (sx.trimmed().isEmpty() && sy.trimmed().isEmpty() && sz.trimmed().isEmpty()) {
            d = getDistance(channel);
            return;
        }
        const double dx = Vb::val(CoordinataX(channel)) - Vb::val(sx);
        const double dy = Vb::val(CoordinataY(channel)) - Vb::val(sy);
        const double dz = Vb::val(CoordinataZ(channel)) - Vb::val(sz);
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Since 4 exceeds 2 + 1, the first non-zero of dx, dy, dz sets the sign: dx = -3 and dy =
        // 5 give -4 + 2 = -2, so the distance is negative.
        const int s = 4 * signOf(dx) + 2 * signOf(dy) + signOf(dz);
        d = signOf(s) * r;
    });
    return d;
}

double ClassFileOrvano::getDistance(int16_t canale) const {
    const double dx = Vb::val(CoordinataX(canale)) - Vb::val(m_shotX);
    const double dy = Vb::val(CoordinataY(canale)) - Vb::val(m_shotY);
    const double dz = Vb::val(CoordinataZ(canale)) - Vb::val(m_shotZ);
    const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
    const int s = 4 * signOf(dx) + 2 * signOf(dy) + signOf(dz);
    return signOf(s) * r;
}

int16_t ClassFileOrvano::getXPositionOfShot() const {
    int16_t result = -1;
    guarded("getXPositionOfShot", [&] {
        const double sx = Vb::val(m_shotX);
        // With no channels both flags stay true and the result is -1. A shot equal to every X also
        // gives -1, since that flag is tested first.
        bool atOrBeforeAll = true;
        bool atOrBeyondAll = true;
        for (int c = 1; c <= m_numerocanali; ++c) {
            const double x = Vb::val(CoordinataX(c));
            if (sx > x)
                atOrBeforeAll = false;
            if (sx < x)
                atOrBeyondAll = false;
        }
        // -1 at or before every channel's X, 1 at or beyond every one, 0 in between.
        result = atOrBeforeAll ? -1 : (atOrBeyondAll ? 1 : 0);
    });
    return result;
}

// ---- Samples ---------------------------------------------------------------

void ClassFileOrvano::setCampione(int16_t canale, int32_t numero, int32_t value) {
    guarded("campione", [&] {
        // Checked before detaching, so a bad index copies nothing.
        if (!m_samples.contains(canale, numero))
            subscriptError();
        detachOriginal();
        m_samples.set(canale, numero, value);
    });
}

SampleTable ClassFileOrvano::campioni() const {
    SampleTable copy;
    guarded("campioni", [&] {
        // A copy of the whole table; an empty one is a subscript error and returns an empty table.
        if (m_samples.isEmpty())
            subscriptError();
        copy = m_samples;
    });
    return copy;
}

void ClassFileOrvano::setCampioni(const SampleTable &table) {
    guarded("campioni", [&] {
        // The given table may be larger; only the part matching this table's size is copied.
        if (m_samples.isEmpty() || table.channelCount() < m_samples.channelCount() ||
            table.sampleCount() < m_samples.sampleCount())
            subscriptError();
        detachOriginal();
        for (int c = 1; c <= m_samples.channelCount(); ++c) {
            auto src = table.channel(c).first(static_cast<size_t>(m_samples.sampleCount()));
            std::copy(src.begin(), src.end(), m_samples.channel(c).begin());
        }
    });
}

std::vector<int32_t> ClassFileOrvano::getChannelSamples(int16_t indexOfChannel) const {
    std::vector<int32_t> out;
    guarded("getChannelSamples", [&] {
        auto s = m_samples.channel(indexOfChannel);
        out.assign(s.begin(), s.end());
    });
    return out;
}

std::vector<double> ClassFileOrvano::getChannelSamplesAsDouble(int16_t indexOfChannel) const {
    std::vector<double> out;
    guarded("getChannelSamplesAsDouble", [&] {
        auto s = m_samples.channel(indexOfChannel);
        out.assign(s.begin(), s.end());
    });
    return out;
}

void ClassFileOrvano::setChannelSamples(int16_t indexOfChannel, std::span<const int32_t> samples) {
    // A wrong channel or length returns silently, without an error.
    if (indexOfChannel < 1 || indexOfChannel > m_numerocanali || indexOfChannel > m_samples.channelCount() ||
        static_cast<qint64>(samples.size()) != m_samples.sampleCount())
        return;
    detachOriginal();
    std::copy(samples.begin(), samples.end(), m_samples.channel(indexOfChannel).begin());
}

void ClassFileOrvano::adoptSamples(SampleTable &&table) {
    guarded("adoptSamples", [&] {
        // The adopted table must match the header exactly, interleaving included; it then becomes
        // the original.
        if (m_numerocanali <= 0 || table.channelCount() != m_numerocanali ||
            table.sampleCount() != heldCountFromHeader())
            subscriptError();
        m_samples = std::move(table);
        takeOriginal();
    });
}

void ClassFileOrvano::restoreOriginalSamples() {
    guarded("restoreOriginalSamples", [&] {
        // Only when an edit has detached the original. Afterwards the restored values stand as the
        // original again. The stored shifts are left as they are.
        if (!m_originalShared) {
            m_samples = std::move(m_original);
            takeOriginal();
        }
    });
}

double ClassFileOrvano::getLowestSampleOfChannel(int16_t channelIndex) const {
    // These starting bounds are returned for an empty channel.
    double lowest = 8388352.0;
    guarded("getLowestSampleOfChannel", [&] {
        for (int32_t v : m_samples.channel(channelIndex))
            if (v < lowest)
                lowest = v;
    });
    return lowest;
}

double ClassFileOrvano::getHighestSampleOfChannel(int16_t channelIndex) const {
    double highest = -8388608.0;
    guarded("getHighestSampleOfChannel", [&] {
        for (int32_t v : m_samples.channel(channelIndex))
            if (v > highest)
                highest = v;
    });
    return highest;
}

bool ClassFileOrvano::waveformModified() const {
    // Any non-zero shift on either trace counts, stored or not.
    for (int c = 1; c <= m_numerocanali && static_cast<size_t>(c) < m_channels.size(); ++c)
        if (m_channels[static_cast<size_t>(c)].shift[0] != 0 ||
            m_channels[static_cast<size_t>(c)].shift[1] != 0)
            return true;
    return false;
}

double ClassFileOrvano::getSampleTime(int32_t indexOfSample) const {
    double t = 0;
    guarded("getSampleTime", [&] {
        const int32_t rate = sps();
        // A rate of 0 gives time 0 rather than dividing: sample 500 at 1000 samples per second is
        // 0.5 s.
        t = rate == 0 ? 0.0 : static_cast<double>(indexOfSample) / rate;
    });
    return t;
}

double ClassFileOrvano::getTimeLen() const {
    double t = 0;
    guarded("getTimeLen", [&] {
        const int32_t rate = sps();
        // Unlike getSampleTime, a zero rate raises an error here.
        if (rate == 0)
            throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
        t = static_cast<double>(NumeroCampioni()) / rate;
    });
    return t;
}

// ---- Time shifts -----------------------------------------------------------

int32_t ClassFileOrvano::shiftOf(int16_t channel, int trace) const {
    // Any out-of-range channel or trace reads as no shift.
    if (channel < 1 || static_cast<size_t>(channel) >= m_channels.size() || trace < 0 || trace > 1)
        return 0;
    return m_channels[static_cast<size_t>(channel)].shift[trace];
}

void ClassFileOrvano::shiftSample0(int trace, int32_t change, int16_t first, int16_t last,
                                   bool fromOriginal) {
    // The second trace exists only for the overlapped type; otherwise nothing changes.
    if (trace == 1 && !isOverlappedType())
        return;
    for (int c = first; c <= last; ++c) {
        int32_t &s = m_channels.at(static_cast<size_t>(c)).shift[trace];
        // 64-bit sum, so an overflow is detected instead of wrapping.
        const int64_t sum = int64_t(s) + change;
        if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        s = static_cast<int32_t>(sum);
    }
    // The stored shift is the total one. From the original, the result is that total applied once,
    // not added to an earlier shift.
    computeShiftedWaveform(trace, first, last, fromOriginal);
}

void ClassFileOrvano::computeShiftedWaveform(int trace, int16_t first, int16_t last, bool fromOriginal) {
    // The first trace of an interleaved recording moves on the even positions only,
    // as the second one does on the odd positions; otherwise it covers every position.
    const int64_t step = (trace == 1 || isInterleaved()) ? 2 : 1;
    // Trace 1 starts at position 1.
    const int64_t p0 = trace == 1 ? 1 : 0;
    if (m_samples.isEmpty())
        subscriptError();
    detachOriginal();
    const int64_t n = m_samples.sampleCount();
    // A scratch buffer, because the source and the destination can be the same channel and each
    // value must be read before it is overwritten.
    std::vector<int32_t> scratch;
    for (int c = first; c <= last; ++c) {
        const int64_t s = m_channels.at(static_cast<size_t>(c)).shift[trace];
        const double m = ValoreMedio(c);
        // fromOriginal reads the unshifted values; otherwise the current ones are shifted again.
        std::span<const int32_t> src = fromOriginal ? original().channel(c) : m_samples.channel(c);
        scratch.clear();
        for (int64_t j = p0; j < n; j += step) {
            // Position j takes source j - s × step: with s = 2 and step 1, position 5 takes source
            // 3 and positions 0 and 1 get the fill.
            const int64_t k = j - s * step;
            // The fill beside a zero line at the top of the range stays at the top.
            scratch.push_back(k >= 0 && k < n ? src[static_cast<size_t>(k)]
                                              : ModuleOrva::clngWithinRange(m + double(j % 2)));
        }
        std::span<int32_t> dest = m_samples.channel(c);
        size_t i = 0;
        // Only the trace's own positions are written back; with step 2 the other trace stays
        // untouched.
        for (int64_t j = p0; j < n; j += step)
            dest[static_cast<size_t>(j)] = scratch[i++];
    }
}

void ClassFileOrvano::resetSample0(int16_t channel, int trace) {
    // Rebuilt from the original, which leaves the channel as it was before any shift of this
    // trace.
    m_channels.at(static_cast<size_t>(channel)).shift[trace] = 0;
    computeShiftedWaveform(trace, channel, channel, true);
}

void ClassFileOrvano::shiftUp(bool overlappedWaveform) {
    // One sample for every channel, worked from the original.
    guarded("shiftUp", [&] { shiftSample0(overlappedWaveform ? 1 : 0, -1, 1, m_numerocanali, true); });
}

void ClassFileOrvano::shiftDown(bool overlappedWaveform) {
    guarded("shiftDown", [&] { shiftSample0(overlappedWaveform ? 1 : 0, 1, 1, m_numerocanali, true); });
}

void ClassFileOrvano::shiftUpChannel(int16_t channel, int32_t samplesNumber, bool overlappedWaveform,
                                     bool doFromOriginal) {
    guarded("shiftUpChannel", [&] {
        if (channel < 1 || channel > m_numerocanali)
            return;
        // Only the method sets the direction: -5 and 5 both shift up by 5.
        const int64_t change = -std::llabs(static_cast<long long>(samplesNumber));
        if (change < std::numeric_limits<int32_t>::min())
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        shiftSample0(overlappedWaveform ? 1 : 0, static_cast<int32_t>(change), channel, channel,
                     doFromOriginal);
    });
}

void ClassFileOrvano::shiftDownChannel(int16_t channel, int32_t samplesNumber, bool overlappedWaveform,
                                       bool doFromOriginal) {
    guarded("shiftDownChannel", [&] {
        if (channel < 1 || channel > m_numerocanali)
            return;
        const int64_t change = std::llabs(static_cast<long long>(samplesNumber));
        // The magnitude of the lowest 32-bit value is 2^31, one more than the largest, so it
        // raises Overflow here.
        if (change > std::numeric_limits<int32_t>::max())
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        shiftSample0(overlappedWaveform ? 1 : 0, static_cast<int32_t>(change), channel, channel,
                     doFromOriginal);
    });
}

void ClassFileOrvano::resetShiftChannel(int16_t channel, bool overlappedWaveform) {
    guarded("resetShiftChannel", [&] {
        if (channel >= 1 && channel <= m_numerocanali)
            resetSample0(channel, overlappedWaveform ? 1 : 0);
    });
}

void ClassFileOrvano::resetShift() {
    guarded("resetShift", [&] {
        // Only channels with a stored shift are rebuilt.
        for (int trace = 0; trace < 2; ++trace)
            for (int c = 1; c <= m_numerocanali; ++c)
                if (m_channels.at(static_cast<size_t>(c)).shift[trace] != 0)
                    resetSample0(c, trace);
    });
}

void ClassFileOrvano::keepSamplesAsUnshifted() {
    // Slot 0 is cleared too. The current samples become the original, so a later reset keeps them.
    for (Channel &c : m_channels)
        c.shift[0] = c.shift[1] = 0;
    takeOriginal();
}

// ---- Copies ----------------------------------------------------------------

void ClassFileOrvano::copy(const ClassFileOrvano &source) {
    // Copying onto itself would reparse its own header and empty its own samples.
    if (&source == this)
        return;
    guarded("copy", [&] {
        // The header goes through its text and is parsed again, so the channels are rebuilt from
        // it.
        setHeader(source.header());
        inizializzaCampioni();
        if (source.m_samples.isEmpty() || m_samples.isEmpty())
            subscriptError();
        setCampioni(source.m_samples);
        takeOriginal();
        // The name follows the source.
        setNome(source.Nome());
    });
}

void ClassFileOrvano::copyWithChannels(const ClassFileOrvano &sourceFileOrvano,
                                       const QVariantList &channels) {
    if (&sourceFileOrvano == this) {
        // The source is emptied on the way: work from a copy of it.
        ClassFileOrvano source;
        // `source` takes this recording's name too, and the recursive call then copies it into
        // m_nome.
        source.copy(*this);
        const QString fileName = m_file.nome();
        copyWithChannels(source, channels);
        // The file name is put back as it was before the call.
        m_file.setNome(fileName);
        return;
    }
    guarded("copyWithChannels", [&] {
        setHeader(sourceFileOrvano.header());
        if (channels.size() > std::numeric_limits<int16_t>::max())
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        // The new count is the list's length: {"3", "1"} makes new channel 1 from old 3 and new
        // channel 2 from old 1.
        applyChannelCount(static_cast<int16_t>(channels.size()));
        inizializzaCampioni();
        if (m_samples.isEmpty())
            throw ModuleError::RuntimeError(
                9, QStringLiteral("A recording without channels cannot hold samples."));
        for (int i = 1; i <= channels.size(); ++i) {
            const int16_t s = Vb::cint(Vb::val(channels.at(i - 1).toString()));
            // An entry outside the source's channels is skipped. That channel keeps the empty
            // texts from applyChannelCount and the samples of the new table.
            if (s < 1 || s > sourceFileOrvano.numerocanali())
                continue;
            const Channel &from = sourceFileOrvano.m_channels.at(static_cast<size_t>(s));
            Channel &to = m_channels.at(static_cast<size_t>(i));
            to.abilitato = from.abilitato;
            to.coordinataX = from.coordinataX;
            to.coordinataY = from.coordinataY;
            to.coordinataZ = from.coordinataZ;
            to.descrizione = from.descrizione;
            to.guadagno = from.guadagno;
            to.intervallo = from.intervallo;
            to.invertito = from.invertito;
            to.peak = from.peak;
            to.ritardo = from.ritardo;
            to.offset = from.offset;
            to.channelShotX = from.channelShotX;
            to.channelShotY = from.channelShotY;
            to.channelShotZ = from.channelShotZ;
            const std::vector<int32_t> samples = sourceFileOrvano.getChannelSamples(s);
            // setChannelSamples ignores samples whose count differs from the new table's.
            setChannelSamples(static_cast<int16_t>(i), samples);
        }
        takeOriginal();
        // Only m_nome is set; the file object keeps the name from the header copy.
        m_nome = sourceFileOrvano.Nome();
    });
}

// ---- Channel quality checks ------------------------------------------------

void ClassFileOrvano::checkChannelsError(const std::vector<bool> &channelSelected) {
    guarded("checkChannelsError", [&] {
        const int32_t held = heldSampleCount();
        // When the stated and held sample counts differ, every channel gets "A" alone and no other
        // test runs.
        if (Vb::val(m_numeroCampioni) != static_cast<double>(held)) {
            for (int c = 1; c <= m_numerocanali; ++c)
                m_channels.at(static_cast<size_t>(c)).errorCodes = QStringLiteral("A");
            return;
        }
        const int32_t rate = sps();
        // A run of 10 ms: 1000 samples per second gives 10 samples.
        const int16_t runLength = Vb::cint(rate / 100.0);
        for (int c = 1; c <= m_numerocanali; ++c) {
            Channel &ch = m_channels.at(static_cast<size_t>(c));
            // The text "1" allows 100000 of offset; any other value allows 2000.
            const double offsetLimit = m_mode24Bit == QLatin1String("1") ? 100000.0 : 2000.0;
            ch.errorCodes.clear();
            double heldValue = 0.0;
            int16_t heldCount = 0;
            int32_t zeroCount = 0;
            bool clip = false, broken = false, allZero = true;
            // Samples before the delay are not tested: a delay of 0.05 s at 1000 samples per
            // second skips 50.
            const int32_t skip = Vb::clng(Vb::val(ch.ritardo) * rate);
            std::span<const int32_t> s = held > 0 ? m_samples.channel(c) : std::span<const int32_t>();
            for (int32_t p = std::max(skip, 0); p < held; ++p) {
                const int32_t v = s[static_cast<size_t>(p)];
                if (v != 0)
                    allZero = false;
                // A clip is a value beyond ±5000 that stays within ±1 of the held value for
                // runLength samples after it.
                if (std::abs(static_cast<int64_t>(v)) > 5000) {
                    if (v < heldValue - 1 || v > heldValue + 1) {
                        heldValue = v;
                        heldCount = 0;
                    } else {
                        // The counters stop at 30000, which keeps the 16-bit count from wrapping.
                        if (heldCount != 30000)
                            ++heldCount;
                        if (heldCount >= runLength)
                            clip = true;
                    }
                }
                // 100 zeros in a row mark the channel as interrupted.
                if (v == 0) {
                    if (zeroCount != 30000)
                        ++zeroCount;
                    if (zeroCount >= 100)
                        broken = true;
                } else {
                    zeroCount = 0;
                }
            }
            if (std::abs(ValoreMedio(c)) > offsetLimit)
                ch.errorCodes += QLatin1Char('O');
            if (clip)
                ch.errorCodes += QLatin1Char('C');
            // An all-zero channel gets Z instead of I.
            if (allZero)
                ch.errorCodes += QLatin1Char('Z');
            else if (broken)
                ch.errorCodes += QLatin1Char('I');
        }
        // Only a QV acquisition gets the deviation test.
        if (m_tipo == kQvTag)
            setChannelsErrorForQv(channelSelected);
    });
}

void ClassFileOrvano::setChannelsErrorForQv(const std::vector<bool> &channelSelected) {
    // channelSelected is indexed by channel number from 1, so it needs more entries than the
    // count.
    if (static_cast<int>(channelSelected.size()) <= m_numerocanali || m_numerocanali <= 0)
        subscriptError();
    const int32_t n = NumeroCampioni();
    if (n == 0)
        throw ModuleError::RuntimeError(11, QStringLiteral("Division by zero"));
    // Each deviation is the root mean square about ValoreMedio, over the stated sample count.
    std::vector<double> deviation(static_cast<size_t>(m_numerocanali) + 1, 0.0);
    std::vector<double> list(1, 0.0); // entry 0 spare
    for (int c = 1; c <= m_numerocanali; ++c) {
        if (!channelSelected[static_cast<size_t>(c)])
            continue;
        const double m = ValoreMedio(c);
        double sum = 0;
        std::span<const int32_t> s = m_samples.channel(c);
        for (int32_t p = 0; p < n; ++p) {
            const double d = s[static_cast<size_t>(p)] - m;
            sum += d * d;
        }
        deviation[static_cast<size_t>(c)] = std::sqrt(sum / n);
        list.push_back(deviation[static_cast<size_t>(c)]);
    }
    // count is the number of selected channels.
    const size_t count = list.size() - 1;
    // With no channel selected, the median below reads entries 0 and 1, both 0.
    if (list.size() < 2)
        list.push_back(0.0);
    // Ascending order by rounded value. A swapped pair is stored rounded, and ties swap too.
    for (size_t i = 1; i + 1 <= count; ++i) {
        double a = roundEven(list[i]);
        for (size_t j = i + 1; j <= count; ++j) {
            const double b = roundEven(list[j]);
            if (a >= b) {
                list[i] = b;
                list[j] = a;
                a = b;
            }
        }
    }
    double median = 0;
    // Entries are numbered from 1: a count of 4 averages entries 2 and 3, a count of 3 takes entry
    // 2.
    if (count % 2 == 0)
        median = (list[count / 2] + list[count / 2 + 1]) / 2;
    else
        median = list[(count + 1) / 2];

    m_qvDeviation.assign(static_cast<size_t>(m_numerocanali) + 1, 0.0);
    m_qvDifference.assign(static_cast<size_t>(m_numerocanali) + 1, 0.0);
    // The median is kept rounded down, as are the per-channel figures.
    m_qvMiddleValue = std::floor(median);
    for (int c = 1; c <= m_numerocanali; ++c) {
        if (!channelSelected[static_cast<size_t>(c)])
            continue;
        const double dev = deviation[static_cast<size_t>(c)];
        // The percentage off the median: deviation 116 against median 100 gives 16 and is marked
        // Q, while 115 gives exactly 15 and is not. A median of 0 gives 100.
        const double difference = median == 0 ? 100.0 : (dev - median) * 100.0 / median;
        if (difference < -15 || difference > 15)
            m_channels.at(static_cast<size_t>(c)).errorCodes += QLatin1Char('Q');
        m_qvDeviation[static_cast<size_t>(c)] = std::floor(dev);
        m_qvDifference[static_cast<size_t>(c)] = std::floor(difference);
    }
}

QString ClassFileOrvano::channelErrorCodes(int16_t indexOfChannel) const {
    if (indexOfChannel < 0 || static_cast<size_t>(indexOfChannel) >= m_channels.size())
        return QString();
    return m_channels[static_cast<size_t>(indexOfChannel)].errorCodes;
}

bool ClassFileOrvano::hasCodes(int16_t indexOfChannel, const char *letters) const {
    if (indexOfChannel <= 0 || static_cast<size_t>(indexOfChannel) >= m_channels.size())
        return false;
    const QString &codes = m_channels[static_cast<size_t>(indexOfChannel)].errorCodes;
    // Any one of the letters is enough.
    bool found = false;
    for (const char *l = letters; *l; ++l)
        if (codes.contains(QLatin1Char(*l)))
            found = true;
    return found;
}

bool ClassFileOrvano::hasWarningErrorChannel(int16_t i) const {
    return hasCodes(i, "CQ");
}
bool ClassFileOrvano::hasCriticalErrorChannel(int16_t i) const {
    return hasCodes(i, "OZI");
}
bool ClassFileOrvano::hasClipErrorChannel(int16_t i) const {
    return hasCodes(i, "C");
}
bool ClassFileOrvano::hasOffsetErrorChannel(int16_t i) const {
    return hasCodes(i, "O");
}
bool ClassFileOrvano::hasZeroErrorChannel(int16_t i) const {
    return hasCodes(i, "Z");
}
bool ClassFileOrvano::hasBrokenErrorChannel(int16_t i) const {
    return hasCodes(i, "I");
}
bool ClassFileOrvano::hasQVErrorChannel(int16_t i) const {
    return hasCodes(i, "Q");
}

void ClassFileOrvano::getQvResult(int16_t indexOfChannel, double &returnMiddleValue, double &returnDifference,
                                  double &returnDeviation) const {
    // Only a QV acquisition fills anything; otherwise every output keeps the caller's value.
    if (m_tipo != kQvTag)
        return;
    // Before the first Quarvel check the median reads 0 and the per-channel
    // figures are left as the caller passed them.
    returnMiddleValue = m_qvMiddleValue;
    // Channels outside the stored vectors leave their outputs untouched.
    if (indexOfChannel >= 1 && static_cast<size_t>(indexOfChannel) < m_qvDifference.size())
        returnDifference = m_qvDifference[static_cast<size_t>(indexOfChannel)];
    if (indexOfChannel >= 1 && static_cast<size_t>(indexOfChannel) < m_qvDeviation.size())
        returnDeviation = m_qvDeviation[static_cast<size_t>(indexOfChannel)];
}

// ---- Recording-level processing --------------------------------------------

void ClassFileOrvano::applyDinamicGain(int16_t sensibility) {
    guarded("applyDinamicGain", [&] {
        // Limited to the samples actually held.
        const int32_t n = std::min(NumeroCampioni(), heldSampleCount());
        detachOriginal();
        for (int c = 1; c <= m_numerocanali; ++c) {
            std::span<int32_t> s = m_samples.channel(c);
            // Peaks are numbered from 1; entry 0 is unused.
            std::vector<double> peaks(1, 0.0); // numbered from 1
            int32_t previous = 0;
            double lobePeak = 0;
            for (int32_t p = 0; p < n; ++p) {
                const int32_t v = s[static_cast<size_t>(p)];
                // A lobe ends where the sign differs from the last non-zero sample; zeros never
                // end a lobe.
                if (signOf(previous) * signOf(v) < 0) {
                    peaks.push_back(lobePeak);
                    lobePeak = 0;
                }
                // Keeps the lobe's most extreme value with its sign.
                if ((v < 0 && v < lobePeak) || (v > 0 && v > lobePeak))
                    lobePeak = v;
                if (v != 0)
                    previous = v;
            }
            peaks.push_back(lobePeak);
            const int count = static_cast<int>(peaks.size()) - 1;
            // Sensibility 9 gives h = 4, a window of 9 lobes. Neighbours past either end are
            // replaced by lobe k's own peak.
            const int h = static_cast<int>(std::floor((sensibility - 1) / 2.0));
            const double banda = m_channels.at(static_cast<size_t>(c)).banda;
            std::vector<double> gain(static_cast<size_t>(count) + 1, 1.0);
            for (int k = 1; k <= count; ++k) {
                double sum = 0;
                for (int i = k - h; i <= k + h; ++i)
                    sum += std::abs(peaks[static_cast<size_t>(i >= 1 && i <= count ? i : k)]);
                // The 2h + 1 peaks are divided by 9 whatever h is. With banda 2000 and a mean of
                // 500, the gain is 2000 / 500 / 2 = 2.
                const double mean = sum / 9.0;
                // A silent window (or none) keeps its lobe as it is.
                gain[static_cast<size_t>(k)] = mean == 0 ? 1.0 : banda / mean / 2.0;
            }
            // The lobes are counted again by the same rule, so each sample meets its own lobe's
            // gain.
            int lobe = 1;
            previous = 0;
            for (int32_t p = 0; p < n; ++p) {
                const int32_t v = s[static_cast<size_t>(p)];
                if (signOf(previous) * signOf(v) < 0)
                    ++lobe;
                // The result replaces the sample in place.
                s[static_cast<size_t>(p)] = Vb::clng(gain[static_cast<size_t>(lobe)] * v);
                if (v != 0)
                    previous = v;
            }
        }
    });
}

namespace {

// The instantaneous gain of every value of the first `channels` channels, into
// `gained` (channel after channel): the value over the root mean square of the
// values within `half` positions of it (fewer at the ends), times
// scalingValue. Returns the factor that brings the largest of them (at least
// 30000 across) to 2^31 - 1.
double instantaneousGains(const SampleTable &samples, int channels, int64_t half, double scalingValue,
                          std::vector<double> &gained) {
    const int64_t n = samples.sampleCount();
    gained.resize(static_cast<size_t>(std::max(channels, 0)) * static_cast<size_t>(n));
    // Starting at ±30000 means the scale is computed from at least 30000 even for a quiet
    // recording.
    double largest = -30000, smallest = 30000;
    for (int c = 1; c <= channels; ++c) {
        const int32_t *s = samples.channel(c).data();
        double *g = gained.data() + static_cast<size_t>(c - 1) * static_cast<size_t>(n);
        const auto sq = [s](int64_t p) {
            const double v = s[p];
            return v * v;
        };
        // The window's sums of squares, one after the other in g: the window
        // at j holds max(0, j - half + 1) .. min(n - 1, j + half); each step
        // takes its oldest value out, then its newest in.
        double sum = 0;
        // The first window covers 0 … half.
        for (int64_t p = 0; p <= half && p < n; ++p)
            sum += sq(p);
        if (n > 0)
            g[0] = sum;
        for (int64_t j = 1; j < n; ++j) {
            // Window j runs from j - half + 1 to j + half: with half = 2, window 3 covers 2 … 5.
            if (j - half >= 0)
                sum -= sq(j - half);
            if (j + half < n)
                sum += sq(j + half);
            g[j] = sum;
        }
        // Each value over the root mean square of its window, two at a time
        // where the processor works on pairs, with the same operations.
        const auto count = [n, half](int64_t j) {
            // The number of values in window j, fewer near the ends.
            return static_cast<double>(std::min(n - 1, j + half) - std::max<int64_t>(0, j - half + 1) + 1);
        };
        int64_t j = 0;
#if defined(__SSE2__)
        const __m128d zero = _mm_setzero_pd(), scaling = _mm_set1_pd(scalingValue);
        __m128d high = _mm_set1_pd(largest), low = _mm_set1_pd(smallest);
        // Pairs of positions at a time; the scalar loop below finishes an odd last one.
        for (; j + 2 <= n; j += 2) {
            const __m128d w = _mm_setr_pd(count(j), count(j + 1));
            const __m128d r = _mm_sqrt_pd(_mm_div_pd(_mm_max_pd(_mm_loadu_pd(g + j), zero), w));
            // r != 0 ? scalingValue / r : 0 (a window always holds a value: w > 0).
            const __m128d factor = _mm_and_pd(_mm_div_pd(scaling, r), _mm_cmpneq_pd(r, zero));
            const __m128d v = _mm_mul_pd(
                _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(s + j))), factor);
            _mm_storeu_pd(g + j, v);
            high = _mm_max_pd(high, v);
            low = _mm_min_pd(low, v);
        }
        double pair[2];
        _mm_storeu_pd(pair, high);
        largest = std::max(pair[0], pair[1]);
        _mm_storeu_pd(pair, low);
        smallest = std::min(pair[0], pair[1]);
#endif
        // Runs for every position when SSE2 is not available.
        for (; j < n; ++j) {
            const double r = std::sqrt(std::max(g[j], 0.0) / count(j));
            const double factor = r != 0 ? scalingValue / r : 0;
            const double v = s[j] * factor;
            g[j] = v;
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    }
    const double top = std::max(std::abs(largest), std::abs(smallest));
    // For example a top of 60000 gives 2147483647 / 60000 ≈ 35791.4. An all-zero result gives 1.
    return top == 0 ? 1.0 : 2147483647.0 / top;
}

// A window under two samples would hold the sample alone (every value gained
// to the same size, or a zero window): it is taken as two.
int64_t gainHalfWindow(int32_t samplesNumber) {
    // 10 gives 5; any value of 2 or less gives 1.
    return Vb::clng(std::max(samplesNumber, 2) / 2.0);
}

} // namespace

SampleTable ClassFileOrvano::applyInstantaneousGainControl(int32_t samplesNumber, double scalingValue) const {
    SampleTable result;
    // The hourglass while the whole recording is gained.
    const WaitCursor busy;
    // Returns a new table; this recording's samples stay as they are.
    guarded("applyInstantaneousGainControl", [&] {
        if (m_samples.isEmpty())
            subscriptError();
        const int64_t n = m_samples.sampleCount();
        std::vector<double> gained;
        const double k = instantaneousGains(m_samples, m_numerocanali, gainHalfWindow(samplesNumber),
                                            scalingValue, gained);
        result = SampleTable(m_samples.channelCount(), static_cast<int32_t>(n));
        for (int c = 1; c <= m_numerocanali; ++c) {
            std::span<int32_t> out = result.channel(c);
            const double *g = gained.data() + static_cast<size_t>(c - 1) * static_cast<size_t>(n);
            for (int64_t j = 0; j < n; ++j)
                out[static_cast<size_t>(j)] = Vb::clng(k * g[j]);
        }
    });
    return result;
}

void ClassFileOrvano::applyInstantaneousGain(int32_t samplesNumber, double scalingValue) {
    const WaitCursor busy;
    guarded("applyInstantaneousGainControl", [&] {
        if (m_samples.isEmpty())
            subscriptError();
        const int64_t n = m_samples.sampleCount();
        // The gains of a recording are as many values again as its samples: the
        // buffer is kept, fresh pages for every run would cost more than the gain.
        thread_local std::vector<double> gained;
        // Kept per thread across calls, so a second run reuses its memory.
        const double k = instantaneousGains(m_samples, m_numerocanali, gainHalfWindow(samplesNumber),
                                            scalingValue, gained);
        // Every value checked first: one out of range leaves the samples as they were.
        bool fits = true;
        // Every value is checked before any is written, so an overflow leaves the samples
        // unchanged.
        for (const double v : gained)
            fits &= Dsp::roundsToInt32(k * v);
        if (!fits)
            throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
        detachOriginal();
        for (int c = 1; c <= m_samples.channelCount(); ++c) {
            std::span<int32_t> out = m_samples.channel(c);
            // Channels the table holds beyond the count are zeroed.
            if (c > m_numerocanali) {
                std::fill(out.begin(), out.end(), 0);
                continue;
            }
            const double *g = gained.data() + static_cast<size_t>(c - 1) * static_cast<size_t>(n);
            for (int64_t j = 0; j < n; ++j)
                out[static_cast<size_t>(j)] = Dsp::roundToInt32(k * g[j]);
        }
    });
}

void ClassFileOrvano::applyMuting(int16_t channel, int32_t sample) {
    guarded("applyMuting", [&] {
        if (channel < 1 || channel > m_numerocanali)
            return;
        std::span<int32_t> s = m_samples.channel(channel);
        // A sample past the end is a subscript error; a negative one mutes nothing.
        if (sample >= static_cast<int64_t>(s.size()))
            subscriptError();
        detachOriginal();
        // Positions 0 … sample inclusive take the channel's zero line.
        const int32_t m = Vb::clng(ValoreMedio(channel));
        for (int32_t p = 0; p <= sample; ++p)
            s[static_cast<size_t>(p)] = m;
    });
}

void ClassFileOrvano::stretchWaveform(int16_t channel, int32_t fromStartSample, int32_t fromEndSample,
                                      int32_t toStartSample, int32_t toEndSample) {
    guarded("stretchWaveform", [&] {
        // Equal target ends would divide by zero; nothing is done.
        if (toEndSample == toStartSample)
            return;
        std::span<int32_t> s = channelSamples(channel);
        const int64_t n = static_cast<int64_t>(s.size());
        const auto inRange = [n](double p) { return p >= 0 && p < n; };
        // Maps the target range linearly onto the source range: from 100 … 200 onto 100 … 150,
        // position 120 reads 100 + 20 × 100 / 50 = 140.
        for (int64_t i = toStartSample; i < toEndSample; ++i) {
            const double pos = fromStartSample + double(i - toStartSample) *
                                                     double(int64_t(fromEndSample) - fromStartSample) /
                                                     double(int64_t(toEndSample) - toStartSample);
            if (i < 0 || i >= n)
                subscriptError();
            int32_t &target = s[static_cast<size_t>(i)];
            // A whole position is copied as it stands; a fractional one is interpolated between
            // its two neighbours.
            if (pos == std::floor(pos)) {
                if (inRange(pos))
                    target = s[static_cast<size_t>(pos)];
                continue;
            }
            const double lo = std::floor(pos);
            const double hi = lo + 1;
            if (inRange(lo) && inRange(hi)) {
                // 64-bit difference, so two extreme samples cannot wrap.
                const int64_t diff = int64_t(s[static_cast<size_t>(hi)]) - s[static_cast<size_t>(lo)];
                if (diff > std::numeric_limits<int32_t>::max() || diff < std::numeric_limits<int32_t>::min())
                    throw ModuleError::RuntimeError(6, QStringLiteral("Overflow"));
                target = Vb::clng((pos - lo) * double(diff) + s[static_cast<size_t>(lo)]);
            } else if (inRange(lo)) {
                target = s[static_cast<size_t>(lo)];
            } else if (inRange(hi)) {
                target = s[static_cast<size_t>(hi)];
            }
        }
    });
}

std::vector<double> ClassFileOrvano::stackingChannels() const {
    std::vector<double> result;
    guarded("stackingChannels", [&] {
        if (m_samples.isEmpty())
            subscriptError();
        // Sums every channel sample by sample into doubles, so no addition overflows.
        result.assign(static_cast<size_t>(m_samples.sampleCount()), 0.0);
        for (int c = 1; c <= m_numerocanali; ++c) {
            std::span<const int32_t> s = m_samples.channel(c);
            for (size_t j = 0; j < s.size(); ++j)
                result[j] += s[j];
        }
    });
    return result;
}

void ClassFileOrvano::autoPicking() {
    guarded("autoPicking", [&] {
        for (int c = 1; c <= m_numerocanali; ++c) {
            std::span<const int32_t> s = m_samples.channel(c);
            for (size_t j = 1; j < s.size(); ++j) {
                // The first rise from negative to zero or more sets the pick to that index. The
                // text is set directly, so no primoArrivo is emitted, and a channel without such a
                // rise keeps its pick.
                if (s[j - 1] < 0 && s[j] >= 0) {
                    m_channels.at(static_cast<size_t>(c)).peak = Vb::str(static_cast<double>(j));
                    break;
                }
            }
        }
    });
}

std::vector<int16_t> ClassFileOrvano::orderChannelsByCoordinates() const {
    // Entry 0 stays 0 and is unused.
    std::vector<int16_t> order(static_cast<size_t>(std::max<int16_t>(m_numerocanali, 0)) + 1, 0);
    guarded("orderChannelsByCoordinates", [&] {
        for (int i = 1; i <= m_numerocanali; ++i)
            order[static_cast<size_t>(i)] = i;
        for (int i = 1; i <= m_numerocanali; ++i) {
            // Selection by signed distance, ascending; d follows the smallest distance seen so
            // far.
            double d = getDistance(order[static_cast<size_t>(i)]);
            for (int j = i + 1; j <= m_numerocanali; ++j) {
                const double e = getDistance(order[static_cast<size_t>(j)]);
                if (d > e) {
                    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
                    d = e;
                }
            }
        }
    });
    return order;
}

// ---- Distances and display references --------------------------------------

namespace {

// The channel mean taken down to tenths, as the sum of every sample divided by
// the count, added one by one in sample order. The exact mean from an integer
// sum gives the same tenth whenever it lies farther from a tenth's boundary
// than the rounding of that running sum can reach; only otherwise is the
// running sum itself computed.
// The channel's lowest and highest sample come with it (both 0 for no samples):
// the display references need them, and one pass over a long recording reads
// its samples once.
double channelMeanInTenths(std::span<const int32_t> samples, int64_t n, int32_t &lowest, int32_t &highest) {
    // Fewer than 2^31 samples of at most 2^31 each: the sum fits 64 bits, and
    // the loop over plain 64-bit sums and 32-bit extremes runs in vector steps
    // (indexed over the plain array and into locals: the compiler then vectorizes
    // it twice as well as a loop over the span into the references).
    const int32_t *p = samples.data();
    const size_t count = samples.size();
    // An empty span gives 0 for both extremes.
    int32_t low = count ? p[0] : 0, high = low;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const int32_t v = p[i];
        sum += v;
        low = v < low ? v : low;
        high = v > high ? v : high;
    }
    lowest = low;
    highest = high;
    if (n <= 0)
        return 0.0;
    // At least 1, so the reach below is never 0.
    const int64_t largest = std::max<int64_t>({1, highest, -static_cast<int64_t>(lowest)});
    const __int128 tenfold = static_cast<__int128>(sum) * 10;
    // C++ division truncates toward zero, so a negative remainder is moved up to give the floor.
    __int128 k = tenfold / n;
    __int128 r = tenfold % n;
    // Example: tenfold -7 with n = 2 gives k = -3, r = -1, which becomes k = -4, r = 1, the floor
    // of -3.5.
    if (r < 0) {
        k -= 1;
        r += n;
    }
    const double fraction = static_cast<double>(r) / static_cast<double>(n);
    const double distance = std::min(fraction, 1.0 - fraction);
    const double reach = 10.0 * static_cast<double>(n + 2) * std::numeric_limits<double>::epsilon() *
                         static_cast<double>(largest);
    // Example: a sum of 25 over 4 samples gives tenfold 250, k = 62, r = 2 and a fraction of 0.5,
    // well clear, so the result is 6.2.
    if (distance > reach)
        return static_cast<double>(static_cast<int64_t>(k)) / 10;
    double m = 0;
    for (int32_t v : samples)
        m += static_cast<double>(v) / static_cast<double>(n);
    return std::floor(m * 10) / 10;
}
} // namespace

void ClassFileOrvano::calcola_riferimenti() {
    guarded("calcola_riferimenti", [&] {
        // The extremes come out of the mean pass, so references need not read the samples again.
        const int32_t n = heldSampleCount();
        std::vector<std::pair<int32_t, int32_t>> extremes(static_cast<size_t>(m_numerocanali) + 1);
        for (int c = 1; c <= m_numerocanali; ++c) {
            auto &[lowest, highest] = extremes[static_cast<size_t>(c)];
            m_channels.at(static_cast<size_t>(c)).channelMean =
                channelMeanInTenths(m_samples.channel(c), n, lowest, highest);
        }
        // The whole held range, so the stored extremes apply.
        const std::vector<double> band = references(0, n - 1, &extremes);
        for (int c = 1; c <= m_numerocanali; ++c)
            m_channels.at(static_cast<size_t>(c)).banda = band[static_cast<size_t>(c)];
    });
}

std::vector<double> ClassFileOrvano::CalcolaRiferimenti(int32_t first, int32_t last) {
    return references(first, last, nullptr);
}

std::vector<double> ClassFileOrvano::references(int32_t first, int32_t last,
                                                const std::vector<std::pair<int32_t, int32_t>> *extremes) {
    std::vector<double> result(static_cast<size_t>(m_numerocanali) + 1, 0.0);
    // Only a whole-range call updates each channel's picco.
    const bool whole = first == 0 && last == heldSampleCount() - 1;
    for (int c = 1; c <= m_numerocanali; ++c) {
        // For an empty range these starting bounds give a taken value of 32768 and a result of
        // 65536.
        double band = 1.0, highest = -32768, lowest = 32767;
        const double z = ValoreMedio(c);
        if (last >= first) {
            // Subtracting the zero line keeps the order of the samples, so the
            // extremes of the differences are the differences of the extremes.
            std::span<const int32_t> s = m_samples.channel(c);
            int32_t hi = 0, lo = 0;
            // Precomputed extremes are used only for the whole range of a table of matching
            // length.
            if (extremes && whole && s.size() == static_cast<size_t>(last) + 1) {
                std::tie(lo, hi) = (*extremes)[static_cast<size_t>(c)];
            } else {
                hi = lo = s[static_cast<size_t>(first)];
                for (int32_t j = first + 1; j <= last; ++j) {
                    const int32_t v = s[static_cast<size_t>(j)];
                    hi = v > hi ? v : hi;
                    lo = v < lo ? v : lo;
                }
            }
            highest = std::max(highest, hi - z);
            lowest = std::min(lowest, lo - z);
        }
        const double taken = std::abs(highest) >= std::abs(lowest) ? std::abs(highest) : std::abs(lowest);
        // The band is at least 1.
        if (taken > band)
            band = taken;
        // picco is the taken value, rounded down.
        if (whole)
            m_channels.at(static_cast<size_t>(c)).picco = std::floor(taken);
        result[static_cast<size_t>(c)] = band * 2;
    }
    return result;
}
