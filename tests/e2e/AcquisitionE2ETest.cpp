// Whole acquisitions through callAcquisition with the real windows (offscreen)
// against the simulator, over TCP and over the pseudo-terminal: series of
// recordings with their names, headers, processing, log lines and copies, and
// the exact commands the instrument receives.
#include "AcquisitionBench.h"
#include "HeldUpPasses.h"

#include "ModuleFiltri.h"
#include "Vb.h"

#include <QFileInfo>
#include <memory>

namespace {

using e2e::AcquisitionBench;
using e2e::Transport;

enum class Trigger { Pc, External };

struct Way {
    Transport transport;
    Trigger trigger;
    const char *modules; // 2xx over TCP: compressed 24-bit blocks are read over the serial port only
};

std::string setupName(const testing::TestParamInfo<Way> &info) {
    return std::string(e2e::transportName(info.param.transport)) +
           (info.param.trigger == Trigger::Pc ? "_pc" : "_external");
}

// What the program must have made of the samples the simulator sent: the first
// value of a 24-bit module replaced by the second; on a channel downloaded
// without fault the DC offset removed and the filters applied.
std::vector<int32_t> expectedChannel(std::vector<int32_t> raw, bool is24Bit, bool good,
                                     const ClassConfiguration &c) {
    if (is24Bit && raw.size() > 1)
        raw[0] = raw[1];
    if (!good)
        return raw;
    if (c.automaticOffsetApplied()) {
        const double n = static_cast<double>(raw.size());
        double mean = 0;
        for (int32_t v : raw)
            mean += v / n;
        for (int32_t &v : raw)
            v = Vb::clng(v - mean);
    }
    if (c.doesFiltersApply())
        ModuleFiltri::apply_filter(
            c.doesLowFilterApply() ? 1 : 0, c.doesHighFilterApply() ? 1 : 0, static_cast<double>(raw.size()),
            raw, c.sps(), c.doesZeroPhaseFilterApply() ? 1 : 0, c.valueOfLowFilter(),
            c.numberOfLowFilterPoles(), c.valueOfHighFilter(), c.numberOfHighFilterPoles());
    return raw;
}

class Series : public ::testing::TestWithParam<Way> {
protected:
    // One pass of the series on a fresh bench and simulator; true when the simulator
    // was held up (see HeldUpPasses).
    bool pass();

