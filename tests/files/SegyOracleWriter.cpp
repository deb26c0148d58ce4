// Writes SEG-Y files through the conversion command and, beside each, the values
// an outside reader must find in it (JSON), as the recording holds them: the
// samples less each channel's zero line, the interval, the counts and the
// positions in metres. segy_oracle.py opens the files with segyio and compares.

#include "ClassFileOrvano.h"
#include "ModuleConversion.h"
#include "RecordingFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// One file to write: name is the stem shared by the .orv, the .json and the converted SEG-Y file,
// and channels, samples and sps go to makeRecording as they stand.
struct Case {
    const char *name;
    int channels;
    int samples;
    int sps;
    bool wholeMetres; // every position a whole number of metres
};

bool writeCase(const QDir &dir, const Case &c) {
    // The seed comes from the channel and sample counts, so each case gets its own sample stream
    // and the same stream on every run; for twentyfour it is 24 * 7919 + 1000 = 191056.
    std::mt19937 random(static_cast<unsigned>(c.channels * 7919 + c.samples));
    // Samples spread over ±8,000,000, far wider than 16 bits, so the oracle sees whether whole
    // 32-bit values come through the conversion.
    std::uniform_int_distribution<int32_t> wide(-8000000, 8000000);
    auto r = filestest::makeRecording(c.channels, c.samples, c.sps, [&](int, int) { return wide(random); });
    for (int16_t ch = 1; ch <= c.channels; ++ch) {
        if (c.wholeMetres) {
            // Whole-metre positions: X is 3 * ch - 7, so channel 1 lies at -4 and channel 12 at
            // 29.
            r->setCoordinataX(ch, QString::number(ch * 3 - 7));
            r->setCoordinataY(ch, ch % 3 == 0 ? QString() : QStringLiteral("-4"));
            r->setCoordinataZ(ch, QString::number(100 + ch));
        } else {
            // Receivers every half metre, heights to the centimetre.
            r->setCoordinataX(ch, QString::number(ch * 0.5 - 7));
            // Y of -3.7 needs decimetres, and on channels 3, 6, 9 … it is left empty as in the
            // whole-metre case.
            r->setCoordinataY(ch, ch % 3 == 0 ? QString() : QStringLiteral("-3.7"));
            // Z rises by 0.25 m per channel, so channel 1 is 100.25 and the file needs centimetres
            // for heights.
            r->setCoordinataZ(ch, QString::number(100 + ch * 0.25));
        }
        // Channels with ch % 4 == 1 get a fractional zero line (channel 1: 1.5, channel 5: 5.5),
        // those with ch % 4 == 2 an explicit 0, and the rest stay as makeRecording made them.
        if (ch % 4 == 1)
            r->setOffset(ch, QString::number(ch + 0.5));
        else if (ch % 4 == 2)
            r->setOffset(ch, QStringLiteral("0"));
    }
    // The shot carries half metres and a decimetre height except in the whole-metre case.
    r->setShotX(c.wholeMetres ? QStringLiteral("-12") : QStringLiteral("-12.5"));
    r->setShotY(c.wholeMetres ? QStringLiteral("13") : QStringLiteral("13.5"));
    r->setShotZ(c.wholeMetres ? QStringLiteral("99") : QStringLiteral("99.9"));
    // The recording is saved first because the conversion works from a file path, not from the
    // object in memory.
    const QString orv = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".orv"));
    if (!filestest::saveRecording(*r, orv))
        return false;
    // Any result but ConversionDone counts as a failed case and stops main.
    if (ModuleConversion::convertToSegy(orv, QStringLiteral("sgy"), false, 0) !=
        ModuleConversion::ConversionDone)
        return false;

    // What the recording holds, read back from its file.
    ClassFileOrvano held;
    // The expected values come from the saved file read back, not from r, so they are what the
    // conversion itself will read.
    held.setNome(orv);
    if (!held.leggi())
        return false;
    held.calcola_riferimenti();
    QJsonArray traces;
    for (int16_t ch = 1; ch <= held.numerocanali(); ++ch) {
        QJsonArray samples;
        // Each expected sample is the stored value less the channel's zero line, rounded by
        // nearbyint in the default mode, half to even: -23.5 becomes -24 and 2.5 becomes 2.
        const double zero = held.ValoreMedio(ch);
        for (int32_t j = 0; j < held.NumeroCampioni(); ++j)
            samples.append(static_cast<qint64>(std::nearbyint(held.campione(ch, j) - zero)));
        // Positions in metres, as the recording holds them.
        auto coordinate = [](const QString &t) { return t.toDouble(); };
        // Positions go out as plain metres; empty or unreadable text becomes 0, and the shot
        // position is repeated on every trace.
        traces.append(QJsonObject{{"GroupX", coordinate(held.CoordinataX(ch))},
                                  {"GroupY", coordinate(held.CoordinataY(ch))},
                                  {"ReceiverGroupElevation", coordinate(held.CoordinataZ(ch))},
                                  {"SourceX", coordinate(held.shotX())},
                                  {"SourceY", coordinate(held.shotY())},
                                  {"SourceSurfaceElevation", coordinate(held.shotZ())},
                                  {"samples", samples}});
    }
    // The interval is whole microseconds by integer division: 300 sps gives 3333, 50000 gives 20.
    // The file name is the stem with _SEGY.sgy added.
    const QJsonObject expected{{"file", QString::fromLatin1(c.name) + QStringLiteral("_SEGY.sgy")},
                               {"interval", static_cast<qint64>(1000000 / held.sps())},
                               {"samples", held.NumeroCampioni()},
                               {"wholeMetres", c.wholeMetres},
                               {"traces", traces}};
    QFile json(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".json")));
    // Success needs both the open and a write of at least one byte.
    return json.open(QIODevice::WriteOnly) && json.write(QJsonDocument(expected).toJson()) > 0;
}

} // namespace

// Takes exactly one argument, the output folder; returns 2 for bad usage or a folder that cannot
// be made, 1 for the first failing case, 0 when every case is written.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder and any missing parents, and succeeds if it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        return 2;
    // The cases cover one channel at a 20 µs interval, 300 sps with an interval that is not a
    // whole division, ninety-six channels, and one set of whole-metre positions.
    const Case cases[] = {{"one", 1, 2000, 50000, false},
                          {"twentyfour", 24, 1000, 1000, false},
                          {"ninetysix", 96, 400, 300, false},
                          {"whole", 12, 500, 2000, true}};
    // The loop stops at the first failure; files of earlier cases stay in the folder.
    for (const Case &c : cases)
        if (!writeCase(dir, c)) {
            std::fprintf(stderr, "could not write %s\n", c.name);
            return 1;
        }
    return 0;
}
