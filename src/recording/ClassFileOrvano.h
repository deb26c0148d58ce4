#pragma once
// One recording in memory: its header, its per-channel data and its samples,
// with the reading and writing of its ".orv" file.
//
// File layout: a 50000-byte header of key=value text lines (Windows-1252, CR LF,
// padded with bytes of value 0), then the samples as signed 32-bit little-endian
// values, channel after channel, each channel from position 0 to M - 1. M is the
// header's sample count, doubled for the overlapped type, whose two traces are
// interleaved sample by sample (sample i of trace k, k = 1 or 2, at 2i + k - 1).
//
// The header values are held as text, exactly as they are written; the numeric
// members convert on access. Channels are numbered from 1; every per-channel list
// also has a spare entry 0 that the file never holds.

#include "ClassFile.h"
#include "SampleTable.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

class QFile;

class ClassFileOrvano : public QObject {
    Q_OBJECT

public:
    static constexpr int kHeaderSize = 50000;

    explicit ClassFileOrvano(QObject *parent = nullptr);
    ~ClassFileOrvano() override;

    // ---- Header fields --------------------------------------------------------
    QString tipo() const { return m_tipo; }
    QString Data() const { return m_data; }
    void setData(const QString &text) { m_data = text; }
    // The date of the moment as "dd/mm/yyyy".
    void setData(const QDateTime &dateTime);
    QString ora() const { return m_ora; }
    void setOra(const QString &text) { m_ora = text; }
    int32_t sps() const;
    void setSps(int32_t value);
    int32_t NumeroCampioni() const;
    void setNumeroCampioni(int32_t value);
    int16_t numerocanali() const { return m_numerocanali; }
    // Empties every per-channel list (even for the same count) and raises
    // impostaNumeroCanali. A negative count is refused through the error handler.
    void setNumerocanali(int16_t n);
    QString Label() const { return m_label; }
    void setLabel(const QString &text) { m_label = text; }
    QString shotX() const { return m_shotX; }
    void setShotX(const QString &text) { m_shotX = text; }
    QString shotY() const { return m_shotY; }
    void setShotY(const QString &text) { m_shotY = text; }
    QString shotZ() const { return m_shotZ; }
    void setShotZ(const QString &text) { m_shotZ = text; }
    // "1" for 24-bit mode, else "0".
    void setMode24Bit(bool on) { m_mode24Bit = on ? QStringLiteral("1") : QStringLiteral("0"); }
    // The "Advanced Mode" text as held ("1", "0" or empty for a new recording).
    QString mode24BitText() const { return m_mode24Bit; }
    void setQvOffset(double value);
    double getQvOffset() const;
    QString pretrigger() const { return m_pretrigger; }
    void setPretrigger(const QString &text) { m_pretrigger = text; }
    // Lines separated by CR LF.
    QString note() const { return m_note; }
    void setNote(const QString &text) { m_note = text; }
    QString versione() const { return m_versione; }
    bool HeaderOk() const { return m_headerOk; }

    // A 26-character label: tag (6), "_", date "YYYY-MM-DD", "_", time "HH-MM-SS".
    // Changes nothing in the object.
    static QString SetHeaderLabel(const QString &label, const QDateTime &dateTime);

    // ---- Record types ---------------------------------------------------------
    void setTypeAsAcquisition();
    void setTypeAsQvAcquisition();
    void setTypeAsImported();
    void setTypeAsCmpStacking();
    void setTypeAsDownholeDownTop(int n);
    void setTypeAsDownholeTopDown(int n);
    void setTypeAsDownholeLeft();
    void setTypeAsDownholeRight();
    void setTypeAsDownholeP();
    void setTypeAsDownholeElaboration();
    void setTypeAsInterlaced();
    void setTypeAsMergedChannels();
    void setTypeAsMergedTime();
    void setTypeAsOverlapped();
    void setTypeAsProcessed();
    void setTypeAsReassigned();
    void setTypeAsStackingAverage();
    void setTypeAsStackingSum();
    void setTypeAsUpdated();
    bool isCmpStackingType() const;
    bool isQvAcquisitionType() const;
    // The exact 16-character tag, blanks included.
    bool isOverlappedType() const;
    // The samples hold two interleaved traces per channel: the tag without its
    // blanks is the overlapped one (this is what dimensions the samples).
    bool isInterleaved() const;

