/*
 * Builds filled recordings for the converter tests and reads written files back as raw bytes.
 * makeRecording sets the header texts and sizes the recording with initialize. It then fills each
 * channel, numbered from 1, with its texts and samples, and saveRecording names the recording and
 * writes it. The be/le readers decode a value at a byte offset, and the appendLe writers build
 * byte arrays least significant byte first.
 */
#pragma once
// Recordings made by the tests of the converters, and small byte helpers.

#include "ClassFileOrvano.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <functional>
#include <memory>

namespace filestest {

// A recording of `channels` x `samples`, every header text filled as an
// acquisition fills it; sample j of channel c is value(c, j).
inline std::unique_ptr<ClassFileOrvano> makeRecording(int channels, int samples, int sps,
                                                      const std::function<int32_t(int, int)> &value,
                                                      const QString &date = QStringLiteral("05/11/2020")) {
    auto r = std::make_unique<ClassFileOrvano>();
    r->setTypeAsAcquisition();
    r->setSps(sps);
    r->setData(date);
    r->setOra(QStringLiteral("10:22:33"));
    r->setLabel(QStringLiteral("shot"));
    r->setShotX(QStringLiteral("0"));
    r->setShotY(QStringLiteral("0"));
    r->setShotZ(QStringLiteral("0"));
    r->setMode24Bit(true);
    r->initialize(static_cast<int16_t>(channels), samples);
    for (int16_t c = 1; c <= channels; ++c) {
        r->setAbilitato(c, true);
        r->setDescrizione(c, QStringLiteral("Ch%1").arg(c));
        r->setGuadagno(c, QStringLiteral("0"));
        r->setInvertito(c, QStringLiteral("No"));
        r->setRitardo(c, QStringLiteral("0"));
        r->setCoordinataX(c, QStringLiteral("0"));
        r->setCoordinataY(c, QStringLiteral("0"));
        r->setCoordinataZ(c, QStringLiteral("0"));
        auto s = r->channelSamples(c);
        // With value = c * 1000 + j, sample 5 of channel 2 holds 2005.
        for (int j = 0; j < static_cast<int>(s.size()); ++j)
            s[static_cast<size_t>(j)] = value(c, j);
    }
    return r;
}

// Writes the recording under `path`; false when it was not written.
inline bool saveRecording(ClassFileOrvano &r, const QString &path) {
    r.setNome(path);
    // Scrivi runs only when crea returned true, since && stops at the first false.
    return r.crea() && r.Scrivi();
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    // A file that cannot be opened gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline uint16_t be16(const QByteArray &b, qsizetype at) {
    // Bytes 0x01 0x02 at `at` give 0x0102 = 258 here, and 0x0201 = 513 through le16.
    return qFromBigEndian<uint16_t>(b.constData() + at);
}
inline int32_t be32(const QByteArray &b, qsizetype at) {
    return qFromBigEndian<int32_t>(b.constData() + at);
}
inline uint16_t le16(const QByteArray &b, qsizetype at) {
    return qFromLittleEndian<uint16_t>(b.constData() + at);
}
inline int32_t le32(const QByteArray &b, qsizetype at) {
    return qFromLittleEndian<int32_t>(b.constData() + at);
}

inline void appendLe16(QByteArray &b, uint16_t v) {
    // v = 0x1234 appends 0x34, then 0x12.
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}
inline void appendLe32(QByteArray &b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace filestest
