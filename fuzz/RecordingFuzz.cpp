// A recording file (header text, then the samples) as the viewer, the preview
// and the commands read it: whole, header then samples, and one channel
// straight from the file.

#include "ClassFileOrvano.h"
#include "FuzzHarness.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzzsupport::clearScratch();
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("recording.orv"));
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
    if (held > 0 && held <= static_cast<qint64>(size) / 4 && r.numerocanali() > 0) {
        std::vector<int32_t> values(static_cast<size_t>(held));
        r.readChannelSamples(r.numerocanali(), values);
    }
    r.readWholeSamples();
    return 0;
}