    // ---- File and life cycle --------------------------------------------------
    QString Nome() const { return m_nome; }
    void setNome(const QString &fullPath);
    void ImpostaNome(const QString &cartella, const QString &nomefile);
    bool esiste() const;
    // Prepares the file for the next write: an existing file stays as it is until
    // a write replaces it whole; a new one appears only with a write that
    // succeeds. False (see lastError) when the name is empty, its folder takes no
    // files or the file is read-only.
    bool crea();
    // Whole file: header, then samples. False for a missing file, an invalid
    // header (one that states values no recording holds included), no channels,
    // or a file that ends before its last sample (nothing is dimensioned then);
    // see lastError().
    bool leggi();
    bool LeggiHeader();
    // The header from `file`, already open for reading and holding this
    // recording, from its start: a caller that then reads channels through the
    // same file (readChannel) opens it once.
    bool LeggiHeader(QFile &file);
    // The samples into the table as the caller dimensioned it. A file that ends
    // early still reads: what it lacks stays 0 (see samplesWhole).
    bool LeggiCampioni();
    // The samples of the file, dimensioned from its header read before: false,
    // with lastError() saying why, when the file does not hold every sample the
    // header states (a file cut short, or a header that states more than its file
    // could hold: then nothing is dimensioned). Every command that uses the samples
    // of a recording file reads them so.
    bool readWholeSamples();
    // One channel straight from the file into `values`, whose size is the
    // values per channel as held (heldSampleCount of the header read): the
    // header must have been read, the samples need not be. False when the file
    // cannot be opened, the channel is not in the header, or the file ends
    // before the channel's last value. Nothing of the object changes, so one
    // channel of many recordings can be gathered without holding them whole.
    bool readChannelSamples(int16_t channel, std::span<int32_t> values) const;
    // The same on a file already open: channel c of a file of m values per
    // channel is 4 m bytes from kHeaderSize + 4 m (c - 1), little-endian.
    static bool readChannel(QFile &file, int channel, std::span<int32_t> values);
    // The last sample read found every sample of every channel in the file;
    // false before any read and after a read of a file that ends early.
    bool samplesWhole() const { return m_samplesWhole; }
    // Dimensions the sample table and the unshifted samples (all 0).
    void inizializzaCampioni();
    // Write the whole file / only its header, when the file exists or crea
    // prepared it. The new content goes to a temporary file that replaces the old
    // one only when complete; a failure leaves the old file byte for byte as it
    // was (and no new file), is reported through the central error handler and
    // gives false. A missing file that crea did not prepare, and a target that
    // TextFile::refusalOf refuses (read-only, folder that takes no files), give
    // false with nothing shown: the caller names the path
    // (ModuleOrva::showMessageErrorOfUnwritableFile). The header-only write
    // keeps the file's samples.
    bool Scrivi();
    bool ScriviHeader();
    // On: each write reaches the disk (file, then folder) before it returns, for
    // a recording just acquired, which exists nowhere else. Off by default.
    void setFlushOnWrite(bool on) { m_flushOnWrite = on; }
    bool flushOnWrite() const { return m_flushOnWrite; }
    // The reason of the last failed read or write (empty after a success).
    QString lastError() const { return m_lastError; }
    // The last failed crea or write went through the error handler's box (the
    // user has seen why); false for the failures a caller must tell.
    bool lastFailureShown() const { return m_failureShown; }

    // The whole header as one text (no padding).
    QString header() const;
    // The header can be written in the file's 50000 bytes (in its compact form if
    // need be): false for more channels than a header can describe.
    bool headerFits() const;
    void setHeader(const QString &text);
    bool headerModificato() const;
    void initialize(int16_t numberOfChannels, int32_t numberOfSamples);
    // Raises disegna with M / NumeroCampioni when both are non-zero.
    void disegna();
    void disegnaPrimoArrivo();