    std::unique_ptr<AcquisitionBench> fresh;
    // The simulator leaves answers up to that late in time: so does this process.
    testsupport::HeldUpPasses passes{5, e2e::kHeldUpWhenItMattersMs};
};

bool Series::pass() {
    fresh.reset(); // the old bench unbinds the program-wide values before the new one binds them
    fresh = std::make_unique<AcquisitionBench>();
    AcquisitionBench &bench = *fresh;
    const Way s = GetParam();
    const QString samplesDir = bench.instrument.sim.workFolder();
    QStringList args{"--modules", QString::fromLatin1(s.modules), "--boosters", "1", "--samples-out",
                     samplesDir,
                     // module 2's first download arrives one byte short
                     "--fault", "short=1@DL/2#1"};
    args << e2e::heldUpWhenItMatters();
    if (s.trigger == Trigger::External)
        args << "--auto-shot"
             << "300";
    const bool recognized = bench.start(s.transport, args, {1, 2, 3}, {1});
    if (!bench.instrument.sim.isRunning()) {
        ADD_FAILURE() << bench.instrument.sim.errorText().toStdString();
        return false;
    }
    passes.expect(recognized, QStringLiteral("the recognition failed"));
    if (!recognized)
        return bench.instrument.sim.wasHeldUp(passes.heldUpMs());
    const bool is24Bit = QString::fromLatin1(s.modules).endsWith(QLatin1String("03.10"));
    bench.configure({1, 2, 3}, 4000, 0.5); // 2000 samples: a block short by one byte is partial
    bench.configuration.setStartFromPc(s.trigger == Trigger::Pc);
    bench.configuration.setAutomaticOffsetApplied(true);
    bench.configuration.setDoesFiltersApply(true);
    bench.configuration.setDoesLowFilterApply(true);
    bench.configuration.setValueOfLowFilter(100);
    bench.configuration.setNumberOfLowFilterPoles(2);
    bench.configuration.setDoesHighFilterApply(true);
    bench.configuration.setValueOfHighFilter(5);
    bench.configuration.setNumberOfHighFilterPoles(2);
    bench.configuration.setDoesZeroPhaseFilterApply(true);
    bench.boostersEnabled = true;
    bench.seg2Conversion = 1;
    bench.segyConversion = 1;

    // The window of the short download waits for Exit, as after any failed step.
    e2e::AutoExit exit;
    // The series as the workspace runs it: the previous name carries the series on.
    QStringList names;
    for (int16_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const qsizetype before = bench.instrument.commands().size();
        const int32_t code = bench.acquire(0, true, i, 3, names.isEmpty() ? QString() : names.back());
        passes.expect(code == 0, QStringLiteral("acquisition %1: code %2").arg(i).arg(code));
        if (code != 0)
            return bench.instrument.sim.wasHeldUp(passes.heldUpMs());
        names << bench.recording->Nome();

        ClassFileOrvano file;
        file.setNome(names.back());
        EXPECT_TRUE(file.leggi());
        EXPECT_EQ(file.sps(), 4000);
        EXPECT_EQ(file.NumeroCampioni(), 2000);
        EXPECT_EQ(file.numerocanali(), 3);
        EXPECT_EQ(file.Label(), QStringLiteral("Line A"));
        EXPECT_EQ(file.note(), QStringLiteral("first shot"));
        EXPECT_EQ(file.shotX(), QStringLiteral("-1.5"));
        EXPECT_EQ(file.mode24BitText(), QStringLiteral("1"));
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(file.Data()).hasMatch());
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(file.ora()).hasMatch());
        for (int16_t k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(file.Descrizione(k), QStringLiteral("Geophone %1").arg(k));
            EXPECT_EQ(file.Guadagno(k), bench.gains.stringa_guadagno(3, true));
            EXPECT_EQ(file.peak(k), QStringLiteral("20"));
            EXPECT_EQ(file.ritardo(k), QStringLiteral("0"));
            EXPECT_EQ(file.invertito(k), QStringLiteral("No"));
            EXPECT_EQ(file.CoordinataX(k), QString::number(2 * (k - 1)));
            EXPECT_TRUE(file.abilitato(k));
            std::vector<int32_t> raw = e2e::SimulatedInstrument::sentSamples(samplesDir, k);
            EXPECT_EQ(raw.size(), 2001u);
            if (raw.size() != 2001u)
                continue;
            raw.erase(raw.begin());
            const std::vector<int32_t> processed = expectedChannel(raw, is24Bit, true, bench.configuration);
            const std::vector<int32_t> asCame = expectedChannel(raw, is24Bit, false, bench.configuration);
            const std::vector<int32_t> got = file.getChannelSamples(k);
            // Whatever the timing: a channel downloaded whole and processed, or one
            // kept as far as it came; never samples that were not sent.
            const bool whole = got == processed;
            EXPECT_TRUE(whole || e2e::asSentUpToWhatCame(got, asCame));
            if (i == 1 && k == 2) {
                passes.expect(got.size() == asCame.size() &&
                                  std::equal(got.begin(), got.end() - 1, asCame.begin()),
                              QStringLiteral("the short block of module 2 was not kept as it came"));
            } else {
                passes.expect(
                    whole, QStringLiteral("acquisition %1: channel %2 not downloaded whole").arg(i).arg(k));
                if (whole) {
                    EXPECT_NE(got, raw) << "processed";
                }
            }
        }

