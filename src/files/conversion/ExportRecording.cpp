/*
 * Builds the snapshot that the export writers read and checks whether it fits the 32-bit binary
 * formats. ExportView computes the zero lines, copies the header and channel texts, and points
 * each channel's span at the recording's held samples. Where fewer samples are held than stated,
 * it points at a zero-padded copy that the view owns. fitsAfterZeroLine then scans each exported
 * trace for its extremes.
 */
#include "ExportRecording.h"

#include "ClassFileOrvano.h"
#include "ModuleError.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ModuleConversion {

bool fitsAfterZeroLine(const ExportRecording &r) {
    for (const ExportChannel &c : r.channels) {
        int32_t lowest = 0, highest = 0;
        for (int32_t j = 0; j < r.sampleCount; ++j) {
            const int32_t v = r.sample(c, j);
            // The first sample seeds both extremes, so an all-negative trace is not compared
            // against 0.
            if (j == 0 || v < lowest)
                lowest = v;
            if (j == 0 || v > highest)
                highest = v;
        }
        // Only the extremes are tested, since every other sample lies between them. For example, a
        // highest of 2147483647 with a zero line of -1.0 gives 2147483648, so the check fails.
        // Channels with no samples pass.
        if (r.sampleCount > 0 && !(std::nearbyint(lowest - c.valoreMedio) >= -2147483648.0 &&
                                   std::nearbyint(highest - c.valoreMedio) <= 2147483647.0))
            return false;
    }
    return true;
}

ExportView::ExportView(ClassFileOrvano &recording) {
    // Must come first so that ValoreMedio below returns the computed zero lines.
    recording.calcola_riferimenti();

    ExportRecording &v = m_view;
    v.tipo = recording.tipo();
    v.data = recording.Data();
    v.ora = recording.ora();
    v.label = recording.Label();
    v.note = recording.note();
    v.shotX = recording.shotX();
    v.shotY = recording.shotY();
    v.shotZ = recording.shotZ();
    v.pretrigger = recording.pretrigger();
    v.sps = recording.sps();
    // A negative header count is treated as no samples.
    v.sampleCount = std::max<int32_t>(0, recording.NumeroCampioni());
    // The held table is dimensioned by the trimmed tag, so the layout follows it too.
    v.stride = recording.tipo().trimmed() == QLatin1String("Overlapped") ? 2 : 1;
    v.qvOffset = recording.getQvOffset();

    const int16_t n = std::max<int16_t>(0, recording.numerocanali());
    // Values each channel must hold. For example, 1000 samples of an overlapped recording need
    // 2000.
    const size_t needed = static_cast<size_t>(v.sampleCount) * static_cast<size_t>(v.stride);
    v.channels.resize(static_cast<size_t>(n));
    // Sized once, before any span is taken, so later assignments inside the loop never move
    // another channel's buffer.
    m_padded.resize(static_cast<size_t>(n));
    // Recording accessors count channels from 1, and the vectors count from 0.
    for (int c = 1; c <= n; ++c) {
        ExportChannel &ch = v.channels[static_cast<size_t>(c - 1)];
        ch.descrizione = recording.Descrizione(c);
        ch.guadagno = recording.Guadagno(c);
        ch.intervallo = recording.intervallo(c);
        ch.peak = recording.peak(c);
        ch.enabledString = recording.enabledString(c);
        ch.invertito = recording.invertito(c);
        ch.coordinataX = recording.CoordinataX(c);
        ch.coordinataY = recording.CoordinataY(c);
        ch.coordinataZ = recording.CoordinataZ(c);
        ch.ritardo = recording.ritardo(c);
        ch.valoreMedio = recording.ValoreMedio(c);
        std::span<const int32_t> held;
        if (recording.samplesDimensioned()) {
            // The table may have fewer channels than the header when the count was
            // changed after dimensioning; such a channel exports as zeros.
            try {
                held = std::as_const(recording).channelSamples(c);
            } catch (const ModuleError::RuntimeError &) {
                held = {};
            }
        }
        if (held.size() >= needed) {
            // The span points straight into the recording's own table, with no copy.
            ch.samples = held;
        } else {
            std::vector<int32_t> &own = m_padded[static_cast<size_t>(c - 1)];
            // For example, 1500 held values where 2000 are needed gives 1500 copied values
            // followed by 500 zeros.
            own.assign(needed, 0);
            std::copy(held.begin(), held.end(), own.begin());
            ch.samples = own;
        }
    }
}

} // namespace ModuleConversion
