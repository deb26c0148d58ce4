#pragma once
// What a peer process wrote for a benchmark to compare: its samples as raw
// 32-bit integers in the machine's order.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace BenchRatio {

// The peer's samples; none when its file cannot be read.
inline std::optional<std::vector<int32_t>> peerSamples(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    std::vector<int32_t> samples(static_cast<size_t>(bytes.size()) / 4);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 4);
    return samples;
}

} // namespace BenchRatio