    // ---- Per-channel values kept in the header ------------------------------
    // A channel above numerocanali reads empty (False) and ignores a Set;
    // channel 0 is the spare entry.
    bool abilitato(int16_t canale) const;
    void setAbilitato(int16_t canale, bool value);
    QString Descrizione(int16_t canale) const;
    void setDescrizione(int16_t canale, const QString &value);
    QString Guadagno(int16_t canale) const;
    void setGuadagno(int16_t canale, const QString &value);
    QString intervallo(int16_t canale) const;
    void setIntervallo(int16_t canale, const QString &value);
    // The pick: a sample position as text. Set raises primoArrivo.
    QString peak(int16_t canale) const;
    void setPeak(int16_t canale, const QString &value);
    QString invertito(int16_t canale) const;
    void setInvertito(int16_t canale, const QString &value);
    QString offset(int16_t canale) const;
    void setOffset(int16_t canale, const QString &value);
    QString CoordinataX(int16_t canale) const;
    void setCoordinataX(int16_t canale, const QString &value);
    QString CoordinataY(int16_t canale) const;
    void setCoordinataY(int16_t canale, const QString &value);
    QString CoordinataZ(int16_t canale) const;
    void setCoordinataZ(int16_t canale, const QString &value);
    QString ritardo(int16_t canale) const;
    void setRitardo(int16_t canale, const QString &value);
    QString channelShotX(int16_t channel) const;
    void setChannelShotX(int16_t channel, const QString &value);
    QString channelShotY(int16_t channel) const;
    void setChannelShotY(int16_t channel, const QString &value);
    QString channelShotZ(int16_t channel) const;
    void setChannelShotZ(int16_t channel, const QString &value);

    // ---- Computed per-channel values ------------------------------------------
    QString enabledString(int16_t canale) const;
    // Set by calcola_riferimenti; 0 until then.
    double Banda(int16_t canale) const;
    double picco(int16_t canale) const;
    // Signed distance of the receiver from the shot.
    double distanza(int16_t canale) const;
    // The source-receiver offset of the trace: the receiver's distance from the
    // shot that produced it (the channel's own shot, which a CMP gather records
    // for each trace; the header shot when the channel has none). Signed as
    // distanza. NMO and velocity analysis work with it; distanza orders and
    // labels the channels.
    double moveoutDistance(int16_t channel) const;
    // Zero line: the offset text as a number when not empty, else the computed
    // channel mean (0 until calcola_riferimenti runs).
    double ValoreMedio(int16_t canale) const;

    // ---- Samples --------------------------------------------------------------
    // Held values per channel (M): NumeroCampioni, doubled for the overlapped type.
    int32_t heldSampleCount() const { return m_samples.sampleCount(); }
    bool samplesDimensioned() const { return !m_samples.isEmpty(); }
    // Per-sample read of the drawing and processing loops: bounds-checked, no
    // trace; a bad channel or position throws ModuleError::RuntimeError 9.
    int32_t campione(int16_t canale, int32_t numero) const { return m_samples.at(canale, numero); }
    void setCampione(int16_t canale, int32_t numero, int32_t value);
    // The whole sample table as a copy, and its replacement (same shape).
    SampleTable campioni() const;
    // The sample table itself, for a caller that copies it where it keeps it.
    const SampleTable &sampleTable() const { return m_samples; }
    void setCampioni(const SampleTable &table);
    // A new recording's samples, built elsewhere whole: the table (of the
    // header's shape, numerocanali x heldSampleCount) becomes the samples and,
    // as after a read, the unshifted samples too. Nothing is copied. A table of
    // another shape is refused through the error handler.
    void adoptSamples(SampleTable &&table);
    // Direct access to a channel for heavy loops (writes change only the shown
    // samples, never the unshifted ones).
    std::span<int32_t> channelSamples(int16_t canale);
    std::span<const int32_t> channelSamples(int16_t canale) const { return m_samples.channel(canale); }
    std::span<const int32_t> originalChannelSamples(int16_t canale) const {
        return original().channel(canale);
    }
    std::vector<int32_t> getChannelSamples(int16_t indexOfChannel) const;
    std::vector<double> getChannelSamplesAsDouble(int16_t indexOfChannel) const;
    // Ignored (nothing reported) for a bad channel or an array of the wrong length.
    void setChannelSamples(int16_t indexOfChannel, std::span<const int32_t> samples);
    void restoreOriginalSamples();
    double getLowestSampleOfChannel(int16_t channelIndex) const;
    double getHighestSampleOfChannel(int16_t channelIndex) const;
    bool waveformModified() const;
    // Time in seconds to a sample position (fraction kept).
    double getSample(double indexOfTime) const { return indexOfTime * sps(); }
    double getSampleTime(int32_t indexOfSample) const;
    double getTimeLen() const;