        // The copies beside the recording.
        const QString stem = names.back().chopped(4);
        EXPECT_TRUE(QFileInfo(stem + QStringLiteral("_SEG2.dat")).size() > 0);
        EXPECT_TRUE(QFileInfo(stem + QStringLiteral("_SEGY.sgy")).size() > 0);

        // The exact commands of one acquisition, closing sequence included.
        bench.instrument.sim.waitForFrames(static_cast<int>(before) + 10, 2000);
        const QString frames = bench.instrument.commands().mid(before).join(QLatin1Char(' '));
        const QString health = is24Bit ? QStringLiteral("CH CH CH ") : QString();
        const QString shot = s.trigger == Trigger::Pc ? QStringLiteral("SM ") : QStringLiteral("(SP )+");
        passes.expect(e2e::matches(frames, QStringLiteral("ON BI ") + health + QStringLiteral("PT ") + shot +
                                               QStringLiteral("(VE )+DL DL DL SM RS BO OF")),
                      QStringLiteral("acquisition %1 sent %2").arg(i).arg(frames));
    }

    passes.expect(exit.pressed == 1, QStringLiteral("Exit pressed %1 times, not once").arg(exit.pressed));

    // Names: the automatic name of the first shot with the series suffixes.
    const QString first = QFileInfo(names[0]).fileName();
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_04000_00050_003_Acq v2_0103\\.orv$"))
            .match(first)
            .hasMatch())
        << first.toStdString();
    EXPECT_EQ(QFileInfo(names[1]).fileName(), first.chopped(9) + QStringLiteral("_0203.orv"));
    EXPECT_EQ(QFileInfo(names[2]).fileName(), first.chopped(9) + QStringLiteral("_0303.orv"));
    for (const QString &n : names)
        EXPECT_EQ(QFileInfo(n).absolutePath(), QFileInfo(bench.workFolder()).absoluteFilePath());

    // One notice of the series names, nothing else shown.
    EXPECT_FALSE(bench.dialogs.shown().empty());
    if (!bench.dialogs.shown().empty()) {
        passes.expect(bench.dialogs.shown().size() == 1u,
                      QStringLiteral("also shown: ") + bench.dialogs.shown().back().text);
        EXPECT_EQ(bench.dialogs.shown()[0].title, QStringLiteral("File name"));
        EXPECT_EQ(
            bench.dialogs.shown()[0].text,
            QStringLiteral("The files will save with name ") + first.chopped(9) +
                QStringLiteral("_xxyy.orv\r\nWhere:\r\n    xx is index of acquisition\r\n    yy is number "
                               "of acquisitions"));
    }

    // One log line per acquisition; the first names the short channel and its code 8.
    const QStringList log = bench.logRecords();
    EXPECT_EQ(log.size(), 3);
    if (log.size() == 3) {
        passes.expect(log[0].contains(QStringLiteral("   08   ") + names[0] + QStringLiteral("   2-")),
                      QStringLiteral("log: ") + log[0]);
        passes.expect(log[1].contains(QStringLiteral("   00   ") + names[1]),
                      QStringLiteral("log: ") + log[1]);
        passes.expect(log[2].endsWith(QStringLiteral("   00   ") + names[2]),
                      QStringLiteral("log: ") + log[2]);
    }
    return bench.instrument.sim.wasHeldUp(passes.heldUpMs());
}

// A pass in which the simulator was held up is run again on a fresh one: what
// depends on the line's timing (every step in time, the short block the only
// partial one) fails for the machine's sake alone then. Those checks only ask
// that steps end in time and as they should, which no hold-up brings about: a
// held-up pass in which they all held counts too.
TEST_P(Series, ThreeRecordingsNamedProcessedLoggedAndConverted) {
    passes.countingHeldUpPassesThatHeld().run([&] { return pass(); });
}

INSTANTIATE_TEST_SUITE_P(Acquisition, Series,
                         ::testing::Values(Way{Transport::Tcp, Trigger::Pc, "1-3:02.50"},
                                           Way{Transport::Serial, Trigger::External, "1-3:03.10"}),
                         setupName);

} // namespace
