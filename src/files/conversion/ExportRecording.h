#pragma once
// What the export writers read of a recording, taken once before writing: the
// header texts, each channel's texts and zero line, and each channel's samples.
// An overlapped recording holds two interleaved traces per channel; the exports
// write the first one, the values at the even positions.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

class ClassFileOrvano;

namespace ModuleConversion {

struct ExportChannel {
    QString descrizione, guadagno, intervallo, peak, enabledString, invertito;
    QString coordinataX, coordinataY, coordinataZ;
    QString ritardo;        // the channel's delay, seconds
    double valoreMedio = 0; // the zero line
    // The held samples; value j of the exported trace is samples[j * stride].
    std::span<const int32_t> samples;
};

struct ExportRecording {
    QString tipo, data, ora, label, note, shotX, shotY, shotZ;
    QString pretrigger; // seconds
    int32_t sps = 0;
    int32_t sampleCount = 0; // the header's count: samples per exported trace
    int stride = 1;          // 2 for the overlapped type
    double qvOffset = 0;
    std::vector<ExportChannel> channels;

    // Sample j (0 .. sampleCount - 1) of the exported trace of a channel.
    int32_t sample(const ExportChannel &c, int32_t j) const {
        return c.samples[static_cast<size_t>(j) * static_cast<size_t>(stride)];
    }
};

// True when every exported sample less its channel's zero line, rounded, is a
// 32-bit number: what the binary formats store. A recording of samples near both
// 32-bit limits (or a damaged one, read from shifted positions) may fail it.
bool fitsAfterZeroLine(const ExportRecording &r);

// Computes the channel references of the recording (its zero lines) and takes the
// view. Channels whose held samples are fewer than the header states are padded
// with zeros in storage owned by the view holder.
class ExportView {
public:
    explicit ExportView(ClassFileOrvano &recording);
    const ExportRecording &recording() const { return m_view; }

private:
    ExportRecording m_view;
    std::vector<std::vector<int32_t>> m_padded;
};

} // namespace ModuleConversion