    // ---- Time shifts ------------------------------------------------------------
    // overlappedWaveform False: the first trace; True: the second trace (only on
    // the overlapped type). On an overlapped recording the first trace moves on
    // the even positions, the second on the odd ones.
    void shiftUp(bool overlappedWaveform);
    void shiftDown(bool overlappedWaveform);
    void shiftUpChannel(int16_t channel, int32_t samplesNumber, bool overlappedWaveform, bool doFromOriginal);
    void shiftDownChannel(int16_t channel, int32_t samplesNumber, bool overlappedWaveform,
                          bool doFromOriginal);
    void resetShiftChannel(int16_t channel, bool overlappedWaveform);
    void resetShift();
    // The samples as they are become the unshifted ones, every shift 0: what a
    // save has just written is the recording's own from then on.
    void keepSamplesAsUnshifted();
    // The accumulated shift of a channel's trace (0 first, 1 second).
    int32_t shiftOf(int16_t channel, int trace) const;

    // ---- Copies ---------------------------------------------------------------
    void copy(const ClassFileOrvano &source);
    // Items are channel numbers of the source, as numbers or texts.
    void copyWithChannels(const ClassFileOrvano &sourceFileOrvano, const QVariantList &channels);

    // ---- Channel quality checks -------------------------------------------------
    // channelSelected: indexed by channel number; read only for the Quarvel check.
    void checkChannelsError(const std::vector<bool> &channelSelected);
    QString channelErrorCodes(int16_t indexOfChannel) const;
    bool hasWarningErrorChannel(int16_t indexOfChannel) const;
    bool hasCriticalErrorChannel(int16_t indexOfChannel) const;
    bool hasClipErrorChannel(int16_t indexOfChannel) const;
    bool hasOffsetErrorChannel(int16_t indexOfChannel) const;
    bool hasZeroErrorChannel(int16_t indexOfChannel) const;
    bool hasBrokenErrorChannel(int16_t indexOfChannel) const;
    bool hasQVErrorChannel(int16_t indexOfChannel) const;
    void getQvResult(int16_t indexOfChannel, double &returnMiddleValue, double &returnDifference,
                     double &returnDeviation) const;

    // ---- Recording-level processing ---------------------------------------------
    void applyDinamicGain(int16_t sensibility);
    SampleTable applyInstantaneousGainControl(int32_t samplesNumber, double scalingValue) const;
    // The same gain put in place of the samples (channels beyond the count of
    // channels come out 0, as in the table).
    void applyInstantaneousGain(int32_t samplesNumber, double scalingValue);
    void applyMuting(int16_t channel, int32_t sample);
    void stretchWaveform(int16_t channel, int32_t fromStartSample, int32_t fromEndSample,
                         int32_t toStartSample, int32_t toEndSample);
    std::vector<double> stackingChannels() const;
    void autoPicking();
    // Entries 1..numerocanali: channel numbers by increasing signed distance; entry 0 is 0.
    std::vector<int16_t> orderChannelsByCoordinates() const;

