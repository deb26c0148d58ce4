// A recording file (header text, then the samples) as the viewer, the preview
// and the commands read it: whole, header then samples, and one channel
// straight from the file.
//
// Most of a header is the zeros that pad its text to the header's size, where
// a change means little. So an input shorter than the header that holds a zero
// byte is the header's text, that zero byte and the sample bytes: the file is
// the text padded with zeros, then the samples. Any other input is the file as
// it stands: one shorter than the header without a zero byte (an empty file
// among them, as an interrupted copy leaves), or one of the header's size or
// more, so that what follows a zero byte inside the header is reached too.

#include "ClassFileOrvano.h"
#include "FuzzHarness.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

QByteArray fileOf(const uint8_t *data, size_t size) {
    const auto header = static_cast<size_t>(ClassFileOrvano::kHeaderSize);
    const char *bytes = reinterpret_cast<const char *>(data);
    const void *zero = size > 0 ? std::memchr(bytes, 0, size) : nullptr;
    if (size >= header || !zero)
        return QByteArray(bytes, static_cast<qsizetype>(size));
    const size_t text = static_cast<size_t>(static_cast<const char *>(zero) - bytes);
    QByteArray file(bytes, static_cast<qsizetype>(text));
    file.append(QByteArray(static_cast<qsizetype>(header - text), '\0'));
    file.append(bytes + text + 1, static_cast<qsizetype>(size - text - 1));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QByteArray file = fileOf(data, size);
    const QString path =
        fuzzsupport::writeInput(reinterpret_cast<const uint8_t *>(file.constData()),
                                static_cast<size_t>(file.size()), QStringLiteral("recording.orv"));
    {
        ClassFileOrvano whole;
        whole.setNome(path);
        if (whole.leggi())
            whole.calcola_riferimenti();
    }
    ClassFileOrvano r;
    r.setNome(path);
    if (!r.LeggiHeader())
        return 0;
    // One channel of what the file can hold at most: a header may state far more.
    const qint64 held = r.heldSampleCount();
    if (held > 0 && held <= static_cast<qint64>(file.size()) / 4 && r.numerocanali() > 0) {
        std::vector<int32_t> values(static_cast<size_t>(held));
        r.readChannelSamples(r.numerocanali(), values);
    }
    if (r.readWholeSamples()) {
        fuzzsupport::observe("channels", r.numerocanali());
        fuzzsupport::observe("samples", r.NumeroCampioni());
        if (const auto last = std::as_const(r).channelSamples(r.numerocanali()); !last.empty())
            fuzzsupport::observe("last sample", last.back());
    }
    return 0;
}