    // ---- Distances and display references -----------------------------------
    void calcola_riferimenti();
    // -1 shot at or before every receiver's X, 1 at or beyond every one, 0 between.
    int16_t getXPositionOfShot() const;

signals:
    void disegna(qint16 ratio);
    void impostaNumeroCanali();
    void primoArrivo(qint16 channel);

private:
    struct Channel {
        QString descrizione, guadagno, intervallo, peak, invertito, offset;
        QString coordinataX, coordinataY, coordinataZ, ritardo;
        QString channelShotX, channelShotY, channelShotZ;
        bool abilitato = false;
        double channelMean = 0;
        double banda = 0;
        double picco = 0;
        QString errorCodes;
        int32_t shift[2] = {0, 0};
    };

    // Index checks of the per-channel properties: a negative channel is a
    // subscript error for the central handler; above the count reads empty.
    const Channel *channelForGet(int16_t canale, const char *procedure) const;
    Channel *channelForSet(int16_t canale, const char *procedure);

    // The unshifted samples. Right after a read or a copy they equal the samples,
    // and are only copied out when the samples are first changed.
    const SampleTable &original() const { return m_originalShared ? m_samples : m_original; }
    void takeOriginal();
    void detachOriginal();
    bool readHeader();
    bool readHeader(QFile &f);
    // Parses a header text into the fields; true when the header is valid.
    bool parseHeaderText(const QString &text);
    bool readSamplesFromFile();
    // The lines of a header text, by key and channel block.
    struct HeaderLines;
    // The first value of a header being read that no recording can hold, as a
    // reason (empty when none): its top-level fields and its channel blocks.
    QString unusableValue(int16_t count, const HeaderLines &lines);
    // False, with lastError() set, when the file is shorter than its header states.
    bool fileHoldsStatedSamples();
    void checkHeldSize(int channels, qint64 samples) const;
    // Sets the count and empties every per-channel list; throws for a negative count.
    void applyChannelCount(int16_t n);
    bool writeFile(bool withSamples);
    // The 50000 header bytes; the full composed text goes to `composed`.
    QByteArray composeHeaderBytes(QString &composed) const;
    QString composeHeader(bool compact) const;
    // Calls line(key, value) for each line of the header, in the file's order.
    template <class Line> void forEachHeaderLine(bool compact, Line &&line) const;
    int32_t heldCountFromHeader() const;

    void shiftSample0(int trace, int32_t change, int16_t first, int16_t last, bool fromOriginal);
    void computeShiftedWaveform(int trace, int16_t first, int16_t last, bool fromOriginal);
    void resetSample0(int16_t channel, int trace);
    void setChannelsErrorForQv(const std::vector<bool> &channelSelected);
    std::vector<double> CalcolaRiferimenti(int32_t first, int32_t last);
    // The same, given each channel's lowest and highest sample over the whole
    // recording when they are known already.
    std::vector<double> references(int32_t first, int32_t last,
                                   const std::vector<std::pair<int32_t, int32_t>> *extremes);
    double getDistance(int16_t canale) const;
    bool hasCodes(int16_t indexOfChannel, const char *letters) const;

    QString m_versione;
    QString m_tipo, m_data, m_ora, m_sps, m_numeroCampioni, m_numeroCanaliText, m_label;
    QString m_shotX, m_shotY, m_shotZ, m_mode24Bit, m_qvOffset, m_pretrigger, m_note;
    int16_t m_numerocanali = 0;
    QString m_nome;
    ClassFile m_file; // existence, creation and reading go through its name
    bool m_headerOk = false;
    bool m_createPending = false; // crea on a missing file: the next write creates it
    bool m_flushOnWrite = false;
    bool m_samplesWhole = false;
    QString m_lastHeader;
    QString m_lastError;
    bool m_failureShown = false;
    // Why the header read last cannot describe a recording (empty when it can).
    QString m_headerProblem;
    // The size of the file whose header is being read; -1 outside that read.
    qint64 m_sizeBeingRead = -1;
    std::vector<Channel> m_channels; // 0 .. numerocanali
    SampleTable m_samples;
    SampleTable m_original;
    bool m_originalShared = false;
    double m_qvMiddleValue = 0;
    std::vector<double> m_qvDeviation;
    std::vector<double> m_qvDifference;
};
